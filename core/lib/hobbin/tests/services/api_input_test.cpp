// Tests of the input service's own operations: the pointer, text, pad ids and the free camera.
#include "services/api_input.h"

#include <gtest/gtest.h>

#include <cstring>

#include "classes/camera.h"
#include "fake_input_table.h"

namespace Ivra {
namespace {

using test::cFakeInput;
using tInput = cInputTable;

TEST(ApiInput, CursorTextAndMouseStatesPassThrough) {
    cFakeInput fake;
    // The log is static because lambdas without captures can still name a static local, and these
    // go into a table of plain pointers. It outlives the test body, so it is cleared before use.
    static std::vector<std::string> calls;
    calls.clear();
    void** t = fake.input.get_plugin_table();
    // The comma operator logs the call and then yields the value after it, so cursor_x answers -5.
    set_entry<tInput, tInput::cursor_x>(t, [] { return calls.push_back("x"), -5; });
    set_entry<tInput, tInput::cursor_y>(t, [] { return calls.push_back("y"), 7; });
    // A plug-in that fills the whole buffer without a terminator.
    set_entry<tInput, tInput::query_text>(t, [](std::int32_t what, char* buffer) {
        calls.push_back("query " + std::to_string(what));
        std::memset(buffer, 'x', 64);
    });
    set_entry<tInput, tInput::set_mouse_locked>(t, [](std::int32_t on) { calls.push_back("lock " + std::to_string(on)); });
    set_entry<tInput, tInput::set_mouse_hidden>(t, [](std::int32_t on) { calls.push_back("hide " + std::to_string(on)); });
    set_entry<tInput, tInput::edit_text>(t, [](std::string* text, std::int32_t maximum, std::int32_t flag) {
        calls.push_back("edit " + *text + " " + std::to_string(maximum) + " " + std::to_string(flag));
        *text += "!";
    });
    set_entry<tInput, tInput::get_dropped_paths>(t, [](std::vector<std::string>* paths) { calls.push_back(std::to_string(paths->size())); });

    EXPECT_EQ(fake.input.cursor(), (cVector2D<long long>(-5, 7)));
    // Of the 64 bytes written 63 come back: the last place goes to the terminator, which ends the
    // text even when the plug-in writes none.
    EXPECT_EQ(fake.input.query_text(3), std::string(63, 'x'));
    fake.input.set_mouse_locked(true);
    fake.input.set_mouse_hidden(false);
    std::string line = "hi";
    fake.input.edit_text(line, 127, 0);
    EXPECT_EQ(line, "hi!");
    EXPECT_TRUE(fake.input.get_dropped_paths().empty());
    // The order counts too: cursor asks for y before x. Booleans reach the plug-in as 1 and 0, and
    // the last "0" is the size of the path list it was handed.
    EXPECT_EQ(calls, (std::vector<std::string>{"y", "x", "query 3", "lock 1", "hide 0", "edit hi 127 0", "0"}));
}

TEST(ApiInput, PadIdsAndPadQueries) {
    // The button or axis comes first, the pad second. The digital ids fit 108 + button + 45 * pad,
    // so (44, 3) is 108 + 44 + 135 = 287; the analog ids fit 2 + axis + 4 * pad, so (3, 3) is 2 +
    // 3 + 12 = 17.
    EXPECT_EQ(cApiInput::pad_digital_id(1, 0), 109);
    EXPECT_EQ(cApiInput::pad_digital_id(44, 3), 287);
    EXPECT_EQ(cApiInput::pad_analog_id(0, 0), 2);
    EXPECT_EQ(cApiInput::pad_analog_id(3, 3), 17);
    // In text the pads count from 1 but the button number is used as written: 108 + 3 + 45 = 156.
    // Axes count from 1 as well: 2 + 1 + 8 = 11.
    EXPECT_EQ(cApiInput::parse_digital_id("Pad 2 Btn 3"), 156);
    EXPECT_EQ(cApiInput::parse_analog_id("Pad 3 Axis 2"), 11);
    cFakeInput fake;
    fake.held = {154};
    fake.values[11] = 0.5;
    EXPECT_TRUE(fake.input.hold_on_pad(1, 1));
    EXPECT_FALSE(fake.input.is_pressed_on_pad(1, 1));
    EXPECT_EQ(fake.input.analog_on_pad(1, 2), 0.5);
    fake.input.analog_delta_on_pad(3, 3);
    fake.input.release_on_pad(44, 3);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"hold 154", "is_pressed 154", "analog 11", "analog_delta 17",
                                                   "release 287"}));
}

TEST(ApiInput, FreeCameraMovesAlongTheOrientation) {
    cFakeInput fake;
    cCamera3D camera({1, 2, 3}, cMatrix3D());
    fake.held = {16, 19};  // A and D cancel out
    fake.input.update_free_camera(camera, 0.5f, 3.0, 1.0, false);
    EXPECT_EQ(camera.position(), (cVector3D<double>(1, 2, 3)));
    fake.held = {38};  // W: against the third column
    // The step is 0.5 * 4 = 2, which takes z from 3 to 1.
    fake.input.update_free_camera(camera, 0.5f, 4.0, 1.0, false);
    EXPECT_EQ(camera.position(), (cVector3D<double>(1, 2, 1)));
    fake.held = {19};  // D: along the first column
    fake.input.update_free_camera(camera, 0.25f, 4.0, 1.0, false);
    EXPECT_EQ(camera.position(), (cVector3D<double>(2, 2, 1)));
}

TEST(ApiInput, FreeCameraPitchStopsAtAQuarterTurn) {
    for (double direction : {1.0, -1.0}) {
        cFakeInput fake;
        fake.values[1] = direction * 10;
        cCamera3D camera;
        // Each update turns by about 10 * 0.1 = 1 radian, so the second one already meets the
        // limit.
        for (int i = 0; i < 5; ++i) fake.input.update_free_camera(camera, 0.1f, 1.0, 1.0, true);
        const cMatrix3D turned = camera.orientation();
        for (int i = 0; i < 5; ++i) fake.input.update_free_camera(camera, 0.1f, 1.0, 1.0, true);
        EXPECT_EQ(camera.orientation(), turned) << direction;
        cMatrix3D expected;
        // The limit is a quarter turn rounded to float and widened to double. A positive input
        // turns the negative way.
        expected.rotate_x(-direction * 1.5707963705062866);
        EXPECT_EQ(camera.orientation(), expected) << direction;
    }
}

// Without mouse look the camera turns from where it is; the persisting pitch is not touched.
TEST(ApiInput, FreeCameraWithoutMouseLookTurnsInPlace) {
    cFakeInput fake;
    cCamera3D camera;
    fake.values[0] = 2.0;
    fake.input.update_free_camera(camera, 0.5f, 1.0, 1.0, false);
    cMatrix3D expected;
    expected.rotate_x(0.0);
    expected.rotate_y(1.0);
    EXPECT_EQ(camera.orientation(), expected);
    fake.values.clear();
    // Mouse look sets the orientation from the persisting angles instead of turning the current
    // one. Those are still zero, so the turn made above is dropped.
    fake.input.update_free_camera(camera, 0.5f, 1.0, 1.0, true);
    EXPECT_EQ(camera.orientation(), cMatrix3D());
}

}  // namespace
}  // namespace Ivra
