// cHeadlessInputState: reading the script, and the per-update states derived from it.
#include "headless_input_state.h"

#include <stdexcept>

#include "dov_value.h"

namespace Ivra {

namespace {

// Turns the script into steps keyed by update number and plays them into the input frame.
// configure() checks names and numbers up front and reports a bad one through fail(), so update()
// works with resolved ids only. Each update() copies its step to _step, which edit_text(),
// typed_text() and dropped_paths() read until the next update.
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

}  // namespace

void cHeadlessInputState::configure(const cDovValue& options) {
    // Cleared before the early return: options that are no aggregate leave an empty script, while
    // the timings keep their values.
    _script.clear();
    if (!options.is_aggregate()) return;
    _frame.repeat_delay = options.get("repeatdelay", cDovValue(0.5)).to_double();
    _frame.repeat_interval = options.get("repeatinterval", cDovValue(0.05)).to_double();
    _frame.double_press_time = options.get("doublepress", cDovValue(0.3)).to_double();
    if (!options.has_key("script")) return;
    for (const cDovValue& entry : options.at("script").values()) {
        if (entry.get_type() != cDovValue::OBJECT) fail(entry, "a script step is an object");
        const cDovValue update = entry.get("update", cDovValue());
        // Numbers start at 1 because update() increments its counter before the lookup; a step 0
        // would never play.
        if (update.get_type() != cDovValue::INTEGER || update.as_integer() < 1)
            fail(entry, "a script step needs an update number from 1");
        // Entries may come in any order, and two for the same update merge: texts "ab" and "cd"
        // become "abcd", while a later cursor or value for the same axis replaces the earlier one.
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
            // The cast drops the fraction: 10.7 becomes 10.
            step.cursor_x = static_cast<std::int32_t>(number(xy[0]));
            step.cursor_y = static_cast<std::int32_t>(number(xy[1]));
        }
        if (entry.has_key("text")) step.text += entry.at("text").to_string();
        if (entry.has_key("drop"))
            for (const cDovValue& path : entry.at("drop").values()) step.dropped.push_back(path.to_string());
    }
}

void cHeadlessInputState::update(float elapsed) {
    ++_update;
    _frame.begin(elapsed);
    // The mouse axes are movements: nothing scripted is no movement.
    _frame.set_analog(0, 0);
    _frame.set_analog(1, 0);
    const auto found = _script.find(_update);
    // An update without a step gets an empty one, so the previous text and dropped paths do not
    // linger.
    _step = found == _script.end() ? Step{} : found->second;
    for (int id : _step.down) _frame.press(id);
    for (int id : _step.up) _frame.release(id);
    // Runs after the mouse axes were zeroed, so a scripted movement wins; axes the step does not
    // name are not touched.
    for (const auto& [id, value] : _step.analog) _frame.set_analog(id, value);
    if (_step.has_cursor) _frame.set_cursor(_step.cursor_x, _step.cursor_y);
    _frame.end();
}

void cHeadlessInputState::edit_text(std::string& text, std::int32_t maximum) const {
    // Nothing is consumed here: a second call in the same update takes off and types again.
    if (hold_press(3) && !text.empty()) text.pop_back();
    for (char c : _step.text) {
        // With maximum 5, "abc" and typed "xyz" give "abcxy". The signed comparison makes a
        // negative maximum append nothing; a text already too long is not cut.
        if (static_cast<std::int64_t>(text.size()) >= maximum) break;
        text.push_back(c);
    }
}

}  // namespace Ivra
