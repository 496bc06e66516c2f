// Insignia generation: symmetry and family of a seed, the designs' own rules, the textures, and
// the golden images of sixteen seeds covering every design.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "color_palettes.h"
#include "graphics/graphics_fixture.h"
#include "insignia/insignia_canvas.h"

namespace Ivra::Vessik {
namespace {

// A sand background and a deep blue foreground.
cColorPalette generation_palette() {
    cColorPalette palette;
    // Red is in the lowest byte: 0xff5ab4e6 is red 230, green 180, blue 90 and full alpha.
    palette.colors[0] = 0xff5ab4e6;
    palette.colors[1] = 0xffa02810;
    // The layers drawn by hand in the tests use colours 0 and 1, so an insignia that took this
    // green instead would fail the comparison with them.
    palette.colors[2] = 0xff00ff00;
    return palette;
}

// Parameters that vary from seed to seed, all in 0..11519.
tInsigniaSeed generation_seed(int index, int symmetry, int background, int foreground) {
    tInsigniaSeed seed{};
    // Unsigned arithmetic wraps by definition, so the sequence is the same on each platform. The
    // golden images depend on it: changing a constant here changes their parameters.
    unsigned state = 977u * static_cast<unsigned>(index + 1);
    for (std::int16_t& value : seed) {
        state = state * 1103515245u + 12345u;
        // The lowest bits of such a generator repeat after a few steps, so the shift drops eight
        // of them. The remainder stays below 11520 and fits an int16.
        value = static_cast<std::int16_t>((state >> 8) % 11520);
    }
    // The symmetry is 3 plus the remainder by 6, so adding multiples of 6 varies the value but not
    // the result. For index 7 and symmetry 6 it is 3 + 18 = 21, and 21 % 6 + 3 is 6 again.
    seed[0] = static_cast<std::int16_t>(symmetry - 3 + 6 * (index % 4));
    seed[1] = static_cast<std::int16_t>(background);
    // Adding multiples of 4 varies the value yet keeps its remainder by 4, so the foreground kind
    // asked for is preserved.
    seed[8] = static_cast<std::int16_t>(foreground + 4 * index);
    return seed;
}

bool generation_same(const cBitmap& a, const cBitmap& b) {
    return a.get_width() == b.get_width() && a.get_height() == b.get_height() &&
           std::memcmp(a.get_pixels(), b.get_pixels(), static_cast<std::size_t>(a.pixel_count()) * 4) == 0;
}

// True when no byte of `after` is below the same byte of `before`, for the channels asked.
bool generation_no_darker(const cBitmap& before, const cBitmap& after, int channels) {
    // The loop runs over bytes, and i % 4 is the channel: 3 compares colour alone, 4 includes
    // alpha. The two bitmaps must have the same size, as the length comes from the first.
    for (long long i = 0; i < before.pixel_count() * 4; ++i)
        if (i % 4 < channels && after.get_pixels()[i] < before.get_pixels()[i]) return false;
    return true;
}

cColor generation_colour(std::uint32_t packed) {
    cColor colour(1, 1, 1, 1);
    colour.from_rgba32(packed);
    return colour;
}

TEST(InsigniaGeneration, SymmetryComesFromTheFirstValueNegativesAsTheirRemainder) {
    // A negative value draws as its remainder would; the designs here are banded bars, quick to draw.
    const struct {
        // Values are taken modulo 11520. For -32768, adding three times 11520 gives 1792, whose
        // remainder by 6 is 4, hence symmetry 7. The remainder operator of C++ would keep the
        // minus sign.
        std::int16_t value, same_as, symmetry;
    } cases[] = {{0, 0, 3}, {5, 5, 8}, {11519, 11519, 8}, {-1, 11519, 8}, {-3, 11517, 6}, {-32768, 1792, 7}};
    for (const auto& c : cases) {
        tInsigniaSeed seed = generation_seed(3, 3, 1, 2);
        seed[0] = c.value;
        // Negating -32768 gives 32768, which does not fit an int16; subtracting one more gives
        // 32767, which does.
        seed[5] = static_cast<std::int16_t>(-c.value - 1);  // a negative background parameter too
        cInsigniaCanvas canvas(64);
        canvas.draw_insignia(seed, generation_palette());
        EXPECT_EQ(canvas.get_symmetry(), c.symmetry) << c.value;
        if (c.value >= 0) continue;
        tInsigniaSeed same = seed;
        same[0] = c.same_as;
        same[5] = static_cast<std::int16_t>(seed[5] < 0 ? (seed[5] % 11520 + 11520) % 11520 : seed[5]);
        cInsigniaCanvas expected(64);
        expected.draw_insignia(same, generation_palette());
        EXPECT_TRUE(generation_same(canvas.get_image(), expected.get_image())) << c.value;
        EXPECT_TRUE(generation_same(canvas.get_mask(), expected.get_mask())) << c.value;
    }
}

TEST(InsigniaGeneration, SecondValueChoosesFamilyAndBackgroundDesign) {
    // The layers drawn by hand with the design the value selects: banded designs from 256.
    const struct {
        // The value divided by 256, modulo 4, picks the family: 0 is banded and adds 256 to the
        // design, the rest are not. 1024 gives 4, so banded again; 1024 + 258 = 1282 gives 5, so
        // it is plain design 2.
        std::int16_t value, design;
    } cases[] = {{0, 256}, {255, 256 + 255}, {256, 0}, {511, 255}, {1024, 256}, {1024 + 258, 2}};
    for (const auto& c : cases) {
        tInsigniaSeed seed = generation_seed(c.value, 5, c.value, 2);
        cInsigniaCanvas canvas(64), expected(64);
        canvas.draw_insignia(seed, generation_palette());
        // The symmetry is copied over before the layers are drawn, because the designs depend on
        // it and draw_insignia would otherwise be the one to set it.
        expected.set_symmetry(canvas.get_symmetry());
        tPatternGrid background = expected.new_pattern_grid(), foreground = expected.new_pattern_grid();
        // The span has a fixed extent, so its count must be exactly 6. It covers seed[2] to
        // seed[7]; seed[8] is the foreground's design and seed[9] to seed[14] its parameters.
        expected._draw_insignia_background(background, c.design, std::span<const std::int16_t, 6>(&seed[2], 6),
                                           generation_colour(generation_palette().colors[0]));
        // The foreground follows the family of the background, not its own value. For 1282 the
        // seed holds 2 + 4 * 1282 = 5130, and 5130 % 256 = 10 is used as it is; for 0 it is 2 +
        // 256 = 258.
        const auto foreground_design = static_cast<std::int16_t>(seed[8] % 256 + (c.design >= 256 ? 256 : 0));
        expected._draw_insignia_foreground(foreground, foreground_design, std::span<const std::int16_t, 6>(&seed[9], 6),
                                           generation_colour(generation_palette().colors[1]));
        EXPECT_TRUE(generation_same(canvas.get_image(), expected.get_image())) << c.value;
    }
}

TEST(InsigniaGeneration, BandedBarsUseIntegerHalfWidths) {
    // p[0] mod 4 = 1: a band of half-width 16 pixels, 10 (not 10.67) cut out, 2 laid back.
    cInsigniaCanvas canvas(64);
    canvas.set_symmetry(4);
    tPatternGrid grid = canvas.new_pattern_grid();
    const std::int16_t p[6] = {5, 4, 0, 0, 0, 0};
    canvas._draw_insignia_background(grid, 256, std::span<const std::int16_t, 6>(p, 6), cColor(1, 1, 1, 1));
    // Reads row 128, which crosses the vertical bar through the centre, at dx cells to the right
    // of it.
    const auto set = [&](int dx) {
        const std::size_t cell = 128u * 256 + static_cast<std::size_t>(128 + dx);
        return (grid[cell / 8] >> ((128 + dx) % 8)) & 1;
    };
    // In cells the limits are 64, 40 and 8. The band covers less than 64, the cut clears less than
    // 40 and the inner bar sets less than 8. A cut of 10.67 pixels would reach 42.67 cells and
    // clear dx 40 as well.
    const struct {
        int dx;
        bool set;
    } cells[] = {{-64, false}, {-63, true}, {63, true}, {64, false}, {40, true}, {39, false}, {-40, true},
                 {8, false},   {7, true},   {0, true},  {-7, true}};
    for (const auto& c : cells) EXPECT_EQ(set(c.dx), c.set) << c.dx;
}

TEST(InsigniaGeneration, RadialRingLeavesAGapOfTwiceItsAngleAtTheTop) {
    // The first ring spans 40 to 64 cells; a = p[0] mod 170, none below 8.
    std::map<std::int16_t, tPatternGrid> grids;
    const auto drawn = [&](std::int16_t p0, double degrees) {
        cInsigniaCanvas canvas(64);
        canvas.set_symmetry(3);
        // A grid is drawn once for each p0 and kept, so the three to five angles tried on the same
        // value share it.
        if (!grids.count(p0)) {
            tPatternGrid grid = canvas.new_pattern_grid();
            const std::int16_t p[6] = {p0, 0, 0, 0, 0, 0};
            canvas._draw_insignia_background(grid, 0, std::span<const std::int16_t, 6>(p, 6), cColor(1, 1, 1, 1));
            grids[p0] = grid;
        }
        const double t = degrees * M_PI / 180;
        // Degrees run from the top toward the left, so the sine is subtracted from x: 90 degrees
        // is cell (78, 128). Radius 50 lies well inside the ring, away from both rims.
        const int x = static_cast<int>(std::lround(128 - 50 * std::sin(t)));
        const int y = static_cast<int>(std::lround(128 - 50 * std::cos(t)));
        const std::size_t cell = static_cast<std::size_t>(y) * 256 + x;
        return ((grids[p0][cell / 8] >> (x % 8)) & 1) != 0;
    };
    const struct {
        std::int16_t p0;
        double degrees;
        // The remainder by 170 makes 200 behave as 30. 5 and 175 both give 5, which is below 8, so
        // the ring is closed at the top. With 100 the gap reaches past the side, yet 180 is still
        // set.
        bool set;
    } cases[] = {{30, 0, false}, {30, 25, false}, {30, -25, false}, {30, 35, true}, {30, -35, true},
                 {170 + 30, 0, false}, {5, 0, true}, {175, 0, true}, {100, 95, false}, {100, 180, true}};
    for (const auto& c : cases) EXPECT_EQ(drawn(c.p0, c.degrees), c.set) << c.p0 << " at " << c.degrees;
}

TEST(InsigniaGeneration, ForegroundKnocksOutTheBackgroundExceptBandedTwo) {
    // Over a light background only the banded 2 foreground never darkens a pixel.
    for (const int foreground : {0, 1, 2, 3}) {
        const tInsigniaSeed seed = generation_seed(7, 6, 1, foreground);
        cInsigniaCanvas full(64), background(64);
        full.draw_insignia(seed, generation_palette());
        background.set_symmetry(full.get_symmetry());
        tPatternGrid grid = background.new_pattern_grid();
        // Background value 1 falls in the banded family, so the design to draw by hand is 256 + 1.
        background._draw_insignia_background(grid, static_cast<std::int16_t>(256 + 1),
                                             std::span<const std::int16_t, 6>(&seed[2], 6),
                                             generation_colour(generation_palette().colors[0]));
        // The equality works both ways: foreground 2 must darken no colour byte, and the other
        // three must darken at least one. Alpha is left out here but is part of the mask's check.
        EXPECT_EQ(generation_no_darker(background.get_image(), full.get_image(), 3), foreground == 2) << foreground;
        EXPECT_TRUE(generation_no_darker(background.get_mask(), full.get_mask(), 4)) << foreground;
    }
}

class InsigniaGenerationGraphics : public ::Ivra::test::cGraphicsTest {};

TEST_F(InsigniaGenerationGraphics, SameSeedSameInsigniaAndTwoTextures) {
    cApiGraphics& graphics = headless_graphics();
    const tInsigniaSeed seed = generation_seed(11, 7, 300, 3);
    cInsigniaCanvas first(64), second(64);
    // Must give the same bitmaps as draw_insignia alone. What it adds is the pair of textures, the
    // two commands expected below.
    first.generate_insignia(graphics, seed, generation_palette());
    second.draw_insignia(seed, generation_palette());
    EXPECT_TRUE(generation_same(first.get_image(), second.get_image()));
    EXPECT_TRUE(generation_same(first.get_mask(), second.get_mask()));
    const std::vector<std::string> expected = {"graphics.create_texture 64 64 0 0 0 -1 false",
                                               "graphics.create_texture 64 64 0 0 0 -1 false"};
    EXPECT_EQ(commands(), expected);
    EXPECT_GE(first.get_image_texture(), 0);
    EXPECT_NE(first.get_image_texture(), first.get_mask_texture());
    // Drawing again starts from a clear canvas.
    second.draw_insignia(seed, generation_palette());
    EXPECT_TRUE(generation_same(first.get_image(), second.get_image()));
}

// Sixteen seeds of the goldens: each family's four backgrounds twice, every foreground twice, symmetries 3 to 8.
struct tGoldenSeed {
    int symmetry, background, foreground;
};
// The index of a row goes into its seed and its file name, so moving or inserting rows changes the
// images of those after it. Backgrounds below 256 and from 1024 are banded, the others are not.
const tGoldenSeed kGoldenSeeds[16] = {
    {3, 256 + 0, 0}, {4, 256 + 1, 1}, {5, 256 + 2, 2}, {6, 256 + 3, 3}, {7, 512 + 0, 1}, {8, 512 + 1, 2},
    {3, 768 + 2, 3}, {4, 768 + 3, 0}, {5, 0, 0},       {6, 1, 1},       {7, 2, 2},       {8, 3, 3},
    {3, 1024 + 0, 2}, {4, 1024 + 1, 3}, {5, 1024 + 2, 0}, {6, 1024 + 3, 1},
};

// The folder is joined to the macro by the compiler, so VESSIK_TEST_DATA must be defined as a
// quoted string.
const std::string kGoldenFolder = VESSIK_TEST_DATA "/golden/insignia";

cInsigniaCanvas golden_insignia(int index) {
    const tGoldenSeed& g = kGoldenSeeds[index];
    cInsigniaCanvas canvas(64);
    canvas.draw_insignia(generation_seed(index, g.symmetry, g.background, g.foreground), generation_palette());
    return canvas;
}

// The sheet for a person: each insignia's image above its mask, eight a row.
void golden_write_sheet(cApiGraphics& graphics) {
    // A tile is 66 pixels, 64 for the bitmap and a grey border of one on each side, which makes
    // the sheet 528 by 264.
    cBitmap sheet(8 * 66, 2 * 2 * 66, cColor(0.5f, 0.5f, 0.5f, 1));
    for (int i = 0; i < 16; ++i) {
        const cInsigniaCanvas canvas = golden_insignia(i);
        for (int layer = 0; layer < 2; ++layer) {
            const cBitmap& source = layer == 0 ? canvas.get_image() : canvas.get_mask();
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    cColor pixel = source.get_pixel(x, y);
                    // Alpha is forced to opaque so that the colour bytes are visible by
                    // themselves, without the page showing through.
                    pixel.a = 1;
                    // Insignia 9 is second in the second row: its image starts at (67, 133) and
                    // its mask one tile lower, at (67, 199).
                    sheet.set_pixel((i % 8) * 66 + 1 + x, (i / 8 * 2 + layer) * 66 + 1 + y, pixel);
                }
        }
    }
    graphics.save_bitmap(kGoldenFolder + "/insignia-sheet.png", sheet, 2);
}

// The graphics fixture already brings the gtest base class, so the parameter comes through
// WithParamInterface; TestWithParam would add a second one.
class InsigniaGolden : public ::Ivra::test::cGraphicsTest, public ::testing::WithParamInterface<int> {};

// VESSIK_WRITE_GOLDEN=1 writes the images and the sheet anew after a deliberate change.
TEST_P(InsigniaGolden, ImageAndMaskMatch) {
    cApiGraphics& graphics = headless_graphics();
    const cInsigniaCanvas canvas = golden_insignia(GetParam());
    ASSERT_EQ(canvas.get_symmetry(), kGoldenSeeds[GetParam()].symmetry);
    const std::string stem = kGoldenFolder + "/insignia-" + std::to_string(GetParam());
    // Only the presence of the variable is tested, so setting it to 0 writes as well. The files
    // are written before they are loaded, so the comparison below then reads this run's own
    // images.
    if (std::getenv("VESSIK_WRITE_GOLDEN")) {
        std::filesystem::create_directories(kGoldenFolder);
        canvas.save_images(graphics, stem);
        // The sheet is written once, with the last index. It draws the sixteen insignia itself, so
        // it does not rely on the other cases having run; the 15 must follow the range of the
        // suite.
        if (GetParam() == 15) golden_write_sheet(graphics);
    }
    const std::unique_ptr<cBitmap> image = graphics.load_bitmap(stem + "-i.png");
    const std::unique_ptr<cBitmap> mask = graphics.load_bitmap(stem + "-m.png");
    // A file that is absent gives a null pointer, so this must stop the test before the pointers
    // are used.
    ASSERT_TRUE(image && mask) << stem;
    EXPECT_TRUE(generation_same(*image, canvas.get_image())) << stem;
    EXPECT_TRUE(generation_same(*mask, canvas.get_mask())) << stem;
    // The foreground's knock-out darkens the image, never the mask.
    const tGoldenSeed& g = kGoldenSeeds[GetParam()];
    const tInsigniaSeed seed = generation_seed(GetParam(), g.symmetry, g.background, g.foreground);
    cInsigniaCanvas background(64);
    background.set_symmetry(canvas.get_symmetry());
    tPatternGrid grid = background.new_pattern_grid();
    // 1024 + 2 gives 4 % 4 = 0 and so design 258; 768 + 3 gives 3 and so plain design 3.
    const int family = (g.background / 256) % 4 == 0 ? 256 : 0;
    background._draw_insignia_background(grid, static_cast<std::int16_t>(g.background % 256 + family),
                                         std::span<const std::int16_t, 6>(&seed[2], 6),
                                         generation_colour(generation_palette().colors[0]));
    EXPECT_TRUE(generation_no_darker(background.get_mask(), canvas.get_mask(), 4)) << stem;
}

// The end of the range is excluded, so the parameters are 0 to 15, the valid indices of
// kGoldenSeeds.
INSTANTIATE_TEST_SUITE_P(SixteenSeeds, InsigniaGolden, ::testing::Range(0, 16));

}  // namespace
}  // namespace Ivra::Vessik
