// The widget script values: identity, assignment, clones, the child lookup with ".", the text,
// Dov and stream forms, and the properties that view widget fields.
#include <gtest/gtest.h>

#include <sstream>

#include "api/quen_var_widget.h"
#include "api/widget_script_fixture.h"
#include "context/quen_execution.h"
#include "dov_reader.h"
#include "dov_value.h"
#include "engine/quen_var_color.h"
#include "library/quen_core_parts.h"
#include "ui/kinds/ui_button.h"
#include "ui/frame/ui_frame.h"
#include "ui/kinds/ui_image.h"
#include "ui/kinds/ui_label.h"
#include "values/quen_exception.h"
#include "values/quen_var_dictionary.h"

namespace Ivra::test {
namespace {

// Checks the script values that refer to widgets, mostly by running short scripts on two frames
// that SetUp builds and makes known as main and twin. run() gives a result as text with its type
// in front, or a text that starts with ERROR, while value_of() keeps the value itself, so that a
// test can look at its widget, flags and depth. The values share the widgets with the C++ side:
// what one side changes, the other reads, and several tests rely on this by changing a widget
// between two scripts.
class cWidgetValueTest : public cWidgetScriptTest {
protected:
    void SetUp() override {
        cWidgetScriptTest::SetUp();
        // Title is in both frames, Ok in main alone, and Deep one level further down, inside
        // Inner. The tests use this to tell apart equal names on different widgets, missing names
        // and nested ones.
        main = add_frame("Name Main Children { Label { Name Title Text hi } Button { Name Ok Text go } "
                         "Button { Name Cancel } Image { Name Pic } Frame { Name Inner Children { Label { Name Deep } } } }");
        twin = add_frame("Name Twin Children { Label { Name Title Text hi } }");
        add("main", *main);
        add("twin", *twin);
    }
    template <class V>
    std::shared_ptr<V> value_of(const std::string& code) {
        // The wildcard type lets the script return any kind of value. The cast gives null when the
        // result is not a V, so the template argument has to match the widget kind.
        return std::dynamic_pointer_cast<V>(context->execute_string(code, nullptr, quen_type_wildcard));
    }

