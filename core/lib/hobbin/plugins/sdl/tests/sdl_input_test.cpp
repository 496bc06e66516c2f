// The sdl plug-in's input, fed with events pushed into SDL's queue.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "input/input_names.h"
#include "sdl_fixture.h"

using namespace Ivra;
using namespace Ivra::test;

namespace {

using SdlInputTest = cSdlFixture;

// Drives the input service with synthetic SDL key, mouse and text events and with virtual
// joysticks, then checks the state it reports under numeric input ids. The usual path is to queue
// an event or set a virtual control, call input->update with the elapsed seconds, and query. How
// events are grouped between two updates therefore matters as much as their order. Pad ids come
// from an index within the pad and a pad number: 0 is any button, buttons start at 1, four axes of
// five zones start at 17, and two hats of four directions start at 37 and 41.
void push_key(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = code;
    SDL_PushEvent(&event);
}

TEST_F(SdlInputTest, AKeyIsHeldAndPressedInTheNextUpdateAndRepeatsWithTheSystem) {
    // Takes whatever startup left in the queue, so the next update sees the pushed key alone.
    input->update(0.016f);
    push_key(SDL_KEYDOWN, SDL_SCANCODE_F4);
    input->update(0.016f);
    // Id 55 is F4: the function keys run on from F1 at 52, so 52 + 3.
    EXPECT_TRUE(input->hold(55));
    EXPECT_TRUE(input->is_pressed(55));
    EXPECT_TRUE(input->hold_press(55));
    EXPECT_TRUE(input->hold(0)) << "Any Key";
    // A full second passes without an event, far beyond the delay after which a mouse button
    // repeats, so a timer wrongly applied to keys would show here.
    input->update(1.0f);
    EXPECT_TRUE(input->hold(55));
    EXPECT_FALSE(input->is_pressed(55));
    EXPECT_FALSE(input->hold_press(55)) << "keys repeat only when the system repeats them";
    // A system repeat sets hold_press again but not is_pressed, which marks only the first press.
    push_key(SDL_KEYDOWN, SDL_SCANCODE_F4, true);
    input->update(0.016f);
    EXPECT_TRUE(input->hold_press(55));
    EXPECT_FALSE(input->is_pressed(55));
    push_key(SDL_KEYUP, SDL_SCANCODE_F4);
    input->update(0.016f);
    EXPECT_FALSE(input->hold(55));
    EXPECT_TRUE(input->release(55));
}

// A Control+F1 chord typed fast: its four events in one update, or Control let go in the update
// that presses F1. F1 must see Control either way (it then only writes the state page); F1
// pressed after Control was let go does not.
TEST_F(SdlInputTest, AKeyPressedInAControlChordSeesControlHowEverTheEventsFallIntoUpdates) {
    struct Step {
        Uint32 type;
        SDL_Scancode code;
        // Runs an update right after this step, so that the steps behind it fall into a later one.
        bool update_after;
    };
    struct Chord {
        std::vector<Step> steps;
        bool control;
    };
    // The first chord starts and ends within one update, so a press must survive its own release.
    // The second lets Control go after F1 went down, the third before. The last two both begin
    // their final update with Control held, so only the order of events inside that update tells
    // them apart.
    const Chord chords[] = {
        {{{SDL_KEYDOWN, SDL_SCANCODE_LCTRL, false}, {SDL_KEYDOWN, SDL_SCANCODE_F1, false},
          {SDL_KEYUP, SDL_SCANCODE_F1, false}, {SDL_KEYUP, SDL_SCANCODE_LCTRL, false}},
         true},
        {{{SDL_KEYDOWN, SDL_SCANCODE_RCTRL, true}, {SDL_KEYDOWN, SDL_SCANCODE_F1, false},
          {SDL_KEYUP, SDL_SCANCODE_RCTRL, false}, {SDL_KEYUP, SDL_SCANCODE_F1, false}},
         true},
        {{{SDL_KEYDOWN, SDL_SCANCODE_LCTRL, true}, {SDL_KEYUP, SDL_SCANCODE_LCTRL, false},
          {SDL_KEYDOWN, SDL_SCANCODE_F1, false}, {SDL_KEYUP, SDL_SCANCODE_F1, false}},
         false},
    };
    for (const Chord& chord : chords) {
        input->update(0.016f);
        for (const Step& step : chord.steps) {
            push_key(step.type, step.code);
            if (step.update_after) input->update(0.016f);
        }
        input->update(0.016f);
        EXPECT_TRUE(input->is_pressed(52));
        EXPECT_EQ(input->is_ctrl_down(), chord.control);
        // With no new events the Control seen by the chord must not linger, even where its press
        // and release shared the previous update.
        input->update(0.016f);
        EXPECT_FALSE(input->is_ctrl_down()) << "Control was up for the whole update";
    }
}

TEST_F(SdlInputTest, TheScancodeTableCoversLettersDigitsAndModifiers) {
    // Both ends of the letter and digit ranges are checked, since a wrong offset shows there: A to
    // Z is 16 to 41 and 0 to 9 is 42 to 51. SDL orders its digit scancodes 1 to 9 and then 0, so 0
    // needs its own place in the table.
    const std::pair<SDL_Scancode, int> cases[] = {
        {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_A, 16}, {SDL_SCANCODE_Z, 41}, {SDL_SCANCODE_0, 42},
        {SDL_SCANCODE_9, 51},     {SDL_SCANCODE_F12, 63}, {SDL_SCANCODE_KP_0, 64}, {SDL_SCANCODE_LALT, 87},
        {SDL_SCANCODE_PAUSE, 101},
    };
    for (const auto& [code, id] : cases) {
        push_key(SDL_KEYDOWN, code);
        input->update(0.016f);
        EXPECT_TRUE(input->is_pressed(id)) << id;
        push_key(SDL_KEYUP, code);
        input->update(0.016f);
    }
}

TEST_F(SdlInputTest, AWheelStepLastsOneUpdateAndTypedTextIsEdited) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    SDL_PushEvent(&wheel);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "h\xC3\xA9!\xE2\x82\xAC");  // h, e acute, !, euro sign
    SDL_PushEvent(&text);
    input->update(0.016f);
    EXPECT_TRUE(input->is_pressed(106));
    EXPECT_TRUE(input->hold(106));
    EXPECT_TRUE(input->hold(102)) << "Any Mouse";
    std::string line = "ab";
    // The line holds 2 characters and the limit is 5, so three of the four typed ones fit and the
    // euro sign is dropped. The limit counts converted characters: the e acute takes two bytes in
    // UTF-8 but one here.
    input->edit_text(line, 5, 0);
    EXPECT_EQ(line, "abh\xE9!");  // Windows-1252, cut at the maximum
    input->update(0.016f);
    EXPECT_FALSE(input->hold(106));
    // SDL sends no release for a wheel step, so the update after it has to end the hold and report
    // the release itself.
    EXPECT_TRUE(input->release(106));
    push_key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
    input->update(0.016f);
    input->edit_text(line, 5, 0);
    EXPECT_EQ(line, "abh\xE9");
}

