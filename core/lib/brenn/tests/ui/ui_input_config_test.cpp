// The two input-configuration rows over the headless platform: their clicks, their captures
// (played from the headless input script while the capture polls) and their draw.
#include <gtest/gtest.h>

#include <ostream>
#include <utility>

#include "ui/input/ui_input_config_analog.h"
#include "ui/input/ui_input_config_digital.h"
#include "ui/kinds/ui_label.h"
#include "ui/kinds/ui_radio.h"
#include "ui/kinds/ui_text_field.h"
#include "ui_kinds_support.h"

namespace Ivra::test {
namespace {

using tReport = std::pair<int, int>;

// The press and the release fall in the same update, so one tap is a whole click and takes one
// step to play. The height is fixed at 10, the middle of a row 20 high. The button is quoted
// because its name holds a space.
std::string tap(int update, int x, const char* button) {
    return "{ update " + std::to_string(update) + " cursor < " + std::to_string(x) + " 10 > down < \"" + button +
           "\" > up < \"" + button + "\" > } ";
}

// The named child must exist and be a text field, because the result of the cast is dereferenced
// unchecked; for other children, such as "Invert" or "Masker", cast to their own type instead.
std::string child_text(const iUI& widget, const char* name) {
    return std::dynamic_pointer_cast<cUITextField>(widget.get_child(name))->get_text();
}

// 800 wide: title to 160, axis 160 to 320, invert 320 to 416, dead zone 416 to 576,
// sensitivity 576 to 736, read-out to 800.
class UIInputConfigAnalog : public cUIKindsTest {
protected:
    // The binding is set before the callbacks are added, so axes and triggers hold only what the
    // test itself causes. Ids and pads count from 0: axis 2 on pad 0 reads "Pad 1 Axis 3". Both
    // bars start at 0.5, which lets a test tell an untouched bar from one set to either end.
    std::shared_ptr<cUIInputConfigAnalog> row(const char* zone = "Zone < 0 0 800 20 >") {
        auto widget = build<cUIInputConfigAnalog>(std::string("InputConfigAnalog { Text Steer ") + zone + " }");
        widget->set_binding(cInputAnalog(2, 0, 0.5f, 0.5f));
        widget->add_axis_change_callback([this](std::int16_t id, std::int16_t pad) { axes.emplace_back(id, pad); });
        widget->add_trigger_callback([this] { ++triggers; });
        return widget;
    }
    std::vector<tReport> axes;
    int triggers = 0;
};

// The second click lands at x 576, the edge where the dead zone bar ends and the sensitivity bar
// begins, and counts for both. The dead zone becomes (576 - 416) / 160 = 1 and the saturation (576
// - 576) / 160 = 0.
TEST_F(UIInputConfigAnalog, ARightClickUnbindsAndAClickBetweenTheBarsSetsBoth) {
    start("script < " + tap(1, 200, "Right Mouse") + tap(2, 576, "Left Mouse") + ">");
    auto widget = row();
    EXPECT_EQ(widget->get_geometry().bars_x, 416);
    EXPECT_EQ(widget->get_geometry().bar_w, 160);
    EXPECT_EQ(child_text(*widget, "Axis"), "Pad 1 Axis 3");
    std::vector<float> dead_zones, sensitivities;
    widget->add_deadzone_change_callback([&](float v) { dead_zones.push_back(v); });
    widget->add_sensitivity_change_callback([&](float v) { sensitivities.push_back(v); });
    step();
    EXPECT_EQ(child_text(*widget, "Axis"), "[NONE]");
    // Unbinding is reported as -1 for both the id and the pad.
    EXPECT_EQ(axes, (std::vector<tReport>{{-1, -1}}));
    EXPECT_EQ(triggers, 1);
    step();
    EXPECT_EQ(widget->get_binding().dead_zone, 1.0f);
    EXPECT_EQ(widget->get_binding().saturation, 0.0f);
    EXPECT_EQ(dead_zones, (std::vector<float>{1.0f}));
    EXPECT_EQ(sensitivities, (std::vector<float>{0.0f}));
    // One trigger came from the right click and two from the left one, since each bar that takes
    // the click triggers for itself.
    EXPECT_EQ(triggers, 3);
}

TEST_F(UIInputConfigAnalog, BarsUnderOnePixelWideTakeNoClicks) {
    // 185 wide: 37, 37, 14 and 96 leave bars of 0 pixels at x 170.
    start("script < " + tap(1, 170, "Left Mouse") + ">");
    auto widget = row("Zone < 0 0 185 20 >");
    // The rest of the test means something only at a width of 0, so another width stops it here.
    // The fixed columns take 184 of the 185 pixels, and the 1 left over shared by two bars gives 0
    // each.
    ASSERT_EQ(widget->get_geometry().bar_w, 0);
    // The invert switch reaches x 170 too; off, it takes no click.
    widget->get_child("Invert")->set_enabled(false);
    step();
    // Both values are still those that row() bound. A position taken from a bar 0 pixels wide
    // would divide by zero, so such a bar has to refuse the click.
    EXPECT_EQ(widget->get_binding().dead_zone, 0.5f);
    EXPECT_EQ(widget->get_binding().saturation, 0.5f);
    EXPECT_EQ(triggers, 0);
}

// The script only parks the cursor over the dead zone bar and presses nothing, so the change comes
// from the switch's index alone. Index 0 means inverted and -1 means not.
TEST_F(UIInputConfigAnalog, TheInvertSwitchSetsInvertOnTheNextUpdate) {
    start("script < { update 1 cursor < 500 10 > } >");
    auto widget = row();
    std::vector<bool> inverts;
    widget->add_invert_change_callback([&](bool on) { inverts.push_back(on); });
    auto radio = std::dynamic_pointer_cast<cUIRadio>(widget->get_child("Invert"));
    ASSERT_TRUE(radio);
    // Setting the index in code sends no click through the row. The row picks the new state up
    // during its own update, which is why the binding is read only after a step.
    radio->set_selected_index(0);
    step();
    EXPECT_TRUE(widget->get_binding().invert);
    radio->set_selected_index(-1);
    step();
    EXPECT_FALSE(widget->get_binding().invert);
    EXPECT_EQ(inverts, (std::vector<bool>{true, false}));
}

struct tCaptureCase {
    const char* name;
    // What the input script does in the capture's second poll.
    const char* step;
    // The id and pad expected after an analog capture. Both tests start from a binding of {2, 0},
    // so that pair means the old binding was kept. Axes and pads count from 0, so "Pad 3 Axis 2"
    // gives {1, 2}; the mouse axis has pad -1.
    tReport analog;
    // The same for a digital capture. "Pad 2 Btn 1" gives {1, 1}: the pad counts from 0 while the
    // button keeps its number. A key has pad -1.
    tReport digital;
};

// GoogleTest finds this overload by the type's namespace, so it must stay beside tCaptureCase.
// Without it, a failing case would be printed as raw bytes.
void PrintTo(const tCaptureCase& c, std::ostream* out) { *out << c.name; }

// The capture starts with a press at update 1; its polls are updates 2, 3, ... A quit at
// update 6 ends the captures that the case's step does not end.
const tCaptureCase capture_cases[] = {
    {"mouse_moved_sideways", "analog { \"Mouse X\" 5 }", {0, -1}, {2, 0}},
    {"pad_3_axis_2", "analog { \"Pad 3 Axis 2\" 0.5 }", {1, 2}, {2, 0}},
    // Escape cancels an analog capture and binds as a key.
    {"escape", "down < Escape >", {2, 0}, {1, -1}},
    {"pad_2_button_1", "down < \"Pad 2 Btn 1\" >", {2, 0}, {1, 1}},
    // Closing the window presses the quit keys: the capture ends with the binding kept.
    {"quit", "down < \"Left Alt\" F4 >", {2, 0}, {2, 0}},
};

class UIInputCapture : public cUIKindsTest, public testing::WithParamInterface<tCaptureCase> {
protected:
    // The x chooses which field the press hits and so which capture starts. The case's step is
    // pasted into update 3, the second poll. The whole script must be in place before the widget's
    // update, because the capture consumes it from inside a single step.
    void start_capture(int x) {
        start("script < { update 1 cursor < " + std::to_string(x) + " 10 > down < \"Left Mouse\" > } { update 3 " +
              GetParam().step + " } { update 6 down < \"Right Alt\" F4 > } >");
        // A hidden but unlocked mouse before: both states come back so.
        input().set_mouse_hidden(true);
    }
    // The journal must show that the mouse was locked at some point. Without that line, a capture
    // that never touched the mouse would pass the other two checks as well.
    void expect_mouse_restored() {
        EXPECT_FALSE(input().is_mouse_locked());
        EXPECT_TRUE(input().is_mouse_hidden());
        EXPECT_FALSE(journalled("input.set_mouse_locked true").empty());
    }
};

// Runs the capture on the axis field, x 160 to 320. Where the case gives no analog input, the
// binding set here has to survive.
TEST_P(UIInputCapture, Analog) {
    start_capture(200);
    auto widget = build<cUIInputConfigAnalog>("InputConfigAnalog { Zone < 0 0 800 20 > }");
    widget->set_binding(cInputAnalog(2, 0, 0, 0));
    std::vector<tReport> axes;
    widget->add_axis_change_callback([&](std::int16_t id, std::int16_t pad) { axes.emplace_back(id, pad); });
    // This one step plays the click, every poll and the end of the capture, so all the results can
    // be read straight after it.
    step();
    const tReport bound(widget->get_binding().id, widget->get_binding().pad);
    EXPECT_EQ(bound, GetParam().analog);
    // Every way out refreshes, triggers and reports.
    EXPECT_EQ(axes, (std::vector<tReport>{GetParam().analog}));
    EXPECT_EQ(child_text(*widget, "Axis"), widget->get_binding().get_name());
    EXPECT_TRUE(widget->is_triggered());
    expect_mouse_restored();
}

TEST_P(UIInputCapture, Digital) {
    // Button1 spans x 160 to 432.
    start_capture(300);
    auto widget = build<cUIInputConfigDigital>("InputConfigDigital { Zone < 0 0 800 20 > }");
    // The secondary input of 7 is there to be left alone: a capture on Button1 may change only the
    // primary half of the binding.
    widget->set_binding(cInputDigital(2, 0, 7, -1, cInputDigital::INPUT_DIGITAL_MASKING_OR));
    std::vector<tReport> primaries;
    widget->add_primary_change_callback([&](std::int16_t id, std::int16_t pad) { primaries.emplace_back(id, pad); });
    step();
    const tReport bound(widget->get_binding().primary, widget->get_binding().primary_pad);
    // A moved axis is no digital input, so the mouse and pad axis cases poll on until the quit at
    // update 6 and keep {2, 0}.
    EXPECT_EQ(bound, GetParam().digital);
    EXPECT_EQ(widget->get_binding().secondary, 7);
    EXPECT_EQ(primaries, (std::vector<tReport>{GetParam().digital}));
    EXPECT_EQ(child_text(*widget, "Button1"), widget->get_binding().get_primary_name());
    expect_mouse_restored();
}

// Runs every case through both the analog and the digital test. GoogleTest takes the case's name
// into the test's name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, UIInputCapture, testing::ValuesIn(capture_cases),
                         [](const testing::TestParamInfo<tCaptureCase>& info) { return info.param.name; });

// 800 wide: title to 160, Button1 160 to 432, the masker 432 to 528, Button2 528 to 800.
class UIInputConfigDigital : public cUIKindsTest {};

// No binding is set, so the row starts at "Or", which is 0. The right click steps back past the
// start and wraps to 2, "Not"; the left click steps forward past the end and wraps to 0 again.
TEST_F(UIInputConfigDigital, ClicksOnTheMaskerStepItBackAndForth) {
    start("script < " + tap(1, 480, "Right Mouse") + tap(2, 480, "Left Mouse") + ">");
    auto widget = build<cUIInputConfigDigital>("InputConfigDigital { Zone < 0 0 800 20 > }");
    std::vector<int> maskings;
    widget->add_masking_change_callback([&](int masking) { maskings.push_back(masking); });
    auto masker = std::dynamic_pointer_cast<cUILabel>(widget->get_child("Masker"));
    EXPECT_EQ(masker->get_text(), "Or");
    step();
    EXPECT_EQ(masker->get_text(), "Not");
    step();
    EXPECT_EQ(masker->get_text(), "Or");
    EXPECT_EQ(maskings, (std::vector<int>{2, 0}));
}

// The click at x 600 falls in Button2, which starts at 528. Both halves have their own callback,
// so the empty list of primaries shows that the other half was neither changed nor reported.
TEST_F(UIInputConfigDigital, ARightClickOnButton2ClearsOnlyTheSecondary) {
    start("script < " + tap(1, 600, "Right Mouse") + ">");
    auto widget = build<cUIInputConfigDigital>("InputConfigDigital { Zone < 0 0 800 20 > }");
    widget->set_binding(cInputDigital(5, 6, cInputDigital::INPUT_DIGITAL_MASKING_AND));
    std::vector<tReport> primaries, secondaries;
    widget->add_primary_change_callback([&](std::int16_t id, std::int16_t pad) { primaries.emplace_back(id, pad); });
    widget->add_secondary_change_callback(
        [&](std::int16_t id, std::int16_t pad) { secondaries.emplace_back(id, pad); });
    step();
    EXPECT_EQ(widget->get_binding().primary, 5);
    EXPECT_EQ(widget->get_binding().secondary, -1);
    EXPECT_EQ(child_text(*widget, "Button2"), "[NONE]");
    EXPECT_TRUE(primaries.empty());
    EXPECT_EQ(secondaries, (std::vector<tReport>{{-1, -1}}));
}

TEST_F(UIInputConfigDigital, TheRowFlashesWhileItsBindingFiresAndNotWhenEmpty) {
    start("script < { update 2 down < A > } >");
    auto empty = build<cUIInputConfigDigital>("InputConfigDigital { Name e Zone < 0 0 800 20 > }");
    auto bound = build<cUIInputConfigDigital>("InputConfigDigital { Name b Zone < 0 40 800 20 > }");
    // The id is parsed from the same name that the script presses, so the test does not depend on
    // the number behind the key.
    bound->set_binding(cInputDigital(cApiInput::parse_digital_id("A"), -1, cInputDigital::INPUT_DIGITAL_MASKING_OR));
    // Both rows count into the same variable, so a total of 1 also shows that the empty row did
    // not fire.
    int fired = 0;
    bound->add_activate_callback([&] { ++fired; });
    empty->add_activate_callback([&] { ++fired; });
    step(2);
    EXPECT_EQ(fired, 1);
    // Firing puts the timer back to 0, while the row that never fired still stands at 1.
    EXPECT_EQ(bound->get_flash_timer(), 0.0f);
    EXPECT_EQ(empty->get_flash_timer(), 1.0f);
    // The filter lets through a red clip over either row's zone, so the single line expected below
    // also proves that the empty row at y 0 drew none.
    const auto red = frame_journal(current_frame(), {"graphics.draw_clip 0 40 800 20 1 0 0", "graphics.draw_clip 0 0 800 20 1 0 0"});
    EXPECT_EQ(red, (std::vector<std::string>{"graphics.draw_clip 0 40 800 20 1 0 0 1"}));
}

}  // namespace
}  // namespace Ivra::test