    std::shared_ptr<iUI> main, twin;
};

TEST_F(cWidgetValueTest, ValuesCompareByTheWidgetTheyReferTo) {
    struct tCase {
        const char* code;
        const char* result;
    };
    // main.Title and twin.Title agree in kind, name and text and are still unequal, because they
    // are two widgets. Two unset labels are equal, and an unset one differs from any that is set.
    // In the last case m2 is assigned twice and must follow the second widget.
    for (const tCase& c : {
             tCase{"return main.Title == main.Title;", "Boolean 1"},
             tCase{"return main.Title != main.Title;", "Boolean 0"},
             tCase{"return main.Title == twin.Title;", "Boolean 0"},
             tCase{"UILabel e1; UILabel e2; return e1 == e2;", "Boolean 1"},
             tCase{"UILabel e3; return e3 == main.Title;", "Boolean 0"},
             tCase{"mutable UILabel m1; m1 = main.Title; return m1 == main.Title;", "Boolean 1"},
             tCase{"mutable UILabel m2; m2 = main.Title; m2 = twin.Title; return m2 == twin.Title;", "Boolean 1"},
         })
        EXPECT_EQ(run(c.code), c.result) << c.code;
    // Different kinds, or a widget kind and an asset kind, have no operator between them.
    EXPECT_NE(run("return main.Ok == main.Title;").find("Could not resolve == Operator with parameter(s): (UIButton, UILabel)"),
              std::string::npos);
    // A button and a frame: != is missing between kinds just as == is.
    EXPECT_NE(run("return main.Ok != main;").find("Could not resolve != Operator"), std::string::npos);
}

TEST_F(cWidgetValueTest, AssignmentSharesTheWidgetAndReturnsTheLeftValue) {
    auto a = std::make_shared<cQuenVarUILabel>(*context, 0, VF_MUTABLE, tQuenConstraints());
    auto title = value_of<cQuenVarUILabel>("return main.Title;");
    const auto assign = context->find_binary_operator(DBO_ASSIGN, quen_type_ui_label, quen_type_ui_label);
    ASSERT_TRUE(assign);
    const std::vector<tQuenVarPtr> arguments{a, title};
    // a is passed as the first argument and as the lvalue. The same object comes back, now
    // referring to the widget of title; the widget itself is not copied.
    EXPECT_EQ(assign->call_as_operator(*context, arguments, a), a);
    EXPECT_EQ(a->get_ref(), title->get_ref());

    // An immutable left variable is refused by the argument check and keeps its widget.
    auto fixed = std::make_shared<cQuenVarUILabel>(*context, -1, VF_NONE, tQuenConstraints());
    // set_ref binds the widget from C++, past the check that stops scripts from assigning to a
    // constant value.
    fixed->set_ref(title->get_ref());
    add("fixed", fixed);
    EXPECT_EQ(run("fixed = twin.Title;").rfind("ERROR ExceptionInvalidFunctionParamType", 0), 0u);
    EXPECT_EQ(fixed->get_ref(), main->get_child("Title"));

    // Called by name, the body writes only a mutable lvalue of its own class.
    auto number = std::make_shared<cQuenVarInteger>(*context, 0, VF_MUTABLE, tQuenConstraints());
    auto b = std::make_shared<cQuenVarUILabel>(*context, 0, VF_MUTABLE, tQuenConstraints());
    // b is mutable and of the right class, so the errors below come from the lvalue: an integer in
    // the first call, none in the second.
    const std::vector<tQuenVarPtr> into_b{b, title};
    EXPECT_THROW(assign->call_as_operator(*context, into_b, number), exQuenInvalidType);
    EXPECT_THROW(assign->call(*context, into_b), exQuenImmutableWrite);
    // b was the first argument of both calls and is still unset, so the body writes to the lvalue
    // and not to its argument.
    EXPECT_FALSE(b->get_ref());
}

TEST_F(cWidgetValueTest, OtherKindsAndPlainClonesAreRefused) {
    auto slider = std::make_shared<cQuenVarUISlider>(*context, 0, VF_NONE, tQuenConstraints());
    // Mutable, so that the refusal can only come from the different kind and not from a constant
    // left side.
    auto scrollbar = std::make_shared<cQuenVarUIScrollbar>(*context, 0, VF_MUTABLE, tQuenConstraints());
    try {
        scrollbar->set_from_variable(*context, slider);
        FAIL() << "a slider assigned to a scroll bar";
    } catch (const exQuenInvalidType& error) {
        EXPECT_STREQ(error.what(),
                     "Attempt to call set_from_variable for lValue type UIScrollbar and rValue type UISlider");
    }
    auto label = value_of<cQuenVarUILabel>("return main.Title;");
    try {
        // The last argument allows a reference. It is false here, and a widget value can't be
        // cloned in another way, so the call throws; the clone below passes true and gets a
        // reference.
        label->clone(*context, true, false);
        FAIL() << "cloned without AllowRef";
    } catch (const exQuenInvalidType& error) {
        EXPECT_STREQ(error.what(), "Attempt to apply an non-AllowRef clone to a reference variable type UILabel");
    }
    const tQuenVarPtr reference = label->clone(*context, false, true);
    // The clone has VF_REFERENCE without VF_MUTABLE, and it equals the source because both refer
    // to the same widget.
    EXPECT_EQ(reference->get_flags(), VF_REFERENCE);
    EXPECT_TRUE(reference->equals(label));
}

TEST_F(cWidgetValueTest, DotFindsDirectChildrenOnly) {
    auto title = value_of<cQuenVarUILabel>("return main.Title;");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->get_flags(), quen_widget_value_flags);
    EXPECT_EQ(title->get_scope_depth(), -1);
    // The value refers to the widget that the frame holds, so get_child and the script look-up
    // must agree.
    EXPECT_EQ(title->get_ref(), main->get_child("Title"));
    // A frame's value made outside the type's create function, as for a grid or tab entry.
    const auto entry = make_ui_frame_variable(*context, std::static_pointer_cast<cUIFrame>(main), -1,
                                              quen_widget_entry_flags);
    EXPECT_EQ(entry->get_flags(), VF_MUTABLE | VF_REFERENCE | VF_EXTERNAL);
    // entry and the variable main are two value objects; they are equal through the frame they
    // share.
    EXPECT_TRUE(entry->equals(context->find_variable("main")));
    struct tCase {
        const char* code;
        const char* result;
    };
    // The look-up goes down one level for each dot: main.Inner.Deep is found, while main.Deep is
    // not, although Deep lies below main. An unset frame gives a null reference error before any
    // name is looked up.
    for (const tCase& c : {
             tCase{"return main.Inner.Deep;", "UILabel [LABEL]"},
             tCase{"return main.Deep;", "ERROR ExceptionPropertyNotFound: Key Deep not found on host ui Main"},
             tCase{"return twin.Ok;", "ERROR ExceptionPropertyNotFound: Key Ok not found on host ui Twin"},
             tCase{"UIFrame none; return none.Title;", "ERROR ExceptionNullReference: host ui is null"},
         })
        EXPECT_EQ(run(c.code), c.result) << c.code;
}

// The child read with "." gives the same values, errors and error call stacks with the
// execution caches on (read at the site) and off (the bound operator each time).
class cWidgetChildReadTest : public cWidgetValueTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        // The setting is global, so it is saved here and put back in TearDown for the tests that
        // follow.
        saved = quen_execution_settings().caches;
        quen_execution_settings().caches = GetParam();
        // The base SetUp comes after the switch, so the context is built and used under one
        // setting.
        cWidgetValueTest::SetUp();
        // A Dictionary with the key Title, so that one read site can meet a widget and a plain
        // dictionary under the same name.
        add("d", cQuenVarDictionary::create_from_dov(*context, dov_parse_string("Title 1"), -1, false));
        add("title", *main->get_child("Title"));
    }
    void TearDown() override {
        cWidgetValueTest::TearDown();
        // Restored after the base TearDown, so the setting doesn't change while the fixture is
        // still being taken down.
        quen_execution_settings().caches = saved;
    }
    bool saved = true;
};