TEST_F(SdlInputTest, MouseMotionIsPixelsPerUpdateAndTheButtonsRepeatByTime) {
    // The pointer away from the window, which is centred on the screen: only the pushed
    // events reach it.
    SDL_WarpMouseGlobal(0, 0);
    // Moving the pointer can queue motion of its own; this update takes it, so the counts below
    // come from the pushed event alone.
    input->update(0.016f);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 30, motion.motion.y = 40, motion.motion.xrel = 3, motion.motion.yrel = -2;
    SDL_PushEvent(&motion);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&button);
    input->update(0.016f);
    EXPECT_EQ(input->analog(0), 3);
    EXPECT_EQ(input->analog(1), -2);
    EXPECT_EQ(input->cursor(), cVector2D<long long>(30, 40));
    EXPECT_TRUE(input->is_pressed(103));
    // 0.3 s is short of the repeat delay, so hold_press stays false. Without new motion the axis
    // falls from 3 back to 0, which gives the delta of -3.
    input->update(0.3f);
    EXPECT_EQ(input->analog(0), 0);
    EXPECT_EQ(input->analog_delta(0), -3);
    EXPECT_FALSE(input->hold_press(103));
    input->update(0.2f);  // past 400 ms held
    EXPECT_TRUE(input->hold_press(103));
    // Only 0.01 s after the first repeat it is too soon for another; 0.05 s more is enough.
    input->update(0.01f);
    EXPECT_FALSE(input->hold_press(103));
    input->update(0.05f);
    EXPECT_TRUE(input->hold_press(103));
}

}  // namespace

