// The sdl plug-in's input: SDL's events, pumped in update, onto the input ids. Keys go by
// scancode (their US positions), so a layout does not move a binding; mouse buttons and the
// wheel are 103 to 107; up to four game controllers or other joysticks are the pads (axis
// directions at 0.25 and 0.75 of the axis; a controller's triggers are hat 2's left and right,
// a joystick's buttons, first four axes and two hats go one to one). Keys hold-press with SDL's
// own key repeat, buttons after 400 ms and then every 50 ms; a second press within 300 ms is a
// double press. The mouse axes are the update's motion in pixels, the pad axes -1 to 1. Typed
// text (UTF-8, kept as Windows-1252) and dropped files and folders belong to their update.
// Closing the window presses Alt and F4, the quit keys.
#include <glog/logging.h>

#include <array>
#include <cstring>

#include "input/input_frame.h"
#include "sdl.h"

namespace Ivra::sdl {

namespace {

// A game controller, or a joystick SDL has no controller mapping for.
struct cPad {
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;
};

struct cSdlInput {
    cInputFrame frame;
    std::string typed;
    std::vector<std::string> dropped;
    std::vector<int> wheel_pressed;  // released at the next update: a wheel step lasts one update
    std::array<cPad, INPUT_PAD_COUNT> pads{};
    bool locked = false;
    bool hidden = false;
    bool quit_pressed = false;
};

cSdlInput& input() {
    static cSdlInput state;
    return state;
}

// Ids 1 to 101 by scancode; 0 is no input.
std::array<std::int16_t, SDL_NUM_SCANCODES> make_key_ids() {
    std::array<std::int16_t, SDL_NUM_SCANCODES> ids{};
    const std::pair<SDL_Scancode, int> named[] = {
        {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_TAB, 2}, {SDL_SCANCODE_BACKSPACE, 3}, {SDL_SCANCODE_RETURN, 4},
        {SDL_SCANCODE_SPACE, 5}, {SDL_SCANCODE_INSERT, 6}, {SDL_SCANCODE_DELETE, 7}, {SDL_SCANCODE_HOME, 8},
        {SDL_SCANCODE_END, 9}, {SDL_SCANCODE_PAGEUP, 10}, {SDL_SCANCODE_PAGEDOWN, 11}, {SDL_SCANCODE_UP, 12},
        {SDL_SCANCODE_DOWN, 13}, {SDL_SCANCODE_LEFT, 14}, {SDL_SCANCODE_RIGHT, 15},
        {SDL_SCANCODE_KP_PERIOD, 74}, {SDL_SCANCODE_KP_DIVIDE, 75}, {SDL_SCANCODE_KP_MULTIPLY, 76},
        {SDL_SCANCODE_KP_MINUS, 77}, {SDL_SCANCODE_KP_PLUS, 78}, {SDL_SCANCODE_KP_ENTER, 79},
        {SDL_SCANCODE_NUMLOCKCLEAR, 80}, {SDL_SCANCODE_CAPSLOCK, 81}, {SDL_SCANCODE_SCROLLLOCK, 82},
        {SDL_SCANCODE_LSHIFT, 83}, {SDL_SCANCODE_RSHIFT, 84}, {SDL_SCANCODE_LCTRL, 85}, {SDL_SCANCODE_RCTRL, 86},
        {SDL_SCANCODE_LALT, 87}, {SDL_SCANCODE_RALT, 88}, {SDL_SCANCODE_GRAVE, 89}, {SDL_SCANCODE_MINUS, 90},
        {SDL_SCANCODE_EQUALS, 91}, {SDL_SCANCODE_LEFTBRACKET, 92}, {SDL_SCANCODE_RIGHTBRACKET, 93},
        {SDL_SCANCODE_BACKSLASH, 94}, {SDL_SCANCODE_SEMICOLON, 95}, {SDL_SCANCODE_APOSTROPHE, 96},
        {SDL_SCANCODE_COMMA, 97}, {SDL_SCANCODE_PERIOD, 98}, {SDL_SCANCODE_SLASH, 99},
        {SDL_SCANCODE_PRINTSCREEN, 100}, {SDL_SCANCODE_PAUSE, 101},
    };
    for (const auto& [code, id] : named) ids[code] = static_cast<std::int16_t>(id);
    for (int letter = 0; letter < 26; ++letter) ids[SDL_SCANCODE_A + letter] = static_cast<std::int16_t>(16 + letter);
    // SDL counts the digits from 1 and puts 0 last.
    for (int digit = 1; digit <= 9; ++digit) ids[SDL_SCANCODE_1 + digit - 1] = static_cast<std::int16_t>(42 + digit);
    ids[SDL_SCANCODE_0] = 42;
    for (int f = 0; f < 12; ++f) ids[SDL_SCANCODE_F1 + f] = static_cast<std::int16_t>(52 + f);
    for (int digit = 1; digit <= 9; ++digit) ids[SDL_SCANCODE_KP_1 + digit - 1] = static_cast<std::int16_t>(64 + digit);
    ids[SDL_SCANCODE_KP_0] = 64;
    return ids;
}

int key_id(SDL_Scancode code) {
    static const auto ids = make_key_ids();
    return code >= 0 && code < SDL_NUM_SCANCODES ? ids[code] : 0;
}

int mouse_id(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT: return 103;
    case SDL_BUTTON_RIGHT: return 104;
    case SDL_BUTTON_MIDDLE: return 105;
    default: return 0;
    }
}

// Characters outside Windows-1252 become "?".
void append_windows_1252(std::string& out, const char* utf8) {
    static const char16_t high[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                      0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
                                      0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    const auto* s = reinterpret_cast<const unsigned char*>(utf8);
    while (*s) {
        char32_t point = *s;
        int extra = point >= 0xF0 ? 3 : point >= 0xE0 ? 2 : point >= 0xC0 ? 1 : 0;
        if (extra) point &= 0x3F >> extra;
        ++s;
        for (; extra > 0 && (*s & 0xC0) == 0x80; --extra, ++s) point = (point << 6) | (*s & 0x3F);
        if (extra > 0) point = '?';
        char byte = '?';
        if (point < 0x80 || (point >= 0xA0 && point <= 0xFF)) byte = static_cast<char>(point);
        for (int i = 0; i < 32; ++i)
            if (high[i] && high[i] == point) byte = static_cast<char>(0x80 + i);
        out += byte;
    }
}

// ---- Pads ----

SDL_Joystick* joystick_of(const cPad& pad) {
    return pad.controller ? SDL_GameControllerGetJoystick(pad.controller) : pad.joystick;
}

int pad_of(SDL_JoystickID instance) {
    for (int pad = 0; pad < INPUT_PAD_COUNT; ++pad) {
        SDL_Joystick* joystick = joystick_of(input().pads[pad]);
        if (joystick && SDL_JoystickInstanceID(joystick) == instance) return pad;
    }
    return -1;
}

// Game controllers by SDL's mapping, other joysticks as they are. SDL reports a device present
// at start as added too: it keeps its one slot.
void open_pad(int device) {
    if (pad_of(SDL_JoystickGetDeviceInstanceID(device)) >= 0) return;
    for (cPad& slot : input().pads)
        if (!joystick_of(slot)) {
            slot = {};
            if (SDL_IsGameController(device))
                slot.controller = SDL_GameControllerOpen(device);
            else
                slot.joystick = SDL_JoystickOpen(device);
            return;
        }
}

void close_pad(SDL_JoystickID instance) {
    const int pad = pad_of(instance);
    if (pad < 0) return;
    cPad& slot = input().pads[pad];
    if (slot.controller) SDL_GameControllerClose(slot.controller);
    if (slot.joystick) SDL_JoystickClose(slot.joystick);
    slot = {};
    for (int button = 1; button < INPUT_PAD_DIGITAL_COUNT; ++button) input().frame.release(pad_digital_input_id(button, pad));
    for (int axis = 0; axis < INPUT_PAD_ANALOG_COUNT; ++axis) input().frame.set_analog(pad_analog_input_id(axis, pad), 0);
}

void set_pad_input(int pad, int index, bool down) {
    cInputFrame& f = input().frame;
    const int id = pad_digital_input_id(index, pad);
    if (down && !f.is_down(id)) f.press(id);
    if (!down && f.is_down(id)) f.release(id);
}

// Hat h's four directions (left, right, up, down) follow 37 + 4h.
constexpr int hat_input(int hat, int direction) { return 37 + 4 * hat + direction; }

// Buttons 1 to 16 in SDL's order; a controller's direction pad is also hat 1.
void pad_button(int pad, int button, bool down) {
    if (pad < 0 || button < 0 || button >= 16) return;
    set_pad_input(pad, 1 + button, down);
    if (!input().pads[pad].controller) return;
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: set_pad_input(pad, hat_input(0, 0), down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: set_pad_input(pad, hat_input(0, 1), down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: set_pad_input(pad, hat_input(0, 2), down); break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: set_pad_input(pad, hat_input(0, 3), down); break;
    default: break;
    }
}

void pad_hat(int pad, int hat, Uint8 value) {
    if (pad < 0 || hat < 0 || hat >= 2) return;
    const Uint8 bits[4] = {SDL_HAT_LEFT, SDL_HAT_RIGHT, SDL_HAT_UP, SDL_HAT_DOWN};
    for (int direction = 0; direction < 4; ++direction)
        set_pad_input(pad, hat_input(hat, direction), (value & bits[direction]) != 0);
}

// Sticks are axes 1 to 4; a controller's triggers are hat 2's left and right, pressed past half
// way and let go below a quarter, so that a trigger held near the middle does not flicker.
void pad_axis(int pad, int axis, Sint16 value) {
    if (pad < 0 || axis < 0) return;
    const double v = std::max(-1.0, value / 32767.0);
    if (axis < INPUT_PAD_ANALOG_COUNT) return input().frame.set_analog(pad_analog_input_id(axis, pad), v);
    const bool trigger = input().pads[pad].controller && (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
                                                          axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    if (!trigger) return;
    const int index = hat_input(1, axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? 0 : 1);
    const bool down = input().frame.is_down(pad_digital_input_id(index, pad));
    if (v >= 0.5 || (down && v < 0.25)) set_pad_input(pad, index, v >= 0.5);
}

// Events of a pad's joystick count only for a pad that is not a controller.
int raw_pad_of(SDL_JoystickID instance) {
    const int pad = pad_of(instance);
    return pad >= 0 && !input().pads[pad].controller ? pad : -1;
}

// Each axis of each pad as five digital inputs: Center, -, --, +, ++.
void derive_axis_directions() {
    cInputFrame& f = input().frame;
    for (int pad = 0; pad < INPUT_PAD_COUNT; ++pad)
        for (int axis = 0; axis < INPUT_PAD_ANALOG_COUNT; ++axis) {
            const double v = f.analog(pad_analog_input_id(axis, pad));
            const bool states[5] = {v > -0.25 && v < 0.25, v <= -0.25, v <= -0.75, v >= 0.25, v >= 0.75};
            for (int k = 0; k < 5; ++k) {
                const int id = pad_digital_input_id(17 + axis * 5 + k, pad);
                if (states[k] && !f.is_down(id) && joystick_of(input().pads[pad])) f.press(id);
                if (!states[k] && f.is_down(id)) f.release(id);
            }
        }
}

// ---- Events ----

void handle(const SDL_Event& e) {
    cSdlInput& in = input();
    cInputFrame& f = in.frame;
    switch (e.type) {
    case SDL_KEYDOWN:
        if (const int id = key_id(e.key.keysym.scancode)) e.key.repeat ? f.repeat(id) : f.press(id);
        break;
    case SDL_KEYUP:
        if (const int id = key_id(e.key.keysym.scancode)) f.release(id);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (const int id = mouse_id(e.button.button)) f.press(id);
        break;
    case SDL_MOUSEBUTTONUP:
        if (const int id = mouse_id(e.button.button)) f.release(id);
        break;
    case SDL_MOUSEWHEEL:
        if (e.wheel.y != 0) {
            const int id = (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) > 0 ? 106 : 107;
            f.press(id);
            in.wheel_pressed.push_back(id);
        }
        break;
    case SDL_MOUSEMOTION:
        f.add_analog(0, e.motion.xrel);
        f.add_analog(1, e.motion.yrel);
        f.set_cursor(e.motion.x, e.motion.y);
        break;
    case SDL_TEXTINPUT: append_windows_1252(in.typed, e.text.text); break;
    case SDL_DROPFILE:
        if (e.drop.file) {
            in.dropped.emplace_back(e.drop.file);
            SDL_free(e.drop.file);
        }
        break;
    case SDL_DROPTEXT: SDL_free(e.drop.file); break;
    case SDL_CONTROLLERDEVICEADDED: open_pad(e.cdevice.which); break;
    case SDL_JOYDEVICEADDED: open_pad(e.jdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: close_pad(e.cdevice.which); break;
    case SDL_JOYDEVICEREMOVED: close_pad(e.jdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        pad_button(pad_of(e.cbutton.which), e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION: pad_axis(pad_of(e.caxis.which), e.caxis.axis, e.caxis.value); break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP: pad_button(raw_pad_of(e.jbutton.which), e.jbutton.button, e.type == SDL_JOYBUTTONDOWN); break;
    case SDL_JOYAXISMOTION: pad_axis(raw_pad_of(e.jaxis.which), e.jaxis.axis, e.jaxis.value); break;
    case SDL_JOYHATMOTION: pad_hat(raw_pad_of(e.jhat.which), e.jhat.hat, e.jhat.value); break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) f.release_all();
        break;
    case SDL_QUIT:
        f.press(87);
        f.press(55);
        in.quit_pressed = true;
        break;
    default: break;
    }
}

void close_pads() {
    for (int pad = 0; pad < INPUT_PAD_COUNT; ++pad)
        if (SDL_Joystick* joystick = joystick_of(input().pads[pad])) close_pad(SDL_JoystickInstanceID(joystick));
}

bool initialize(const cDovValue*) {
    if (!has_window()) return false;
    close_pads();
    cSdlInput& in = input();
    in = cSdlInput();
    in.frame.repeat_delay = 0.4;
    in.frame.repeat_interval = 0.05;
    in.frame.double_press_time = 0.3;
    // Keys repeat as the system repeats them; buttons by time.
    in.frame.repeats_by_time = [](int id) { return id >= 102; };
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_StartTextInput();
    for (int device = 0; device < SDL_NumJoysticks(); ++device) open_pad(device);
    return true;
}

void shutdown() {
    close_pads();
    SDL_StopTextInput();
}

void update(float elapsed) {
    cSdlInput& in = input();
    in.frame.begin(elapsed);
    in.typed.clear();
    in.dropped.clear();
    for (int id : in.wheel_pressed) in.frame.release(id);
    in.wheel_pressed.clear();
    if (in.quit_pressed) in.frame.release(55), in.quit_pressed = false;
    in.frame.set_analog(0, 0);
    in.frame.set_analog(1, 0);
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event);
    derive_axis_directions();
    in.frame.end();
}

void query_text(std::int32_t, char* buffer) {
    if (!buffer) return;
    std::strncpy(buffer, input().typed.c_str(), 63);
    buffer[63] = '\0';
}

bool hold(std::int32_t id) { return input().frame.hold(id); }
bool is_pressed(std::int32_t id) { return input().frame.is_pressed(id); }
bool hold_press(std::int32_t id) { return input().frame.hold_press(id); }
bool release(std::int32_t id) { return input().frame.release_state(id); }
bool double_press(std::int32_t id) { return input().frame.double_press(id); }
double analog(std::int32_t id) { return input().frame.analog(id); }
double analog_delta(std::int32_t id) { return input().frame.analog_delta(id); }
std::int32_t cursor_x() { return input().frame.cursor_x(); }
std::int32_t cursor_y() { return input().frame.cursor_y(); }
bool alt() { return input().frame.alt(); }
bool is_ctrl_down() { return input().frame.control(); }
bool shift() { return input().frame.shift(); }

// A locked mouse reports motion without a cursor that stops at the window's edge.
void set_mouse_locked(std::int32_t locked) {
    input().locked = locked != 0;
    SDL_SetRelativeMouseMode(input().locked ? SDL_TRUE : SDL_FALSE);
    if (!input().locked) SDL_ShowCursor(input().hidden ? SDL_DISABLE : SDL_ENABLE);
}
void set_mouse_hidden(std::int32_t hidden) {
    input().hidden = hidden != 0;
    SDL_ShowCursor(input().hidden ? SDL_DISABLE : SDL_ENABLE);
}
bool is_mouse_locked() { return input().locked; }
bool is_mouse_hidden() { return input().hidden; }

// Backspace (its press and each repeat) takes one character off, then this update's typed
// text goes on while the text is shorter than maximum.
void edit_text(std::string* text, std::int32_t maximum, std::int32_t) {
    if (!text) return;
    if (input().frame.hold_press(3) && !text->empty()) text->pop_back();
    for (char c : input().typed) {
        if (static_cast<std::int64_t>(text->size()) >= maximum) break;
        text->push_back(c);
    }
}

void get_dropped_paths(std::vector<std::string>* paths) {
    if (paths) paths->insert(paths->end(), input().dropped.begin(), input().dropped.end());
}

void reserved() {}

}  // namespace

void connect_input(void** table) {
    IVRA_INPUT_ENTRIES(IVRA_SET_ENTRY)
    set_reserved_entries<cInputTable>(table, reinterpret_cast<void*>(&reserved));
}

}  // namespace Ivra::sdl
