// Ship designs: the design folder, sprite runs on a 128-pixel canvas, and the golden sprites of
// the sample designs and patterns.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "color_palettes.h"
#include "dov_log_capture.h"
#include "graphics/graphics_fixture.h"
#include "insignia/insignia_canvas.h"
#include "ships/ship_designs.h"
#include "ships/ship_pattern_table.h"
#include "vessik_test_support.h"

namespace Ivra::Vessik {
namespace {

// The golden sprites are drawn with these colours, so a change to one of them calls for new golden
// images.
cColorPalette designs_palette() {
    cColorPalette palette;
    palette.colors[0] = 0xff3c78d2;  // main
    palette.colors[1] = 0xff1ec8f0;  // trim
    palette.colors[2] = 0xffa0a0a0;  // base
    return palette;
}

// The list is global: each test starts and ends with it empty.
class ShipDesigns : public ::Ivra::test::cGraphicsTest {
protected:
    void SetUp() override {
        cGraphicsTest::SetUp();
        shipDesigns.clear();
    }
    void TearDown() override {
        // The designs are dropped before the base fixture is torn down, the reverse of the order
        // in SetUp.
        shipDesigns.clear();
        cGraphicsTest::TearDown();
    }
};

TEST_F(ShipDesigns, DesignFilesLoadInListingOrder) {
    const std::filesystem::path folder = _folder / "repo" / "shipDesigns";
    // A directory whose name ends like a design file. Neither it nor the file inside it may be
    // loaded.
    std::filesystem::create_directories(folder / "old.txt");
    ::Ivra::test::write_text(folder / "b.txt", "{ + + }");
    ::Ivra::test::write_text(folder / "a.txt", "{ + } trailing words are not read {");
    ::Ivra::test::write_text(folder / "c.TXT", "{ + + + }");
    ::Ivra::test::write_text(folder / "broken.txt", "{\n+\n{C MAIN 1}");
    ::Ivra::test::write_text(folder / "notes.md", "{ - }");
    ::Ivra::test::write_text(folder / "old.txt" / "d.txt", "{ - }");
    cDovLogCapture log;
    load_ship_designs((_folder / "repo").string());
    std::vector<std::size_t> sizes;
    for (const auto& design : shipDesigns) sizes.push_back(design->commands.size());
    // The number of commands identifies each file: a.txt has one, b.txt two and c.TXT three, so
    // the extension matches in either case. The broken file adds no design and does not stop c.TXT
    // from loading after it.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{1, 2, 3}));
    // The report gives the place of the fault, which is on the third line of the broken file.
    EXPECT_EQ(test::count_lines(log, "broken.txt:3:"), 1);
    // A missing folder adds nothing.
    load_ship_designs((_folder / "none").string());
    EXPECT_EQ(shipDesigns.size(), 3u);
}

TEST_F(ShipDesigns, AnEmptyDesignGivesTwoTransparentTextures) {
    cApiGraphics& graphics = headless_graphics();
    const auto design = read_ship_design(std::string("{ }"), "empty.txt");
    ASSERT_TRUE(design);
    cInsigniaCanvas canvas(128);
    // Drawing runs the design and then creates the textures, so an empty design still yields one
    // texture for the image and one for the mask.
    canvas.draw_ship_design(graphics, tShipData{}, designs_palette(), cShipPatternTable(), *design);
    EXPECT_TRUE(test::blank_bitmap(canvas.get_image()));
    EXPECT_TRUE(test::blank_bitmap(canvas.get_mask()));
    const std::vector<std::string> expected = {"graphics.create_texture 128 128 0 0 0 -1 false",
                                               "graphics.create_texture 128 128 0 0 0 -1 false"};
    // The whole command list is compared, so an extra graphics call would fail the test too.
    EXPECT_EQ(commands(), expected);
    EXPECT_NE(canvas.get_image_texture(), canvas.get_mask_texture());
}

// The sample data arrays of the goldens: between them every branch of the samples runs and is skipped.
const tShipData kGoldenData[2] = {
    {0, 10, 20, 1, 45, 4, 70, 30, 0, 60, 10, 0, 0, 0, 0, 0},
    {3, 95, 85, 3, 10, 7, 20, 65, 99, 5, 77, 0, 0, 0, 0, 0},
};
const std::string kShipGoldenFolder = VESSIK_TEST_DATA "/golden/ships";

// The sample patterns, loaded once from a copy of the sample images (loading writes the cache).
const cShipPatternTable& golden_patterns(cApiGraphics& graphics, const std::filesystem::path& scratch) {
    // The table lives as long as the process, and a pattern size of 0 marks it as not loaded yet.
    // Later calls return it without using their scratch folder.
    static cShipPatternTable table;
    if (table.patternSize == 0) {
        std::filesystem::copy(VESSIK_REPOSITORY "/primitive", scratch / "primitive",
                              std::filesystem::copy_options::recursive);
        table.load(graphics, scratch.string());
    }
    return table;
}

// Inherits the clearing of the global design list and gives the golden test a suite name of its
// own, so that it can be selected alone.
class ShipDesignGolden : public ShipDesigns {};

// VESSIK_WRITE_GOLDEN=1 writes the images and the sheet anew after a deliberate change.
TEST_F(ShipDesignGolden, SampleSpritesMatchAndRepeat) {
    cApiGraphics& graphics = headless_graphics();
    const cShipPatternTable& patterns = golden_patterns(graphics, _folder);
    ASSERT_EQ(patterns.patternSize, 128);
    // The expected size is 4 + 96 * 2048 = 196612 bytes. The cache is written where the patterns
    // are loaded, so it is in this folder only if this test made the first call to
    // golden_patterns.
    EXPECT_EQ(std::filesystem::file_size(_folder / "__shipPatterns.csh"), 4u + 96 * 2048);
    load_ship_designs(VESSIK_REPOSITORY);
    ASSERT_EQ(shipDesigns.size(), 3u);
    // Between them the samples use every command.
    std::set<std::type_index> kinds;
    // A lambda cannot name itself, so it receives itself as an argument in order to descend into
    // nested blocks.
    const auto collect = [&](const auto& self, const cShipSpriteFunction& block) -> void {
        kinds.insert(typeid(block));
        for (const auto& command : block.commands) {
            // typeid applied to a reference to a polymorphic object gives the type of the actual
            // command, not that of the base class.
            const cShipSpriteCommand& one = *command;
            kinds.insert(typeid(one));
            if (const auto* inner = dynamic_cast<const cShipSpriteFunction*>(command.get())) self(self, *inner);
        }
    };
    for (const auto& design : shipDesigns) collect(collect, *design);
    // The count includes the type of the design block itself, which is inserted before its
    // commands.
    EXPECT_EQ(kinds.size(), 9u);

    // Only the presence of the variable is tested, so setting it to 0 also turns writing on.
    const bool write = std::getenv("VESSIK_WRITE_GOLDEN") != nullptr;
    if (write) std::filesystem::create_directories(kShipGoldenFolder);
    // The names are matched to the loaded designs by index, so they have to follow the listing
    // order of the design files.
    const char* const names[3] = {"courier", "hauler", "lancer"};
    // Each sprite gets a cell of 130 pixels, 128 and a border of one on each side. Three designs
    // with two data sets make six columns, and image and mask make two rows.
    cBitmap sheet(6 * 130, 2 * 130, cColor(0.5f, 0.5f, 0.5f, 1));
    for (int d = 0; d < 3; ++d)
        for (int k = 0; k < 2; ++k) {
            const std::string stem = kShipGoldenFolder + "/" + names[d] + "-" + std::to_string(k);
            cInsigniaCanvas canvas(128), again(128);
            canvas.run_ship_design(kGoldenData[k], designs_palette(), patterns, *shipDesigns[d]);
            // The same run after another gives the same bitmaps.
            again.run_ship_design(kGoldenData[1 - k], designs_palette(), patterns, *shipDesigns[d]);
            // The canvas still holds the sprite of the other data set at this point, so a run must
            // leave nothing of an earlier one behind.
            again.run_ship_design(kGoldenData[k], designs_palette(), patterns, *shipDesigns[d]);
            EXPECT_TRUE(test::same_bitmap(canvas.get_image(), again.get_image())) << stem;
            EXPECT_TRUE(test::same_bitmap(canvas.get_mask(), again.get_mask())) << stem;
            EXPECT_FALSE(test::blank_bitmap(canvas.get_image())) << stem;
            // Saving comes before loading, so a writing run compares the canvas with the files it
            // has just written.
            if (write) canvas.save_images(graphics, stem);
            const std::unique_ptr<cBitmap> image = graphics.load_bitmap(stem + "-i.png");
            const std::unique_ptr<cBitmap> mask = graphics.load_bitmap(stem + "-m.png");
            ASSERT_TRUE(image && mask) << stem;
            EXPECT_TRUE(test::same_bitmap(*image, canvas.get_image())) << stem;
            EXPECT_TRUE(test::same_bitmap(*mask, canvas.get_mask())) << stem;
            for (int layer = 0; layer < 2; ++layer)
                for (int y = 0; y < 128; ++y)
                    for (int x = 0; x < 128; ++x) {
                        cColor pixel = (layer == 0 ? canvas.get_image() : canvas.get_mask()).get_pixel(x, y);
                        // Alpha is forced to opaque so that the colour of transparent pixels shows
                        // on the sheet as well.
                        pixel.a = 1;
                        // For the last sprite, with d = 2 and k = 1, the column x = 127 lands on 5
                        // * 130 + 1 + 127 = 778, one pixel short of the edge of the 780-pixel
                        // sheet.
                        sheet.set_pixel((d * 2 + k) * 130 + 1 + x, layer * 130 + 1 + y, pixel);
                    }
        }
    // The sheet for a person: each sprite's image above its mask.
    if (write) graphics.save_bitmap(kShipGoldenFolder + "/ships-sheet.png", sheet, 2);
}

}  // namespace
}  // namespace Ivra::Vessik