namespace {

// A virtual game controller stands for a pad.
TEST_F(SdlInputTest, AGameControllerIsPadOneWithAxisDirectionsAtAQuarterAndThreeQuarters) {
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_TRUE(joystick);
    input->update(0.016f);
    // Each axis has five ids from its base: 0 centre, 1 minus, 2 far minus, 3 plus, 4 far plus.
    // The left stick's X is the first axis, so its base is 17.
    const int axis_plus = pad_digital_input_id(17 + 3, 0), axis_far_plus = pad_digital_input_id(17 + 4, 0);
    const int axis_minus = pad_digital_input_id(17 + 1, 0), axis_centre = pad_digital_input_id(17, 0);
    EXPECT_TRUE(input->hold(axis_centre));
    // 0.8 lies past both the quarter and the three-quarter mark, so plus and far plus are pressed
    // together. The later -0.5 passes only the quarter mark, so far minus stays off.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(0.8 * 32767));
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    input->update(0.016f);
    EXPECT_NEAR(input->analog(pad_analog_input_id(0, 0)), 0.8, 0.001);
    EXPECT_TRUE(input->is_pressed(pad_digital_input_id(1, 0))) << "Pad 1 Btn 1";
    EXPECT_TRUE(input->hold(pad_digital_input_id(0, 0))) << "Pad 1 Any";
    EXPECT_TRUE(input->is_pressed(axis_plus));
    EXPECT_TRUE(input->is_pressed(axis_far_plus));
    EXPECT_TRUE(input->release(axis_centre));
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(-0.5 * 32767));
    input->update(0.016f);
    EXPECT_TRUE(input->hold(axis_minus));
    EXPECT_FALSE(input->hold(pad_digital_input_id(17 + 2, 0)));
    EXPECT_TRUE(input->release(axis_plus));
    // The delta is the new value less the old one: -0.5 - 0.8 = -1.3.
    EXPECT_NEAR(input->analog_delta(pad_analog_input_id(0, 0)), -1.3, 0.001);
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
    // A pad that is detached while deflected must not leave its direction held.
    input->update(0.016f);
    EXPECT_FALSE(input->hold(axis_minus));
}

}  // namespace

