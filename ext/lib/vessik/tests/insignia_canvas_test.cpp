// The insignia canvas: placement of pattern grids, the blend of their cells, textures and image
// files; and the seven shape rasterisers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "graphics/graphics_fixture.h"
#include "insignia/insignia_canvas.h"

namespace Ivra::Vessik {
namespace {

// Opaque white makes a blend easy to read: a channel then holds the accumulated weight of the
// cells times 255, with no colour factor in it.
const cColor kCanvasWhite(1, 1, 1, 1);
// Placement is given in fractions of the canvas, so (0.5, 0.5) is the middle whatever the canvas
// size.
const cVector2D<double> kCanvasCentre(0.5, 0.5);

struct tCanvasPixel {
    int r, g, b, a;
    bool operator==(const tCanvasPixel&) const = default;
};

// Reads four bytes per pixel in the order r, g, b, a, with rows packed without padding. The cast
// to size_t comes before the multiplication, so the offset is not computed in int. x and y are not
// checked and must lie inside the bitmap.
tCanvasPixel canvas_pixel(const cBitmap& bitmap, int x, int y) {
    const unsigned char* p = bitmap.get_pixels() + (static_cast<std::size_t>(y) * bitmap.get_width() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Compares raw bytes, so a pixel with zero alpha but some colour left in it still counts as not
// blank.
bool canvas_blank(const cBitmap& bitmap) {
    const std::size_t bytes = static_cast<std::size_t>(bitmap.pixel_count()) * 4;
    for (std::size_t i = 0; i < bytes; ++i)
        if (bitmap.get_pixels()[i] != 0) return false;
    return true;
}

// The sizes are compared first because memcmp takes its length from a; with a smaller b it would
// read past the end of b.
bool canvas_same(const cBitmap& a, const cBitmap& b) {
    return a.get_width() == b.get_width() && a.get_height() == b.get_height() &&
           std::memcmp(a.get_pixels(), b.get_pixels(), static_cast<std::size_t>(a.pixel_count()) * 4) == 0;
}

// Cells are packed row by row, eight to a byte, lowest bit first. Cell (21, 9) has index 9 * 256 +
// 21 = 2325, so it is bit 5 of byte 290. The row length of 256 is fixed here, so this fits only
// the grid of a 64 canvas.
bool canvas_cell(const tPatternGrid& grid, int x, int y) {
    const std::size_t cell = static_cast<std::size_t>(y) * 256 + x;
    return (grid[cell / 8] >> (x % 8)) & 1;
}

// Draws with unit scale and the remaining placement values at zero, so a test varies just the
// centre or the horizontal scale. A scale_x of -1 is the mirror case.
void canvas_identity(cInsigniaCanvas& canvas, const tPatternGrid& grid, const cColor& colour,
                     const cVector2D<double>& centre = kCanvasCentre, double scale_x = 1) {
    canvas.draw_canvas_pattern(grid, colour, centre, scale_x, 1, 0, 0, 0, 0, 0);
}

TEST(InsigniaCanvas, FreshCanvasHasNoTexturesAndTransparentBitmaps) {
    const cInsigniaCanvas canvas(64);
    EXPECT_EQ(canvas.get_image_texture(), -1);
    EXPECT_EQ(canvas.get_mask_texture(), -1);
    EXPECT_EQ(canvas.get_image().get_width(), 64);
    EXPECT_TRUE(canvas_blank(canvas.get_image()));
    EXPECT_TRUE(canvas_blank(canvas.get_mask()));
    // 2 * 64 * 64 is 8192 bytes, or 65536 bits: one bit for each cell of a 256 by 256 grid, four
    // cells a side for every pixel.
    EXPECT_EQ(canvas.new_pattern_grid().size(), 2u * 64 * 64);
}

TEST(InsigniaCanvas, IdentityPlacementPutsCellsOnTheirPixels) {
    // Cell (row i, column j) of the 256-cell grid lands on pixel (j / 4, i / 4), one sixteenth each.
    const struct {
        // The cases take two opposite corners, cells in the interior, and (63, 64), where the row
        // is the last of pixel row 15 and the column the first of pixel column 16. Swapping row
        // and column or rounding to the nearest pixel would fail there.
        int row, column;
    } cells[] = {{0, 0}, {255, 255}, {5, 200}, {130, 3}, {63, 64}};
    for (const auto& c : cells) {
        cInsigniaCanvas canvas(64);
        tPatternGrid grid = canvas.new_pattern_grid();
        canvas.set_cell(grid, c.column, c.row);
        canvas_identity(canvas, grid, cColor(1, 0.5f, 0, 1));
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool hit = x == c.column / 4 && y == c.row / 4;
                // One sixteenth of 255 is 15.9, cut to 15; green at 0.5 gives 7.97, cut to 7.
                // Alpha does not use the sixteenth: it goes halfway to 1, so 127.5 becomes 127.
                const tCanvasPixel ink = hit ? tCanvasPixel{15, 7, 0, 127} : tCanvasPixel{};
                // The mask takes the same coverage but ignores the ink colour, so its three
                // channels are 15 even where the image has 7 or 0.
                const tCanvasPixel cover = hit ? tCanvasPixel{15, 15, 15, 127} : tCanvasPixel{};
                EXPECT_EQ(canvas_pixel(canvas.get_image(), x, y), ink)
                    << c.row << "," << c.column << " at " << x << "," << y;
                EXPECT_EQ(canvas_pixel(canvas.get_mask(), x, y), cover);
            }
    }
}

TEST(InsigniaCanvas, SixteenWhiteCellsTruncateAtEveryBlend) {
    // Each blend adds 15 (1/16 of 255, truncated) and halves alpha's distance to 1.
    cInsigniaCanvas canvas(64);
    tPatternGrid grid = canvas.new_pattern_grid();
    // Columns 20 to 23 and rows 8 to 11 are exactly the sixteen cells of pixel (5, 2), since 20 /
    // 4 = 5 and 8 / 4 = 2.
    for (int y = 8; y < 12; ++y)
        for (int x = 20; x < 24; ++x) canvas.set_cell(grid, x, y);
    canvas.set_cell(grid, 21, 9);  // setting twice is one cell
    canvas_identity(canvas, grid, kCanvasWhite);
    // 16 blends of 15 give 240, not 255, because the fraction is lost each time. Alpha runs 127,
    // 191, 223, 239, 247, 251, 253, 254 and then stays, as halfway from 254 to 255 is cut back to
    // 254.
    EXPECT_EQ(canvas_pixel(canvas.get_image(), 5, 2), (tCanvasPixel{240, 240, 240, 254}));
    EXPECT_EQ(canvas_pixel(canvas.get_mask(), 5, 2), (tCanvasPixel{240, 240, 240, 254}));
    canvas.clear_cell(grid, 21, 9);
    // The bitmaps accumulate from one draw to the next, so they are emptied before the second one.
    // The grid is a separate object and keeps its remaining 15 cells, which give 15 * 15 = 225.
    canvas.clear();
    canvas_identity(canvas, grid, kCanvasWhite);
    EXPECT_EQ(canvas_pixel(canvas.get_image(), 5, 2), (tCanvasPixel{225, 225, 225, 254}));
}

TEST(InsigniaCanvas, GridWeightUsesTheRealRatioOfCellsToPixels) {
    // One cell covers (size / n) squared of a pixel: 1/4 for 128 cells, 1/2.25 (not 1) for 96.
    const struct {
        // The channel is 255 times the weight, truncated: for 96 cells (64 / 96) squared is 0.444,
        // giving 113. For 32 cells the weight would be 4, and the result stays at 255 instead of
        // overflowing the byte.
        int n, channel;
    } cases[] = {{64, 255}, {128, 63}, {96, 113}, {256, 15}, {32, 255}};
    for (const auto& c : cases) {
        cInsigniaCanvas canvas(64);
        // n * n bits need n * n / 8 bytes; the extra byte leaves room for a remainder when n * n
        // is not a multiple of eight. Bit 0 of byte 0 is the cell in the top left corner, which
        // lands on pixel (0, 0) at each of these sizes.
        tPatternGrid grid(static_cast<std::size_t>(c.n) * c.n / 8 + 1, 0);
        grid[0] = 1;
        canvas.draw_pattern(grid, c.n, kCanvasWhite, kCanvasCentre, 1, 1, 0, 0, 0, 0, 0);
        EXPECT_EQ(canvas_pixel(canvas.get_image(), 0, 0).r, c.channel) << c.n;
    }
}

TEST(InsigniaCanvas, NegativeScaleXMirrorsLeftToRight) {
    // The mirrored grid equals the plain one with column j moved to 256 - j.
    cInsigniaCanvas mirrored(64), reflected(64);
    tPatternGrid grid = mirrored.new_pattern_grid(), flipped = mirrored.new_pattern_grid();
    // Column 0 is left out because its mirror image would be column 256, one past the grid. The
    // pattern is heavier on the left, ending at column 99 in the first row, so a draw that ignored
    // the sign of the scale could not pass.
    for (int y = 0; y < 256; ++y)
        for (int x = 1; x < 256; ++x)
            if ((x * 7 + y * 3) % 11 < 4 && x < 100 + y / 3) {
                mirrored.set_cell(grid, x, y);
                mirrored.set_cell(flipped, 256 - x, y);
            }
    canvas_identity(mirrored, grid, cColor(0.2f, 0.9f, 0.4f, 1), kCanvasCentre, -1);
    canvas_identity(reflected, flipped, cColor(0.2f, 0.9f, 0.4f, 1));
    EXPECT_TRUE(canvas_same(mirrored.get_image(), reflected.get_image()));
    EXPECT_TRUE(canvas_same(mirrored.get_mask(), reflected.get_mask()));
    // Pixel (2, 0) would be inked without the mirroring, since cell (8, 0) is set: 56 % 11 = 1.
    // Mirrored, it takes its cells from columns 245 to 248, which are empty.
    EXPECT_EQ(canvas_pixel(mirrored.get_image(), 2, 0), tCanvasPixel{});  // the left is on the right now
}

TEST(InsigniaCanvas, CellsPushedOutsideTheCanvasAreDropped) {
    cInsigniaCanvas canvas(64);
    tPatternGrid grid = canvas.new_pattern_grid();
    std::fill(grid.begin(), grid.end(), 0xff);
    // Moving the centre to the right edge shifts the grid by half a canvas: columns 0 to 127 land
    // on pixels 32 to 63 and the other half falls outside. Pixels 0 to 31 must stay empty, so
    // nothing may wrap round to the left.
    canvas_identity(canvas, grid, kCanvasWhite, cVector2D<double>(1.0, 0.5));
    for (int x = 0; x < 64; ++x) {
        const tCanvasPixel expected = x < 32 ? tCanvasPixel{} : tCanvasPixel{240, 240, 240, 254};
        EXPECT_EQ(canvas_pixel(canvas.get_image(), x, 40), expected) << x;
    }
    // Corners far away or not numbers at all draw nothing.
    cInsigniaCanvas far(64);
    // Converting such a double to int is undefined in C++, so coordinates have to be tested before
    // they become pixel indices. The check after this looks at the middle pixel alone.
    far.draw_canvas_quad(grid, kCanvasWhite, {1e300, 0}, {NAN, 0}, {0, -1e300}, {2, 2});
    EXPECT_EQ(canvas_pixel(far.get_image(), 32, 32), tCanvasPixel{});
}

class InsigniaCanvasGraphics : public ::Ivra::test::cGraphicsTest {};

TEST_F(InsigniaCanvasGraphics, TexturesAndImagesGoThroughTheGraphicsService) {
    cApiGraphics& graphics = headless_graphics();
    cInsigniaCanvas canvas(64);
    tPatternGrid grid = canvas.new_pattern_grid();
    // Setting one column in three, together with the tilted and scaled placement below, gives
    // bitmaps with varied pixels, so a swapped axis or channel would show after the round trip
    // through the files.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; x += 3) canvas.set_cell(grid, x, y);
    canvas.draw_canvas_pattern(grid, cColor(0.9f, 0.3f, 0.1f, 1), kCanvasCentre, 0.8, 0.7, 0.2, -0.1, 0.1, 0, 30);
    canvas.create_textures(graphics);
    EXPECT_GE(canvas.get_image_texture(), 0);
    EXPECT_GE(canvas.get_mask_texture(), 0);
    EXPECT_NE(canvas.get_image_texture(), canvas.get_mask_texture());

    canvas.save_images(graphics, "crest");
    const std::vector<std::string> expected = {
        "graphics.create_texture 64 64 0 0 0 -1 false", "graphics.create_texture 64 64 0 0 0 -1 false",
        "graphics.save_bitmap \"crest-i.png\" 64 64 2", "graphics.save_bitmap \"crest-m.png\" 64 64 2"};
    // The commands are compared before the files are loaded, so the list holds what creating the
    // textures and saving the images issued. Image comes before mask in the saved files.
    EXPECT_EQ(commands(), expected);
    const std::unique_ptr<cBitmap> image = graphics.load_bitmap("crest-i.png");
    const std::unique_ptr<cBitmap> mask = graphics.load_bitmap("crest-m.png");
    ASSERT_TRUE(image && mask);
    EXPECT_TRUE(canvas_same(*image, canvas.get_image()));
    EXPECT_TRUE(canvas_same(*mask, canvas.get_mask()));
    // Two blank bitmaps would also compare equal, so this makes sure the comparisons above were
    // made on a real drawing.
    EXPECT_FALSE(canvas_blank(canvas.get_image()));
}

// Shapes: a canvas whose sectors are m, and a fresh grid.
struct tShapeCase {
    const char* name;
    // The canvas is const because a shape writes into the grid alone and takes from the canvas its
    // size and number of sectors. With erase set, the same cells must be cleared instead of set.
    std::function<void(const cInsigniaCanvas&, tPatternGrid&, bool erase)> draw;
};

// Both tests that loop over these cases take new ones automatically. A case must set more than 100
// cells and less than 98% of the grid with 3, 5 and 8 sectors, and must reach the top left quarter
// with 5.
std::vector<tShapeCase> shape_cases() {
    using C = cInsigniaCanvas;
    return {
        {"ring arc", [](const C& c, tPatternGrid& g, bool e) { c.fill_ring_arc(e, g, 6, 20, 30, 300); }},
        {"petals", [](const C& c, tPatternGrid& g, bool e) { c.fill_petals(e, g, 3, 20, 0, 4, 2, false); }},
        {"rounded petals", [](const C& c, tPatternGrid& g, bool e) { c.fill_petals(e, g, 4, 24, 1, 9, 1, true); }},
        {"spokes",
         [](const C& c, tPatternGrid& g, bool e) {
             // Designated initialisers must follow the order in which the members are declared.
             // Starting at -1 with a count of 9 asks for more spokes than there are sectors, so
             // sector numbers outside 0 to m - 1 are exercised too.
             c.fill_spokes({.erase = e, .grid = &g, .width = 3, .first = -1, .count = 9, .twist = 66, .inner = 5,
                            .outer = 30, .beads = 2, .bead_size = 4, .rounded_inner = true});
         }},
        {"half spokes",
         [](const C& c, tPatternGrid& g, bool e) {
             c.fill_spokes({.erase = e, .grid = &g, .width = 2, .first = 0, .count = 9, .twist = -80, .inner = 2,
                            .outer = 31, .half = true, .rounded_outer = true});
         }},
        {"star", [](const C& c, tPatternGrid& g, bool e) { c.fill_star(e, g, 8, 2, 10, -1, 9, 1); }},
        {"flat star", [](const C& c, tPatternGrid& g, bool e) { c.fill_star(e, g, 6, 0, 9, 1, 2, 2); }},
        {"polygon edges", [](const C& c, tPatternGrid& g, bool e) { c.fill_polygon_edges(e, g, 24, 1.5f, 1); }},
        {"polygon regions",
         [](const C& c, tPatternGrid& g, bool e) {
             const int m = c.get_symmetry();
             // The first argument is a number, not a bool: 0x100 must still draw and 0x101 must
             // erase, so a plain test for non-zero would be wrong. The mask sets bits m - 2 and m
             // - 1, for example binary 11000 with five sectors.
             c.fill_polygon_regions(e ? 0x100 | 1 : 0x100, g, 26, 1, static_cast<std::int16_t>(3 << (m - 2)));
         }},
        {"bar", [](const C& c, tPatternGrid& g, bool e) { c.fill_bar({e, &g, {3, 50}, {60, 12.5}, 4.5f}); }},
    };
}

TEST(InsigniaShapes, AngleIsMeasuredFromUpTowardLeft) {
    // Rows grow downward, so (128, 0) is straight up and (0, 128) is left, and angles increase
    // anticlockwise on the screen. The centre has no direction of its own; 90 is the value fixed
    // for it.
    const struct {
        int x, y;
        float angle;
    } cases[] = {{128, 0, 0}, {0, 128, 90}, {128, 255, 180}, {255, 128, 270}, {128, 128, 90}, {0, 0, 45}};
    for (const auto& c : cases) EXPECT_NEAR(cInsigniaCanvas::_angle_at(c.x, c.y), c.angle, 1e-4) << c.x << "," << c.y;
    // Negative zero equals zero, so the comparison above would let it pass; the sign bit has to be
    // looked at separately.
    EXPECT_FALSE(std::signbit(cInsigniaCanvas::_angle_at(128, 0)));
    // The spiral offset grows with the square of the radius: none at the centre, twist at 128.
    EXPECT_FLOAT_EQ(cInsigniaCanvas::_twisted_angle(128, 0, 128, 40, false), 40);
    // Halving the distance from 128 to 64 takes the offset from 40 to 5. That is one eighth, the
    // cube of the ratio: 40 * 0.5 * 0.5 * 0.5.
    EXPECT_FLOAT_EQ(cInsigniaCanvas::_twisted_angle(128, 0, 64, 40, false), 5);
    // With the last argument true the offset is multiplied by half of pi. The point lies at 90
    // degrees, so the result is 90 + 62.83 = 152.83.
    EXPECT_NEAR(cInsigniaCanvas::_twisted_angle(0, 128, 128, 40, true), 90 + 40 * 1.5707964f, 1e-3);
}

TEST(InsigniaShapes, RingArcIsInclusiveAtBothRadii) {
    const struct {
        // Radii are in pixels and angles in degrees. The arc to 450 shows that the end does not
        // wrap: angles stay below 360, so it covers 90 up to the full turn and leaves out the
        // first quarter.
        int inner, outer, from, to;
    } cases[] = {{0, 10, 0, 360}, {5, 10, 0, 360}, {3, 30, 90, 450}, {0, 31, 0, 90}};
    for (const auto& c : cases) {
        cInsigniaCanvas canvas(64);
        tPatternGrid grid = canvas.new_pattern_grid();
        canvas.fill_ring_arc(false, grid, c.inner, c.outer, static_cast<std::int16_t>(c.from),
                             static_cast<std::int16_t>(c.to));
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const int r2 = (x - 128) * (x - 128) + (y - 128) * (y - 128);
                const float a = cInsigniaCanvas::_angle_at(x, y);
                // A radius in pixels is four times as long in cells, hence the 16 on the squares.
                // For inner 5 the limit is 400: cell (148, 128), 20 cells from the centre, is in,
                // and (147, 128) with 361 is out.
                const bool inside = r2 >= 16 * c.inner * c.inner && r2 <= 16 * c.outer * c.outer && a >= c.from &&
                                    a <= std::min(c.to, 360);
                ASSERT_EQ(canvas_cell(grid, x, y), inside) << c.inner << "-" << c.outer << " at " << x << "," << y;
            }
    }
}

// The cell at a point, rounded to the nearest.
bool shape_at(const tPatternGrid& grid, double x, double y) {
    // The rounded point must stay within 0 to 255 on both axes, because canvas_cell does no range
    // check.
    return canvas_cell(grid, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

TEST(InsigniaShapes, PolygonsHaveAVertexUpAndTheirStepJoinsVertices) {
    for (int m = 3; m <= 8; ++m) {
        cInsigniaCanvas canvas(64);
        canvas.set_symmetry(static_cast<std::int16_t>(m));
        const double radius = 4 * 25.0;
        const auto vertex = [&](int i, double scale = 1) {
            // Subtracting a quarter turn puts vertex 0 at the top, as y grows downward; the
            // following vertices then run clockwise on the screen.
            const double t = i * 2 * M_PI / m - M_PI / 2;
            return cVector2D<double>(128 + std::cos(t) * radius * scale, 128 + std::sin(t) * radius * scale);
        };
        const auto middle = [&](int i, int j) {
            const cVector2D<double> a = vertex(i), b = vertex(j);
            return cVector2D<double>((a.x + b.x) / 2, (a.y + b.y) / 2);
        };
        tPatternGrid outline = canvas.new_pattern_grid(), core = canvas.new_pattern_grid();
        canvas.fill_polygon_edges(false, outline, 25, 1, 0);
        // Bit m - 1 of the mask selects the region that holds the centre. With step 0 this is the
        // whole polygon, so the checks below can use it as the filled counterpart of the outline.
        canvas.fill_polygon_regions(false, core, 25, 0, static_cast<std::int16_t>(1 << (m - 1)));
        EXPECT_TRUE(canvas_cell(outline, 128, 28)) << m;  // vertex 0, straight up
        EXPECT_FALSE(canvas_cell(outline, 128, 128)) << m;
        EXPECT_TRUE(canvas_cell(core, 128, 128)) << m;
        for (int i = 0; i < m; ++i) {
            const cVector2D<double> edge = middle(i, (i + 1) % m), in = vertex(i, 0.93), out = vertex(i, 1.07);
            EXPECT_TRUE(shape_at(outline, edge.x, edge.y)) << m << " edge " << i;
            EXPECT_TRUE(shape_at(core, in.x, in.y)) << m << " vertex " << i;
            EXPECT_FALSE(shape_at(core, out.x, out.y)) << m << " vertex " << i;
            // Just inside and outside the middle of each edge.
            const double inward = 0.95, outward = 1.05;
            // A triangle's edge is nearest to the centre, 50 cells away, so 5% is still 2.5 cells.
            // That is more than the half cell by which shape_at may round on an axis.
            EXPECT_TRUE(shape_at(core, 128 + (edge.x - 128) * inward, 128 + (edge.y - 128) * inward)) << m;
            EXPECT_FALSE(shape_at(core, 128 + (edge.x - 128) * outward, 128 + (edge.y - 128) * outward)) << m;
        }
    }
    // Step 1 on five vertices: the pentagram's edges join every second vertex.
    cInsigniaCanvas canvas(64);
    canvas.set_symmetry(5);
    tPatternGrid star = canvas.new_pattern_grid();
    canvas.fill_polygon_edges(false, star, 25, 1, 1);
    const auto point = [](int i, double f) {
        const double t = i * 2 * M_PI / 5 - M_PI / 2;
        return cVector2D<double>(128 + std::cos(t) * 100 * f, 128 + std::sin(t) * 100 * f);
    };
    for (int i = 0; i < 5; ++i) {
        // Indices past 4 need no remainder, because sine and cosine repeat after a full turn.
        const cVector2D<double> a = point(i, 1), b = point(i + 2, 1), c = point(i + 1, 1);
        // The middle of a pentagram edge is about 31 cells from the centre, that of a pentagon
        // edge about 81, so the two checks cannot meet the same line.
        EXPECT_TRUE(shape_at(star, (a.x + b.x) / 2, (a.y + b.y) / 2)) << i;
        EXPECT_FALSE(shape_at(star, (a.x + c.x) / 2, (a.y + c.y) / 2)) << i;  // no pentagon edge
    }
}

// Half the width of the set run across a vertical spoke, at distance r above the centre.
int spoke_half_run(const tPatternGrid& grid, int r) {
    // Counts to the right of column 128 only, so the spoke must be straight and symmetric about
    // it. The limit of 100 keeps the column at 228 or less, inside the grid.
    int half = 0;
    while (half < 100 && canvas_cell(grid, 128 + half + 1, 128 - r)) ++half;
    return half;
}

TEST(InsigniaShapes, SpokeBeadsWidenAndSwell) {
    cInsigniaCanvas canvas(64);
    canvas.set_symmetry(4);
    const auto spoke = [&](std::int16_t beads, float bead_size) {
        tPatternGrid grid = canvas.new_pattern_grid();
        // Erase and twist are left out and take their defaults, which must mean drawing a straight
        // spoke. An outer radius of 32 pixels is 128 cells, so the spoke reaches the top of the
        // grid.
        canvas.fill_spokes({.grid = &grid, .width = 1, .first = 0, .count = 1, .inner = 0, .outer = 32,
                            .beads = beads, .bead_size = bead_size, .rounded_outer = true, .rounded_inner = true});
        return grid;
    };
    // Beads 0: no swelling without a size, 5 cells a side more with size 1, all along.
    const tPatternGrid plain = spoke(0, 0), wide = spoke(0, 1);
    // These distances keep clear of the rounded ends, where the run would be narrower for another
    // reason. The tolerance of 1 allows for an edge falling between two cells.
    for (const int r : {40, 64, 90}) {
        EXPECT_GE(spoke_half_run(plain, r), 3) << r;
        EXPECT_NEAR(spoke_half_run(wide, r) - spoke_half_run(plain, r), 5, 1) << r;
    }
    // Three beads sit at a quarter, half and three quarters of the 128 cells.
    const tPatternGrid beaded = spoke(3, 2);
    int runs[7];
    // Samples lie at 16, 32 and so on to 112 cells. The beads at 32, 64 and 96 are therefore
    // entries 1, 3 and 5, and the even entries lie between or beyond them.
    for (int i = 0; i < 7; ++i) runs[i] = spoke_half_run(beaded, 16 * (i + 1));
    for (const int bead : {1, 3, 5}) {
        EXPECT_GT(runs[bead], runs[bead - 1]) << bead;
        EXPECT_GT(runs[bead], runs[bead + 1]) << bead;
    }
    // Only the sector asked for: nothing at the right (sector 3, 270 degrees).
    EXPECT_FALSE(canvas_cell(beaded, 200, 128));
}

TEST(InsigniaShapes, EachShapeDrawsAndErasesExactlyItsCells) {
    for (const tShapeCase& shape : shape_cases())
        for (const int m : {3, 5, 8}) {
            cInsigniaCanvas canvas(64);
            canvas.set_symmetry(static_cast<std::int16_t>(m));
            tPatternGrid alone = canvas.new_pattern_grid();
            shape.draw(canvas, alone, false);
            tPatternGrid before = canvas.new_pattern_grid();
            // Multiplying the index by a large odd number gives mixed bytes, the same on each run.
            // The grid then has both set and clear cells under the shape and around it, which the
            // checks below need.
            for (std::size_t i = 0; i < before.size(); ++i)
                before[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
            tPatternGrid drawn = before;
            shape.draw(canvas, drawn, false);
            tPatternGrid erased = drawn;
            shape.draw(canvas, erased, true);
            std::size_t cells = 0;
            for (std::size_t i = 0; i < alone.size(); ++i) {
                cells += static_cast<std::size_t>(__builtin_popcount(alone[i]));
                // Drawing may add the shape's cells and touch nothing else. With before 0110 and
                // the shape 0011, drawn must be 0111.
                ASSERT_EQ(drawn[i], before[i] | alone[i]) << shape.name << " m " << m << " byte " << i;
                // Erasing does not bring the old grid back: cells that were set before and lie
                // under the shape go too. In the same example erased must be 0100.
                ASSERT_EQ(erased[i], before[i] & ~alone[i]) << shape.name << " m " << m << " byte " << i;
            }
            // A shape that set nothing, or filled the grid, would satisfy the byte checks without
            // proving much; these bounds rule that out.
            EXPECT_GT(cells, 100u) << shape.name << " m " << m;
            EXPECT_LT(cells, 65536u * 49 / 50) << shape.name << " m " << m;
        }
}

// A smaller canvas holds the top-left part of the shapes' grid: each shape there is that part
// of the same shape on a 64 canvas, cell for cell.
TEST(InsigniaShapes, ASmallCanvasHoldsTheCornerOfEachShape) {
    for (const tShapeCase& shape : shape_cases()) {
        cInsigniaCanvas full(64), small(32);
        full.set_symmetry(5);
        small.set_symmetry(5);
        tPatternGrid whole = full.new_pattern_grid(), corner = small.new_pattern_grid();
        shape.draw(full, whole, false);
        shape.draw(small, corner, false);
        std::size_t cells = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                // The small grid has rows of 128 cells, so canvas_cell with its rows of 256 cannot
                // read it. The centre of the shape stays at (128, 128), just past the last cell
                // here.
                const bool set = (corner[(y * 128 + x) / 8] >> (x % 8)) & 1;
                cells += set;
                ASSERT_EQ(set, canvas_cell(whole, x, y)) << shape.name << " " << x << ", " << y;
            }
        EXPECT_GT(cells, 0u) << shape.name;
    }
}

}  // namespace
}  // namespace Ivra::Vessik