// Both runs, with caches on and off, use the same expected texts, so any difference between the
// two ways of reading fails one of them.
TEST_P(cWidgetChildReadTest, ReadsAtTheSiteAsTheOperatorDoes) {
    struct tCase {
        const char* code;
        const char* result;
    };
    // In the first script both passes read main.Title and then fail at main.Deep, so reason and
    // call stack appear twice and must match. In the third, a local String Title holding "Ok"
    // turns main.Title into a read of Ok; comparing that button with a label throws, hence
    // "other", and after the block the name means the child again. In the last, Inner has no
    // Title, and the final 1 is the value of d.Title.
    for (const tCase& c : {
             // Reads that fail, at one site again and again and inside a function.
             tCase{"mutable String failed = \"\"; for (mutable Integer i = 0; i < 2; i += 1) {"
                   " try { if (main.Title == title) { failed += \"title \"; } main.Deep; }"
                   " catch (Exception e) { failed += e.reason + \" / \" + e.callStack + \"; \"; } } return failed;",
                   "String title Key Deep not found on host ui Main / operator.read_property; "
                   "title Key Deep not found on host ui Main / operator.read_property; "},
             tCase{"Function<String> child_of(UIFrame f) { try { f.Title; return \"found\"; }"
                   " catch (Exception e) { return e.reason + \" / \" + e.callStack; } };"
                   " UIFrame none; return child_of(main) + \"; \" + child_of(none) + \"; \" + child_of(main.Inner);",
                   "String found; host ui is null / LAMBDA -> operator.read_property; "
                   "Key Title not found on host ui Inner / LAMBDA -> operator.read_property"},
             // A variable of the name is the key; a property of the name wins over a child.
             tCase{"Function<String> kind_of_title() { try { if (main.Title == title) { return \"title \"; } }"
                   " catch (Exception e) { return \"other \"; } return \"\"; };"
                   " mutable String kinds = kind_of_title(); { String Title = \"Ok\"; kinds += kind_of_title(); }"
                   " return kinds + kind_of_title();",
                   "String title other title "},
             tCase{"return main.Ok.text;", "String go"},
             // One site meeting widget kinds and a Dictionary by turns.
             tCase{"mutable Array all; all.add(main); all.add(d); all.add(twin); all.add(main.Inner);"
                   " mutable String reads = \"\"; for (Wildcard x : all) {"
                   " try { Wildcard got(x.Title); reads += \"read \"; } catch (Exception e) { reads += e.reason; } }"
                   " return reads + to_string(d.Title);",
                   "String read read read Key Title not found on host ui Inner1"},
         })
        EXPECT_EQ(run(c.code), c.result) << c.code;
}

