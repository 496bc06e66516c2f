// The digital input ids the extension reads (the player controllers and the tile-map editor), by
// the key-name table.
#pragma once

#include <cstdint>

namespace Ivra::Nira::key_ids {

constexpr std::int32_t backspace = 3, del = 7, up = 12, down = 13, left = 14, right = 15;
constexpr std::int32_t a = 16, d = 19, r = 33, s = 34, w = 38;
// "1" to "9", then "F1": layers 1 to 10, with Shift spawn points 1 to 10.
constexpr std::int32_t first_number = 43;
constexpr std::int32_t f2 = 53, f10 = 61, minus = 90, plus = 91;
constexpr std::int32_t left_mouse = 103, right_mouse = 104, middle_mouse = 105, wheel_up = 106, wheel_down = 107;

}  // namespace Ivra::Nira::key_ids
