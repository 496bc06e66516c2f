// cInputFrame: presses, releases, timed repeats, double presses and the Any inputs.
#include "input/input_frame.h"

#include <cmath>

namespace Ivra {

namespace {

// Each Any input also reports what any of its members reports.
struct cAnyGroup {
    int any, first, last;
};
constexpr cAnyGroup pad_group(int pad) {
    const int any = pad_digital_input_id(INPUT_PAD_ANY, pad);
    // For pad 0 this gives Any 108 and members 109 to 152; pad 1 starts at 153, so the groups do
    // not overlap.
    return {any, any + 1, any + INPUT_PAD_DIGITAL_COUNT - 1};
}
constexpr cAnyGroup ANY_GROUPS[] = {
    {INPUT_ANY_KEY, INPUT_ANY_KEY + 1, INPUT_ANY_MOUSE - 1},
    {INPUT_ANY_MOUSE, INPUT_ANY_MOUSE + 1, INPUT_PAD_DIGITAL_BASE - 1},
    pad_group(0), pad_group(1), pad_group(2), pad_group(3),
};
// The pads are listed by hand above, so a changed pad count or id layout must stop the build here:
// the last pad ends at 243 + 44 = 287.
static_assert(INPUT_PAD_COUNT == 4 && ANY_GROUPS[5].last == INPUT_DIGITAL_COUNT - 1);

}  // namespace

void cInputFrame::begin(float elapsed) {
    // end compares the repeats due at both times, so the old time is kept before the clock moves.
    _previous_time = _time;
    if (elapsed > 0) _time += elapsed;
    _previous_analog = _analog;
    for (Flags* flags : {&_pressed, &_hold_pressed, &_released, &_double_pressed}) flags->fill(false);
    _pressed_under_control = false;
}

void cInputFrame::press(int id) {
    if (!is_digital_input_id(id)) return;
    Key& key = _keys[id];
    // A further press of a key that is down must not restart held_since, or its timed repeats
    // would be put off.
    if (key.down) return;
    key.down = true;
    key.held_since = _time;
    if (id != 85 && id != 86 && (_keys[85].down || _keys[86].down)) _pressed_under_control = true;
    _pressed[id] = true;
    _hold_pressed[id] = true;
    // A third press does not make a second double press with the second.
    _double_pressed[id] = key.has_press && _time - key.press_time <= double_press_time;
    // With presses at 0, 0.2 and 0.4 seconds and the default limit of 0.3, the second is double
    // and the third only starts a new pair.
    key.has_press = !_double_pressed[id];
    key.press_time = _time;
}

void cInputFrame::release(int id) {
    if (!is_digital_input_id(id) || !_keys[id].down) return;
    _keys[id].down = false;
    _released[id] = true;
}

void cInputFrame::repeat(int id) {
    if (is_digital_input_id(id) && _keys[id].down) _hold_pressed[id] = true;
}

void cInputFrame::set_analog(int id, double value) {
    if (is_analog_input_id(id)) _analog[id] = value;
}

void cInputFrame::add_analog(int id, double value) {
    if (is_analog_input_id(id)) _analog[id] += value;
}

void cInputFrame::set_cursor(std::int32_t x, std::int32_t y) {
    _cursor_x = x;
    _cursor_y = y;
}

void cInputFrame::release_all() {
    for (int id = 0; id < INPUT_DIGITAL_COUNT; ++id) release(id);
}

int cInputFrame::repeats_due(double held_since, double time) const {
    const double past_delay = time - held_since - repeat_delay;
    if (past_delay < 0) return 0;
    // Without a positive interval there is one repeat, at the delay, and no division by zero.
    if (!(repeat_interval > 0)) return 1;
    // Held for 0.62 with the defaults, the key is 0.12 past the delay: floor(2.4) + 1 = 3 repeats
    // so far.
    return static_cast<int>(std::floor(past_delay / repeat_interval)) + 1;
}

void cInputFrame::end() {
    for (int id = 0; id < INPUT_DIGITAL_COUNT; ++id) {
        const Key& key = _keys[id];
        _held[id] = key.down;
        // A repeat fires when the count grew during this update, so several that fall due in one
        // long update give a single hold-press.
        if (key.down && !_pressed[id] && (!repeats_by_time || repeats_by_time(id)) &&
            repeats_due(key.held_since, _time) > repeats_due(key.held_since, _previous_time))
            _hold_pressed[id] = true;
    }
    // Runs last, because it reads the held states and timed repeats set by the loop above.
    derive_any_inputs();
}

void cInputFrame::derive_any_inputs() {
    for (Flags* flags : {&_held, &_pressed, &_hold_pressed, &_released, &_double_pressed})
        for (const cAnyGroup& group : ANY_GROUPS)
            for (int id = group.first; id <= group.last && !(*flags)[group.any]; ++id)
                (*flags)[group.any] = (*flags)[id];
}

}  // namespace Ivra
