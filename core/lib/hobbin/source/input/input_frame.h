// cInputFrame: the per-update digital and analog states an input plug-in answers with, derived
// from the presses, releases and values it saw in that update. Shared by the plug-ins, which
// compile it in.
//
// Per update: begin, then the update's events (press, release, repeat, set_analog, set_cursor),
// then end. Time is the sum of the updates' elapsed times. Hold-press answers at a press, at
// each repeat() and, for inputs that repeat by time, after repeat_delay and then every
// repeat_interval while held; a press within double_press_time of the one before is a double
// press. "Any Key", "Any Mouse" and each pad's Any input answer for their members too.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "input/input_names.h"

namespace Ivra {

class cInputFrame {
public:
    double repeat_delay = 0.5;
    double repeat_interval = 0.05;
    double double_press_time = 0.3;
    // Which digital inputs repeat by time (all by default); the others repeat only by repeat().
    std::function<bool(int id)> repeats_by_time;

    void begin(float elapsed);
    void press(int id);
    void release(int id);
    void repeat(int id);
    void set_analog(int id, double value);
    void add_analog(int id, double value);
    void set_cursor(std::int32_t x, std::int32_t y);
    void end();
    // Releases every held input (the window lost the focus).
    void release_all();

    bool hold(int id) const { return flag(_held, id); }
    bool is_pressed(int id) const { return flag(_pressed, id); }
    bool hold_press(int id) const { return flag(_hold_pressed, id); }
    bool release_state(int id) const { return flag(_released, id); }
    bool double_press(int id) const { return flag(_double_pressed, id); }
    bool is_down(int id) const { return is_digital_input_id(id) && _keys[id].down; }
    double analog(int id) const { return is_analog_input_id(id) ? _analog[id] : 0.0; }
    double analog_delta(int id) const { return is_analog_input_id(id) ? _analog[id] - _previous_analog[id] : 0.0; }
    std::int32_t cursor_x() const { return _cursor_x; }
    std::int32_t cursor_y() const { return _cursor_y; }
    bool alt() const { return hold(87) || hold(88); }
    // Also when Control was down as a key went down in this update: a Control+key chord typed
    // fast can come and go within one update, and its key must still see Control.
    bool control() const { return hold(85) || hold(86) || _pressed_under_control; }
    bool shift() const { return hold(83) || hold(84); }

private:
    struct Key {
        bool down = false;
        double held_since = 0;
        // The last press that can still begin a double press.
        bool has_press = false;
        double press_time = 0;
    };
    using Flags = std::array<bool, INPUT_DIGITAL_COUNT>;

    static bool flag(const Flags& flags, int id) { return is_digital_input_id(id) && flags[id]; }
    int repeats_due(double held_since, double time) const;
    void derive_any_inputs();

    double _time = 0;
    double _previous_time = 0;
    std::array<Key, INPUT_DIGITAL_COUNT> _keys{};
    Flags _held{}, _pressed{}, _hold_pressed{}, _released{}, _double_pressed{};
    std::array<double, INPUT_ANALOG_COUNT> _analog{}, _previous_analog{};
    std::int32_t _cursor_x = 0;
    std::int32_t _cursor_y = 0;
    bool _pressed_under_control = false;
};

}  // namespace Ivra
