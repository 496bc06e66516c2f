// Substance icons: the cells chosen by tags and hazards, and the atlas draws as the headless
// journal shows them, over one graphics service and a second one after the first shut down.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "classes/bitmap.h"
#include "graphics/graphics_fixture.h"
#include "substance.h"
#include "vessik_test_support.h"

namespace Ivra::Vessik {
namespace {

namespace fs = std::filesystem;
using tIconLines = std::vector<std::string>;

// Supplies the fixed parts of a definition, so each test spells out only the tags, properties or
// colours it is about.
cSubstance icon_substance(const std::string& text) {
    return cSubstance("ICON", test::definition("name Icon " + text), "g");
}

TEST(SubstanceIcons, CellOfTheLastMatchingTag) {
    // Which tag is last depends on the lookup order, not on the text: Biproduct is written first
    // in the last case and still wins over Powder and Fiber, which give 3, 2 when Synthetic stands
    // in its place. A tag with no cell, such as Forest, changes nothing.
    const struct {
        const char* tags;
        long long column, row;
    } cases[] = {
        {"< Synthetic Solid Metal >", 1, 2}, {"< Natural Solid Wood Flora Forest >", 1, 3},
        {"< Synthetic >", 3, 1},             {"< Synthetic Liquid Clear >", 2, 2},
        {"< Synthetic Gas >", 2, 1},         {"< Synthetic Powder Fiber >", 3, 2},
        {"< Biproduct Powder Fiber >", 1, 3},
    };
    for (const auto& c : cases) {
        const cVector2D<long long> cell = icon_substance(std::string("tags ") + c.tags).icon_cell();
        EXPECT_EQ(cell.x, c.column) << c.tags;
        EXPECT_EQ(cell.y, c.row) << c.tags;
    }
}

TEST(SubstanceIcons, WarningCellsInTableOrderOnlyForPositiveProperties) {
    // Eight cells come from the tags Natural, Drug and Explosive and the five positive properties;
    // Solid and Cave add none. The amount does not matter, so health 0.1 counts as much as
    // exposure 3.
    const cSubstance every = icon_substance(
        "tags < Natural Drug Explosive Solid Cave > generalProperties { radioactive 2 unstable 1 flammable 0.5 "
        "exposure 3 health 0.1 }");
    std::vector<std::pair<long long, long long>> cells;
    for (const auto& cell : every.warning_cells()) cells.emplace_back(cell.x, cell.y);
    // Cells run along a row of four before the next row begins. The vectors are compared in order,
    // so a change of drawing order fails here too.
    const std::vector<std::pair<long long, long long>> expected = {{0, 0}, {1, 0}, {2, 0}, {3, 0},
                                                                   {0, 1}, {1, 1}, {2, 1}, {3, 1}};
    EXPECT_EQ(cells, expected);
    // Zero, negative and NaN (a word) draw nothing.
    const cSubstance none = icon_substance(
        "tags < Synthetic Solid > generalProperties { health 0 exposure -1 flammable word unstable -0.5 }");
    // A warning needs a value greater than 0. NaN fails that comparison like any other, so a word
    // in place of a number gives no warning.
    EXPECT_TRUE(none.warning_cells().empty());
}

class SubstanceIconDraws : public ::Ivra::test::cGraphicsTest {
protected:
    // The base set-up runs first, as the copying below works in its _folder. The atlases go to
    // data/+vessik/industry because that is the path the journal shows them loaded from.
    void SetUp() override {
        cGraphicsTest::SetUp();
        fs::create_directories(_folder / "data/+vessik/industry");
        for (const char* atlas : {"iconDiffuse.png", "iconSpec.png"})
            fs::copy_file(fs::path(VESSIK_REPOSITORY) / "industry" / atlas, _folder / "data/+vessik/industry" / atlas);
    }
    // The draw lines since `from`, loads and other commands left out.
    tIconLines draws(std::size_t from = 0) const {
        tIconLines found;
        // `from` is an index into the whole journal, so a caller can note the journal's length
        // first and see only the draws made after that.
        const tIconLines all = commands();
        for (std::size_t i = from; i < all.size(); ++i)
            if (all[i].rfind("graphics.draw_clip ", 0) == 0) found.push_back(all[i]);
        return found;
    }
    long loads(const std::string& atlas) const {
        // Counts whole lines, path and quotes included, so a load of the same atlas through
        // another path would not be counted.
        const tIconLines all = commands();
        return std::count(all.begin(), all.end(), "graphics.load_bitmap \"data/+vessik/industry/" + atlas + "\"");
    }
};

TEST_F(SubstanceIconDraws, IconLayersTintedWithBaseAndLusterColours) {
    cApiGraphics& graphics = headless_graphics();
    const cSubstance metal = icon_substance("tags < Synthetic Solid Metal > color < \"FF0000\" \"0000FF\" >");
    metal.draw_icon(graphics, {10, 20}, {64, 48});
    // Two draws with the same box: the base layer in the first colour, FF0000 as 1 0 0, then the
    // highlight above it in the second, 0000FF as 0 0 1. Swapping them would put the base over the
    // highlight.
    EXPECT_EQ(draws(), (tIconLines{"graphics.draw_clip 10 20 64 48 1 0 0 1", "graphics.draw_clip 10 20 64 48 0 0 1 1"}));
    // A second draw at another place and size must reuse the atlases, so both load counts stay at
    // 1.
    metal.draw_icon(graphics, {0, 0}, {8, 8});
    EXPECT_EQ(loads("iconDiffuse.png"), 1);
    EXPECT_EQ(loads("iconSpec.png"), 1);
}

TEST_F(SubstanceIconDraws, WarningsWrapAndStopAtTheGridArea) {
    cApiGraphics& graphics = headless_graphics();
    const cSubstance natural =
        icon_substance("tags < Natural Solid Cave > generalProperties { flammable 0.5 health 0 }");
    natural.draw_warnings(graphics, {100, 50}, {4, 1});
    // Natural and flammable give two warnings, and health 0 gives none. Each is 32 pixels wide, so
    // the second starts at 100 + 32 = 132, untinted.
    EXPECT_EQ(draws(), (tIconLines{"graphics.draw_clip 100 50 32 32 1 1 1 1", "graphics.draw_clip 132 50 32 32 1 1 1 1"}));
    EXPECT_EQ(loads("iconDiffuse.png"), 1);
    // Warnings are drawn from the diffuse atlas alone, so the other one is not loaded for them.
    EXPECT_EQ(loads("iconSpec.png"), 0);

    // Three tags and two properties make five warnings, more than some of the grids below can
    // hold.
    const cSubstance five = icon_substance(
        "tags < Natural Drug Explosive Solid Cave > generalProperties { health 1 exposure 1 }");
    // Drawing stops once columns * rows warnings are placed, so 2 by 1 shows two of the five. If
    // either number is 0 the product is 0 and there is no limit. With no columns the warnings fall
    // into a single column, and the 3 rows do not cut it short.
    const struct {
        long long columns, rows;
        tIconLines boxes;  // positions of the draws
    } cases[] = {
        {2, 1, {"0 0", "32 0"}},
        {2, 0, {"0 0", "32 0", "0 32", "32 32", "0 64"}},
        {0, 3, {"0 0", "0 32", "0 64", "0 96", "0 128"}},
    };
    for (const auto& c : cases) {
        // The journal keeps the draws of the earlier cases, so its length now marks where this
        // case begins.
        const std::size_t before = commands().size();
        five.draw_warnings(graphics, {0, 0}, {c.columns, c.rows});
        tIconLines expected;
        for (const std::string& box : c.boxes) expected.push_back("graphics.draw_clip " + box + " 32 32 1 1 1 1");
        EXPECT_EQ(draws(before), expected) << c.columns << " x " << c.rows;
    }
}

// Opaque pixels of one cell of an atlas cut into a grid of square cells.
long long opaque_in_cell(const cBitmap& atlas, const cVector2D<long long>& cell, long long grid) {
    // The grid is the number of cells along one side, so the same atlas can be cut in different
    // ways: a cell of a grid of 8 has half the side of one in a grid of 4.
    const long long size = atlas.get_width() / grid;
    long long count = 0;
    for (long long y = cell.y * size; y < (cell.y + 1) * size; ++y)
        for (long long x = cell.x * size; x < (cell.x + 1) * size; ++x)
            count += atlas.get_pixel(x, y).a > 0.99f;
    return count;
}

// Every cell a substance can ask for has art: both layers of each icon, each warning diamond.
TEST_F(SubstanceIconDraws, TheShippedAtlasesHoldEveryCellTheSubstancesDraw) {
    cApiGraphics& graphics = headless_graphics();
    const fs::path industry = fs::path(VESSIK_REPOSITORY) / "industry";
    const std::unique_ptr<cBitmap> diffuse = graphics.load_bitmap((industry / "iconDiffuse.png").string());
    const std::unique_ptr<cBitmap> specular = graphics.load_bitmap((industry / "iconSpec.png").string());
    // Both pointers are dereferenced below, so the test has to stop here if an atlas fails to
    // load.
    ASSERT_TRUE(diffuse && specular);
    // Each tag stands alone, so no later match can hide its cell.
    for (const char* tag : {"Synthetic", "Solid", "Liquid", "Gas", "Powder", "Metal", "Crystal", "Clear", "Fiber",
                            "Wood", "Flora", "Biproduct"}) {
        const cVector2D<long long> cell = icon_substance(std::string("tags < ") + tag + " >").icon_cell();
        // The limits are floors that tell art from an empty cell, not exact counts. The highlight
        // layer gets a lower one because it need only cover part of the icon.
        EXPECT_GT(opaque_in_cell(*diffuse, cell, 4), 1000) << tag << " icon " << cell.x << "," << cell.y;
        EXPECT_GT(opaque_in_cell(*specular, cell, 4), 100) << tag << " highlight " << cell.x << "," << cell.y;
    }
    const cSubstance every = icon_substance(
        "tags < Natural Drug Explosive > generalProperties { radioactive 1 unstable 1 flammable 1 exposure 1 health 1 }");
    // Checked first because the loop below would pass without testing anything if the list were
    // empty.
    ASSERT_EQ(every.warning_cells().size(), 8u);
    // Warnings use a grid of 8, so a cell has a quarter of an icon's area and a lower limit. Their
    // rows 0 and 1 fill only the top row of the grid of 4, while the icon cells expected in the
    // first test start at row 1, so the two do not overlap.
    for (const auto& cell : every.warning_cells())
        EXPECT_GT(opaque_in_cell(*diffuse, cell, 8), 300) << "warning " << cell.x << "," << cell.y;
}

TEST_F(SubstanceIconDraws, AtlasesLoadAgainForANewService) {
    cApiGraphics& first = headless_graphics();
    const cSubstance gas = icon_substance("tags < Synthetic Gas >");
    gas.draw_icon(first, {0, 0}, {16, 16});
    ASSERT_EQ(loads("iconDiffuse.png"), 1);
    // Anything kept from the first draw belongs to a service that has now shut down. The same
    // substance must load both atlases again for the new service instead of drawing with the old
    // ones.
    restart();
    cApiGraphics& second = headless_graphics();
    gas.draw_icon(second, {0, 0}, {16, 16});
    EXPECT_EQ(loads("iconDiffuse.png"), 1);
    EXPECT_EQ(loads("iconSpec.png"), 1);
}

}  // namespace
}  // namespace Ivra::Vessik
