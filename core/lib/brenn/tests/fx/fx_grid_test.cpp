// The effect grid: when it exists, stored and drawn values, pulses, scroll and cell corners,
// drawn through the headless graphics (a 1024 x 768 screen).
#include <gtest/gtest.h>

#include "fx_fixture.h"

using namespace Ivra;
using namespace Ivra::test;

namespace {

using tVec2 = cVector2D<double>;
using GridTest = cFXTest;

// Drives the effect grid through its size, values, pulses and scroll, and checks both the stored
// points and what a draw makes of them. Points are spaced so that all cells but one in each
// direction span the screen: 4 columns put them 512 apart, from -512 to 1024. This is why a
// direction needs at least three points. A size has to be set before values, since without a grid
// the setters keep nothing and reads answer 0.
TEST_F(GridTest, FewerThanThreePointsInADirectionLeaveNoGrid) {
    cModuleFX::Grid& grid = start().grid();
    for (const auto& [columns, rows] : {std::pair{1, 5}, std::pair{2, 5}, std::pair{5, 0}}) {
        SCOPED_TRACE(columns * 10 + rows);
        grid.set_size(static_cast<std::int16_t>(columns), static_cast<std::int16_t>(rows));
        EXPECT_FALSE(grid.exists());
        grid.set_value(0, 0, 1);
        grid.pulse({0, 0}, 100, 1, 1000);
        EXPECT_EQ(grid.get_value(0, 0), 0);
        grid.set_scroll({37, 11});
        EXPECT_EQ(grid.get_scroll(), tVec2(0, 0));
        mark();
        grid.draw();
        EXPECT_TRUE(commands().empty());
    }
}

TEST_F(GridTest, ValuesAreStoredAsGivenAndDrawnClampedAsGrey) {
    cModuleFX& fx = start();
    cModuleFX::Grid& grid = fx.grid();
    grid.set_size(3, 3);
    EXPECT_EQ(grid.get_value(2, 2), 0);
    grid.fill(1);
    grid.set_value(0, 0, 2);
    grid.set_value(1, 0, -1);
    // Column 3 is one past the last of a 3 x 3 grid, so this value belongs to no point.
    grid.set_value(3, 0, 5);
    EXPECT_EQ(grid.get_value(0, 0), 2);
    EXPECT_EQ(grid.get_value(1, 0), -1);
    mark();
    fx.draw_all();
    // The handle of start-up, (-1, 0): one pass, in mode 4 with texture 0 and white.
    const auto drawn = commands();
    // Only the last three commands are compared, because draw_all runs the other layers too. Three
    // by three points enclose 2 x 2 = 4 cells, hence 4 quads.
    EXPECT_EQ(std::vector<std::string>(drawn.end() - 3, drawn.end()),
              (std::vector<std::string>{"graphics.set_blend_mode 4", "graphics.bind_texture 0 0",
                                        "graphics.draw_quads 4 true false true 1 1 1 1"}));
    // Clamping applies to the drawn colour only; the stored 2 survives the draw.
    EXPECT_EQ(grid.get_value(0, 0), 2);
}

TEST_F(GridTest, APulseLowersPointsInsideItsRadiusButNotTheCentre) {
    cModuleFX::Grid& grid = start().grid();
    // Points every 1024 x 768 pixels: (1, 1) lies at (0, 0), (2, 1) at (1024, 0).
    grid.set_size(3, 3);
    grid.fill(5);
    // A radius of 0 reaches nothing; the next pulse has a wide radius, yet the point exactly at
    // its centre stays at 5.
    grid.pulse(grid.get_point(1, 1), 100, 1, 0);
    EXPECT_EQ(grid.get_value(1, 1), 5);
    grid.pulse(grid.get_point(1, 1), 100, 1, 1000);
    EXPECT_EQ(grid.get_value(1, 1), 5);
    grid.fill(5);
    grid.pulse(grid.get_point(1, 1) + tVec2(0, 10), 100, 1, 11);
    // The point is 10 away, inside the radius of 11, and drops from 5 to 4. Its neighbour is more
    // than 1000 away and keeps 5.
    EXPECT_FLOAT_EQ(grid.get_value(1, 1), 4);
    EXPECT_EQ(grid.get_value(2, 1), 5);
    // A strong pulse loses at most its strength.
    grid.pulse(grid.get_point(2, 1) + tVec2(0, 0.001), 3, 1, 10);
    EXPECT_FLOAT_EQ(grid.get_value(2, 1), 2);
}

TEST_F(GridTest, TheScrollKeepsWholeCellsOnScreen) {
    cModuleFX::Grid& grid = start().grid();
    grid.set_size(5, 4);  // scroll cells of 256 x 256
    grid.set_scroll({0, 0});
    EXPECT_EQ(grid.get_scroll(), tVec2(0, 0));
    grid.set_scroll({10, -300});
    // A positive scroll counts back from the cell's last pixel, 255 - 10 = 245, while a negative
    // one keeps its remainder, 300 - 256 = 44.
    EXPECT_EQ(grid.get_scroll(), tVec2(256 - 1 - 10, 44));
    grid.set_scroll({512, 0});
    // 512 is two whole cells, remainder 0, which gives 255; a scroll of exactly 0 stays 0.
    EXPECT_EQ(grid.get_scroll(), tVec2(255, 0));
}

TEST_F(GridTest, TheCellsOfAFourByThreeGrid) {
    cModuleFX::Grid& grid = start().grid();
    grid.set_size(4, 3);
    for (std::int16_t y = 0; y < 3; ++y)
        for (std::int16_t x = 0; x < 4; ++x) grid.set_value(x, y, float(y * 4 + x) / 16);
    grid.set_value(3, 2, 9);  // drawn as 1
    grid.draw();
    // Cell k covers points k mod 3 and k mod 3 + 1 of rows k div 3 and k div 3 + 1.
    EXPECT_EQ(grid.get_point(0, 0), tVec2(-512, -768));
    EXPECT_EQ(grid.get_point(3, 2), tVec2(1024, 768));
    // Sixteenths are exact in float and reach at most 11/16, so they compare exactly and clamping
    // alters only the point set to 9.
    const auto value = [](int x, int y) { return float(y * 4 + x) / 16; };
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        const int x = k % 3, y = k / 3;
        const tVec2 tl = grid.get_point(x, y), br = grid.get_point(x + 1, y + 1);
        EXPECT_EQ(br - tl, tVec2(512, 768));
        // Each cell owns four entries from index 4k, clockwise on screen from the top left.
        const tVec2 corners[4] = {tl, {br.x, tl.y}, br, {tl.x, br.y}};
        float values[4] = {value(x, y), value(x + 1, y), value(x + 1, y + 1), value(x, y + 1)};
        // Cell 5 has x = 2 and y = 1, so its bottom right corner is point (3, 2), the one clamped
        // from 9 to 1.
        if (k == 5) values[2] = 1;
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(grid.get_corners()[4 * k + c], corners[c]);
            EXPECT_EQ(grid.get_corner_colors()[4 * k + c], cColor(values[c], values[c], values[c], 1));
        }
    }
}

}  // namespace
