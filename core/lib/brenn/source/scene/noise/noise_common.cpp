// The noise output grid, the shared curves and gradients, and the checks that keep the
// generators from dividing by zero or overflowing.
#include "scene/noise/noise_common.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "util/strings.h"

namespace Ivra {

cNoiseGrid::cNoiseGrid(std::uint32_t side, std::uint32_t dimensions, std::uint32_t cell_bits,
                       std::uint32_t parameter)
    : side_(side), dimensions_(dimensions), cell_bits_(cell_bits), parameter_(parameter), count_(1) {
    if (dimensions != 2 && dimensions != 3)
        throw std::invalid_argument(build_string("Noise grid must have 2 or 3 dimensions, got ", dimensions));
    if (cell_bits != 8 && cell_bits != 16)
        throw std::invalid_argument(build_string("Noise grid cells must have 8 or 16 bits, got ", cell_bits));
    const std::size_t bytes_per_cell = cell_bits / 8;
    for (std::uint32_t d = 0; d < dimensions; ++d) {
        // Tests the byte total before multiplying, so count_ cannot wrap. A side of 0 skips the
        // division and gives an empty grid. Side 256 in 3D with 16-bit cells gives 16777216 cells
        // and 33554432 bytes.
        if (side != 0 && count_ > std::numeric_limits<std::size_t>::max() / bytes_per_cell / side)
            throw std::invalid_argument(build_string("Noise grid side too large: ", side));
        count_ *= side;
    }
    cells_.assign(count_ * bytes_per_cell, 0);
}

// Bounds are checked by at(), so a cell outside the grid throws std::out_of_range.
std::uint16_t cNoiseGrid::get(std::size_t cell) const {
    if (cell_bits_ == 8)
        return cells_.at(cell);
    return static_cast<std::uint16_t>(cells_.at(2 * cell) | (cells_.at(2 * cell + 1) << 8));
}

void cNoiseGrid::set(std::size_t cell, std::uint16_t value) {
    if (cell_bits_ == 8) {
        // Keeps just the low byte: 300 is stored as 44.
        cells_.at(cell) = static_cast<std::uint8_t>(value);
        return;
    }
    // Low byte first, the order get() reassembles: 0x1234 is stored as 0x34, 0x12.
    cells_.at(2 * cell) = static_cast<std::uint8_t>(value & 0xFF);
    cells_.at(2 * cell + 1) = static_cast<std::uint8_t>(value >> 8);
}

// Runs from 0 at t = 0 through 0.5 at t = 0.5 to 1 at t = 1, with zero slope at both ends, so
// adjoining lattice cells meet without a crease.
float noise_fade(float t) { return t * t * t * ((t * 6 - 15) * t + 10); }

// The low four bits choose the gradient: 8 and 4 pick the two components, 1 and 2 negate them.
// Hash 17 keeps 1, so offset (10, 3) gives -10 + 3 = -7. Both picks may be the same axis, as with
// 4, which gives 2 * dx.
std::int64_t noise_gradient2(std::uint64_t h, std::int64_t dx, std::int64_t dy) {
    const std::uint64_t hh = h & 15;
    const std::int64_t u = (hh & 8) ? dy : dx;
    const std::int64_t v = (hh & 4) ? dx : dy;
    return ((hh & 1) ? -u : u) + ((hh & 2) ? -v : v);
}

// Bit 16 matters only together with bit 8 or bit 4, where it swaps which remaining axis is picked:
// 12 gives dy + dz, 28 gives dz + dx.
std::int64_t noise_gradient3(std::uint64_t h, std::int64_t dx, std::int64_t dy, std::int64_t dz) {
    const std::uint64_t hh = h & 31;
    const std::int64_t u = !(hh & 8) ? dx : ((hh & 16) ? dz : dy);
    const std::int64_t v = !(hh & 4) ? dy : ((hh & 16) ? dx : dz);
    return ((hh & 1) ? -u : u) + ((hh & 2) ? -v : v);
}

// The divisor 35536 (not 65536) lets the curves wrap past 255 before the low byte is kept.
std::uint8_t noise_output(std::uint32_t value, std::uint32_t mode) {
    const float v = static_cast<float>(value);
    // The step through int32 makes the wrap well defined, as converting an out-of-range float
    // straight to a byte is undefined. Raw 65280 gives 346, kept as 90.
    if (mode == 1)
        return static_cast<std::uint8_t>(static_cast<std::int32_t>(std::sqrt(v / 35536.0f) * 256.0f));
    // The sine is lifted to 0..256, so its very peak wraps to 0.
    if (mode == 2)
        return static_cast<std::uint8_t>(
            static_cast<std::int32_t>((std::sin(v * 3.1415927f / 35536.0f) + 1.0f) * 128.0f));
    return static_cast<std::uint8_t>(value >> 8);
}

namespace noise_detail {
namespace {

template <typename Table>
void resolve(const Table** tables, std::size_t count) {
    // Count is tested first, so slot 0 is not read from an empty list.
    if (count == 0 || tables[0] == nullptr)
        throw std::invalid_argument("Noise needs the chunk's own random table");
    for (std::size_t k = 0; k < count; ++k) {
        if (tables[k] == nullptr)
            tables[k] = tables[0];
        // Tested after the substitution, so each slot left in the list is non-null and non-empty.
        // An empty own table is reported as table 0.
        if (tables[k]->empty())
            throw std::invalid_argument(build_string("Noise random table is empty: table ", k));
    }
}

}  // namespace

// The template is local to this file, so these two overloads are what other files link to.
void resolve_tables(const cRandomShortVector** tables, std::size_t count) { resolve(tables, count); }
void resolve_tables(const cRandomIntVector** tables, std::size_t count) { resolve(tables, count); }

void check_gradient(std::uint32_t resolution, std::uint32_t lattice) {
    if (resolution > max_side)
        throw std::invalid_argument(build_string("Noise resolution over ", max_side, ": ", resolution));
    // A resolution of 0 needs no test of its own: any lattice count is then either 0 or above it.
    // Passing guarantees a cell size of at least 1.
    if (lattice == 0 || lattice > resolution)
        throw std::invalid_argument(build_string("Noise lattice count must be from 1 to the resolution ",
                                                 resolution, ", got ", lattice));
}

void check_cells(std::uint32_t side, std::uint32_t layers) {
    // Zero is refused explicitly here, as there is no lattice count to rule it out.
    if (side == 0 || side > max_side)
        throw std::invalid_argument(build_string("Cell noise side must be from 1 to ", max_side, ", got ", side));
    if (layers == 0)
        throw std::invalid_argument("Cell noise needs at least one layer");
}

// Compares dimensions and cell width but not the side, which the fills take from the grid itself.
void check_grid(const cNoiseGrid& grid, std::uint32_t dimensions, std::uint32_t cell_bits) {
    if (grid.dimensions() != dimensions || grid.cell_bits() != cell_bits)
        throw std::invalid_argument(build_string("Noise fill needs a ", dimensions, "D grid of ", cell_bits,
                                                 "-bit cells, got ", grid.dimensions(), "D of ",
                                                 grid.cell_bits(), "-bit"));
}

}  // namespace noise_detail
}  // namespace Ivra
