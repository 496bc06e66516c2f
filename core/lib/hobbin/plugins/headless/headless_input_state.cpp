// cHeadlessInputState: reading the script, and the per-update states derived from it.
#include "headless_input_state.h"

#include <cmath>
#include <stdexcept>

#include "dov_value.h"

namespace Ivra {

namespace {

[[noreturn]] void fail(const cDovValue& where, const std::string& what) {
    throw std::runtime_error("headless input: " + what + " at " + where.source_info());
}

std::vector<int> digital_ids(const cDovValue& names) {
    std::vector<int> ids;
    for (const cDovValue& name : names.values()) {
        const int id = find_digital_input_id(name.to_string());
        if (id < 0) fail(name, "no digital input is named \"" + name.to_string() + "\"");
        ids.push_back(id);
    }
    return ids;
}

double number(const cDovValue& value) {
    if (!value.is_numeric()) fail(value, "a number was expected");
    return value.to_double();
}

// Each Any input also reports what any of its members reports.
struct cAnyGroup {
    int any, first, last;
};
constexpr cAnyGroup ANY_GROUPS[] = {
    {0, 1, 101}, {102, 103, 107},
    {108, 109, 152}, {153, 154, 197}, {198, 199, 242}, {243, 244, 287},
};

}  // namespace

void cHeadlessInputState::configure(const cDovValue& options) {
    _script.clear();
    if (!options.is_aggregate()) return;
    _repeat_delay = options.get("repeatdelay", cDovValue(0.5)).to_double();
    _repeat_interval = options.get("repeatinterval", cDovValue(0.05)).to_double();
    _double_press_time = options.get("doublepress", cDovValue(0.3)).to_double();
    if (!options.has_key("script")) return;
    for (const cDovValue& entry : options.at("script").values()) {
        if (entry.get_type() != cDovValue::OBJECT) fail(entry, "a script step is an object");
        const cDovValue update = entry.get("update", cDovValue());
        if (update.get_type() != cDovValue::INTEGER || update.as_integer() < 1)
            fail(entry, "a script step needs an update number from 1");
        Step& step = _script[update.as_integer()];
        if (entry.has_key("down"))
            for (int id : digital_ids(entry.at("down"))) step.down.push_back(id);
        if (entry.has_key("up"))
            for (int id : digital_ids(entry.at("up"))) step.up.push_back(id);
        if (entry.has_key("analog"))
            for (const auto& [name, value] : entry.at("analog")) {
                const int id = find_analog_input_id(name.to_string());
                if (id < 0) fail(name, "no analog input is named \"" + name.to_string() + "\"");
                step.analog[id] = number(value);
            }
        if (entry.has_key("cursor")) {
            const std::vector<cDovValue> xy = entry.at("cursor").values();
            if (xy.size() != 2) fail(entry.at("cursor"), "a cursor is two numbers");
            step.has_cursor = true;
            step.cursor_x = static_cast<std::int32_t>(number(xy[0]));
            step.cursor_y = static_cast<std::int32_t>(number(xy[1]));
        }
        if (entry.has_key("text")) step.text += entry.at("text").to_string();
        if (entry.has_key("drop"))
            for (const cDovValue& path : entry.at("drop").values()) step.dropped.push_back(path.to_string());
    }
}

int cHeadlessInputState::repeats_due(double held_since, double time) const {
    const double past_delay = time - held_since - _repeat_delay;
    if (past_delay < 0) return 0;
    if (!(_repeat_interval > 0)) return 1;
    return static_cast<int>(std::floor(past_delay / _repeat_interval)) + 1;
}

void cHeadlessInputState::press(int id) {
    Key& key = _keys[id];
    if (key.down) return;
    key.down = true;
    key.held_since = _time;
    _pressed[id] = true;
    _hold_pressed[id] = true;
    // A third press does not make a second double press with the second.
    _double_pressed[id] = key.has_press && _time - key.press_time <= _double_press_time;
    key.has_press = !_double_pressed[id];
    key.press_time = _time;
}

void cHeadlessInputState::update(float elapsed) {
    ++_update;
    _previous_time = _time;
    if (elapsed > 0) _time += elapsed;
    _previous_analog = _analog;
    _analog[0] = _analog[1] = 0;
    for (Flags* flags : {&_pressed, &_hold_pressed, &_released, &_double_pressed}) flags->fill(false);

    const auto found = _script.find(_update);
    _step = found == _script.end() ? Step{} : found->second;
    for (int id : _step.down) press(id);
    for (int id : _step.up) {
        if (!_keys[id].down) continue;
        _keys[id].down = false;
        _released[id] = true;
    }
    for (const auto& [id, value] : _step.analog) _analog[id] = value;
    if (_step.has_cursor) {
        _cursor_x = _step.cursor_x;
        _cursor_y = _step.cursor_y;
    }
    for (int id = 0; id < INPUT_DIGITAL_COUNT; ++id) {
        const Key& key = _keys[id];
        _held[id] = key.down;
        if (key.down && !_pressed[id] &&
            repeats_due(key.held_since, _time) > repeats_due(key.held_since, _previous_time))
            _hold_pressed[id] = true;
    }
    derive_any_inputs();
}

void cHeadlessInputState::derive_any_inputs() {
    for (Flags* flags : {&_held, &_pressed, &_hold_pressed, &_released, &_double_pressed})
        for (const cAnyGroup& group : ANY_GROUPS)
            for (int id = group.first; id <= group.last && !(*flags)[group.any]; ++id)
                (*flags)[group.any] = (*flags)[id];
}

void cHeadlessInputState::edit_text(std::string& text, std::int32_t maximum) const {
    if (hold_press(3) && !text.empty()) text.pop_back();
    for (char c : _step.text) {
        if (static_cast<std::int64_t>(text.size()) >= maximum) break;
        text.push_back(c);
    }
}

}  // namespace Ivra
