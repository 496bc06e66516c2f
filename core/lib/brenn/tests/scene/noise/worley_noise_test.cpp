// Cell noise: feature points taken from the neighbours' tables, per-axis nearest distances, the
// rank limited to the layers there are, the serpentine re-sort by period in 2D and 3D, the
// stretched distances, and the settings refused.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "scene/noise/worley_noise.h"

namespace Ivra::test {
namespace {

using Point2 = std::array<std::int32_t, 2>;

// A point (x, y) in a chunk of side 100, as a table value.
std::uint32_t at100(std::uint32_t x, std::uint32_t y) { return x + 100 * y; }

template <std::size_t D>
cWorleyNoise<D> cells(std::uint32_t side, std::uint32_t layers, std::uint32_t rank = 0) {
    cWorleyNoise<D> s;
    s.side = side;
    s.layers = layers;
    s.rank = rank;
    return s;
}

TEST(WorleyPointGrid, PointsComeFromEachSidesTableAndDistancesTakeTheNearestPerAxis) {
    const cRandomIntVector own({at100(10, 10)}), minus_x({at100(80, 30)}), plus_x({at100(5, 70)}),
        minus_y({at100(40, 90)}), plus_y({at100(60, 2)});
    cWorleyPointGrid2D layer;
    // Layer 3 reads index 3 of one-value tables, which wraps to their only value.
    layer.regenerate(3, {&own, &minus_x, &plus_x, &minus_y, &plus_y}, 100);
    EXPECT_EQ(layer.index, 3u);
    EXPECT_EQ(layer.points, (std::array<Point2, 5>{Point2{10, 10}, Point2{-20, 30}, Point2{105, 70},
                                                   Point2{40, -10}, Point2{60, 102}}));
    struct Case { long long x, y; std::int64_t d2; };
    // (0, 0): own x, and y from own or -y; (99, 99): x from +x, y from +y.
    for (const Case& c : {Case{0, 0, 200}, Case{99, 99, 45}, Case{50, 50, 3200}, Case{-15, 95, 25 + 49}})
        EXPECT_EQ(layer.distance_squared({c.x, c.y}), c.d2) << c.x << ", " << c.y;

    // Without neighbour tables the own point is copied one side away in each direction.
    layer.regenerate(0, {&own, nullptr, nullptr, nullptr, nullptr}, 100);
    EXPECT_EQ(layer.points[2], (Point2{110, 10}));
    EXPECT_EQ(layer.points[3], (Point2{10, -90}));

    // 3D: z is the value over the side squared; -z and +z move it.
    const cRandomIntVector own3({3 + 8 * 5 + 64 * 6});
    cWorleyPointGrid3D layer3;
    layer3.regenerate(1, {&own3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, 8);
    using Point3 = std::array<std::int32_t, 3>;
    EXPECT_EQ(layer3.points[0], (Point3{3, 5, 6}));
    EXPECT_EQ(layer3.points[5], (Point3{3, 5, -2}));
    EXPECT_EQ(layer3.points[6], (Point3{3, 5, 14}));
    EXPECT_EQ(layer3.distance_squared({3, 5, 0}), 4);  // from the copy at z = -2
}

TEST(WorleyNoise, ASampleReportsTheRankedLayerWithTheRankLimitedToTheLayers) {
    // Layers at (10, 10), (50, 50) and (90, 20); the third is nearest to (12, 12) through its
    // copy at x = -10, which puts the second farthest.
    const cRandomIntVector table({at100(10, 10), at100(50, 50), at100(90, 20)});
    const std::uint64_t i = 12 + 100 * 12;
    struct Case { std::uint32_t layers, rank; std::uint16_t id; std::uint8_t distance; };
    // Distances: sqrt(8), sqrt(548), sqrt(2888), each * 255 / 100.
    for (const Case& c : {Case{3, 0, 0, 7}, Case{3, 1, 2, 59}, Case{3, 2, 1, 137}, Case{3, 5, 1, 137},
                          Case{2, 5, 1, 137}, Case{1, 5, 0, 7}, Case{3, 5, 1, 137}}) {
        EXPECT_EQ(cells<2>(100, c.layers, c.rank).sample_id(i, table), c.id) << c.layers << " rank " << c.rank;
        EXPECT_EQ(cells<2>(100, c.layers, c.rank).sample_distance(i, table), c.distance)
            << c.layers << " rank " << c.rank;
    }
    // 3D: layers at z 1, 3 and 4 of a column; rank 5 gives the farthest from z = 0.
    const cRandomIntVector column({64 * 1, 64 * 3, 64 * 4});
    EXPECT_EQ(cells<3>(8, 3, 5).sample_id(0, column), 2);
    EXPECT_EQ(cells<3>(8, 3, 0).sample_id(0, column), 0);
}

// Layer q sits at (q, 1) of a 10 x 10 chunk, so every cell of a column has its own nearest layer.
cNoiseGrid row_fixture_fill(std::uint32_t period) {
    std::vector<std::uint32_t> values;
    for (std::uint32_t q = 0; q < 10; ++q)
        values.push_back(q + 10);
    cNoiseGrid grid(10, 2, 16, cNoiseGrid::make_parameter(0, period));
    // The fill takes its rank from the grid, not from the settings.
    cells<2>(10, 10, 4).fill_ids(grid, cRandomIntVector(values));
    return grid;
}

std::vector<int> row(const cNoiseGrid& grid, std::uint64_t y) {
    std::vector<int> ids;
    for (std::uint64_t x = 0; x < grid.side(); ++x)
        ids.push_back(grid.get(grid.index(x, y)));
    return ids;
}

TEST(WorleyNoise, FillsReSortOnlyWhereThePeriodSays) {
    const cNoiseGrid every = row_fixture_fill(0);
    EXPECT_EQ(row(every, 0), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(row(every, 1), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Row 0 runs left to right and sorts at x = 0 and 7; row 1 runs back from x = 9 and sorts
    // at 9 (5 + 9 = 14), 2 (5 + 2 = 7) and 0, each cell keeping the last sorted order.
    const cNoiseGrid seventh = row_fixture_fill(7);
    EXPECT_EQ(row(seventh, 0), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 7, 7, 7}));
    EXPECT_EQ(row(seventh, 1), (std::vector<int>{0, 2, 2, 9, 9, 9, 9, 9, 9, 9}));
}

// Fills with period 0 and with the given period against single samples, compared by the distance
// of the reported layer (ties make ids ambiguous, distances not): equal at every cell with
// period 0 and at every cell the period re-sorts; some other cell must differ.
template <std::size_t D>
void expect_fills_match_samples(const cWorleyNoise<D>& noise, const cRandomIntVector& table, std::uint32_t period,
                                const std::function<bool(const typename cWorleyPointGrid<D>::Position&)>& resorts) {
    cNoiseGrid every(noise.side, D, 16, cNoiseGrid::make_parameter(noise.rank, 0));
    cNoiseGrid periodic(noise.side, D, 16, cNoiseGrid::make_parameter(noise.rank, period));
    noise.fill_ids(every, table);
    noise.fill_ids(periodic, table);
    const typename cWorleyPointGrid<D>::Tables tables{&table};
    auto distance = [&](std::uint16_t id, const auto& position) {
        cWorleyPointGrid<D> layer;
        layer.regenerate(id, tables, noise.side);
        return layer.distance_squared(position);
    };
    const long long a = noise.side;
    int differing = 0;
    for (std::uint64_t i = 0; i < every.cell_count(); ++i) {
        typename cWorleyPointGrid<D>::Position p;
        p[0] = static_cast<long long>(i) % a;
        p[1] = (static_cast<long long>(i) / a) % a;
        if constexpr (D == 3)
            p[2] = static_cast<long long>(i) / (a * a);
        const std::int64_t expected = distance(noise.sample_id(i, table), p);
        ASSERT_EQ(distance(every.get(i), p), expected) << i;
        const std::int64_t reused = distance(periodic.get(i), p);
        if (resorts(p)) {
            ASSERT_EQ(reused, expected) << i;
        }
        differing += reused != expected;
    }
    EXPECT_GT(differing, 0);
}

TEST(WorleyNoise, FillsMatchTheSamplesAtEverySortedCell) {
    const cRandomIntVector table(40, 3);
    expect_fills_match_samples<2>(cells<2>(12, 7, 2), table, 5, [](const cVector2D<long long>& p) {
        return p.x == 0 || (5 * p.y + p.x) % 5 == 0;
    });
    expect_fills_match_samples<3>(cells<3>(6, 5, 1), table, 7, [](const cVector3D<long long>& p) {
        return p.x == 0 || (5 * p.y + p.x + 3 * p.z) % 7 == 0;
    });
}

TEST(WorleyNoise, DistanceFillsStretchFromNearestToFarthest) {
    std::vector<std::uint32_t> values;
    for (std::uint32_t q = 0; q < 10; ++q)
        values.push_back(q + 10);
    const cRandomIntVector table(values);
    // Every cell of row y lies |y - 1| from its layer, or less through the copies at y = -9 and 11;
    // row 6 is farthest at 5.
    cNoiseGrid grid(10, 2, 8);
    cells<2>(10, 10).fill_distances(grid, table);
    const std::vector<int> by_row{51, 0, 51, 102, 153, 204, 255, 204, 153, 102};
    for (std::uint64_t y = 0; y < 10; ++y)
        EXPECT_EQ(row(grid, y), std::vector<int>(10, by_row[y])) << y;

    // One cell: nothing to stretch, the cell keeps its value.
    cNoiseGrid single(1, 2, 8);
    single.set(0, 77);
    cells<2>(10, 10).fill_distances(single, table);
    EXPECT_EQ(single.get(0), 77);

    cNoiseGrid cube(4, 3, 8);
    cells<3>(4, 3).fill_distances(cube, cRandomIntVector(20, 8));
    EXPECT_EQ(*std::min_element(cube.bytes().begin(), cube.bytes().end()), 0);
    EXPECT_EQ(*std::max_element(cube.bytes().begin(), cube.bytes().end()), 255);
}

TEST(WorleyNoise, RefusesSettingsAndTablesThatWouldDivideByZero) {
    const cRandomIntVector table(8, 1), empty;
    CellNeighbours2D empty_below;
    empty_below.tables = {nullptr, nullptr, nullptr, &empty};
    cWorleyNoise2D with_empty_neighbour = cells<2>(8, 2);
    with_empty_neighbour.neighbours = &empty_below;
    cNoiseGrid ids2(8, 2, 16), bytes2(8, 2, 8), ids3(4, 3, 16);
    cWorleyPointGrid2D layer;
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"side 0 sample", [&] { cells<2>(0, 2).sample_id(5, table); }},
        {"side 0 distance", [&] { cells<2>(0, 2).sample_distance(5, table); }},
        {"side 0 fill", [&] { cells<2>(0, 2).fill_ids(ids2, table); }},
        {"3D side 0", [&] { cells<3>(0, 2).sample_distance(5, table); }},
        {"3D side 0 fill", [&] { cells<3>(0, 2).fill_distances(ids3, table); }},
        {"no layers", [&] { cells<2>(8, 0).sample_id(5, table); }},
        {"no layers fill", [&] { cells<3>(4, 0).fill_ids(ids3, table); }},
        {"empty table", [&] { cells<2>(8, 2).fill_distances(bytes2, empty); }},
        {"3D empty table", [&] { cells<3>(8, 2).sample_id(0, empty); }},
        {"empty neighbour table", [&] { with_empty_neighbour.sample_id(0, table); }},
        {"layer of side 0", [&] { layer.regenerate(0, {&table}, 0); }},
        {"layer without its own table", [&] { layer.regenerate(0, {nullptr, &table}, 8); }},
        {"ids into 8-bit cells", [&] { cells<2>(8, 2).fill_ids(bytes2, table); }},
        {"distances into 16-bit cells", [&] { cells<2>(8, 2).fill_distances(ids2, table); }},
        {"2D ids into a 3D grid", [&] { cells<2>(4, 2).fill_ids(ids3, table); }},
    };
    for (const auto& [name, run] : cases)
        EXPECT_THROW(run(), std::invalid_argument) << name;
}

}  // namespace
}  // namespace Ivra::test
