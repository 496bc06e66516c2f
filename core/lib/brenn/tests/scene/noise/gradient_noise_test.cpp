// Gradient noise: the shared curves, the mid-grey origin, the linear index and fill order, how
// neighbour tables continue a chunk and how a chunk without them wraps onto itself, and the
// settings and tables refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "scene/noise/gradient_noise.h"

namespace Ivra::test {
namespace {

// The neighbours pointer is left as constructed, so a chunk made here wraps onto itself until a
// test attaches a record.
cGradientNoise2D settings2(std::uint32_t resolution, std::uint32_t lattice, std::uint32_t mode = 0) {
    cGradientNoise2D s;
    s.resolution = resolution;
    s.lattice = lattice;
    s.mode = mode;
    return s;
}

cGradientNoise3D settings3(std::uint32_t resolution, std::uint32_t lattice) {
    cGradientNoise3D s;
    s.resolution = resolution;
    s.lattice = lattice;
    return s;
}

// The grid takes its side from the settings and uses 8-bit cells, since fill() refuses 16-bit
// ones.
cNoiseGrid filled(const cGradientNoise2D& s, const cRandomShortVector& own) {
    cNoiseGrid grid(s.resolution, 2, 8);
    s.fill(grid, own);
    return grid;
}

// Returns int so that the difference of two samples can go below zero before std::abs is applied.
int at(const cNoiseGrid& grid, std::uint64_t x, std::uint64_t y) { return grid.get(grid.index(x, y)); }

// The largest difference between two samples next to each other inside the chunk.
int largest_inner_step(const cNoiseGrid& grid) {
    int step = 0;
    for (std::uint64_t y = 0; y < grid.side(); ++y)
        for (std::uint64_t x = 0; x + 1 < grid.side(); ++x) {
            // One pair of loops covers both directions: x walks along row y here, and the next
            // line swaps the arguments to walk down column y.
            step = std::max(step, std::abs(at(grid, x + 1, y) - at(grid, x, y)));
            step = std::max(step, std::abs(at(grid, y, x + 1) - at(grid, y, x)));
        }
    return step;
}

// The largest difference from a's last column to b's first.
int largest_seam_step(const cNoiseGrid& a, const cNoiseGrid& b) {
    // Only a's side bounds the loop, so both grids must have the same side. Passing one grid twice
    // measures how it meets itself.
    int step = 0;
    for (std::uint64_t y = 0; y < a.side(); ++y)
        step = std::max(step, std::abs(at(b, 0, y) - at(a, a.side() - 1, y)));
    return step;
}

TEST(NoiseCurves, FadeGradientsAndOutputModes) {
    EXPECT_EQ(noise_fade(0.0f), 0.0f);
    EXPECT_EQ(noise_fade(0.5f), 0.5f);
    EXPECT_EQ(noise_fade(1.0f), 1.0f);

    // The offsets 1, 10 and 100 make each sum show its terms: 101 is x + z, 110 is y + z and 20 is
    // y twice. Hash 20 acts as 4 in 2D, giving 2, and hash 32 acts as 0 in both, giving 11.
    struct Gradient { std::uint64_t h; std::int64_t two, three; };
    // Offsets (1, 10) in 2D and (1, 10, 100) in 3D; the hash keeps 4 and 5 bits.
    for (const Gradient& g : {Gradient{0, 11, 11}, Gradient{1, 9, 9}, Gradient{2, -9, -9}, Gradient{3, -11, -11},
                              Gradient{4, 2, 101}, Gradient{8, 20, 20}, Gradient{12, 11, 110},
                              Gradient{20, 2, 2}, Gradient{24, 20, 110}, Gradient{16, 11, 11}, Gradient{32, 11, 11}}) {
        EXPECT_EQ(noise_gradient2(g.h, 1, 10), g.two) << g.h;
        EXPECT_EQ(noise_gradient3(g.h, 1, 10, 100), g.three) << g.h;
    }

    // In mode 0, 32768 / 256 gives 128 and 65280 / 256 gives 255, and mode 7 gives the same 255.
    // In mode 1 a quarter of 35536, 8884, gives half of 256, 128, while 65280 comes to about 346,
    // whose low byte is 90.
    struct Output { std::uint32_t value, mode; int expected; };
    // 35536 reaches the top of the square-root curve at 256, whose low byte is 0.
    for (const Output& o : {Output{35536, 1, 0}, Output{8884, 1, 128}, Output{0, 1, 0}, Output{65280, 1, 90},
                            Output{0, 2, 128}, Output{53304, 2, 0}, Output{32768, 0, 128}, Output{65280, 0, 255},
                            Output{65280, 7, 255}}) {
        EXPECT_EQ(noise_output(o.value, o.mode), o.expected) << o.value << " mode " << o.mode;
    }
}

TEST(GradientNoise, OriginIsMidGreyWhateverTheTables) {
    // The origin is a lattice point, where the offsets are zero. Every gradient then contributes 0
    // whatever hash the table supplies, so the seed cannot move the result from 128.
    for (std::uint32_t seed : {1u, 2u, 3u, 77u}) {
        const cRandomShortVector table(256, seed);
        const cGradientNoise2D s = settings2(64, 4);
        const cGradientNoise2D::Tables tables{&table, nullptr, nullptr, nullptr};
        EXPECT_EQ(s.sample(tables, 0, 0), 128) << seed;
        EXPECT_EQ(s.sample_index(0, table), 128) << seed;
        EXPECT_EQ(settings3(64, 4).sample_index(0, table), 128) << seed;
    }
}

TEST(GradientNoise, FillAndLinearIndexAgreeWithTheSamples) {
    const cRandomShortVector table(512, 9);
    const cGradientNoise2D s2 = settings2(24, 3, 2);
    const cNoiseGrid grid2 = filled(s2, table);
    const cGradientNoise2D::Tables tables2{&table, nullptr, nullptr, nullptr};
    for (std::uint64_t i = 0; i < grid2.cell_count(); ++i) {
        ASSERT_EQ(grid2.get(i), s2.sample_index(i, table)) << i;
        // The index runs along x first: with 24 samples a side, index 50 is x = 2, y = 2.
        ASSERT_EQ(grid2.get(i), s2.sample(tables2, i % 24, i / 24)) << i;
    }

    const cGradientNoise3D s3 = settings3(12, 3);
    cNoiseGrid grid3(12, 3, 8);
    s3.fill(grid3, table);
    const cGradientNoise3D::Tables tables3{&table};
    for (std::uint64_t i = 0; i < grid3.cell_count(); ++i) {
        ASSERT_EQ(grid3.get(i), s3.sample_index(i, table)) << i;
        // A z layer holds 12 * 12 = 144 samples, so index 300 is x = 0, y = 25 % 12 = 1, z = 2.
        ASSERT_EQ(grid3.get(i), s3.sample(tables3, i % 12, (i / 12) % 12, i / 144)) << i;
    }
}

TEST(GradientNoise, AChunkWithoutNeighboursTilesWithItself) {
    const cRandomShortVector table(256, 5);
    const cNoiseGrid grid = filled(settings2(64, 4), table);
    const int inner = largest_inner_step(grid);
    // The grid is its own right-hand neighbour here, so column 63 is compared with column 0. The
    // border may be no rougher than the steps inside the chunk.
    EXPECT_LE(largest_seam_step(grid, grid), inner);
    // Across the bottom edge onto the top row.
    int rows = 0;
    for (std::uint64_t x = 0; x < 64; ++x)
        rows = std::max(rows, std::abs(at(grid, x, 0) - at(grid, x, 63)));
    EXPECT_LE(rows, inner);
}

TEST(GradientNoise, ANeighbourTableContinuesTheChunkAcrossItsBorder) {
    // Different seeds make the chunks unrelated, so a smooth border later can only come from the
    // neighbour record.
    const cRandomShortVector own(256, 5), right(256, 6), below(256, 8);
    const cGradientNoise2D alone = settings2(64, 4);
    const cNoiseGrid alone_grid = filled(alone, own);
    const cNoiseGrid right_grid = filled(alone, right);
    // Without the record the seam to an unrelated chunk jumps.
    ASSERT_GT(largest_seam_step(alone_grid, right_grid), largest_inner_step(alone_grid));

    // The chunk to the right wraps onto itself, so it is also the one diagonally below.
    GradientNeighbours2D record;
    // The record lists the tables to the right, below and diagonally below. The chunk's own table
    // is not in it and still goes to fill().
    record.tables = {&right, &below, &right};
    cGradientNoise2D joined = alone;
    // Only a pointer is stored, so the record, and the tables it points to, must outlive every
    // fill with these settings.
    joined.neighbours = &record;
    const cNoiseGrid joined_grid = filled(joined, own);
    EXPECT_LE(largest_seam_step(joined_grid, right_grid), largest_inner_step(alone_grid));
    // Only the last lattice cells reach across, the columns to +x and the rows to +y.
    for (std::uint64_t y = 0; y < 64; ++y)
        for (std::uint64_t x = 0; x < 64; ++x)
            if (x < 48 && y < 48) {
                // Four lattice cells over 64 samples are 16 samples wide, so the last cell starts
                // at 48. Samples below that on both axes use only the chunk's own table and must
                // stay identical.
                ASSERT_EQ(at(joined_grid, x, y), at(alone_grid, x, y)) << x << ", " << y;
            }
    // Column and row 56 lie halfway through the last lattice cell. Single samples may match by
    // chance after rounding to a byte, so one difference along each line is enough.
    int changed_columns = 0, changed_rows = 0;
    for (std::uint64_t k = 0; k < 64; ++k) {
        changed_columns += at(joined_grid, 56, k) != at(alone_grid, 56, k);
        changed_rows += at(joined_grid, k, 56) != at(alone_grid, k, 56);
    }
    EXPECT_GT(changed_columns, 0);
    EXPECT_GT(changed_rows, 0);
}

TEST(GradientNoise, ThreeDimensionalChunksWrapAlongEveryAxis) {
    const cRandomShortVector table(256, 12);
    const cGradientNoise3D s = settings3(32, 4);
    cNoiseGrid grid(32, 3, 8);
    s.fill(grid, table);
    auto v = [&](std::uint64_t x, std::uint64_t y, std::uint64_t z) { return int{grid.get(grid.index(x, y, z))}; };
    int inner = 0, seam = 0;
    // a and b fix two coordinates while c walks the third, so each pass measures steps along x, y
    // and z. The seam compares sample 31 with sample 0 on each axis.
    for (std::uint64_t a = 0; a < 32; ++a)
        for (std::uint64_t b = 0; b < 32; ++b) {
            for (std::uint64_t c = 0; c + 1 < 32; ++c)
                inner = std::max({inner, std::abs(v(c + 1, a, b) - v(c, a, b)), std::abs(v(a, c + 1, b) - v(a, c, b)),
                                  std::abs(v(a, b, c + 1) - v(a, b, c))});
            seam = std::max({seam, std::abs(v(0, a, b) - v(31, a, b)), std::abs(v(a, 0, b) - v(a, 31, b)),
                             std::abs(v(a, b, 0) - v(a, b, 31))});
        }
    // A constant grid would have no steps and pass the seam check with 0 <= 0, so some variation
    // is required first.
    EXPECT_GT(inner, 0);
    EXPECT_LE(seam, inner);
}

TEST(GradientNoise, RefusesSettingsAndTablesThatWouldDivideByZero) {
    const cRandomShortVector table(16, 1), empty;
    GradientNeighbours2D empty_right;
    // Only the right-hand table is empty; the own table passed to fill() is valid, so the refusal
    // must come from checking the neighbours.
    empty_right.tables = {&empty, nullptr, nullptr};
    cGradientNoise2D with_empty_neighbour = settings2(64, 4);
    with_empty_neighbour.neighbours = &empty_right;
    cNoiseGrid grid2(8, 2, 8), grid3(8, 3, 8), ids(8, 2, 16);
    // The lambdas capture the tables and grids by reference, so those locals must stay alive until
    // the loop below. A lattice larger than the resolution is refused because a cell would be 4 /
    // 5 = 0 samples wide in whole numbers.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"lattice 0", [&] { settings2(64, 0).sample_index(0, table); }},
        {"lattice over resolution", [&] { settings2(4, 5).fill(grid2, table); }},
        {"resolution 0", [&] { settings2(0, 0).sample_index(0, table); }},
        {"3D lattice 0", [&] { settings3(8, 0).fill(grid3, table); }},
        {"3D lattice over resolution", [&] { settings3(8, 9).sample_index(1, table); }},
        {"empty own table", [&] { settings2(64, 4).sample_index(3, empty); }},
        {"empty own table in a list", [&] { settings2(64, 4).sample({&empty, nullptr, nullptr, nullptr}, 1, 1); }},
        {"no own table", [&] { settings2(64, 4).sample({nullptr, &table, &table, &table}, 1, 1); }},
        {"empty neighbour table", [&] { with_empty_neighbour.fill(grid2, table); }},
        {"3D empty table", [&] { settings3(8, 2).sample_index(0, empty); }},
        {"resolution past 2^24", [&] { settings2(1u << 25, 4).sample_index(0, table); }},
        {"3D fill into a 2D grid", [&] { settings3(8, 2).fill(grid2, table); }},
        {"fill into 16-bit cells", [&] { settings2(8, 2).fill(ids, table); }},
    };
    // EXPECT_THROW lets the remaining cases run after a failure, and an exception of another type
    // counts as a failure too.
    for (const auto& [name, run] : cases)
        EXPECT_THROW(run(), std::invalid_argument) << name;
}

}  // namespace
}  // namespace Ivra::test
