// How script numbers meet widget numbers: Integers reach 16- and 32-bit widget fields by their
// low bits, Reals reach float fields as the nearest float. The way back is plain widening.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Ivra {

// 65537 gives 1, 65535 gives -1.
constexpr std::int16_t ui_low16(long long value) { return static_cast<std::int16_t>(value); }
// 4294967295 gives -1.
constexpr std::int32_t ui_low32(long long value) { return static_cast<std::int32_t>(value); }

// Rounded to nearest; past the float range (a cast would be undefined there) it is the
// infinity or the largest float that rounding gives.
inline float ui_nearest_float(double value) {
    constexpr double max = std::numeric_limits<float>::max();
    constexpr double halfway = 0x1.ffffffp127;  // between the largest float and the next power of two
    if (std::isnan(value) || std::fabs(value) <= max)
        return static_cast<float>(value);
    const float sign = value < 0 ? -1.0f : 1.0f;
    if (std::fabs(value) >= halfway)
        return sign * std::numeric_limits<float>::infinity();
    return sign * std::numeric_limits<float>::max();
}

}  // namespace Ivra
