// Scatter maps: where the samples of each set land, which sample a shared cell keeps in a fill
// and which one a single look-up reports, the cube form, and the maps refused.
#include <gtest/gtest.h>

#include <stdexcept>

#include "scene/noise/scatter_map.h"

namespace Ivra::test {
namespace {

// Two sets of three samples; set s reads indices s, s + 2, s + 4.
const cRandomIntVector& table() {
    static const cRandomIntVector values({1, 3, 5, 7, 2, 100});
    return values;
}

template <typename Map>
Map map_of(std::uint32_t cells) {
    Map map;
    map.cells = cells;
    map.sets = 2;
    map.samples = 3;
    return map;
}

TEST(ScatterMap, FillKeepsTheLastSampleOnACellAndValueAtTheFirst) {
    // On 4 cells: set 0 lands on 1, 1, 2; set 1 on 3, 3, 0.
    cScatterMap2D square = map_of<cScatterMap2D>(2);
    square.fill(table());
    EXPECT_EQ(square.values, (std::vector<float>{1.0f, 2.0f / 3, 1.0f, 2.0f / 3}));
    const std::vector<float> first{1.0f, 1.0f / 3, 1.0f, 1.0f / 3};
    for (std::uint64_t cell = 0; cell < 4; ++cell)
        EXPECT_EQ(square.value_at(cell, table()), first[cell]) << cell;

    // On 8 cells every sample has a cell of its own: 1, 5, 2 and 3, 7, 4.
    cScatterMap3D cube = map_of<cScatterMap3D>(2);
    cube.fill(table());
    const std::vector<float> third{0, 1.0f / 3, 1.0f, 1.0f / 3, 1.0f, 2.0f / 3, 0, 2.0f / 3};
    EXPECT_EQ(cube.values, third);
    for (std::uint64_t cell = 0; cell < 8; ++cell)
        EXPECT_EQ(cube.value_at(cell, table()), third[cell]) << cell;

    // A refill starts from zero.
    cube.sets = 0;
    cube.fill(table());
    EXPECT_EQ(cube.values, std::vector<float>(8, 0.0f));
}

TEST(ScatterMap, RefusesMapsWithoutCellsAndEmptyTables) {
    cScatterMap2D none = map_of<cScatterMap2D>(0);
    EXPECT_THROW(none.fill(table()), std::invalid_argument);
    EXPECT_THROW(none.value_at(0, table()), std::invalid_argument);
    cScatterMap3D cube = map_of<cScatterMap3D>(2);
    EXPECT_THROW(cube.fill(cRandomIntVector()), std::invalid_argument);
    EXPECT_THROW(cube.value_at(1, cRandomIntVector()), std::invalid_argument);
    // 2^32 - 1 cells a side do not fit a cube count in 64 bits.
    cube.cells = 0xFFFFFFFFu;
    EXPECT_THROW(cube.value_at(1, table()), std::invalid_argument);
}

}  // namespace
}  // namespace Ivra::test
