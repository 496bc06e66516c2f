// Tests of the bindings' queries against an input table that records what it is asked.
#include <glog/logging.h>
#include <gtest/gtest.h>

#include "fake_input_table.h"
#include "hobbin_fixture.h"
#include "input/input_analog.h"
#include "input/input_digital.h"

namespace Ivra {
namespace {

using D = cInputDigital;
using test::cFakeInput;

// Ids in the digital input table. The cases below write the masking as a number: 0 is Or, 1 is
// And, 2 is Not.
constexpr int LEFT_ALT = 87, F4 = 55, S = 34, LEFT_CONTROL = 85;

// And is triggered when one input is pressed while the other is held, in either order, and
// released when one goes up while the other is not held. Not follows the primary input as long as
// the secondary is not held, for releases too. Or takes either input for every query.
TEST(InputDigitalQuery, MaskingTable) {
    struct Case {
        const char* what;
        cInputDigital binding;
        std::set<int> held, pressed, released;
        bool active, triggered, is_released;
    };
    // The pad row resolves to 108 + 45 + 1 = 154 and 108 + 45 * 3 = 243. The rows that expect
    // nothing still mark tempting ids as held: 0 for the unset binding, and 108 + 45 * 4 = 288,
    // which the pad formula would give for the invalid pad 4.
    const Case cases[] = {
        {"And: F4 pressed, Alt held", D(LEFT_ALT, F4, 1), {LEFT_ALT, F4}, {F4}, {}, true, true, false},
        {"And: Alt pressed, F4 held", D(LEFT_ALT, F4, 1), {LEFT_ALT, F4}, {LEFT_ALT}, {}, true, true, false},
        {"And: F4 alone", D(LEFT_ALT, F4, 1), {F4}, {F4}, {}, false, false, false},
        {"And: Alt alone", D(LEFT_ALT, F4, 1), {LEFT_ALT}, {LEFT_ALT}, {}, false, false, false},
        {"And: F4 up, Alt still held", D(LEFT_ALT, F4, 1), {LEFT_ALT}, {}, {F4}, false, false, false},
        {"And: F4 up, Alt not held", D(LEFT_ALT, F4, 1), {}, {}, {F4}, false, false, true},
        {"And: Alt up, F4 not held", D(LEFT_ALT, F4, 1), {}, {}, {LEFT_ALT}, false, false, true},
        {"Not: S pressed alone", D(S, LEFT_CONTROL, 2), {S}, {S}, {}, true, true, false},
        {"Not: S pressed with Control", D(S, LEFT_CONTROL, 2), {S, LEFT_CONTROL}, {S}, {}, false, false, false},
        {"Not: S up with Control", D(S, LEFT_CONTROL, 2), {LEFT_CONTROL}, {}, {S}, false, false, false},
        {"Not: S up", D(S, LEFT_CONTROL, 2), {}, {}, {S}, false, false, true},
        {"Or: either", D(S, F4, 0), {F4}, {F4}, {S}, true, true, true},
        {"Or: none", D(S, F4, 0), {}, {}, {}, false, false, false},
        {"Or: secondary only", D(-1, F4, 0), {F4}, {F4}, {F4}, true, true, true},
        {"pads resolve", D(1, 1, 0, 3, 1), {154, 243}, {243}, {}, true, true, false},
        {"unset", D(-1, -1, 0), {0}, {0}, {0}, false, false, false},
        {"out of the id spaces", D(300, 45, 0, 4, 0), {300, 45, 108 + 45 * 4}, {300, 45}, {300}, false, false, false},
        {"unknown masking", D(S, F4, 7), {S, F4}, {S, F4}, {S}, false, false, false},
    };
    for (const auto& c : cases) {
        cFakeInput fake;
        fake.held = c.held;
        fake.pressed = c.pressed;
        fake.released = c.released;
        // Hold and double presses share the set of plain presses, because the masking has to
        // combine them by the same rule; that is why one expected value, triggered, serves three
        // queries.
        fake.hold_pressed = c.pressed;
        fake.double_pressed = c.pressed;
        EXPECT_EQ(c.binding.is_active(fake.input), c.active) << c.what;
        EXPECT_EQ(c.binding.is_triggered(fake.input), c.triggered) << c.what;
        EXPECT_EQ(c.binding.is_hold_pressed(fake.input), c.triggered) << c.what;
        EXPECT_EQ(c.binding.is_double_pressed(fake.input), c.triggered) << c.what;
        EXPECT_EQ(c.binding.is_released(fake.input), c.is_released) << c.what;
    }
}

// Left to right, stopping as soon as the answer is known; unset inputs are never asked.
TEST(InputDigitalQuery, AsksOnlyWhatItNeeds) {
    struct Case {
        cInputDigital binding;
        std::set<int> held, pressed;
        std::vector<std::string> calls;
    };
    // And first asks whether the primary is held, and only then whether the secondary is pressed.
    // If that fails it tries the other way round, starting with the press of the primary: with
    // nothing down, 87 is asked twice and 55 not at all. Or stops at the first press, and Not
    // leaves the secondary alone when the primary was not pressed.
    const Case cases[] = {
        {D(LEFT_ALT, F4, 1), {}, {}, {"hold 87", "is_pressed 87"}},
        {D(LEFT_ALT, F4, 1), {LEFT_ALT}, {F4}, {"hold 87", "is_pressed 55"}},
        {D(S, F4, 0), {}, {S}, {"is_pressed 34"}},
        {D(-1, F4, 0), {}, {}, {"is_pressed 55"}},
        {D(S, LEFT_CONTROL, 2), {}, {}, {"is_pressed 34"}},
        {D(-1, -1, 1), {}, {}, {}},
    };
    for (const auto& c : cases) {
        cFakeInput fake;
        fake.held = c.held;
        fake.pressed = c.pressed;
        // The answer is ignored here; only the recorded calls matter.
        c.binding.is_triggered(fake.input);
        EXPECT_EQ(fake.calls, c.calls) << c.binding.get_description();
    }
}

TEST(InputDigitalQuery, MaskingThreeLogsAnAssertion) {
    cFakeInput fake;
    // Both inputs are held, so any masking that did look at them would have something to find. The
    // empty call list below shows that the masking is rejected before the table is asked.
    fake.held = {S, F4};
    test::cLogCapture log;
    EXPECT_FALSE(D(S, F4, D::NUM_INPUT_DIGITAL_MASKINGS).is_active(fake.input));
    EXPECT_TRUE(log.contains("ASSERT: invalid digital input mask"));
    EXPECT_TRUE(fake.calls.empty());
    // A second capture is needed because the first one still holds the assertion. Masking 4 is
    // just as inactive but is not logged: of the two, only the value equal to the number of
    // maskings is.
    test::cLogCapture quiet;
    EXPECT_FALSE(D(S, F4, 4).is_active(fake.input));
    EXPECT_FALSE(quiet.contains("invalid digital input mask"));
}

TEST(InputAnalogQuery, ValueThroughDeadZoneAndSaturation) {
    struct Case {
        int id;
        float dead_zone, saturation;
        bool invert;
        double raw;
        float value;
    };
    // The range left between the dead zone and 1 - saturation is stretched to 0 to 1, and the sign
    // put back: 0.6 with a dead zone of 0.2 gives (0.6 - 0.2) / 0.8 = 0.5, and 0.25 with a
    // saturation of 0.5 gives 0.25 / 0.5 = 0.5. A value equal to the dead zone is still 0. With
    // 0.3 and 1.0 no range is left, so anything past the dead zone is full deflection. Larger
    // results are clamped to 1.
    const Case cases[] = {
        {2, 0.2f, 0.0f, false, 0.6, 0.5f},   {2, 0.2f, 0.0f, false, -0.6, -0.5f},
        {2, 0.2f, 0.0f, true, 0.6, -0.5f},   {2, 0.2f, 0.0f, true, -0.6, 0.5f},
        {2, 0.2f, 0.0f, false, 0.1, 0.0f},   {2, 0.2f, 0.0f, false, 0.2, 0.0f},
        {2, 0.0f, 0.5f, false, 0.5, 1.0f},   {2, 0.0f, 0.5f, false, 0.25, 0.5f},
        {2, 0.3f, 1.0f, false, 0.31, 1.0f},  {2, 0.3f, 1.0f, true, -0.31, 1.0f},
        {2, 0.3f, 1.0f, false, 0.3, 0.0f},   {2, 0.0f, 0.0f, false, 3.0, 1.0f},
        // The mouse axes read a tenth of their movement.
        {0, 0.0f, 0.0f, false, 3.0, 0.3f},   {1, 0.5f, 0.0f, false, 3.0, 0.0f},
        {1, 0.0f, 0.0f, false, -20.0, -1.0f},
    };
    for (const auto& c : cases) {
        cFakeInput fake;
        fake.values[c.id] = c.raw;
        // Pad -1 makes the id a direct index into the axes, so id 2 is the first axis of the first
        // pad and 0 and 1 are the mouse.
        const cInputAnalog binding(static_cast<std::int16_t>(c.id), -1, c.dead_zone, c.saturation, c.invert);
        EXPECT_FLOAT_EQ(binding.get_value(fake.input), c.value) << c.id << " at " << c.raw;
    }
}

TEST(InputAnalogQuery, UnsetAndOutOfRangeAreNeverAsked) {
    cFakeInput fake;
    fake.values[17] = 1.0;
    // In turn: unset, one past the last id, an axis outside 0 to 3 and a pad outside 0 to 3.
    // Without its own check, axis 4 of pad 0 would land on 2 + 4 = 6, a valid id of the next pad.
    for (const cInputAnalog& binding : {cInputAnalog(-1, -1, 0, 0), cInputAnalog(18, -1, 0, 0),
                                        cInputAnalog(4, 0, 0, 0), cInputAnalog(0, 4, 0, 0)}) {
        EXPECT_EQ(binding.get_value(fake.input), 0.0f);
        EXPECT_FALSE(binding.is_pushed_positive(fake.input));
        EXPECT_FALSE(binding.is_returned_to_center(fake.input));
    }
    // Has to stand before the next query, which does reach the table: axis 3 of pad 3 is 2 + 4 * 3
    // + 3 = 17, the last id.
    EXPECT_TRUE(fake.calls.empty());
    EXPECT_FLOAT_EQ(cInputAnalog(3, 3, 0, 0).get_value(fake.input), 1.0f);
    EXPECT_EQ(fake.calls, std::vector<std::string>{"analog 17"});
}

TEST(InputAnalogQuery, ThresholdCrossings) {
    struct Case {
        int id;
        double previous, current;
        bool negative, positive, centred;
    };
    // A push is reported only in the frame that crosses 0.5, so 0.6 after 0.6 is none, while 0.5
    // itself still counts as inside. A jump from -0.6 to 0.6 is a positive push and not a return
    // to the centre.
    const Case cases[] = {
        {2, 0.4, 0.6, false, true, false},  {2, 0.6, 0.6, false, false, false},
        {2, 0.5, 0.6, false, true, false},  {2, -0.4, -0.6, true, false, false},
        {2, -0.6, -0.4, false, false, true}, {2, 0.6, 0.2, false, false, true},
        {2, -0.6, 0.6, false, true, false},  {2, 0.0, 0.0, false, false, false},
        // Mouse movements are scaled before the comparison: 4 and 6 are 0.4 and 0.6.
        {0, 4.0, 6.0, false, true, false},  {1, 6.0, 0.0, false, false, true},
    };
    for (const auto& c : cases) {
        cFakeInput fake;
        fake.values[c.id] = c.current;
        // The table offers the current value and its change, not the previous value, so a binding
        // has to work that out as current minus delta.
        fake.deltas[c.id] = c.current - c.previous;
        // The binding is inverted, yet the expected directions follow the raw sign: inversion
        // applies to get_value and not to these crossings.
        const cInputAnalog binding(static_cast<std::int16_t>(c.id), -1, 0.5f, 0.9f, true);
        EXPECT_EQ(binding.is_pushed_negative(fake.input), c.negative) << c.previous << " to " << c.current;
        EXPECT_EQ(binding.is_pushed_positive(fake.input), c.positive) << c.previous << " to " << c.current;
        EXPECT_EQ(binding.is_returned_to_center(fake.input), c.centred) << c.previous << " to " << c.current;
    }
}

}  // namespace
}  // namespace Ivra
