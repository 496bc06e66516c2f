// The input name tables, built once during static initialisation, and the parsers over them.
#include "input/input_names.h"

#include <unordered_map>

#include "util/strings.h"

namespace Ivra {

namespace {

// Gives each digital and analog input a name at the array position equal to its id, and turns text
// back into ids. The keyboard and mouse names come from a fixed table, while the pads' names are
// generated at offsets from the pad id functions. The order of entries is thus the id numbering
// itself, which code elsewhere relies on as plain numbers, such as 85 and 86 for the Control keys.
// The find functions search lower-cased hash maps made from the name arrays on first use.
const char* const KEYBOARD_AND_MOUSE_NAMES[INPUT_PAD_DIGITAL_BASE] = {
    "Any Key", "Escape", "Tab", "Backspace", "Enter", "Space", "Insert", "Delete", "Home", "End",
    "Page Up", "Page Down", "Up", "Down", "Left", "Right",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Keypad 0", "Keypad 1", "Keypad 2", "Keypad 3", "Keypad 4", "Keypad 5", "Keypad 6", "Keypad 7",
    "Keypad 8", "Keypad 9", "Keypad .", "Keypad /", "Keypad *", "Keypad -", "Keypad +", "Keypad Enter",
    "Num Lock", "Caps Lock", "Scroll Lock", "Left Shift", "Right Shift", "Left Control",
    "Right Control", "Left Alt", "Right Alt", "~", "-", "+", "[", "]", "\\", ":", "\"", "<", ">", "?",
    "Print Screen", "Pause", "Any Mouse", "Left Mouse", "Right Mouse", "Middle Mouse",
    "Mouse Wheel Up", "Mouse Wheel Down",
};

// The 45 inputs of one pad: Any, 16 buttons, 4 axes of five positions, 2 hats of four directions.
void append_pad_names(std::array<std::string, INPUT_DIGITAL_COUNT>& names, int pad) {
    // Pads count from 0 in the ids but from 1 in the names, so pad 0 is shown as "Pad 1".
    const std::string prefix = "Pad " + std::to_string(pad + 1) + " ";
    // The id runs on through the loops below, so their order fixes the layout: Any at offset 0,
    // buttons at 1 to 16, axis positions at 17 to 36 and hat directions at 37 to 44. "Pad 1 Axis 1
    // Center" is therefore 108 + 17 = 125.
    int id = pad_digital_input_id(0, pad);
    names[id++] = prefix + "Any";
    for (int k = 1; k <= 16; ++k) names[id++] = prefix + "Btn " + std::to_string(k);
    for (int a = 1; a <= 4; ++a) {
        const std::string axis = prefix + "Axis " + std::to_string(a);
        for (const char* position : {" Center", " -", " --", " +", " ++"}) names[id++] = axis + position;
    }
    for (int h = 1; h <= 2; ++h) {
        const std::string hat = prefix + "Hat " + std::to_string(h);
        for (const char* direction : {" Left", " Right", " Up", " Down"}) names[id++] = hat + direction;
    }
}

std::array<std::string, INPUT_DIGITAL_COUNT> make_digital_names() {
    std::array<std::string, INPUT_DIGITAL_COUNT> names;
    for (int id = 0; id < INPUT_PAD_DIGITAL_BASE; ++id) names[id] = KEYBOARD_AND_MOUSE_NAMES[id];
    for (int pad = 0; pad < INPUT_PAD_COUNT; ++pad) append_pad_names(names, pad);
    return names;
}

std::array<std::string, INPUT_ANALOG_COUNT> make_analog_names() {
    std::array<std::string, INPUT_ANALOG_COUNT> names;
    names[0] = "Mouse X";
    names[1] = "Mouse Y";
    // The two mouse axes take ids 0 and 1, so the pads follow from 2: axis 0 of pad 1 is 2 + 4 + 0
    // = 6, named "Pad 2 Axis 1".
    for (int pad = 0; pad < INPUT_PAD_COUNT; ++pad)
        for (int axis = 0; axis < INPUT_PAD_ANALOG_COUNT; ++axis)
            names[pad_analog_input_id(axis, pad)] =
                "Pad " + std::to_string(pad + 1) + " Axis " + std::to_string(axis + 1);
    return names;
}

// Lower-cased once: a parse then costs one lower-cased copy of the text and one hash lookup.
// try_emplace keeps the first id of a name, as an ascending search would find it.
template <std::size_t N>
std::unordered_map<std::string, std::int16_t> make_index(const std::array<std::string, N>& names) {
    std::unordered_map<std::string, std::int16_t> index;
    for (std::size_t id = 0; id < N; ++id) index.try_emplace(to_lower(names[id]), static_cast<std::int16_t>(id));
    return index;
}

std::int16_t find_in(const std::unordered_map<std::string, std::int16_t>& index, const std::string& name) {
    const auto found = index.find(to_lower(name));
    // "[NONE]" is in neither table, so parsing the name of an unset input gives -1 again.
    return found == index.end() ? std::int16_t{-1} : found->second;
}

// Function-local, so that a name asked during another file's static initialisation is ready.
const std::string& none_name() {
    static const std::string none = "[NONE]";
    return none;
}

}  // namespace

const std::array<std::string, INPUT_DIGITAL_COUNT> INPUT_DIGITAL_NAMES = make_digital_names();
const std::array<std::string, INPUT_ANALOG_COUNT> INPUT_ANALOG_NAMES = make_analog_names();
// The positions match the masking values 0, 1 and 2, because get_description uses masking as the
// index.
const std::array<std::string, 3> INPUT_DIGITAL_MASK_NAMES = {"Or", "And", "Not"};

std::int16_t find_digital_input_id(const std::string& name) {
    // Built at the first call and kept, so the cost of lower-casing all the names is paid once.
    static const auto index = make_index(INPUT_DIGITAL_NAMES);
    return find_in(index, name);
}

std::int16_t find_analog_input_id(const std::string& name) {
    static const auto index = make_index(INPUT_ANALOG_NAMES);
    return find_in(index, name);
}

const std::string& digital_input_name(int id) {
    // The reference points into a table or a static string, so the caller may keep it while the
    // program runs.
    return is_digital_input_id(id) ? INPUT_DIGITAL_NAMES[id] : none_name();
}

const std::string& analog_input_name(int id) {
    return is_analog_input_id(id) ? INPUT_ANALOG_NAMES[id] : none_name();
}

}  // namespace Ivra
