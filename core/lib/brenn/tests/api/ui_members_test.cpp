// The members of the widget script values as scripts see them: the tables, the tree members,
// the conversions at the widget's edge, and script callbacks fired by real input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>

#include "api/quen_var_widget.h"
#include "api/ui_script_numbers.h"
#include "api/ui_members_fixture.h"
#include "ui/kinds/ui_button.h"
#include "ui/kinds/ui_image.h"
#include "ui/kinds/ui_progress_bar.h"
#include "ui/kinds/ui_radio.h"
#include "ui/kinds/ui_text_field.h"
#include "values/quen_var_scalar.h"

namespace Ivra::test {
namespace {

// Works on its own copy, so the caller's list keeps its order. Both sides of a comparison go
// through it, which lets the expected rows be written in a readable order rather than in that of
// the ids.
std::vector<std::string> sorted(std::vector<std::string> rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Turns member tables into comparable text and makes widgets that no tree owns. The tests drive
// widgets through script code and then check the C++ object too, so that a value is seen on both
// sides of the script boundary.
class UIMembers : public cUIMembersTest {
protected:
    // "name(Param: Type) -> Result" of each member of the type, sorted (the table keeps them by id);
    // a Function parameter shows what it is called with after its type, as in Function(Integer).
    std::vector<std::string> members(std::uint32_t type) {
        std::vector<std::string> rows;
        // Reads the type's registered methods from the context, so begin() must have run before.
        for (const auto& [id, function] : context->get_type_entry(type)->get_methods()) {
            std::string text = function->get_name() + "(";
            for (std::size_t p = 0; p < function->get_parameter_count(); ++p) {
                const auto& parameter = function->get_parameter(p);
                text += (p ? ", " : "") + parameter.descriptor.name + ": " + context->get_type_name(parameter.type_id);
                // Adds nothing when the list of call types is empty, which leaves plain
                // "Function". One type gives "Function(Integer)", and two would give
                // "Function(Integer, Real)".
                for (std::size_t t = 0; t < parameter.descriptor.called_with.size(); ++t)
                    text += (t ? ", " : "(") + context->get_type_name(parameter.descriptor.called_with[t]) +
                            (t + 1 == parameter.descriptor.called_with.size() ? ")" : "");
            }
            rows.push_back(text + ") -> " + context->get_type_name(function->get_return_type()));
        }
        return sorted(rows);
    }
    // The button is made without a parent and the caller holds the returned pointer, so a test can
    // put it in a frame and let it outlive that frame.
    std::shared_ptr<cUIButton> made_button(const std::string& name) {
        return std::make_shared<cUIButton>(
            iUI::UIInternalParam(ui, name, cInterfaceLayout(), cZone2D<long long>({0, 0}, {10, 10})), "go",
            cUIButton::default_style());
    }
};

// The _Ctor row has to stay first: the test of every kind overwrites element 0 with the
// constructor of the kind at hand.
const std::vector<std::string> common_members = {
    "_Ctor(Source: UIFrame) -> UIFrame",
    "child_count() -> Integer",
    "get_parent() -> Wildcard",
    "add_trigger_callback(Callback: Function) -> Nil",
    "add_death_callback(Callback: Function) -> Nil",
    "add_click_press_callback(Callback: Function(Integer)) -> Nil",
    "add_click_release_callback(Callback: Function(Integer)) -> Nil",
};

// Compares whole lists, so an extra member fails the test just as a missing or changed one does.
TEST_F(UIMembers, TheFrameTableHoldsExactlyTheSevenCommonMembers) {
    begin();
    EXPECT_EQ(members(quen_type_ui_frame), sorted(common_members));
}

// The own members of every kind, after the seven common ones whose _Ctor takes and gives the kind;
// each adder with the types its event calls the function with, as cUIScriptCallback passes them.
TEST_F(UIMembers, EachKindsTableHoldsItsOwnMembersInOrder) {
    begin();
    // Without a second argument the row reads "Callback: Function", which matches what members()
    // writes for an event that passes nothing.
    const auto adder = [](const char* name, const std::string& called = "") {
        return std::string(name) + "(Callback: Function" + called + ") -> Nil";
    };
    // There are two get_entry rows because the result differs by kind: boxes with text items
    // return a String, while grids and tabs return the UIFrame at that index.
    const std::string integer = "(Integer)", real = "(Real)", path = "(String)";
    const std::string get_text = "get_text() -> String", get_index = "get_index() -> Integer",
                      get_entry = "get_entry(Index: Integer) -> String", get_count = "get_count() -> Integer",
                      clear = "clear() -> Nil", add = "add(Element: String) -> Nil", set_text = "set_text(Text: String) -> Nil",
                      set_path = "set_path(Path: String) -> Nil", frame_entry = "get_entry(Index: Integer) -> UIFrame";
    // An empty list states that the kind has the common members and nothing else. A new script
    // member of a kind needs its row here and a higher total at the end of the test.
    const std::map<std::uint32_t, std::vector<std::string>> own = {
        {quen_type_ui_button, {adder("add_button_press_callback"), adder("add_button_release_callback"), set_text}},
        {quen_type_ui_dir_box, {adder("add_select_callback", integer), adder("add_change_path_callback", path), set_path,
                                get_text, get_index, get_entry, get_count}},
        {quen_type_ui_dropdown, {adder("add_dropdown_select_callback", integer), adder("add_dropdown_open_callback"), get_text,
                                 get_index, get_entry, get_count, clear, add}},
        {quen_type_ui_file_box, {adder("add_select_callback", integer), adder("add_change_path_callback", path),
                                 "set_filter(Filter: String) -> Nil", set_path, get_text, get_index, get_entry, get_count}},
        {quen_type_ui_frame, {}},
        {quen_type_ui_frame_grid, {frame_entry, get_count}},
        {quen_type_ui_frame_tabs, {adder("add_tab_change_callback", integer), get_index, frame_entry, get_count}},
        {quen_type_ui_image, {"set_image(Texture: String) -> Nil"}},
        {quen_type_ui_image_sampler, {}},
        {quen_type_ui_input_config_analog, {}},
        {quen_type_ui_input_config_digital, {}},
        {quen_type_ui_label, {set_text}},
        {quen_type_ui_list_box, {adder("add_select_callback", integer), get_text, get_index, get_entry, get_count, clear, add}},
        {quen_type_ui_progress_bar, {"get_value() -> Real", "set_value(Value: Real) -> Nil"}},
        {quen_type_ui_radio, {adder("add_select_callback", integer), get_index, "set_index(Index: Integer) -> Nil", get_entry, get_count,
                              clear, add}},
        {quen_type_ui_scrollbar, {adder("add_grab_callback"), adder("add_release_callback"), adder("add_change_callback", integer),
                                  "get_value() -> Integer", "set_value(Value: Integer) -> Nil", "get_max() -> Integer",
                                  "set_max(Maximum: Integer) -> Nil"}},
        {quen_type_ui_slider, {adder("add_grab_callback"), adder("add_release_callback", real), adder("add_change_callback", real),
                               "get_value() -> Real", "set_value(Value: Real) -> Nil"}},
        {quen_type_ui_text_field, {set_text}},
    };
    std::size_t total = 0;
    // Each pass builds the full expected table from a fresh copy of the common rows, so replacing
    // the constructor row for one kind does not leak into the next.
    for (const auto& [type, rows] : own) {
        const std::string name = context->get_type_name(type);
        std::vector<std::string> expected = common_members;
        expected[0] = "_Ctor(Source: " + name + ") -> " + name;
        expected.insert(expected.end(), rows.begin(), rows.end());
        EXPECT_EQ(members(type), sorted(expected)) << name;
        total += rows.size();
    }
    // Counts the rows written in the map above, not the members found, so that a row can't be
    // added or dropped there without this number being changed as well.
    EXPECT_EQ(total, 63u);
}

// Follows one button through three handles: the variable b, a script copy c made by the
// constructor, and the C++ pointer ok. Text set through either script value has to show up in ok.
TEST_F(UIMembers, ParentCountAndCopiesReachTheSameWidgets) {
    begin();
    auto top = add_frame("Name top Children { Button { Name ok Zone < 100 100 200 50 > Text go } }");
    auto ok = std::dynamic_pointer_cast<cUIButton>(top->get_child("ok"));
    let("f", top);
    let("b", ok);
    EXPECT_EQ(run("return f.get_parent();"), "ERROR ExceptionNullReference: get_parent called on root level UI");
    EXPECT_EQ(run("return b.get_parent();"), "UIFrame [FRAME BUTTON:ok]");
    EXPECT_EQ(context->execute_string("return b.get_parent();", nullptr, quen_type_wildcard)->get_flags(), 5u);
    // Packs two counts into one number: one child of f times 10, plus none of b, gives 10.
    EXPECT_EQ(run("return f.child_count() * 10 + b.child_count();"), "Integer 10");
    // Equality holds because the copy refers to the same widget, not to a duplicate button.
    EXPECT_EQ(run("UIButton c = UIButton(b); c.set_text(\"via c\"); return c == b;"), "Boolean 1");
    EXPECT_EQ(ok->get_text(), "via c");
    run("b.set_text(\"via b\");");
    EXPECT_EQ(ok->get_text(), "via b");
    // Adders give nil, also on a widget that has callbacks for the event already.
    EXPECT_EQ(run("b.add_trigger_callback(Function() { }); return b.add_trigger_callback(Function() { });"),
              "Nil Nil");
}

// The variable b is made while the parent exists and used again after the block has ended. The
// second answer differs from the first, so the parent is looked up at each call and not stored in
// the script value. The local button pointer keeps the child alive meanwhile.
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

// A variable declared without a value refers to no widget. The error names the variable's type,
// and the callback is never added.
TEST_F(UIMembers, AValueOnNoWidgetIsRefusedBeforeAnythingHappens) {
    begin();
    EXPECT_EQ(run("UIFrame f; return f.add_death_callback(Function() { });"),
              "ERROR ExceptionNullReference: Null Reference in this variable of type UIFrame");
}

// Integers reach 16-bit fields by their low bits; floats come back widened.
TEST_F(UIMembers, ConversionsAtTheWidgetsEdge) {
    // Besides the low-bits rule this covers the limits of each kind, such as clamping, cut text
    // and out-of-range indices, which are not the same from one kind to the next.
    begin();
    auto top = add_frame("Name top Children { Radio { Name r Zone < 0 100 200 300 > Items < a b c > } "
                         "TextField { Name t Zone < 300 100 200 50 > } Scrollbar { Name s Zone < 0 400 200 20 > MaxValue 100 } "
                         "ListBox { Name l Zone < 300 200 200 100 > Items < a b c > } Dropdown { Name d Zone < 300 400 100 20 > } "
                         "ProgressBar { Name p Zone < 0 500 100 20 > } }");
    for (const char* name : {"r", "t", "s", "l", "d", "p"}) let(name, top->get_child(name));
    // The rows run in order on the same widgets, and later ones rely on what earlier ones left
    // behind. For example, get_entry(3) finds "zz" only because the row before it added a fourth
    // item to the radio. Moving or removing a row can therefore change the results below it.
    const struct {
        // Worked wraps: 70000 - 65536 = 4464, and 65535 read as a signed 16-bit number is -1. The
        // scrollbar wraps first and clamps afterwards, so 65537 becomes 1, while 70000 becomes
        // 4464 and is then held to the maximum of 100.
        const char* code;
        // Results of the form index * 10 + count carry two values. 14 is index 1 with four items,
        // -10 is no selection with none, and the dropdown's 2 is index 0 with two items, so adding
        // to an empty dropdown selects its first item. The list box row has them the other way
        // round: 0 * 10 - 1 = -1.
        const char* result;
    } cases[] = {
        {"r.set_index(70000); return r.get_index();", "Integer 4464"},
        {"r.set_index(65535); return r.get_index();", "Integer -1"},
        {"r.set_index(1); r.add(\"zz\"); return r.get_index() * 10 + r.get_count();", "Integer 14"},
        {"return r.get_entry(-1) + r.get_entry(4294967295) + r.get_entry(3);", "String zz"},
        {"return r.get_entry(4);", "ERROR ExceptionOutOfBounds: get_entry index 4 is outside the 4 entries of a UIRadio"},
        {"return r.get_entry(65536);", "ERROR ExceptionOutOfBounds: get_entry index 65536 is outside the 4 entries of a UIRadio"},
        {"r.clear(); return r.get_index() * 10 + r.get_count();", "Integer -10"},
        {"return s.get_max();", "Integer 100"},
        {"s.set_value(-5); return s.get_value();", "Integer 0"},
        {"s.set_value(250); return s.get_value();", "Integer 100"},
        {"s.set_value(65537); return s.get_value();", "Integer 1"},
        {"s.set_value(70000); return s.get_value();", "Integer 100"},
        {"s.set_value(80); s.set_max(50); return s.get_value();", "Integer 80"},
        {"s.set_max(-5); s.set_value(3); return s.get_value();", "Integer -5"},
        {"return l.get_entry(65536) + l.get_entry(65537) + l.get_text() + to_string(l.get_index());", "String ab-1"},
        {"return l.get_entry(-1);", "ERROR ExceptionOutOfBounds: get_entry index -1 is outside the 3 entries of a UIListBox"},
        {"l.add(\"zz\"); return l.get_count();", "Integer 4"},
        {"l.clear(); return l.get_count() * 10 + l.get_index();", "Integer -1"},
        {"return d.get_index();", "Integer -1"},
        {"d.add(\"x\"); d.add(\"y\"); return d.get_index() * 10 + d.get_count();", "Integer 2"},
        {"return d.get_text() + d.get_entry(1) + d.get_entry(-1) + d.get_entry(4294967295);", "String xy"},
        {"return d.get_entry(2);", "ERROR ExceptionOutOfBounds: get_entry index 2 is outside the 2 entries of a UIDropdown"},
        {"d.clear(); return d.get_index() * 10 + d.get_count();", "Integer -10"},
    };
    // Index checks differ by kind. Radio and dropdown answer -1 with empty text, and the radio
    // refuses 65536; the list box wraps 65536 to item 0 and refuses -1. For the scrollbar,
    // lowering the maximum leaves the present value at 80 until it is next set, and with a maximum
    // of -5 the upper limit wins over zero.
    for (const auto& c : cases) EXPECT_EQ(run(c.code), c.result) << c.code;
    // The field keeps the first 256 of the 300 characters. Caret and anchor both land at the end,
    // so nothing is selected.
    run("t.set_text(\"" + std::string(300, 'x') + "\");");
    const auto& field = static_cast<const cUITextField&>(*top->get_child("t"));
    EXPECT_EQ(field.get_text(), std::string(256, 'x'));
    EXPECT_EQ(field.get_caret(), 256);
    EXPECT_EQ(field.get_anchor(), 256);
    run("p.set_value(0.1);");
    // Fetches the Real itself, as run() would give only its text. 0.1 is stored as the nearest
    // float, and widening that float gives 0.10000000149011612.
    const auto value = context->execute_string("return p.get_value();", nullptr, quen_type_wildcard);
    EXPECT_EQ(*std::static_pointer_cast<cQuenVarReal>(value)->get_value(*context), 0.10000000149011612);
}

// Past the float range the nearest float is an infinity or the largest float (a plain cast
// would be undefined there).
TEST(UINearestFloat, RoundsToNearestAndSaturatesAsRoundingDoes) {
    // The two edge inputs lie on either side of the rounding limit. -3.4028235e38 is just past the
    // largest float but less than half a step away, so it rounds back to it. 0x1.ffffffp127 is
    // exactly half a step past, and the tie goes to the even neighbour, which is infinity.
    constexpr float inf = std::numeric_limits<float>::infinity(), max = std::numeric_limits<float>::max();
    EXPECT_EQ(ui_nearest_float(0.1), 0.1f);
    EXPECT_EQ(ui_nearest_float(1e300), inf);
    EXPECT_EQ(ui_nearest_float(-1e300), -inf);
    EXPECT_EQ(ui_nearest_float(-3.4028235e38), -max);
    EXPECT_EQ(ui_nearest_float(0x1.ffffffp127), inf);
    // NaN is unequal to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(ui_nearest_float(std::nan(""))));
}

// The change-path callbacks run inside set_path, before the box reads the new folder.
TEST_F(UIMembers, AFileBoxRunsItsChangePathCallbacksBeforeItReadsTheFolder) {
    begin();
    const auto root = std::filesystem::path(::testing::TempDir()) / "ui_members_file_box";
    // Clears what an interrupted earlier run may have left, because the test depends on exact file
    // counts: two in "old" and three in "new".
    std::filesystem::remove_all(root);
    for (const char* file : {"old/a.txt", "old/b.txt", "new/c.txt", "new/d.txt", "new/e.txt"}) {
        // The folder must exist before the stream opens, since an ofstream does not create
        // directories. Repeating the call for a folder that is already there does no harm.
        std::filesystem::create_directories((root / file).parent_path());
        std::ofstream(root / file) << "x";
    }
    let("f", add_frame("Name top Children { FileBox { Name f Zone < 0 0 200 200 > Path \"" + (root / "old").string() +
                       "\" Filter \"*\" } }")->get_child("f"));
    // Logging the count inside the callback is what shows the order: it still sees the two files
    // of "old", although the path passed in is already the new one.
    run("f.add_change_path_callback(Function(String p) { trail.add(p); trail.add(f.get_count()); });");
    const std::string path = (root / "new").string() + "/";
    // The count logged after set_path is 3, from the new folder. The filter is set last, and the
    // trail must still hold just three entries, so changing the filter does not fire the
    // change-path callbacks.
    run("f.set_path(\"" + path + "\"); trail.add(f.get_count()); f.set_filter(\"txt\");");
    EXPECT_EQ(trail(), "Array (" + path + ", 2, 3)");
    std::filesystem::remove_all(root);
}

TEST_F(UIMembers, AnUnknownImageThrowsAndTheImageKeepsItsTexture) {
    begin();
    // The asset has to exist before the frame is built, because the image names it as its texture.
    texture_asset("one");
    auto top = add_frame("Name top Children { Image { Name i Zone < 0 0 10 10 > Texture gfx.one } }");
    let("i", top->get_child("i"));
    // No exception name follows "ERROR" here, so the failure reaches run() as a plain standard
    // exception and not as a script one.
    EXPECT_EQ(run("i.set_image(\"gfx.none\");"), "ERROR Could not find hobbin texture asset gfx.none");
    // Checks the widget itself: the failed lookup must not have replaced the texture name.
    EXPECT_EQ(static_cast<const cUIImage&>(*top->get_child("i")).get_image().texture, "gfx.one");
}

}  // namespace
}  // namespace Ivra::test
