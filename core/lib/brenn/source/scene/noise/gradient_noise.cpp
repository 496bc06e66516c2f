// Integer gradient noise: the fade curve is the only floating-point step, and every corner
// hash comes from the table of the chunk that owns the corner.
#include "scene/noise/gradient_noise.h"

#include "util/numeric.h"

namespace Ivra {
namespace {

// Cell, offset in the cell and fade weight (0..R) along one axis.
struct Axis {
    std::uint64_t cell;
    std::int64_t offset;
    std::int64_t weight;
    // Corner indices along the axis, reduced to 0..lattice-1; lattice1 is 0 when the far corner is
    // the neighbour's first one.
    std::uint64_t lattice0;
    std::uint64_t lattice1;
    // Whether the cell's far corner lies on the next chunk.
    bool edge;
};

// Splits one coordinate. With resolution 256 and lattice 4 the size is 64, and position 200 gives
// cell 3, offset 8, t 0.125, weight 4 (0.01605 * 256, truncated), lattice0 3, lattice1 0 and edge
// true.
Axis axis(std::uint64_t position, std::uint64_t size, std::uint32_t resolution, std::uint32_t lattice) {
    Axis a{};
    a.cell = position / size;
    a.offset = static_cast<std::int64_t>(position - a.cell * size);
    const float t = static_cast<float>(a.offset) / static_cast<float>(size);
    a.weight = static_cast<std::int64_t>(noise_fade(t) * static_cast<float>(resolution));
    // The remainder matters for positions past the last whole cell: with resolution 10 and lattice
    // 4 the size is 2, and position 8 falls in cell 4, which reads corner 0 again.
    a.lattice0 = a.cell % lattice;
    a.lattice1 = (a.cell + 1) % lattice;
    a.edge = a.cell + 1 == lattice;
    return a;
}

// Blend along x, lifted by 128 * S into 0..255 * S.
std::int64_t blend_x(std::int64_t g0, std::int64_t g1, std::int64_t weight, std::int64_t resolution,
                     std::int64_t size) {
    // Multiplying before dividing keeps the fraction bits. A corner value is at most 2 * size in
    // magnitude, so at the 2^24 limit the product stays within 2^56. With size 64, resolution 256,
    // weight 4, g0 8 and g1 -40 it is 1856 * 128 / 256 + 8192 = 9120.
    const std::int64_t p = (((resolution - weight) * g0 + weight * g1) * 128) / resolution + 128 * size;
    return clamp(p, 0, 255 * size);
}

// A weighted mean, so two inputs within 0..255 * size give a result in the same range and need no
// second clamp.
std::int64_t blend(std::int64_t a, std::int64_t b, std::int64_t weight, std::int64_t resolution) {
    return ((resolution - weight) * a + weight * b) / resolution;
}

std::uint8_t sample2(const cGradientNoise2D& s, const cGradientNoise2D::Tables& t, std::uint64_t x,
                     std::uint64_t y) {
    // At least 1, because checked() has already refused a lattice count of 0 or above the
    // resolution.
    const std::uint64_t size = s.resolution / s.lattice;
    const std::int64_t r = s.resolution, sz = static_cast<std::int64_t>(size);
    const Axis ax = axis(x, size, s.resolution, s.lattice), ay = axis(y, size, s.resolution, s.lattice);
    // Bit 0 selects the +x neighbour and bit 1 the +y one, matching the slot order of Tables;
    // their sum 3 is the diagonal chunk.
    const unsigned ex = ax.edge ? 1 : 0, ey = ay.edge ? 2 : 0;
    // At a border the far corner is hashed from the neighbour's table at index 0, just as the
    // neighbour hashes its own first corner, so the values meet without a seam.
    auto hash = [&](unsigned table, std::uint64_t xi, std::uint64_t yi) { return (*t[table])[yi] + xi; };
    const std::int64_t lx = ax.offset, ly = ay.offset;
    const std::int64_t g00 = noise_gradient2(hash(0, ax.lattice0, ay.lattice0), lx, ly);
    // Offsets are measured from the corner itself, so those from a far corner are negative.
    const std::int64_t g10 = noise_gradient2(hash(ex, ax.lattice1, ay.lattice0), lx - sz, ly);
    const std::int64_t g01 = noise_gradient2(hash(ey, ax.lattice0, ay.lattice1), lx, ly - sz);
    const std::int64_t g11 = noise_gradient2(hash(ex + ey, ax.lattice1, ay.lattice1), lx - sz, ly - sz);
    const std::int64_t p0 = blend_x(g00, g10, ax.weight, r, sz);
    const std::int64_t p1 = blend_x(g01, g11, ax.weight, r, sz);
    // Removes the size factor and scales to 0..65280: a blended 9120 with size 64 becomes 36480,
    // which the linear mode turns into 142.
    const std::int64_t v = (blend(p0, p1, ay.weight, r) * 256) / sz;
    return noise_output(static_cast<std::uint32_t>(v), s.mode);
}

std::uint8_t sample3(const cGradientNoise3D& s, const cGradientNoise3D::Tables& t, std::uint64_t x,
                     std::uint64_t y, std::uint64_t z) {
    const std::uint64_t size = s.resolution / s.lattice;
    const std::int64_t r = s.resolution, sz = static_cast<std::int64_t>(size);
    const Axis ax = axis(x, size, s.resolution, s.lattice), ay = axis(y, size, s.resolution, s.lattice),
               az = axis(z, size, s.resolution, s.lattice);
    // Corner (i, j, k) finds its table by adding the three entries: a far x and far z corner, both
    // on the border, reads slot 1 + 4 = 5, the +x+z chunk.
    const std::array<unsigned, 2> ex{0, ax.edge ? 1u : 0u}, ey{0, ay.edge ? 2u : 0u}, ez{0, az.edge ? 4u : 0u};
    const std::array<std::uint64_t, 2> lx{ax.lattice0, ax.lattice1}, ly{ay.lattice0, ay.lattice1},
        lz{az.lattice0, az.lattice1};
    auto gradient = [&](unsigned i, unsigned j, unsigned k) {
        const cRandomShortVector& table = *t[ex[i] + ey[j] + ez[k]];
        // Chained lookup: z picks an entry, y shifts it to pick the next, and x is added last.
        // Both lookups use the table of the chunk that owns the corner.
        const std::uint64_t h = table[table[lz[k]] + ly[j]] + lx[i];
        return noise_gradient3(h, ax.offset - sz * i, ay.offset - sz * j, az.offset - sz * k);
    };
    std::array<std::int64_t, 2> m{};
    // Each pass reduces one z face to a single value, blending along x and then y; the two faces
    // are blended along z below.
    for (unsigned k = 0; k < 2; ++k) {
        const std::int64_t p0 = blend_x(gradient(0, 0, k), gradient(1, 0, k), ax.weight, r, sz);
        const std::int64_t p1 = blend_x(gradient(0, 1, k), gradient(1, 1, k), ax.weight, r, sz);
        m[k] = blend(p0, p1, ay.weight, r);
    }
    const std::int64_t v = (blend(m[0], m[1], az.weight, r) * 256) / sz;
    return noise_output(static_cast<std::uint32_t>(v), s.mode);
}

// The settings checked and the given list with its null slots filled.
template <typename Noise>
typename Noise::Tables checked(const Noise& s, typename Noise::Tables tables) {
    noise_detail::check_gradient(s.resolution, s.lattice);
    noise_detail::resolve_tables(tables.data(), tables.size());
    return tables;
}

// The settings checked and the list of the own table and the neighbour record.
template <typename Noise>
typename Noise::Tables checked(const Noise& s, const cRandomShortVector& own) {
    noise_detail::check_gradient(s.resolution, s.lattice);
    return noise_detail::table_list(own, s.neighbours);
}

}  // namespace

std::uint8_t cGradientNoise2D::sample(const Tables& tables, std::uint64_t x, std::uint64_t y) const {
    return sample2(*this, checked(*this, tables), x, y);
}

std::uint8_t cGradientNoise2D::sample_index(std::uint64_t i, const cRandomShortVector& own) const {
    // Comes before the division below, so a resolution of 0 throws instead of dividing by zero.
    const Tables list = checked(*this, own);
    return sample2(*this, list, i % resolution, i / resolution);
}

// Settings, tables and grid shape are checked once before the loops, so a mismatch throws before
// any cell is written. The grid's side may differ from the resolution; a smaller grid gets the
// part of the chunk nearest its origin.
void cGradientNoise2D::fill(cNoiseGrid& grid, const cRandomShortVector& own) const {
    const Tables list = checked(*this, own);
    noise_detail::check_grid(grid, 2, 8);
    for (std::uint64_t y = 0; y < grid.side(); ++y)
        for (std::uint64_t x = 0; x < grid.side(); ++x)
            grid.set(grid.index(x, y), sample2(*this, list, x, y));
}

std::uint8_t cGradientNoise3D::sample(const Tables& tables, std::uint64_t x, std::uint64_t y,
                                      std::uint64_t z) const {
    return sample3(*this, checked(*this, tables), x, y, z);
}

std::uint8_t cGradientNoise3D::sample_index(std::uint64_t i, const cRandomShortVector& own) const {
    const Tables list = checked(*this, own);
    // Widened to 64 bits because r * r would overflow 32 bits from 65536 up. With r 256, index
    // 131845 is x 5, y 3, z 2.
    const std::uint64_t r = resolution;
    return sample3(*this, list, i % r, (i / r) % r, i / (r * r));
}

// Loops with x innermost, which is the order the cells lie in memory.
void cGradientNoise3D::fill(cNoiseGrid& grid, const cRandomShortVector& own) const {
    const Tables list = checked(*this, own);
    noise_detail::check_grid(grid, 3, 8);
    for (std::uint64_t z = 0; z < grid.side(); ++z)
        for (std::uint64_t y = 0; y < grid.side(); ++y)
            for (std::uint64_t x = 0; x < grid.side(); ++x)
                grid.set(grid.index(x, y, z), sample3(*this, list, x, y, z));
}

}  // namespace Ivra
