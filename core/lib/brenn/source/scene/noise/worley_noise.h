// Cell noise after Worley in 2D and 3D: each layer holds one feature point per chunk, and a
// sample reports which layer is the n-th nearest, or how far it is.
#pragma once

#include <array>
#include <cstdint>

#include "classes/vector.h"
#include "scene/noise/noise_common.h"

namespace Ivra {

// One layer of 2D cell noise: its own feature point and those of the four side neighbours.
class cWorleyPointGrid2D {
public:
    // Own, -x, +x, -y, +y; a null slot reads the own table.
    using Tables = std::array<const cRandomIntVector*, 5>;

    std::uint32_t index = 0;
    // In the order of the tables, each moved by one chunk side towards its neighbour.
    std::array<std::array<std::int32_t, 2>, 5> points{};

    void regenerate(std::uint32_t layer, const Tables& tables, std::uint32_t side);
    // Sum over the axes of the nearest squared difference along that axis.
    std::int64_t distance_squared(const cVector2D<long long>& position) const;
};

class cWorleyPointGrid3D {
public:
    // Own, -x, +x, -y, +y, -z, +z.
    using Tables = std::array<const cRandomIntVector*, 7>;

    std::uint32_t index = 0;
    std::array<std::array<std::int32_t, 3>, 7> points{};

    void regenerate(std::uint32_t layer, const Tables& tables, std::uint32_t side);
    std::int64_t distance_squared(const cVector3D<long long>& position) const;
};

// Settings of 2D cell noise. The fills take the rank and the re-sort period from the grid's
// parameter; the single samples take the rank from here.
class cWorleyNoise2D {
public:
    std::uint32_t side = 0;
    std::uint32_t layers = 0;
    // Which nearest layer a sample reports, counted from 0; limited to layers - 1.
    std::uint32_t rank = 0;
    const CellNeighbours2D* neighbours = nullptr;

    // Throw std::invalid_argument for a side or layer count of 0 or an empty table.
    std::uint16_t sample_id(std::uint64_t i, const cRandomIntVector& own) const;
    std::uint8_t sample_distance(std::uint64_t i, const cRandomIntVector& own) const;
    // Ids need a 2D grid of 16-bit cells, distances one of 8-bit cells.
    void fill_ids(cNoiseGrid& grid, const cRandomIntVector& own) const;
    void fill_distances(cNoiseGrid& grid, const cRandomIntVector& own) const;
};

class cWorleyNoise3D {
public:
    std::uint32_t side = 0;
    std::uint32_t layers = 0;
    std::uint32_t rank = 0;
    const CellNeighbours3D* neighbours = nullptr;

    std::uint16_t sample_id(std::uint64_t i, const cRandomIntVector& own) const;
    std::uint8_t sample_distance(std::uint64_t i, const cRandomIntVector& own) const;
    void fill_ids(cNoiseGrid& grid, const cRandomIntVector& own) const;
    void fill_distances(cNoiseGrid& grid, const cRandomIntVector& own) const;
};

}  // namespace Ivra
