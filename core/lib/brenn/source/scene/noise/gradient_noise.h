// cGradientNoise2D and cGradientNoise3D: tileable integer gradient noise over a chunk, continued
// across chunk borders through the neighbours' random tables.
#pragma once

#include <array>
#include <cstdint>

#include "scene/noise/noise_common.h"

namespace Ivra {

// Samples per chunk side (R) and lattice cells per side (N, 1..R); the cell size is R / N.
template <typename Neighbours>
struct cGradientNoiseSettings {
    std::uint32_t resolution = 0;
    std::uint32_t lattice = 0;
    // 1 square root, 2 sine, any other value linear.
    std::uint32_t mode = 0;
    // Null: the chunk wraps onto itself.
    const Neighbours* neighbours = nullptr;
};

// All calls throw std::invalid_argument for a lattice count of 0 or above the resolution, a
// resolution over 2^24, or an empty table.
class cGradientNoise2D : public cGradientNoiseSettings<GradientNeighbours2D> {
public:
    // Own, +x, +y, +x+y; a null slot reads the own table.
    using Tables = std::array<const cRandomShortVector*, 4>;

    std::uint8_t sample(const Tables& tables, std::uint64_t x, std::uint64_t y) const;
    std::uint8_t sample_index(std::uint64_t i, const cRandomShortVector& own) const;
    // Cell (x, y) of the grid (2D, 8-bit) gets sample (x, y).
    void fill(cNoiseGrid& grid, const cRandomShortVector& own) const;
};

class cGradientNoise3D : public cGradientNoiseSettings<GradientNeighbours3D> {
public:
    // Own, +x, +y, +x+y, +z, +x+z, +y+z, +x+y+z; a null slot reads the own table.
    using Tables = std::array<const cRandomShortVector*, 8>;

    std::uint8_t sample(const Tables& tables, std::uint64_t x, std::uint64_t y, std::uint64_t z) const;
    std::uint8_t sample_index(std::uint64_t i, const cRandomShortVector& own) const;
    void fill(cNoiseGrid& grid, const cRandomShortVector& own) const;
};

}  // namespace Ivra
