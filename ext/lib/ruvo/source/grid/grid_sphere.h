// for_each_grid_cell_in_sphere: the sphere of cells that requests and view refreshes walk.
// Private to the grid's sources.
#pragma once

#include <cstdint>

#include "classes/vector.h"

namespace Ivra::Ruvo {

// Shells i = 0..radius, then dz, dx, dy from -i to i: offsets on shell i inside the sphere, whose
// y lies in 0..layers - 1. x and z wrap like keys; a y past the integer range is outside.
template <typename Visit>
void for_each_grid_cell_in_sphere(const cVector3D<long long>& centre, int radius, int layers, Visit&& visit) {
    const long long r2 = static_cast<long long>(radius) * radius;
    const auto wrap = [](long long base, long long offset) {
        return static_cast<long long>(static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(offset));
    };
    for (long long i = 0; i <= radius; ++i)
        for (long long dz = -i; dz <= i; ++dz)
            for (long long dx = -i; dx <= i; ++dx)
                for (long long dy = -i; dy <= i; ++dy) {
                    const bool on_shell = dx == i || dx == -i || dy == i || dy == -i || dz == i || dz == -i;
                    if (!on_shell || dx * dx + dy * dy + dz * dz > r2) continue;
                    long long y = 0;
                    if (__builtin_add_overflow(centre.y, dy, &y) || y < 0 || y >= layers) continue;
                    visit(cVector3D<long long>(wrap(centre.x, dx), y, wrap(centre.z, dz)));
                }
}

}  // namespace Ivra::Ruvo
