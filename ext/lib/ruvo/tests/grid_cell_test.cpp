// Grid vocabulary: chunk keys, cells of world positions, the direction tables, neighbour slots
// and the cell walk of a ray.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "grid_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

// Pins down the arithmetic the infinite grid rests on, from packed chunk keys to the points where
// a ray changes cell. The tests are independent and mostly compare exact values, with edge inputs
// such as NaN, huge coordinates and out-of-range indices beside the plain ones. Only the position
// test builds a grid; the others call static or free functions, or link bare chunks.
TEST(GridCell, KeysPackXLowAndZHighAndComeBack) {
    const std::uint64_t key = crInfiniteGridModel::get_chunk_key({-1, 2});
    // In 32 bits -1 is all ones: it fills the low half and must not spill into the high half,
    // which holds 2.
    EXPECT_EQ(key & 0xffffffffu, 0xffffffffu);
    EXPECT_EQ(key >> 32, 2u);
    EXPECT_EQ(crInfiniteGridModel::get_cell_of_key(-1, 2), cVector2D<long long>(-1, 2));
    EXPECT_EQ(crInfiniteGridModel::get_cell_of_key(key), cVector2D<long long>(-1, 2));
    // Only the low 32 bits of x survive, so cells 2^32 apart share a key.
    EXPECT_EQ(crInfiniteGridModel::get_chunk_key({5, -7}), crInfiniteGridModel::get_chunk_key({5 + (1LL << 32), -7}));
}

TEST(GridCell, WorldPositionsFallInHalfOpenCells) {
    auto grid = make_grid(std::make_shared<cGridAlgorithm>());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Cell 0 runs from just above -5 up to 5 inclusive, so -5 itself already belongs to cell -1.
    const struct {
        double x;
        long long cell;
    } cases[] = {{5, 0},     {5.000001, 1}, {-5, -1}, {-4.999, 0}, {0, 0}, {nan, 0},
                 {1e300, std::numeric_limits<long long>::max()}, {-1e300, std::numeric_limits<long long>::min()}};
    for (const auto& c : cases)
        EXPECT_EQ(grid->get_cell_at({c.x, c.x, c.x}), cVector3D<long long>(c.cell, c.cell, c.cell)) << c.x;
    EXPECT_EQ(saturate_to_int(1e20), std::numeric_limits<int>::max());
    // NaN fails every ordered comparison, so it has no nearest limit to clamp to; the result is
    // fixed at 0.
    EXPECT_EQ(saturate_to_int(nan), 0);
}

TEST(GridCell, DirectionTablesAndTheirLimits) {
    for (int d = 0; d < NUM_CARDINAL_DIRECTIONS; ++d)
        EXPECT_EQ(get_cardinal_direction(d) + get_cardinal_direction(OPPOSITE_CARDINAL_DIRECTION[d]),
                  cVector3D<long long>(0, 0, 0));
    EXPECT_EQ(get_cardinal_direction(2), cVector3D<long long>(0, 1, 0));
    // The voxel world's wall code takes index 5 as its (+x, +z) corner, so the table's order
    // matters.
    EXPECT_EQ(get_opposing_direction(5), cVector3D<double>(1, -1, 1));
    const struct {
        int index;
        bool cardinal;
        const char* text;
    } bad[] = {{6, true, "Vector3D Cardinal_Direction not supported: 6"},
               {-1, true, "Vector3D Cardinal_Direction not supported: -1"},
               {8, false, "Vector3D Opposing_Direction not supported: 8"},
               {-2, false, "Vector3D Opposing_Direction not supported: -2"}};
    for (const auto& c : bad) {
        try {
            // The casts to void give both branches one type, as the two tables return vectors of
            // different element types.
            c.cardinal ? (void)get_cardinal_direction(c.index) : (void)get_opposing_direction(c.index);
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), c.text);
        }
    }
}

TEST(GridCell, NeighboursAreWeakAndCopied) {
    cGridChunk element;
    auto neighbour = std::make_shared<cGridChunk>();
    element.set_neighbour(CD_POS_X, neighbour);
    EXPECT_EQ(element.get_neighbour(CD_POS_X), neighbour);
    const crGridElement copy = element;
    EXPECT_EQ(copy.get_neighbour(CD_POS_X), neighbour);
    // Drops the only strong reference; the slot then reads as null, just like one never set.
    neighbour.reset();
    EXPECT_EQ(element.get_neighbour(CD_POS_X), nullptr);
    EXPECT_EQ(element.get_neighbour(CD_NEG_Z), nullptr);
}

TEST(GridCell, WalkCrossesEveryBoundaryAndStepsPastCorners) {
    const auto xs = [](const std::vector<cVector3D<double>>& points) {
        std::vector<double> out;
        for (const auto& p : points)
            out.push_back(p.x);
        return out;
    };
    // +X from the middle of cell 0, 2.5 cells long.
    EXPECT_EQ(xs(walk_ray_cells(cRay({0.5, 0.5, 0.5}, {1, 0, 0}, 2.5))), (std::vector<double>{0.5, 1, 2, 3}));
    // A diagonal through the corner at (1, 1) in x and z: equal steps advance by 0.1 instead.
    const double k = std::sqrt(0.5);
    const auto corner = walk_ray_cells(cRay({0.5, 0.5, 0.5}, {k, 0, k}, 1.0));
    ASSERT_GE(corner.size(), 3u);
    // Both boundaries lie 0.5 / k, about 0.707, along the ray, so the tie gives a step of 0.1 and
    // x near 0.571. The float constant is widened because 0.1f differs from the double 0.1.
    EXPECT_DOUBLE_EQ(corner[1].x, 0.5 + k * double(0.1f));
    EXPECT_DOUBLE_EQ(corner.back().x, 0.5 + k);
    EXPECT_EQ(walk_ray_cells(cRay({0.5, 0.5, 0.5}, {1, 0, 0}, 0)).size(), 1u);
    // Backwards rays stop on each boundary too.
    EXPECT_EQ(xs(walk_ray_cells(cRay({0.5, 0.5, 0.5}, {-1, 0, 0}, 1.75))), (std::vector<double>{0.5, 0, -1, -1.25}));
}

}  // namespace
}  // namespace Ivra::Ruvo::test
