// Headless input: the input table's entries over the scripted state (headless_input_state.h).
// Lifecycle and mouse commands are journalled; the queries, asked for every input each
// frame, are not.
#include <glog/logging.h>

#include <cstring>
#include <exception>

#include "dov_value.h"
#include "headless_input_state.h"
#include "headless_journal.h"
#include "headless_options.h"
#include "headless_services.h"

namespace Ivra::headless {

namespace {

// Answers the input table's calls from one scripted state that lives as long as the library.
// initialize() loads the options and gives that state its script, each update() plays one step of
// it, and the queries then read what that step left. Queries between two updates therefore all see
// the same frame. The mouse flags are merely stored and read back.
cHeadlessInputState& state() {
    static cHeadlessInputState input;
    return input;
}

// A script that cannot be read refuses the service, naming the place in the log.
bool initialize(const cDovValue* settings) {
    // Comes first because it loads the options that configure() reads and opens the journal. A
    // refused service still reads its script, so a bad script is logged either way.
    const bool accepted = begin_initialize(settings, "Input", "input.initialize");
    // A fresh object also restarts the update count and clears the mouse flags, which configure()
    // leaves alone.
    state() = cHeadlessInputState();
    try {
        state().configure(options().is_aggregate() ? options().get("input", cDovValue()) : cDovValue());
    } catch (const std::exception& error) {
        LOG(ERROR) << error.what();
        journal().write("input.error", error.what());
        return false;
    }
    return accepted;
}

void shutdown() { journal().write("input.shutdown"); }

void update(float elapsed) {
    // Counted before the line is written, so the first update is journalled under frame 1 instead
    // of 0.
    journal().count_update(eService::input);
    journal().write("input.update", elapsed);
    state().update(elapsed);
}

// The buffer must hold 64 bytes: at most 63 of text, then the terminator that strncpy leaves out
// for longer texts.
void query_text(std::int32_t, char* buffer) {
    std::strncpy(buffer, state().typed_text().c_str(), 63);
    buffer[63] = '\0';
}

bool hold(std::int32_t id) { return state().hold(id); }
bool is_pressed(std::int32_t id) { return state().is_pressed(id); }
bool hold_press(std::int32_t id) { return state().hold_press(id); }
bool release(std::int32_t id) { return state().release(id); }
bool double_press(std::int32_t id) { return state().double_press(id); }
double analog(std::int32_t id) { return state().analog(id); }
double analog_delta(std::int32_t id) { return state().analog_delta(id); }
std::int32_t cursor_x() { return state().cursor_x(); }
std::int32_t cursor_y() { return state().cursor_y(); }
bool alt() { return state().alt(); }
bool is_ctrl_down() { return state().control(); }
bool shift() { return state().shift(); }

void set_mouse_locked(std::int32_t locked) {
    state().mouse_locked = locked != 0;
    journal().write("input.set_mouse_locked", state().mouse_locked);
}

void set_mouse_hidden(std::int32_t hidden) {
    state().mouse_hidden = hidden != 0;
    journal().write("input.set_mouse_hidden", state().mouse_hidden);
}

bool is_mouse_locked() { return state().mouse_locked; }
bool is_mouse_hidden() { return state().mouse_hidden; }

void edit_text(std::string* text, std::int32_t maximum, std::int32_t flag) {
    // A null text is left alone but still journalled, as "".
    if (text) state().edit_text(*text, maximum);
    journal().write("input.edit_text", text ? *text : std::string(), maximum, flag);
}

void get_dropped_paths(std::vector<std::string>* paths) {
    if (!paths) return;
    // Appends, so paths already in the caller's list stay.
    paths->insert(paths->end(), state().dropped_paths().begin(), state().dropped_paths().end());
}

void reserved() {}

}  // namespace

void connect_input(void** table) {
    IVRA_INPUT_ENTRIES(IVRA_SET_ENTRY)
    set_reserved_entries<cInputTable>(table, reinterpret_cast<void*>(&reserved));
}

}  // namespace Ivra::headless
