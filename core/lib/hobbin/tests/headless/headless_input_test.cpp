// Tests of the headless plug-in's scripted input, asked through the real input service.
#include <gtest/gtest.h>

#include "headless_fixture.h"
#include "hobbin_fixture.h"
#include "input/input_analog.h"
#include "input/input_digital.h"
#include "services/api_input.h"

namespace Ivra {
namespace {

using test::cHeadlessFixture;

// Connects an input service to a plug-in that plays the given script. Each call of update on the
// service then advances the script by one step.
struct cScripted {
    explicit cScripted(const std::string& input_options)
        : headless("input { " + input_options + " }\n"),
          input(headless.connect<cApiInput>("connect_input_interface", &accepted)) {}
    cHeadlessFixture headless;
    // Must stay declared before input: members are initialised in this order, and connect writes
    // through the pointer while input is being initialised. Declared later, the flag would be set
    // back to false afterwards.
    bool accepted = false;
    cApiInput& input;
};

// Per update, which of the five digital queries answer true for one id, as a word "HPRKD".
std::string states(const cApiInput& input, int id) {
    // A fixed position per query, with a dash for false, lets a whole run be compared as a list of
    // words.
    std::string word;
    word += input.hold(id) ? 'H' : '-';
    word += input.is_pressed(id) ? 'P' : '-';
    word += input.release(id) ? 'R' : '-';
    word += input.hold_press(id) ? 'K' : '-';
    word += input.double_press(id) ? 'D' : '-';
    return word;
}

// Also when both keys go down and up within one update, as after an update a script held long.
TEST(HeadlessInput, TheQuitBindingTriggersOnlyWhenAltIsHeldAndF4GoesDown) {
    cScripted run("script < { update 3 down < \"Left Alt\" > } { update 5 down < F4 > } "
                  "{ update 7 up < F4 \"Left Alt\" > } { update 8 down < F4 > } { update 9 down < \"right alt\" > } "
                  "{ update 11 up < F4 \"right alt\" > } "
                  "{ update 12 down < \"Left Alt\" F4 > up < \"Left Alt\" F4 > } { update 14 down < F4 > up < F4 > } >");
    ASSERT_TRUE(run.accepted);
    // The masking asks for both ids together. The two bindings differ just in the first id, one
    // for each Alt key.
    const cInputDigital quit(87, 55, cInputDigital::INPUT_DIGITAL_MASKING_AND);
    const cInputDigital quit_right(88, 55, cInputDigital::INPUT_DIGITAL_MASKING_AND);
    std::string triggered;
    for (int update = 1; update <= 14; ++update) {
        run.input.update(0.016f);
        // Either binding marks the update. The string has T at 5, where F4 joins the held left
        // Alt, at 9, where the right Alt joins the held F4, and at 12, where both go down and up
        // at once. F4 alone, in 8 and 14, gives nothing, and neither does holding the pair on in
        // 6.
        triggered += quit.is_triggered(run.input) || quit_right.is_triggered(run.input) ? 'T' : '.';
    }
    EXPECT_EQ(triggered, "....T...T..T..");
}

TEST(HeadlessInput, DigitalStatesOverUpdates) {
    // At 0.1 s an update, the nine updates end long before the repeat delay of 10 s, so each K in
    // the result comes from a press and not from a repeat.
    cScripted run("doublepress 0.25 repeatdelay 10 script < { update 2 down < Space > } { update 4 up < space > } "
                  "{ update 5 down < Space > up < Space > } { update 6 down < Space > } { update 7 up < Space > } "
                  "{ update 8 down < Space > } >");
    std::vector<std::string> seen;
    for (int update = 1; update <= 9; ++update) {
        // The press in update 5 comes 0.3 s after the one in update 2, more than the 0.25 s
        // allowed, so it is no double press.
        run.input.update(0.1f);
        seen.push_back(states(run.input, 5));
    }
    // A tap in one update presses and releases; the press 0.1 s after it is a double press,
    // and the next one, 0.2 s later, does not pair with that second press.
    EXPECT_EQ(seen, (std::vector<std::string>{"-----", "HP-K-", "H----", "--R--", "-PRK-", "HP-KD", "--R--",
                                              "HP-K-", "H----"}));
}

TEST(HeadlessInput, HoldPressRepeatsAfterTheDelayAndPollsDoNotRepeat) {
    // The key goes down in the first update and is never released.
    cScripted run("repeatdelay 0.5 repeatinterval 0.2 script < { update 1 down < Backspace > } >");
    std::string repeats;
    for (int update = 1; update <= 10; ++update) {
        run.input.update(0.1f);
        repeats += run.input.hold_press(3) ? 'K' : '.';
        // Time does not advance here, so a repeat that was just reported must not be reported
        // again. The lower-case k would show that it was.
        run.input.update(0.0f);  // a capture widget's poll inside the frame
        repeats += run.input.hold_press(3) ? 'k' : '.';
    }
    // Down at 0.1 s: repeats at 0.6, 0.8 and 1.0 s.
    EXPECT_EQ(repeats, "K.........K...K...K.");
}

TEST(HeadlessInput, AnyInputsModifiersAndRange) {
    // Each script step matches one row of the table below, and the last one releases everything.
    cScripted run("script < { update 1 down < \"Right Shift\" > } { update 2 down < \"Middle Mouse\" > } "
                  "{ update 3 down < \"Pad 2 Hat 1 Up\" \"Right Control\" \"Left Alt\" > } "
                  "{ update 4 up < \"Right Shift\" \"Middle Mouse\" \"Pad 2 Hat 1 Up\" \"Right Control\" \"Left Alt\" > } >");
    struct Expected {
        // The state words of the four ids that stand for any input of a group, in the order in
        // which the loop asks for them.
        std::string any_key, any_mouse, pad_2_any, pad_1_any;
        std::string modifiers;  // alt, control, shift
    };
    const Expected expected[] = {
        {"HP-K-", "-----", "-----", "-----", "--S"},
        {"H----", "HP-K-", "-----", "-----", "--S"},
        {"HP-K-", "H----", "HP-K-", "-----", "ACS"},
        {"--R--", "--R--", "--R--", "-----", "---"},
    };
    for (const Expected& e : expected) {
        run.input.update(0.016f);
        // The groups are separate: the mouse button of update 2 leaves this word at a plain hold.
        // In update 3 new keys go down while Shift is still held, and that counts as a fresh press
        // of the group.
        EXPECT_EQ(states(run.input, 0), e.any_key);
        EXPECT_EQ(states(run.input, 102), e.any_mouse);
        EXPECT_EQ(states(run.input, 153), e.pad_2_any);
        EXPECT_EQ(states(run.input, 108), e.pad_1_any);
        std::string modifiers;
        modifiers += run.input.alt() ? 'A' : '-';
        modifiers += run.input.is_ctrl_down() ? 'C' : '-';
        modifiers += run.input.shift() ? 'S' : '-';
        EXPECT_EQ(modifiers, e.modifiers);
    }
    // Ids outside the table answer false to every query, and the analog ones below read as zero,
    // so a binding with a bad id stays inactive.
    for (int id : {-1, 288, 100000}) EXPECT_EQ(states(run.input, id), "-----") << id;
    for (int id : {-1, 18}) {
        EXPECT_EQ(run.input.analog(id), 0.0);
        EXPECT_EQ(run.input.analog_delta(id), 0.0);
    }
}

TEST(HeadlessInput, AnalogValuesThroughTheBindings) {
    cScripted run("script < { update 1 analog { \"Pad 1 Axis 1\" 0.4 \"Mouse X\" 3 } } "
                  "{ update 2 analog { \"pad 1 axis 1\" 0.6 } } >");
    // The script moves this axis to 0.4, which falls short of the 0.5 given here, and then to 0.6,
    // which passes it.
    const cInputAnalog axis(0, 0, 0.5f, 0.0f);
    const cInputAnalog mouse(0, -1, 0.0f, 0.0f);
    std::string pushed;
    run.input.update(0.016f);
    // The binding scales mouse movement: 3 in the script becomes 0.3 here, while the raw delta
    // checked below is still in script units.
    EXPECT_FLOAT_EQ(mouse.get_value(run.input), 0.3f);
    EXPECT_DOUBLE_EQ(run.input.analog_delta(2), 0.4);
    pushed += axis.is_pushed_positive(run.input) ? 'P' : '.';
    run.input.update(0.016f);
    // The mouse moved in update 1 only; the pad's axis stays where the script left it.
    EXPECT_EQ(mouse.get_value(run.input), 0.0f);
    // The mouse value fell from 3 back to 0, so its delta is -3.
    EXPECT_DOUBLE_EQ(run.input.analog_delta(0), -3.0);
    pushed += axis.is_pushed_positive(run.input) ? 'P' : '.';
    run.input.update(0.016f);
    EXPECT_DOUBLE_EQ(run.input.analog(2), 0.6);
    // The axis still reads 0.6, but the push was reported in the update that crossed the limit and
    // is not repeated.
    pushed += axis.is_pushed_positive(run.input) ? 'P' : '.';
    EXPECT_EQ(pushed, ".P.");
}

TEST(HeadlessInput, CursorTextDroppedPathsAndMouseStates) {
    cScripted run("script < { update 1 cursor < -5 7 > text \"hello world\" drop < \"a/b\" \"c.txt\" > } "
                  "{ update 2 down < Backspace > text \"!\" } >");
    // Reading the script delivers nothing by itself; the first step waits for the first update.
    EXPECT_TRUE(run.input.get_dropped_paths().empty());
    run.input.update(0.016f);
    EXPECT_EQ(run.input.cursor(), (cVector2D<long long>(-5, 7)));
    EXPECT_EQ(run.input.get_dropped_paths(), (std::vector<std::string>{"a/b", "c.txt"}));
    std::string line = "> ";
    // The limit of 7 counts the text already in the line: two characters of prompt leave room for
    // the five of "hello". The query below still returns the whole text.
    run.input.edit_text(line, 7, 0);
    EXPECT_EQ(line, "> hello");
    EXPECT_EQ(run.input.query_text(0), "hello world");
    run.input.update(0.016f);
    EXPECT_TRUE(run.input.get_dropped_paths().empty());
    EXPECT_EQ(run.input.cursor(), (cVector2D<long long>(-5, 7)));
    // Backspace is applied before the typed text. The line is full at 7, so it first loses the "o"
    // and then has room for "!". In the opposite order the "!" would not fit.
    run.input.edit_text(line, 7, 0);
    EXPECT_EQ(line, "> hell!");

    EXPECT_FALSE(run.input.is_mouse_locked());
    // Locking and hiding are separate states: showing the pointer again must leave it locked.
    run.input.set_mouse_locked(true);
    run.input.set_mouse_hidden(true);
    run.input.set_mouse_hidden(false);
    EXPECT_TRUE(run.input.is_mouse_locked());
    EXPECT_FALSE(run.input.is_mouse_hidden());
}

TEST(HeadlessInput, AScriptItCannotReadRefusesTheServiceAndSaysWhere) {
    // Three different faults: a key name that does not exist, a step without its update number,
    // and an unknown axis.
    for (const char* script : {"script < { update 2 down < \"Left Atl\" > } >", "script < { down < F4 > } >",
                               "script < { update 1 analog { \"Mouse Z\" 1 } } >"}) {
        // A new capture for each script, so that a message from an earlier one cannot satisfy the
        // check.
        test::cLogCapture log;
        cScripted run(script);
        EXPECT_FALSE(run.accepted) << script;
        EXPECT_TRUE(log.contains("options.dov:2:")) << script;
    }
}

}  // namespace
}  // namespace Ivra
