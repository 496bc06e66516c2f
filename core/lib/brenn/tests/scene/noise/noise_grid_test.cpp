// The noise output grid: cell layout, 16-bit cells, the packed rank and period, and the shapes
// refused.
#include <gtest/gtest.h>

#include <stdexcept>

#include "scene/noise/noise_common.h"

namespace Ivra::test {
namespace {

TEST(NoiseGrid, LayoutCellsAndPackedParameter) {
    cNoiseGrid grid(4, 3, 16, cNoiseGrid::make_parameter(5, 7));
    EXPECT_EQ(grid.parameter(), 7u * 256 + 5);
    EXPECT_EQ(grid.rank(), 5u);
    EXPECT_EQ(grid.period(), 7u);
    EXPECT_EQ(grid.cell_count(), 64u);
    EXPECT_EQ(grid.index(1, 2, 3), 1u + 4 * (2 + 4 * 3));
    grid.set(grid.index(1, 2, 3), 0xBEEF);
    EXPECT_EQ(grid.get(57), 0xBEEF);
    EXPECT_EQ(grid.bytes()[114], 0xEF);
    EXPECT_EQ(grid.bytes()[115], 0xBE);

    cNoiseGrid bytes(3, 2, 8);
    EXPECT_EQ(bytes.bytes(), std::vector<std::uint8_t>(9, 0));
    bytes.set(bytes.index(2, 1), 0x1FF);  // only the low byte fits
    EXPECT_EQ(bytes.get(5), 0xFF);
    EXPECT_THROW(bytes.get(9), std::out_of_range);

    EXPECT_THROW(cNoiseGrid(4, 1, 8), std::invalid_argument);
    EXPECT_THROW(cNoiseGrid(4, 2, 32), std::invalid_argument);
    EXPECT_THROW(cNoiseGrid(0xFFFFFFFFu, 3, 16), std::invalid_argument);
}

}  // namespace
}  // namespace Ivra::test
