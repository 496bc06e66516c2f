// What the noise generators share: neighbour records, the output grid, the fade curve,
// the lattice gradients, the output curves and the checks on settings and tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "util/random_table.h"

namespace Ivra {

// The random tables of adjacent chunks; a null slot stands for the chunk's own table.
template <typename Table, std::size_t Count>
struct NoiseNeighbours {
    std::array<const Table*, Count> tables{};
};
// Slots +x, +y, +x+y.
using GradientNeighbours2D = NoiseNeighbours<cRandomShortVector, 3>;
// Slots +x, +y, +x+y, +z, +x+z, +y+z, +x+y+z.
using GradientNeighbours3D = NoiseNeighbours<cRandomShortVector, 7>;
// Slots -x, +x, -y, +y.
using CellNeighbours2D = NoiseNeighbours<cRandomIntVector, 4>;
// Slots -x, +x, -y, +y, -z, +z.
using CellNeighbours3D = NoiseNeighbours<cRandomIntVector, 6>;

// A square or cubic grid of 8- or 16-bit cells; (x, y, z) is at x + side * (y + side * z).
class cNoiseGrid {
public:
    // Cells start at 0; dimensions is 2 or 3, cell_bits 8 or 16.
    cNoiseGrid(std::uint32_t side, std::uint32_t dimensions, std::uint32_t cell_bits,
               std::uint32_t parameter = 0);

    // The cell-noise fills read the rank from the low 8 bits and the re-sort period above them.
    static std::uint32_t make_parameter(std::uint32_t rank, std::uint32_t period) {
        return (period << 8) | (rank & 0xFF);
    }
    std::uint32_t parameter() const { return parameter_; }
    void set_parameter(std::uint32_t parameter) { parameter_ = parameter; }
    std::uint32_t rank() const { return parameter_ & 0xFF; }
    std::uint32_t period() const { return parameter_ >> 8; }

    std::uint32_t side() const { return side_; }
    std::uint32_t dimensions() const { return dimensions_; }
    std::uint32_t cell_bits() const { return cell_bits_; }
    std::size_t cell_count() const { return count_; }
    std::size_t index(std::uint64_t x, std::uint64_t y, std::uint64_t z = 0) const {
        return x + side_ * (y + side_ * z);
    }

    std::uint16_t get(std::size_t cell) const;
    void set(std::size_t cell, std::uint16_t value);
    // 16-bit cells are stored least significant byte first.
    const std::vector<std::uint8_t>& bytes() const { return cells_; }

private:
    std::uint32_t side_;
    std::uint32_t dimensions_;
    std::uint32_t cell_bits_;
    std::uint32_t parameter_;
    std::size_t count_;
    std::vector<std::uint8_t> cells_;
};

// t^3 (t (6 t - 15) + 10).
float noise_fade(float t);
// Gradient of the lattice corner hashed to h, dotted with the offset (dx, dy[, dz]).
std::int64_t noise_gradient2(std::uint64_t h, std::int64_t dx, std::int64_t dy);
std::int64_t noise_gradient3(std::uint64_t h, std::int64_t dx, std::int64_t dy, std::int64_t dz);
// Maps a raw value of 0..65280 to a byte: mode 1 square root, 2 sine, any other linear.
std::uint8_t noise_output(std::uint32_t value, std::uint32_t mode);

namespace noise_detail {

// The largest side or resolution whose arithmetic stays inside 64-bit integers.
inline constexpr std::uint32_t max_side = 1u << 24;

// Replaces null slots by the own table (slot 0); throws std::invalid_argument when the own
// table is missing or any table is empty.
void resolve_tables(const cRandomShortVector** tables, std::size_t count);
void resolve_tables(const cRandomIntVector** tables, std::size_t count);
// Own table first, then the neighbour record's slots (or the own table without a record).
template <typename Table, std::size_t Count>
std::array<const Table*, Count + 1> table_list(const Table& own,
                                               const NoiseNeighbours<Table, Count>* neighbours) {
    std::array<const Table*, Count + 1> list{};
    list[0] = &own;
    for (std::size_t k = 0; k < Count; ++k)
        list[k + 1] = neighbours ? neighbours->tables[k] : nullptr;
    resolve_tables(list.data(), list.size());
    return list;
}

void check_gradient(std::uint32_t resolution, std::uint32_t lattice);
void check_cells(std::uint32_t side, std::uint32_t layers);
void check_grid(const cNoiseGrid& grid, std::uint32_t dimensions, std::uint32_t cell_bits);

}  // namespace noise_detail
}  // namespace Ivra
