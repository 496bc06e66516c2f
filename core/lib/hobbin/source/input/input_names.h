// Input ids and their names: 288 digital and 18 analog inputs, the masking words, the parsers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Ivra {

inline constexpr int INPUT_DIGITAL_COUNT = 288;
inline constexpr int INPUT_ANALOG_COUNT = 18;
inline constexpr int INPUT_PAD_COUNT = 4;
inline constexpr int INPUT_PAD_DIGITAL_COUNT = 45;
inline constexpr int INPUT_PAD_ANALOG_COUNT = 4;
// The first digital id of the pads and the first analog id of the pads.
inline constexpr int INPUT_PAD_DIGITAL_BASE = 108;
inline constexpr int INPUT_PAD_ANALOG_BASE = 2;
// Keys the engine itself reacts to; F2 to F12 follow F1.
inline constexpr int INPUT_KEY_ESCAPE = 1;
inline constexpr int INPUT_KEY_F1 = 52;
constexpr int input_function_key(int number) { return INPUT_KEY_F1 + number - 1; }

extern const std::array<std::string, INPUT_DIGITAL_COUNT> INPUT_DIGITAL_NAMES;
extern const std::array<std::string, INPUT_ANALOG_COUNT> INPUT_ANALOG_NAMES;
extern const std::array<std::string, 3> INPUT_DIGITAL_MASK_NAMES;

constexpr int pad_digital_input_id(int button, int pad) {
    return INPUT_PAD_DIGITAL_BASE + pad * INPUT_PAD_DIGITAL_COUNT + button;
}
constexpr int pad_analog_input_id(int axis, int pad) {
    return INPUT_PAD_ANALOG_BASE + pad * INPUT_PAD_ANALOG_COUNT + axis;
}

constexpr bool is_digital_input_id(int id) { return id >= 0 && id < INPUT_DIGITAL_COUNT; }
constexpr bool is_analog_input_id(int id) { return id >= 0 && id < INPUT_ANALOG_COUNT; }

// The id whose name equals the text ignoring case (to_lower without the locale), or -1.
std::int16_t find_digital_input_id(const std::string& name);
std::int16_t find_analog_input_id(const std::string& name);

// "[NONE]" for -1 and for ids that have no entry in the tables.
const std::string& digital_input_name(int id);
const std::string& analog_input_name(int id);

}  // namespace Ivra
