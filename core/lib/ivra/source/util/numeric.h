// Numeric helpers: variadic minimum and maximum, clamp, absolute, sign and integer powers.
#pragma once

#include <cstdint>
#include <type_traits>

namespace Ivra {

// The first argument's type wins; a tie or a NaN gives the later operand.
template <typename T>
constexpr T maximum(T x) {
    return x;
}

template <typename T, typename... Rest>
constexpr T maximum(T x, Rest... rest) {
    const T m = static_cast<T>(maximum(rest...));
    return x > m ? x : m;
}

template <typename T>
constexpr T minimum(T x) {
    return x;
}

template <typename T, typename... Rest>
constexpr T minimum(T x, Rest... rest) {
    const T m = static_cast<T>(minimum(rest...));
    return x < m ? x : m;
}

// The lower bound applies first, so low > high gives high and a NaN gives low.
template <typename T, typename L, typename H>
constexpr T clamp(T x, L low, H high) {
    return minimum(maximum(x, static_cast<T>(low)), static_cast<T>(high));
}

template <typename T>
constexpr T absolute(T x) {
    if constexpr (std::is_floating_point_v<T>) {
        return x >= 0 ? x : -x;
    } else if constexpr (std::is_signed_v<T>) {
        // Negating through the unsigned type keeps the most negative value without overflow.
        using U = std::make_unsigned_t<T>;
        return x < 0 ? static_cast<T>(static_cast<U>(U{0} - static_cast<U>(x))) : x;
    } else {
        return x;
    }
}

template <typename T>
constexpr std::int16_t sign(T x) {
    return x >= 0 ? 1 : -1;
}

// power<3>(x) is ((1 * x) * x) * x, each step back in the type of x.
template <unsigned N, typename T>
constexpr T power(T x) {
    if constexpr (N == 0) {
        return static_cast<T>(1);
    } else {
        return static_cast<T>(power<N - 1>(x) * x);
    }
}

template <typename T>
constexpr T square(T x) {
    return power<2>(x);
}

template <typename T>
constexpr T cube(T x) {
    return power<3>(x);
}

}  // namespace Ivra
