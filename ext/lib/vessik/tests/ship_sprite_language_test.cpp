// The ship sprite language: reading, operands and data ties, pattern choice, branches, colours,
// the rasterise call, and every report with what follows it.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "color_palettes.h"
#include "dov_log_capture.h"
#include "insignia/insignia_canvas.h"
#include "ships/ship_designs.h"
#include "ships/ship_pattern_table.h"
#include "vessik_test_support.h"

namespace Ivra::Vessik {
namespace {

// 8-pixel patterns, every cell set.
const cShipPatternTable& language_patterns() {
    // Built once by the lambda and kept for the whole program, because each run's state holds a
    // pointer to it.
    static const cShipPatternTable table = [] {
        cShipPatternTable t;
        t.patternSize = 8;
        // 8 by 8 cells at one bit each are 8 bytes, which must agree with patternSize above.
        for (auto& masks : t.masks)
            for (tPatternGrid& mask : masks) mask.assign(8, 0xff);
        return t;
    }();
    return table;
}

// The three slots hold different colours, so a name that resolves to the wrong slot fails the
// colour test.
cColorPalette language_palette() {
    cColorPalette palette;
    palette.colors[0] = 0xff4080c0;  // main
    palette.colors[1] = 0xff20a060;  // trim
    palette.colors[2] = 0xff808080;  // base
    return palette;
}

// The file name passed here is the prefix of the positions in error reports, such as t.txt:1:11.
std::shared_ptr<cShipSpriteFunction> language_read(const std::string& text) { return read_ship_design(text, "t.txt"); }

// The state after running the design with the data.
struct cLanguageRun {
    // 16 pixels is twice the pattern size, so at scale 1 each pattern cell covers 2 by 2 pixels.
    cInsigniaCanvas canvas{16};
    cColorPalette palette = language_palette();
    cShipSpriteState state;
    cLanguageRun(const cShipSpriteFunction& design, const tShipData& data) {
        // This points into the caller's array, which is often a temporary. It is good only while
        // execute runs in this constructor, so tests may read the results afterwards but must not
        // evaluate through state.data.
        state.data = data.data();
        // Points at this object's own palette, so a copy of the run would still refer to the
        // original's.
        state.palette = &palette;
        state.patterns = &language_patterns();
        design.execute(canvas, state);
    }
};

// All entries are zero except the one named, so a design that reads the wrong index sees 0.
tShipData language_data(int index, std::int16_t value) {
    tShipData data{};
    data[static_cast<std::size_t>(index)] = value;
    return data;
}

TEST(ShipSpriteLanguage, ThePartsExampleReadsIntoItsCommands) {
    const auto design = language_read(
        "{ T BASE M 0 [ 0 1 2 3 ] C MAIN 1 R 64 64 , 40 [ 1 20 30 ] , 0 0 , 0 0 , 0 ? { T TRIM M 2 5 C TRIM [ 3 0.5 "
        "1 ] R 64 40 , 10 10 , 0 0 , 0 0 , [ 4 0 360 ] } 5 0 2 }");
    ASSERT_TRUE(design);
    // The five are T, M, C, R and the branch. The four commands inside the branch belong to it and
    // are not counted here.
    ASSERT_EQ(design->commands.size(), 5u);
    const auto* mask = dynamic_cast<const cShipSpriteCommandSetMaskMask*>(design->commands[1].get());
    ASSERT_TRUE(mask);
    // The list 0 1 2 3 sets one bit for each number: 1 + 2 + 4 + 8 = 15.
    EXPECT_EQ(mask->bitmask, 0xfu);
    const auto* rasterize = dynamic_cast<const cShipSpriteCommandRasterize*>(design->commands[3].get());
    ASSERT_TRUE(rasterize);
    // In brackets the first number is the data index and the other two are the range, so [ 1 20 30
    // ] ties the scale to entry 1.
    EXPECT_EQ(rasterize->scale_y.index, 1);
    EXPECT_EQ(rasterize->scale_y.min, 20);
    EXPECT_EQ(rasterize->scale_y.max, 30);
    const auto* branch = dynamic_cast<const cShipSpriteFunctionBranchData*>(design->commands[4].get());
    ASSERT_TRUE(branch);
    EXPECT_EQ(branch->commands.size(), 4u);
    // The branch's three numbers follow its closing brace: 5 0 2 is the data index, the remainder
    // and the modulus.
    EXPECT_EQ(branch->index, 5);
    EXPECT_EQ(branch->remainder, 0);
    EXPECT_EQ(branch->modulus, 2);
    // A command character needs no blank after it; numbers stop before a brace.
    const auto glued = language_read("{C MAIN 1 ?{T TRIM } 5 0 2}");
    ASSERT_TRUE(glued);
    // C and the branch make two; the T inside the braces is the branch's own.
    EXPECT_EQ(glued->commands.size(), 2u);
}

TEST(ShipSpriteLanguage, AnEmptyBlockDrawsNothing) {
    const auto design = language_read("{ }");
    ASSERT_TRUE(design);
    EXPECT_TRUE(design->commands.empty());
    cLanguageRun run(*design, language_data(0, 7));
    EXPECT_TRUE(test::blank_bitmap(run.canvas.get_image()));
    EXPECT_TRUE(test::blank_bitmap(run.canvas.get_mask()));
}

TEST(ShipSpriteLanguage, DataTiesUseTheLastTwoDigitsInEitherOrder) {
    // The last two digits are a fraction of the range: 250 gives 50, so 10 + 0.5 * 10 = 15, and
    // 100 is back at the low end. The digits keep their sign and nothing is clamped, so -50 gives
    // 5, below the range.
    const struct {
        std::int16_t value;
        float expected;
    } cases[] = {{100, 10}, {250, 15}, {99, 19.9f}, {0, 10}, {-50, 5}};
    // Both spellings must give the same results, so the lower bound is the start whichever comes
    // first. If the order counted, value 0 would give 20 for the second one.
    for (const char* tie : {"[ 2 10 20 ]", "[ 2 20 10 ]"}) {
        std::istringstream in(tie);
        cShipSpriteReading reading;
        const cShipSpriteDynamicMember member(in, reading);
        for (const auto& c : cases)
            EXPECT_FLOAT_EQ(member.evaluate(language_data(2, c.value).data()), c.expected) << tie << " " << c.value;
    }
    // A constant ignores the data; a word that is not a number is 0.
    std::istringstream in("0.25 x");
    cShipSpriteReading reading;
    // The two members are built left to right from the same stream, so the first takes 0.25 and
    // the second takes x.
    const cShipSpriteDynamicMember constant(in, reading), word(in, reading);
    // A null pointer can be passed because a constant does not look at the data.
    EXPECT_EQ(constant.evaluate(nullptr), 0.25f);
    EXPECT_EQ(word.evaluate(nullptr), 0.0f);
}

TEST(ShipSpriteLanguage, SetMaskMaskPicksTheNthAllowedPattern) {
    // The value modulo the number of allowed patterns picks the position: with two allowed, 63
    // gives 7 and 64 gives 3. Positions run in ascending pattern order, not as written, so value 1
    // with [ 31 0 ] gives 31. A negative value gives pattern 0 even when it is not listed. A
    // single number is used whatever the data, and 37 wraps at 32 to 5.
    const struct {
        const char* text;
        std::int16_t value, pattern;
    } cases[] = {{"{ M 0 [ 3 7 ] }", 0, 3},   {"{ M 0 [ 3 7 ] }", 1, 7},    {"{ M 0 [ 3 7 ] }", 2, 3},
                 {"{ M 0 [ 3 7 ] }", 63, 7},  {"{ M 0 [ 3 7 ] }", 64, 3},   {"{ M 0 [ 3 7 ] }", -5, 0},
                 {"{ M 0 5 }", 0, 5},         {"{ M 0 5 }", 1000, 5},       {"{ M 0 37 }", 9, 5},
                 {"{ M 0 [ 31 0 ] }", 1, 31}, {"{ M 0 [ 0 1 2 ] }", 62, 2}};
    for (const auto& c : cases) {
        const auto design = language_read(c.text);
        ASSERT_TRUE(design) << c.text;
        EXPECT_EQ(cLanguageRun(*design, language_data(0, c.value)).state.pattern, c.pattern) << c.text << " " << c.value;
    }
}

TEST(ShipSpriteLanguage, BranchesRunOnRemainderAndPercent) {
    const auto even = language_read("{ ? { T TRIM } 1 0 2 }");
    const auto quarter = language_read("{ % { T TRIM } 1 25 }");
    ASSERT_TRUE(even && quarter);
    // Starting below zero and going past 100 covers both the sign of the remainder and the wrap of
    // the percent test.
    for (std::int16_t value = -3; value < 130; ++value) {
        EXPECT_EQ(cLanguageRun(*even, language_data(1, value)).state.table, value % 2 == 0 ? 1 : 0) << value;
        // The remainder keeps its sign, so negative values in this range count as below 25. The
        // branch runs again from 100 to 124, where the last two digits start over.
        const bool runs = value % 100 < 25;
        EXPECT_EQ(cLanguageRun(*quarter, language_data(1, value)).state.table, runs ? 1 : 0) << value;
    }
}

TEST(ShipSpriteLanguage, ColoursComeFromThePaletteScaledByTheIntensity) {
    const cColorPalette palette = language_palette();
    // Expected colours go through the palette's own unpacking, so the test does not need to know
    // the channel order.
    const auto unpacked = [](std::uint32_t packed) {
        cColor colour(0, 0, 0, 0);
        colour.from_rgba32(packed);
        return colour;
    };
    // Entry 0 of the data is 40, so the tie [ 0 0 1 ] gives intensity 0.4. In the branch case 40 %
    // 1 is 0 and the first block runs, while 40 % 2 is not 1, so the second block leaves cyan
    // alone. Intensity scales the colour but leaves alpha at 1.
    const struct {
        const char* text;
        cColor expected;
    } cases[] = {
        {"{ C MAIN 0.5 }", unpacked(palette.colors[0]) * 0.5f},
        {"{ C TRIM 1 }", unpacked(palette.colors[1])},
        {"{ C BASE [ 0 0 1 ] }", unpacked(palette.colors[2]) * 0.4f},
        {"{ C WHITE 1 C CYAN 0.5 }", cColor(0, 0.5f, 0.5f, 1)},
        // A colour chosen inside a branch that runs stays in force after it.
        {"{ ? { C CYAN 1 } 0 0 1 ? { C TRIM 1 } 0 1 2 }", cColor(0, 1, 1, 1)},
        // An unknown name keeps the colour and still scales it.
        {"{ C CYAN 1 C PINK 0.5 }", cColor(0, 0.5f, 0.5f, 1)},
    };
    for (const auto& c : cases) {
        const auto design = language_read(c.text);
        ASSERT_TRUE(design) << c.text;
        const cColor got = cLanguageRun(*design, language_data(0, 40)).state.colour;
        EXPECT_EQ(got, c.expected) << c.text;
    }
}

TEST(ShipSpriteLanguage, RasterizeScalesTheColourByTheArea) {
    // Scale x 0 paints black; the mask is still covered.
    const auto flat = language_read("{ C WHITE 1 R 0.5 0.5 , 0 0.5 , 0 0 , 0 0 , 0 }");
    ASSERT_TRUE(flat);
    cLanguageRun run(*flat, tShipData{});
    // Coverage goes to the mask and colour to the image, so a shape with no area can still mark
    // the mask while adding no colour.
    EXPECT_FALSE(test::blank_bitmap(run.canvas.get_mask()));
    const cBitmap& image = run.canvas.get_image();
    // The fourth byte of each pixel is left out of the check; only the three before it must be
    // zero.
    for (long long i = 0; i < image.pixel_count() * 4; ++i)
        if (i % 4 < 3) {
            ASSERT_EQ(image.get_pixels()[i], 0) << i;
        }
    // The whole canvas at scale 1 in white: 8 cells onto 16 pixels, each pixel once at full weight.
    const auto whole = language_read("{ C WHITE 1 R 0.5 0.5 , 1 1 , 0 0 , 0 0 , 0 }");
    ASSERT_TRUE(whole);
    cLanguageRun full(*whole, tShipData{});
    const cColor centre = full.canvas.get_image().get_pixel(8, 8);
    // A little slack allows for rounding in the canvas, while equal red and blue show that white
    // has not picked up a tint.
    EXPECT_GT(centre.r, 0.9f);
    EXPECT_EQ(centre.r, centre.b);
}

TEST(ShipSpriteLanguage, ReportsKeepTheirTextAndWhatFollows) {
    // at_read counts the reports made while reading, each_run those made by every execution. PINK
    // is listed twice because it is reported once at reading and again, with another text,
    // whenever it is applied.
    const struct {
        const char* text;
        const char* report;
        long at_read, each_run;
        std::size_t commands;
    } cases[] = {
        {"x }", "function does not start with a brace", 1, 0, 0},
        {"{ Q + }", "Unrecognized command Q", 1, 0, 1},
        {"{ C PINK 1 }", "Invalid color in commandColor PINK", 1, 0, 1},
        {"{ C PINK 1 }", "invalid command color is trying to be applied", 0, 1, 1},
        {"{ T HULL }", "Invalid table in commandSetTable HULL", 1, 0, 1},
        {"{ M 0 [ ] }", "No bitmask specified for spriteCommand SetMaskMask", 1, 1, 1},
        {"{ C MAIN [ 1 0 1 x }", "cShipSpriteDynamicMember data tie not closed properly in color command", 1, 0, 1},
        {"{ ? { C WHITE 1 } 0 1 0 }", "data branch with modulus 0 never runs", 1, 0, 1},
        {"{ T HULL R 0.5 0.5 , 1 1 , 0 0 , 0 0 , 0 }", "Could not rasterize - invalid pattern", 0, 1, 2},
    };
    for (const auto& c : cases) {
        cDovLogCapture log;
        const auto design = language_read(c.text);
        // These faults still give a design that can run, unlike those of the next test, which give
        // none. Even text without an opening brace becomes a design with no commands.
        ASSERT_TRUE(design) << c.text;
        EXPECT_EQ(design->commands.size(), c.commands) << c.text;
        const std::string line = std::string("ASSERT: ") + c.report;
        EXPECT_EQ(test::count_lines(log, line), c.at_read) << c.text;
        cLanguageRun first(*design, tShipData{});
        cLanguageRun second(*design, tShipData{});
        // The log covers the reading and both runs, so the counts add up: the empty mask gives 1 +
        // 2 * 1 = 3, and a fault found only at reading stays at 1.
        EXPECT_EQ(test::count_lines(log, line), c.at_read + 2 * c.each_run) << c.text;
        EXPECT_TRUE(test::blank_bitmap(first.canvas.get_image())) << c.text;
    }
    // The empty mask leaves the pattern as it was.
    const auto keeps = language_read("{ M 0 9 M 0 [ ] }");
    ASSERT_TRUE(keeps);
    // The first M chooses 9; the second has nothing to choose from and must not reset it to 0.
    EXPECT_EQ(cLanguageRun(*keeps, tShipData{}).state.pattern, 9);
}

TEST(ShipSpriteLanguage, DesignsThatCannotRunAreRejectedWithTheirLine) {
    // Each % opens one more block: depth 32 is the limit.
    std::string deep32 = "{", deep33 = "{";
    // The text starts with one open brace, so 31 more reach depth 32, and the 32 added to the
    // other text reach 33.
    for (int i = 1; i < 32; ++i) deep32 += " % {";
    // Each inner block needs its data index and percent after the closing brace. The outermost
    // block takes no numbers, so it is closed separately.
    for (int i = 1; i < 32; ++i) deep32 += " } 0 50";
    deep32 += " }";
    for (int i = 1; i < 33; ++i) deep33 += " % {";
    for (int i = 1; i < 33; ++i) deep33 += " } 0 50";
    deep33 += " }";
    EXPECT_TRUE(language_read(deep32));
    const struct {
        std::string text;
        const char* place;
    } cases[] = {
        {"{C MAIN 1}", "t.txt:1:11: a block is still open"},
        {"{\n C MAIN 1\n M 16 3 }", "t.txt:3:6: data index 16 is outside 0..15"},
        {"{ C MAIN [ 16 0 1 ] }", "data index 16 is outside 0..15"},
        {"{ R 0 0 , 0 0 , 0 0 , 0 0 , [ -1 0 1 ] }", "data index -1 is outside 0..15"},
        {"{ ? { } 16 0 2 }", "data index 16 is outside 0..15"},
        {"{ % { } -1 5 }", "data index -1 is outside 0..15"},
        {"{ M x 3 }", "a block is still open"},
        {"", "t.txt:1:1: a block is still open"},
        {deep33, "blocks nest deeper than 32"},
    };
    for (const auto& c : cases) {
        cDovLogCapture log;
        EXPECT_FALSE(language_read(c.text)) << c.text;
        // Exactly one report for each text: reading stops at the first fault instead of adding
        // errors that follow from it.
        EXPECT_EQ(test::count_lines(log, "ASSERT: t.txt:"), 1) << c.text;
        EXPECT_EQ(test::count_lines(log, c.place), 1) << c.text;
    }
}

}  // namespace
}  // namespace Ivra::Vessik