namespace {

// A virtual device, attached for the test's length.
class cVirtualPad {
public:
    cVirtualPad(SDL_JoystickType type, int axes, int buttons, int hats)
        : device(SDL_JoystickAttachVirtual(type, axes, buttons, hats)),
          joystick(device >= 0 ? SDL_JoystickOpen(device) : nullptr) {}
    // Closes the handle before detaching the device, and skips whatever the constructor failed to
    // get. A failed ASSERT leaves the test early, and the device is still removed.
    ~cVirtualPad() {
        if (joystick) SDL_JoystickClose(joystick);
        if (device >= 0) SDL_JoystickDetachVirtual(device);
    }
    // Must stay declared before joystick: members are initialised in this order, and joystick is
    // opened from device.
    int device;
    SDL_Joystick* joystick;
};

// A signed 16-bit axis reaches one step further down than up, so each sign has its own scale: -1
// gives -32768 and 1 gives 32767.
Sint16 axis_value(double v) { return static_cast<Sint16>(std::clamp(v, -1.0, 1.0) * (v < 0 ? 32768 : 32767)); }

// Triggers run from rest (-1 on the virtual device's axis) to full; the controller reports 0 to 1.
TEST_F(SdlInputTest, AControllersTriggersAreTheSecondHatsLeftAndRightWithALetGoBelowAQuarter) {
    cVirtualPad pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_TRUE(pad.joystick) << SDL_GetError();
    // An axis left at 0 would mean a trigger pulled halfway, so both are put at rest before the
    // first update.
    SDL_JoystickSetVirtualAxis(pad.joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, axis_value(-1));
    SDL_JoystickSetVirtualAxis(pad.joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, axis_value(-1));
    input->update(0.016f);
    const int left = pad_digital_input_id(41, 0), right = pad_digital_input_id(42, 0);
    ASSERT_EQ(digital_input_name(left), "Pad 1 Hat 2 Left");
    EXPECT_FALSE(input->hold(left));
    EXPECT_FALSE(input->hold(right));
    // Trigger travel t is the virtual axis at 2t - 1.
    const std::pair<double, bool> right_travel[] = {{0.4, false}, {0.6, true}, {0.3, true}, {0.2, false}, {1.0, true}};
    // The order matters, since each step starts from the state the last one left. 0.4 is not
    // enough to press and 0.6 is; 0.3 then stays held although it is below 0.4, and 0.2 lets go.
    for (const auto& [travel, held] : right_travel) {
        SDL_JoystickSetVirtualAxis(pad.joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, axis_value(2 * travel - 1));
        input->update(0.016f);
        EXPECT_EQ(input->hold(right), held) << travel;
    }
    EXPECT_FALSE(input->hold(left));
    SDL_JoystickSetVirtualAxis(pad.joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, axis_value(1));
    input->update(0.016f);
    EXPECT_TRUE(input->is_pressed(left));
    for (int axis = 0; axis < INPUT_PAD_ANALOG_COUNT; ++axis)
        EXPECT_NEAR(input->analog(pad_analog_input_id(axis, 0)), 0, 0.001) << "the triggers move no stick axis";
}

// A joystick without a controller mapping: buttons, four axes and both hats as they are.
TEST_F(SdlInputTest, AJoystickThatIsNoControllerGivesItsButtonsAxesAndBothHats) {
    cVirtualPad stick(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 4, 16, 2);
    ASSERT_TRUE(stick.joystick) << SDL_GetError();
    // Were SDL to know a controller mapping for this device, the test would no longer cover the
    // plain joystick path.
    ASSERT_FALSE(SDL_IsGameController(stick.device));
    input->update(0.016f);
    // SDL counts buttons from 0 and pad ids from 1, so button 15 is index 16, the last before the
    // axes at 17.
    SDL_JoystickSetVirtualButton(stick.joystick, 15, SDL_PRESSED);
    SDL_JoystickSetVirtualAxis(stick.joystick, 3, axis_value(-0.8));
    SDL_JoystickSetVirtualHat(stick.joystick, 1, SDL_HAT_RIGHTUP);
    input->update(0.016f);
    EXPECT_TRUE(input->is_pressed(pad_digital_input_id(16, 0))) << "Pad 1 Btn 16";
    EXPECT_NEAR(input->analog(pad_analog_input_id(3, 0)), -0.8, 0.001);
    // The fourth axis starts at 17 + 3 * 5 = 32, and its far minus zone is 34; -0.8 is past three
    // quarters.
    EXPECT_TRUE(input->hold(pad_digital_input_id(17 + 3 * 5 + 2, 0))) << "Pad 1 Axis 4 --";
    const std::pair<int, bool> second_hat[] = {{41, false}, {42, true}, {43, true}, {44, false}};  // left, right, up, down
    for (const auto& [index, held] : second_hat) EXPECT_EQ(input->hold(pad_digital_input_id(index, 0)), held) << index;
    EXPECT_FALSE(input->hold(pad_digital_input_id(37 + 1, 0))) << "hat 1 stays where it was";
    // One hat event ends both directions of the diagonal, so both releases must show in the same
    // update.
    SDL_JoystickSetVirtualHat(stick.joystick, 1, SDL_HAT_CENTERED);
    input->update(0.016f);
    EXPECT_TRUE(input->release(pad_digital_input_id(42, 0)));
    EXPECT_TRUE(input->release(pad_digital_input_id(43, 0)));
}

// A device that is there when the input starts is one pad, though SDL also reports it added.
TEST_F(SdlInputTest, ADevicePresentAtStartTakesOnePadSlot) {
    cVirtualPad first(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_TRUE(first.joystick) << SDL_GetError();
    // SetUp started the input before this device existed, so a restart is needed to have it found
    // at the start.
    input->shutdown();
    ASSERT_TRUE(input->initialize(settings));
    input->update(0.016f);
    cVirtualPad second(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_TRUE(second.joystick) << SDL_GetError();
    input->update(0.016f);
    // The second device shows how many slots the first one took: had the first been added twice,
    // this button would not arrive on pad number 1, counted from 0.
    SDL_JoystickSetVirtualButton(second.joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    input->update(0.016f);
    EXPECT_TRUE(input->is_pressed(pad_digital_input_id(1, 1))) << "Pad 2 Btn 1";
    EXPECT_FALSE(input->hold(pad_digital_input_id(1, 0)));
}

}  // namespace
