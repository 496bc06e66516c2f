// Cell noise after Worley in 2D and 3D: each layer holds one feature point per chunk, and a
// sample reports which layer is the n-th nearest, or how far it is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "classes/vector.h"
#include "scene/noise/noise_common.h"

namespace Ivra {

// One layer of D-dimensional cell noise: its own feature point and those of the side neighbours.
template <std::size_t D>
class cWorleyPointGrid {
public:
    // Own, then -x, +x, -y, +y (, -z, +z); a null slot reads the own table.
    using Tables = std::array<const cRandomIntVector*, 2 * D + 1>;
    using Position = std::conditional_t<D == 2, cVector2D<long long>, cVector3D<long long>>;

    std::uint32_t index = 0;
    // In the order of the tables, each moved by one chunk side towards its neighbour.
    std::array<std::array<std::int32_t, D>, 2 * D + 1> points{};

    void regenerate(std::uint32_t layer, const Tables& tables, std::uint32_t side);
    // Sum over the axes of the nearest squared difference along that axis.
    std::int64_t distance_squared(const Position& position) const;
};

// Settings of cell noise. The fills take the rank and the re-sort period from the grid's
// parameter; the single samples take the rank from here.
template <std::size_t D>
class cWorleyNoise {
public:
    std::uint32_t side = 0;
    std::uint32_t layers = 0;
    // Which nearest layer a sample reports, counted from 0; limited to layers - 1.
    std::uint32_t rank = 0;
    // Slots -x, +x, -y, +y (, -z, +z); null: the chunk wraps onto itself.
    const NoiseNeighbours<cRandomIntVector, 2 * D>* neighbours = nullptr;

    // Throw std::invalid_argument for a side or layer count of 0 or an empty table. Samples
    // share one list of layers per function and thread.
    std::uint16_t sample_id(std::uint64_t i, const cRandomIntVector& own) const;
    std::uint8_t sample_distance(std::uint64_t i, const cRandomIntVector& own) const;
    // Ids need a grid of D dimensions with 16-bit cells, distances one with 8-bit cells.
    void fill_ids(cNoiseGrid& grid, const cRandomIntVector& own) const;
    void fill_distances(cNoiseGrid& grid, const cRandomIntVector& own) const;
};

extern template class cWorleyPointGrid<2>;
extern template class cWorleyPointGrid<3>;
extern template class cWorleyNoise<2>;
extern template class cWorleyNoise<3>;

using cWorleyPointGrid2D = cWorleyPointGrid<2>;
using cWorleyPointGrid3D = cWorleyPointGrid<3>;
using cWorleyNoise2D = cWorleyNoise<2>;
using cWorleyNoise3D = cWorleyNoise<3>;

}  // namespace Ivra