// Bool() gives false and true; the lambda turns them into the test name endings Off and On.
INSTANTIATE_TEST_SUITE_P(Caches, cWidgetChildReadTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

TEST_F(cWidgetValueTest, TextFormListsTheChildrenInHashOrder) {
    // Cancel is declared before Ok but is expected after it in the text, so the order of
    // declaration doesn't count.
    auto pair = add_frame("Name Pair Children { Button { Name Cancel } Button { Name Ok } }");
    // A widget added from C++ is listed with the others, under the kind name CUSTOM.
    probe(*twin, "probe", 0, 0, 10, 10);
    add("pair", *pair);
    EXPECT_EQ(run("return main.Title;"), "UILabel [LABEL]");
    EXPECT_EQ(run("return pair;"), "UIFrame [FRAME BUTTON:Ok, BUTTON:Cancel]");
    EXPECT_EQ(run("return twin;"), "UIFrame [FRAME LABEL:Title, CUSTOM:probe]");
    EXPECT_EQ(run("UIButton none; return none;"), "UIButton [BUTTON]");
    const auto frame = value_of<cQuenVarUIFrame>("return pair;");
    // The Dov form is the same text as to_string, a plain string, so a widget can't be rebuilt
    // from it.
    const cDovValue dov = frame->to_dov();
    EXPECT_EQ(dov.get_type(), cDovValue::STRING);
    EXPECT_EQ(dov.to_string(), frame->to_string());
}

TEST_F(cWidgetValueTest, WidgetValuesNeverEnterTheValueStream) {
    const auto frame = value_of<cQuenVarUIFrame>("return main;");
    std::stringstream stream;
    try {
        // Writing is refused by the context's stream call, and reading below by the value itself.
        context->serialize_variable(stream, frame);
        FAIL() << "serialized";
    } catch (const exQuenInvalidType& error) {
        EXPECT_STREQ(error.what(), "Attempt to call serialize targeting an ui type variable");
    }
    try {
        frame->deserialize(*context, stream);
        FAIL() << "deserialized";
    } catch (const exQuenInvalidType& error) {
        EXPECT_STREQ(error.what(), "Attempt to call deserialize targeting an ui type variable");
    }
    // The refused read has left the value bound to its frame.
    EXPECT_EQ(frame->get_ref(), main);
}

TEST_F(cWidgetValueTest, PropertiesViewTheWidgetsFields) {
    // A reference to the widget itself, so the changes below are made without touching any script
    // value.
    auto& ok = static_cast<cUIButton&>(*main->get_child("Ok"));
    EXPECT_EQ(run("return main.Ok.text;"), "String go");
    // The next script must see the new text: a property reads the widget's field at that moment
    // and keeps no copy from the first run.
    ok.set_text("stop");
    ok.set_pressed(true);
    EXPECT_EQ(run("return main.Ok.text;"), "String stop");
    EXPECT_EQ(run("return main.Ok.pressed;"), "Boolean 1");
    // b is a mutable variable, and still its text can't be written, so scripts can only read it.
    // The other two lines write through the value that the dot returns and are refused in the same
    // way.
    for (const char* code : {"mutable UIButton b; b = main.Ok; b.text = \"x\";", "main.Ok.pressed = false;",
                             "main.Title.text = \"x\";"})
        EXPECT_EQ(run(code).rfind("ERROR ExceptionInvalidFunctionParamType", 0), 0u) << code;
    // None of the refused scripts has changed the button, which still has the text set from C++.
    EXPECT_EQ(ok.get_text(), "stop");

    auto& pic = static_cast<cUIImage&>(*main->get_child("Pic"));
    add("red", std::make_shared<cQuenVarColor>(*context, -1, VF_NONE, tQuenConstraints()));
    *std::static_pointer_cast<cQuenVarColor>(context->find_variable("red"))->get_value(*context) = cColor(1, 0, 0, 1);
    // The color of an image, unlike the text of a button, can be written, provided the variable is
    // mutable. p and pic share one widget, so C++ sees the red at once.
    EXPECT_EQ(run("mutable UIImage p; p = main.Pic; p.color = red; return 0;"), "Integer 0");
    EXPECT_EQ(pic.get_color(), cColor(1, 0, 0, 1));
    // Back to white, so that a red written by the next script would show.
    pic.set_color(cColor(1, 1, 1, 1));
    // Refers to the same image without VF_MUTABLE: a constant value also refuses writes to the
    // widget's properties.
    auto fixed_pic = std::make_shared<cQuenVarUIImage>(*context, -1, VF_NONE, tQuenConstraints());
    fixed_pic->set_ref(std::static_pointer_cast<cUIImage>(main->get_child("Pic")));
    add("fixed_pic", fixed_pic);
    EXPECT_EQ(run("fixed_pic.color = red; return 0;").rfind("ERROR ExceptionInvalidFunctionParamType", 0), 0u);
    EXPECT_EQ(pic.get_color(), cColor(1, 1, 1, 1));
}

}  // namespace
}  // namespace Ivra::test
