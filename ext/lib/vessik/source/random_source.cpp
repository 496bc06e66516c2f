// The library's random source: next = next * 1103515245 + 12345 (mod 2^32), result
// (next / 65536) mod 32768. Everything of the library runs on the main thread.
#include "random_source.h"

namespace Ivra::Vessik {
namespace {

std::uint32_t random_state = 1;
std::uint64_t random_draws = 0;

}  // namespace

int random_draw() {
    random_state = random_state * 1103515245u + 12345u;
    ++random_draws;
    return static_cast<int>((random_state / 65536u) % 32768u);
}

void seed_random(std::uint32_t seed) { random_state = seed; }

std::uint64_t random_draw_count() { return random_draws; }

}  // namespace Ivra::Vessik
