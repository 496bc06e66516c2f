// The members of the widget script values as scripts see them: the tables, the tree members,
// the conversions at the widget's edge, and script callbacks fired by real input.
#include <gtest/gtest.h>

#include "api/quen_var_widget.h"
#include "api/ui_members_fixture.h"
#include "ui/ui_button.h"
#include "ui/ui_image.h"
#include "ui/ui_radio.h"
#include "ui/ui_text_field.h"

namespace Ivra::test {
namespace {

class UIMembers : public cUIMembersTest {
protected:
    // "name(Param: Type) -> Result" of each member of the type, in table order.
    std::vector<std::string> members(std::uint32_t type) {
        std::vector<std::string> rows;
        for (const auto& [id, function] : context->get_type_entry(type)->get_methods()) {
            std::string text = function->get_name() + "(";
            for (std::size_t p = 0; p < function->get_parameter_count(); ++p) {
                const auto& parameter = function->get_parameter(p);
                text += (p ? ", " : "") + parameter.descriptor.name + ": " + context->get_type_name(parameter.type_id);
            }
            rows.push_back(text + ") -> " + context->get_type_name(function->get_return_type()));
        }
        return rows;
    }
    std::shared_ptr<cUIButton> made_button(const std::string& name) {
        return std::make_shared<cUIButton>(
            iUI::UIInternalParam(ui, name, cInterfaceLayout(), cZone2D<long long>({0, 0}, {10, 10})), "go",
            cUIButton::default_style());
    }
};

const std::vector<std::string> common_members = {
    "_Ctor(Source: UIFrame) -> UIFrame",
    "child_count() -> Integer",
    "get_parent() -> Wildcard",
    "add_trigger_callback(Callback: Function) -> Nil",
    "add_death_callback(Callback: Function) -> Nil",
    "add_click_press_callback(Callback: Function) -> Nil",
    "add_click_release_callback(Callback: Function) -> Nil",
};

TEST_F(UIMembers, TheFrameTableHoldsExactlyTheSevenCommonMembers) {
    begin();
    EXPECT_EQ(members(quen_type_ui_frame), common_members);
}

TEST_F(UIMembers, ParentCountAndCopiesReachTheSameWidgets) {
    begin();
    auto top = add_frame("Name top Children { Button { Name ok Zone < 100 100 200 50 > Text go } }");
    auto ok = std::dynamic_pointer_cast<cUIButton>(top->get_child("ok"));
    let("f", top);
    let("b", ok);
    EXPECT_EQ(run("return f.get_parent();"), "ERROR ExceptionNullReference: get_parent called on root level UI");
    EXPECT_EQ(run("return b.get_parent();"), "UIFrame [FRAME BUTTON:ok]");
    EXPECT_EQ(context->execute_string("return b.get_parent();", nullptr, quen_type_wildcard)->get_flags(), 5u);
    EXPECT_EQ(run("return f.child_count() * 10 + b.child_count();"), "Integer 10");
    EXPECT_EQ(run("UIButton c = UIButton(b); c.set_text(\"via c\"); return c == b;"), "Boolean true");
    EXPECT_EQ(ok->get_text(), "via c");
    run("b.set_text(\"via b\");");
    EXPECT_EQ(ok->get_text(), "via b");
    // Adders give nil, also on a widget that has callbacks for the event already.
    EXPECT_EQ(run("b.add_trigger_callback(Function() { }); return b.add_trigger_callback(Function() { });"),
              "Nil nil");
}

TEST_F(UIMembers, AWidgetWhoseParentIsGoneStandsAtTheRoot) {
    begin();
    auto button = made_button("orphan");
    {
        auto parent = make_frame("p", {{0, 0}, {800, 600}});
        parent->add_child(button);
        let("b", button);
        EXPECT_EQ(run("return b.get_parent();"), "UIFrame [FRAME BUTTON:orphan]");
    }
    EXPECT_EQ(run("return b.get_parent();"), "ERROR ExceptionNullReference: get_parent called on root level UI");
}

TEST_F(UIMembers, AValueOnNoWidgetIsRefusedBeforeAnythingHappens) {
    begin();
    EXPECT_EQ(run("UIFrame f; return f.add_death_callback(Function() { });"),
              "ERROR ExceptionNullReference: Null Reference in this variable of type UIFrame");
}

// Integers reach 16-bit fields by their low bits; floats come back widened.
TEST_F(UIMembers, ConversionsAtTheWidgetsEdge) {
    begin();
    auto top = add_frame("Name top Children { Radio { Name r Zone < 0 100 200 300 > Items < a b c > } "
                         "TextField { Name t Zone < 300 100 200 50 > } }");
    let("r", top->get_child("r"));
    let("t", top->get_child("t"));
    const struct {
        const char* code;
        const char* result;
    } cases[] = {
        {"r.set_index(70000); return r.get_index();", "Integer 4464"},
        {"r.set_index(65535); return r.get_index();", "Integer -1"},
        {"r.set_index(1); r.add(\"d\"); return r.get_index() * 10 + r.get_count();", "Integer 14"},
        {"return r.get_entry(-1) + r.get_entry(4294967295) + r.get_entry(3);", "String d"},
        {"return r.get_entry(4);", "ERROR ExceptionOutOfBounds: get_entry index 4 is outside the 4 entries of a UIRadio"},
        {"return r.get_entry(65536);", "ERROR ExceptionOutOfBounds: get_entry index 65536 is outside the 4 entries of a UIRadio"},
        {"r.clear(); return r.get_index() * 10 + r.get_count();", "Integer -10"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.code), c.result) << c.code;
    run("t.set_text(\"" + std::string(300, 'x') + "\");");
    const auto& field = static_cast<const cUITextField&>(*top->get_child("t"));
    EXPECT_EQ(field.get_text(), std::string(256, 'x'));
    EXPECT_EQ(field.get_caret(), 256);
    EXPECT_EQ(field.get_anchor(), 256);
}

TEST_F(UIMembers, AnUnknownImageThrowsAndTheImageKeepsItsTexture) {
    begin();
    texture_asset("one");
    auto top = add_frame("Name top Children { Image { Name i Zone < 0 0 10 10 > Texture gfx.one } }");
    let("i", top->get_child("i"));
    EXPECT_EQ(run("i.set_image(\"gfx.none\");"), "ERROR Could not find hobbin texture asset gfx.none");
    EXPECT_EQ(static_cast<const cUIImage&>(*top->get_child("i")).get_image().texture, "gfx.one");
}

}  // namespace
}  // namespace Ivra::test
