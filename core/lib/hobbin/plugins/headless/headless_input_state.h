// cHeadlessInputState: the headless plug-in's input, played from a script of updates.
//
// Options (the "input" object of the headless options):
//   input {
//     repeatdelay 0.5  repeatinterval 0.05  doublepress 0.3    # seconds of the updates' time
//     script <
//       { update 3 down < "Left Alt" > }                        # the third call of update
//       { update 5 down < F4 > up < "Left Alt" > analog { "Mouse X" 3 "Pad 1 Axis 2" -0.5 }
//         cursor < 10 20 > text "typed" drop < "some/folder" > }
//     >
//   }
// Inputs named in down go down in that update (a press), those in up go up (a release); down
// comes first, so one name in both is a tap. Pad axes keep their value until the script
// changes it; the mouse axes are movements and fall back to 0 in the next update. Text and
// dropped paths belong to their update only. Time is the sum of the updates' elapsed times:
// hold-press answers at a press and at each repeat of a held input (after repeatdelay, then
// every repeatinterval), and a press within doublepress of the one before is a double press.
// "Any Key", "Any Mouse" and each pad's Any input answer for their members too.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "input/input_frame.h"
#include "input/input_names.h"

namespace Ivra {

class cDovValue;

class cHeadlessInputState {
public:
    // Replaces the script and the timings; throws std::runtime_error naming the place of a
    // value it cannot use.
    void configure(const cDovValue& options);
    void update(float elapsed);

    bool hold(int id) const { return _frame.hold(id); }
    bool is_pressed(int id) const { return _frame.is_pressed(id); }
    bool hold_press(int id) const { return _frame.hold_press(id); }
    bool release(int id) const { return _frame.release_state(id); }
    bool double_press(int id) const { return _frame.double_press(id); }
    double analog(int id) const { return _frame.analog(id); }
    double analog_delta(int id) const { return _frame.analog_delta(id); }
    std::int32_t cursor_x() const { return _frame.cursor_x(); }
    std::int32_t cursor_y() const { return _frame.cursor_y(); }
    bool alt() const { return _frame.alt(); }
    bool control() const { return _frame.control(); }
    bool shift() const { return _frame.shift(); }

    bool mouse_locked = false;
    bool mouse_hidden = false;

    // Backspace (each press and repeat) takes one character off, then the update's typed
    // text is appended while the text is shorter than maximum.
    void edit_text(std::string& text, std::int32_t maximum) const;
    const std::string& typed_text() const { return _step.text; }
    const std::vector<std::string>& dropped_paths() const { return _step.dropped; }
    long long update_count() const { return _update; }

private:
    struct Step {
        std::vector<int> down;
        std::vector<int> up;
        std::map<int, double> analog;
        bool has_cursor = false;
        std::int32_t cursor_x = 0;
        std::int32_t cursor_y = 0;
        std::string text;
        std::vector<std::string> dropped;
    };

    std::map<long long, Step> _script;
    long long _update = 0;
    Step _step;
    cInputFrame _frame;
};

}  // namespace Ivra
