// Defined truncations of reals to integers for the Dov value model (internal to dov).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace Ivra::detail {

// Toward zero; NaN and reals outside the 32-bit range give -2^31, as the hardware does.
inline int32_t dov_truncate_int32(double real) {
    if (!(real > -2147483649.0 && real < 2147483648.0))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(real);
}

// Toward zero; NaN and reals outside the 64-bit range give -2^63.
inline int64_t dov_truncate_int64(double real) {
    if (!(real >= -9223372036854775808.0 && real < 9223372036854775808.0))
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(real);
}

} // namespace Ivra::detail
