// The library's random source: the C standard's example generator on a 32-bit state, so that
// one seed gives the same ships and names on every machine.
#pragma once

#include <cstdint>

namespace Ivra::Vessik {

inline constexpr int RANDOM_MAX = 32767;

// The next value, 0..RANDOM_MAX.
int random_draw();
// Restarts the sequence; the state is 1 at program start.
void seed_random(std::uint32_t seed);
// The number of draws made since program start.
std::uint64_t random_draw_count();

}  // namespace Ivra::Vessik
