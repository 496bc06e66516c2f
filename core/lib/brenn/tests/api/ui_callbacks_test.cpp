// Script callbacks of widget events through headless input: order, host, failures, and what
// becomes of widgets that hold callbacks when their tree and their scripts let go.
#include <gtest/gtest.h>

#include "api/ui_members_fixture.h"
#include "dov_log_capture.h"
#include "ui/kinds/ui_button.h"
#include "values/quen_exception.h"
#include "values/quen_var_scalar.h"

namespace Ivra::test {
namespace {

// A press and a release of one mouse button over (150, 120).
std::string click(const char* button) {
    return std::string("script < { update 1 cursor < 150 120 > } { update 2 down < \"") + button +
           "\" > } { update 3 up < \"" + button + "\" > } >";
}

class UICallbacks : public cUIMembersTest {
protected:
    // A frame "top" with the buttons "ok" under the cursor and "other" away from it.
    void buttons(const std::string& input) {
        begin(input);
        top = add_frame("Name top Children { Button { Name ok Zone < 100 100 200 50 > Text go } "
                        "Button { Name other Zone < 500 500 50 50 > Text no } }");
        let("b", top->get_child("ok"));
        let("o", top->get_child("other"));
    }
    const std::string& text_of(const char* name) {
        return static_cast<const cUIButton&>(*top->get_child(name)).get_text();
    }
    std::shared_ptr<iUI> top;
};

TEST_F(UICallbacks, ClickPressRunsBeforeTriggerAndTwiceAddedRunsTwiceWithTheWidgetAsHost) {
    buttons(click("Left Mouse"));
    run("Function f = Function(Integer i) { Boolean same = this == b; trail.add(i); trail.add(same); };"
        "b.add_trigger_callback(Function() { trail.add(\"trigger\"); });"
        "b.add_click_press_callback(f); b.add_click_press_callback(f);"
        "b.add_click_release_callback(Function(Integer i) { trail.add(-i); });");
    step(3);
    EXPECT_EQ(trail(), "Array (103, 1, 103, 1, trigger, -103)");
}

TEST_F(UICallbacks, AListBoxPassesEachMouseButtonsInputToPressThenRelease) {
    std::string input = "script < { update 1 cursor < 150 120 > } ";
    int update = 2;
    for (const char* button : {"Left Mouse", "Right Mouse", "Middle Mouse"})
        for (const char* edge : {"down", "up"})
            input += "{ update " + std::to_string(update++) + " " + edge + " < \"" + button + "\" > } ";
    begin(input + ">");
    let("l", add_frame("Name top Children { ListBox { Name l Zone < 100 100 200 100 > Items < a > } }")->get_child("l"));
    run("l.add_click_release_callback(Function(Integer i) { trail.add(-i); });"
        "l.add_click_press_callback(Function(Integer i) { trail.add(i); });");
    step(update);
    EXPECT_EQ(trail(), "Array (103, -103, 104, -104, 105, -105)");
}

TEST_F(UICallbacks, SixteenBitAndFloatEventsArriveWidened) {
    // Rows of 20 from y = 100: (150, 190) lies below the last; the slider's travel is 10 pixels
    // past half its 16-pixel nugget, so x = 109 is a tenth of it.
    begin("script < { update 1 cursor < 150 190 > down < \"Left Mouse\" > } { update 2 up < \"Left Mouse\" > } "
          "{ update 3 cursor < 409 110 > down < \"Left Mouse\" > } >");
    auto top = add_frame("Name top Children { ListBox { Name l Zone < 0 100 200 100 > Font { Size 20 } Items < a b c > } "
                         "Slider { Name s Zone < 400 100 26 20 > NuggetWidth 16 } }");
    let("l", top->get_child("l"));
    let("s", top->get_child("s"));
    run("mutable Real got = 0.0;"
        "l.add_select_callback(Function(Integer i) { trail.add(i); });"
        "s.add_change_callback(Function(Real v) { got = v; });");
    step(3);
    EXPECT_EQ(trail(), "Array (-1)");
    const auto got = context->execute_string("return got;", nullptr, quen_type_wildcard);
    EXPECT_EQ(*std::static_pointer_cast<cQuenVarReal>(got)->get_value(*context), 0.10000000149011612);
}

TEST_F(UICallbacks, AFrameGridNeverRunsItsClickCallbacks) {
    begin(click("Left Mouse"));
    let("g", add_frame("Name top Children { FrameGrid { Name g Zone < 100 100 200 50 > ChildA { Size < 40 30 > } } }")
                 ->get_child("g"));
    run("g.add_click_press_callback(Function(Integer i) { trail.add(i); });"
        "g.add_click_release_callback(Function(Integer i) { trail.add(i); });");
    step(3);
    EXPECT_EQ(trail(), "Array ()");
}

TEST_F(UICallbacks, AReassignedHostIsSeenAndADroppedOneIsMadeAgain) {
    buttons(click("Left Mouse"));
    // The value the script keeps, then made to refer to the other button.
    run("b.add_trigger_callback(Function() { this.set_text(\"kept\"); }); b = o;");
    // A value that nothing keeps: the callback makes a new one of its widget.
    let("ok", top->get_child("ok"));
    run("UIButton(ok).add_trigger_callback(Function() { this.set_text(\"fresh\"); });");
    step(3);
    EXPECT_EQ(text_of("other"), "kept");
    EXPECT_EQ(text_of("ok"), "fresh");
}

TEST_F(UICallbacks, AThrowingCallbackStopsTheEventAndLeavesTheCallStatesAsTheyWere) {
    buttons(click("Left Mouse"));
    run("b.add_click_press_callback(Function(Integer i) { trail.add(1); });"
        "b.add_click_press_callback(Function(Integer i) { no_such_function(); });"
        "b.add_click_press_callback(Function(Integer i) { trail.add(3); });");
    const auto* state = &context->get_call_state();
    step();
    EXPECT_THROW(step(), exQuen);
    EXPECT_EQ(&context->get_call_state(), state);
    EXPECT_EQ(trail(), "Array (1)");
}

TEST_F(UICallbacks, ATreeWithCallbacksIsFreedWithItsDeathCallbacksOnceEveryoneLetsGo) {
    buttons("");
    std::weak_ptr<iUI> ok = top->get_child("ok");
    run("b.add_death_callback(Function() { trail.add(\"ok\"); });"
        "b.add_trigger_callback(Function() { UIButton h = this; });"
        "o.add_death_callback(Function() { trail.add(\"other\"); });"
        "UIButton none; b = none; o = none;");
    top.reset();
    ASSERT_TRUE(manager->remove_frame("top"));
    EXPECT_TRUE(ok.expired());
    // Children go in the order of their name keys.
    EXPECT_EQ(trail(), "Array (other, ok)");
}

TEST_F(UICallbacks, AfterAResetASurvivingWidgetRunsNoneOfItsCallbacks) {
    buttons(click("Left Mouse"));
    run("b.add_trigger_callback(Function() { trail.add(1); });"
        "b.add_death_callback(Function() { trail.add(2); });");
    cDovLogCapture log;
    context->reset();  // the value b goes too: the widget's death callbacks would run here
    step(3);
    top.reset();
    manager->clear();
    EXPECT_FALSE(log.contains("death callback"));
}

}  // namespace
}  // namespace Ivra::test
