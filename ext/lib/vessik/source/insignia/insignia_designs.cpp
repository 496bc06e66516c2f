// Insignia generation: the symmetry and family of a seed, and the eight background and eight
// foreground designs that draw its two layers.
#include "color_palettes.h"
#include "insignia/insignia_canvas.h"

namespace Ivra::Vessik {

namespace {

// Turns sixteen seed values into a drawing of two layers. draw_insignia reduces the seed, derives
// the symmetry, clears the bitmaps and then runs one background and one foreground design. A
// design fills a one-bit grid through the shape rasterisers and lays it on the canvas as a placed,
// tapered or turned quad. The symmetry must be set first, because the shapes and the designs' own
// ranges read it. The background must be laid before the foreground, which takes away part of what
// it covers before adding its colour.
const cVector2D<double> kDesignCentre(0.5, 0.5);
// What the foreground takes out of the background under its shape before adding its colour.
const cColor kDesignKnockOut = cColor(1, 1, 1, 1) * -0.7f;

// Each seed value as the module draws it, 0..11519.
std::int16_t design_value(std::int16_t v) { return static_cast<std::int16_t>(v < 0 ? (v % 11520 + 11520) % 11520 : v); }

cColor design_colour(std::uint32_t packed) {
    cColor colour(1, 1, 1, 1);
    colour.from_rgba32(packed);
    return colour;
}

}  // namespace

void cInsigniaCanvas::generate_insignia(cApiGraphics& graphics, const tInsigniaSeed& seed,
                                        const cColorPalette& palette) {
    draw_insignia(seed, palette);
    // The textures are made from the bitmaps, so the drawing has to be finished first.
    create_textures(graphics);
}

void cInsigniaCanvas::draw_insignia(const tInsigniaSeed& seed, const cColorPalette& palette) {
    tInsigniaSeed s{};
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = design_value(seed[i]);
    // Gives 3 to 8 sectors: a value of 100 leaves 4 and makes 7. The designs rely on this range: m
    // / 2 is never zero as a divisor, and a count of 9 sectors takes in the full circle.
    _symmetry = static_cast<std::int16_t>(s[0] % 6 + 3);
    clear();
    // One flag from s[1] puts both layers in the same family. For s[1] = 1030, 1030 / 256 is 4, a
    // multiple of 4, so the insignia is banded; the design is then 1030 % 256 + 256 = 262, which
    // the background's switch turns into 262 % 4 + 4 = case 6.
    const int banded = (s[1] / 256) % 4 == 0 ? 1 : 0;
    tPatternGrid background = new_pattern_grid();
    _draw_insignia_background(background, static_cast<std::int16_t>(s[1] % 256 + 256 * banded),
                              std::span<const std::int16_t, 6>(&s[2], 6), design_colour(palette.colors[0]));
    // A fresh grid, since bits left from the background would be drawn again in the foreground
    // colour.
    tPatternGrid foreground = new_pattern_grid();
    _draw_insignia_foreground(foreground, static_cast<std::int16_t>(s[8] % 256 + 256 * banded),
                              std::span<const std::int16_t, 6>(&s[9], 6), design_colour(palette.colors[1]));
}

void cInsigniaCanvas::_draw_insignia_background(tPatternGrid& grid, std::int16_t design,
                                                std::span<const std::int16_t, 6> p, const cColor& colour) {
    const int m = _symmetry;
    double scale_x = 1, scale_y = 1, taper_x = 0, angle = 0;
    const auto arc = [&](bool erase, int inner, int outer, int from, int to) {
        fill_ring_arc(erase, grid, inner, outer, static_cast<std::int16_t>(from), static_cast<std::int16_t>(to));
    };
    const auto bar = [&](bool erase, double x0, double y0, double x1, double y1, float half_width) {
        fill_bar({erase, &grid, {x0, y0}, {x1, y1}, half_width});
    };
    switch (design % 4 + (design >= 256 ? 4 : 0)) {
    case 0: {  // radial: two ring arcs with a gap at the top, star polygon cuts, a centre disc
        // Half the gap in degrees on either side of straight up; values under 8 close the ring.
        // 190 leaves 20 and an arc from 20 to 340, while 175 leaves 5 and a full ring.
        const int a = p[0] % 170 < 8 ? 0 : p[0] % 170, b = p[1] % 170 < 8 ? 0 : p[1] % 170;
        arc(false, p[5] % 5 + 10, p[4] % 9 + 16, a, 360 - a);
        // Starts at the radius where the first ring ends, so the two rings touch but have gaps of
        // their own.
        arc(false, p[4] % 9 + 16, p[1] % 4 + 24, b, 360 - b);
        if (m > 4)
            fill_polygon_edges(true, grid, static_cast<float>(p[1] % 4 + 24), 1,
                               static_cast<std::int16_t>((p[2] % (m - 1)) / 2 + 1));
        // Laid after the star polygon cuts, which can pass through the middle, so that the disc
        // stays whole.
        arc(false, 0, p[3] % 8 + 1, 0, 360);
        angle = p[3] % 360;
        break;
    }
    case 1:  // radial: beaded spokes
        // Nine sectors from 0 cover the largest symmetry, 8. The twist runs from -88 to 88 in
        // steps of 22.
        fill_spokes({.grid = &grid, .width = static_cast<float>(p[0] % 5 + 1), .first = 0, .count = 9,
                     .twist = static_cast<std::int16_t>((p[1] % 9 - 4) * 22),
                     .inner = static_cast<std::uint32_t>(p[2] % 16), .outer = static_cast<std::uint32_t>(32 - p[3] % 4),
                     .beads = static_cast<std::int16_t>(p[4] % 4 + 1), .bead_size = 8});
        break;
    case 2: {  // radial: three rings of rounded petals
        const float width = static_cast<float>(p[0] % 3 + 2);
        // The first sector from one value, the count from another.
        const auto ring = [&](std::uint32_t radius, int first_value, int count_value) {
            // The added 1 lets a ring close: fill_petals counts the cells just below 360 degrees
            // as sector m, so a full ring from sector 0 needs m + 1 sectors. With m = 6, a first
            // value of 10 and a count value of 23, the first sector is 10 % 3 = 1 and the count 23
            // % 5 + 1 = 4.
            fill_petals(false, grid, width, radius, static_cast<std::int16_t>(first_value % (m / 2)),
                        static_cast<std::int16_t>(count_value % (m - (first_value % m) / 2 + 1) + 1), 2, true);
        };
        // The width reaches at most 4 to either side of the radius, so rings 8 apart can touch but
        // do not overlap.
        ring(28, p[1], p[2]);
        ring(20, p[3], p[4]);
        ring(12, p[5], p[1]);
        angle = p[5] % 360;
        break;
    }
    case 3: {  // radial: a filled polygon with a star or a ring cut out
        const int r = p[0] % 12;
        // Step 0 joins neighbouring corners, and bit m - 1 selects depth m, the cells on the inner
        // side of all m edges: the filled polygon.
        fill_polygon_regions(false, grid, static_cast<float>(r + 12), 0, static_cast<std::int16_t>(1 << (m - 1)));
        // 60 is a multiple of 12, so this choice does not depend on r: p[0] = 70 gives r = 10 and,
        // as 70 / 60 is 1, the ring.
        if ((p[0] / 60) % 2 == 0)
            fill_star(true, grid, static_cast<float>(r + 4), 0, 8, -1, 9, static_cast<std::int16_t>(p[1] % 3));
        else
            arc(true, r + 4, r + 8, 0, 360);
        angle = p[5] % 360;
        break;
    }
    case 4:  // banded: a vertical band with a stripe cut out and one laid back
        // Integer division gives half-widths of 21, 16, 12 or 10. The cut uses the same p[0] % 4
        // and gives 12, 10, 9 or 8, so it is narrower in each case and leaves two side stripes.
        bar(false, 32, 0, 32, 64, static_cast<float>(64 / (p[0] % 4 + 3)));
        bar(true, 32, 0, 32, 64, static_cast<float>(64 / (p[0] % 4 + 5)));
        bar(false, 32, 0, 32, 64, static_cast<float>(64 / (32 - p[1] % 16)));
        // Reaches 1.2 either way. Beyond 1 the narrowed edge gets a negative factor, 1 - 1.2 =
        // -0.2, so its corners change sides and the band crosses over itself.
        taper_x = (p[1] % 9 - 4) * 0.3;
        break;
    case 5:  // banded: a horizontal band
        bar(false, 0, 32, 64, 32, static_cast<float>(64 / (p[0] % 4 + 3)));
        taper_x = (p[3] % 5 - 2) * 0.15;
        break;
    case 6: {  // banded: a cross, possibly turned into a saltire
        const float half_width = static_cast<float>(64.0 / ((p[1] % 3 + 1) * 10));
        bar(false, 32, 0, 32, 64, half_width);
        bar(false, 0, 32, 64, 32, half_width);
        // Turned by 45 degrees, an arm needs 1.41 times its length to reach the canvas corners;
        // 1.5 covers that, and the rest falls outside and is dropped. The arms also become 1.5
        // times as thick.
        scale_x = scale_y = 1.5;
        taper_x = (p[3] % 9 - 4) * 0.15;
        angle = (p[0] % 2) * 45;
        break;
    }
    default: {  // banded: a pale with a cross cut out of it
        bar(false, 32, 8, 32, 56, static_cast<float>(64.0 / 3));
        const float half_width = static_cast<float>(64.0 / ((p[2] % 3 + 1) * 5));
        // The cut cross runs the full length of the canvas, past the pale's ends at 8 and 56, and
        // so splits it into four blocks.
        bar(true, 32, 0, 32, 64, half_width);
        bar(true, 0, 32, 64, 32, half_width);
        scale_x = 1 - (p[0] % 4) * 0.1;
        scale_y = 1 - (p[1] % 4) * 0.1;
        taper_x = (p[3] % 9 - 4) * 0.15;
        break;
    }
    }
    // The canvas was cleared just before, so a background needs no knock-out pass.
    draw_canvas_pattern(grid, colour, kDesignCentre, scale_x, scale_y, taper_x, 0, 0, 0, angle);
}

void cInsigniaCanvas::_draw_insignia_foreground(tPatternGrid& grid, std::int16_t design,
                                                std::span<const std::int16_t, 6> q, const cColor& colour) {
    const int m = _symmetry;
    // Half of the sectors, rounded down: 1 for m = 3, 4 for m = 8. The mirrored designs choose
    // their first spoke from this half and get the other side from the mirror pass.
    const int sectors = (m - 2) / 2 + 1;
    const auto step = static_cast<std::int16_t>(m / 2);
    const auto arc = [&](int inner, int outer, int from, int to) {
        fill_ring_arc(false, grid, inner, outer, static_cast<std::int16_t>(from), static_cast<std::int16_t>(to));
    };
    switch (design % 4 + (design >= 256 ? 4 : 0)) {
    case 0:  // radial: two open rings
        // The end may pass 360, where the arc simply stops: q[0] = 150 leaves 50 and asks for 120
        // to 380, which draws 120 to 360.
        arc(16, q[0] % 5 + 18, q[0] % 100 + 70, 430 - q[0] % 100);
        arc(q[1] % 3 + 8, 12, q[1] % 100 + 70, 430 - q[1] % 100);
        _lay_foreground(grid, colour, 1, 1, 0, (q[2] % 3 - 1) * 0.5 / 2, q[3] % 360, false);
        break;
    case 1: {  // radial: the ring of a star polygon's points
        // Selects depth m / 2 + 2. For m = 5 that is 4 of 5 edges, the points of the five-pointed
        // star; for m = 3 or 4 it equals m, the whole polygon.
        const auto mask = static_cast<std::int16_t>(1 << (m / 2 + 1));
        fill_polygon_regions(false, grid, static_cast<float>(q[0] % 8 + 20), step, mask);
        // Clears the same regions of a polygon four pixels smaller, leaving a border. It has to
        // follow the fill above.
        fill_polygon_regions(true, grid, static_cast<float>(q[0] % 8 + 16), step, mask);
        // With 3 or 4 sectors the shape is a plain polygon ring, so a thin outline is added inside
        // it.
        if (m <= 4) fill_polygon_edges(false, grid, static_cast<float>(q[0] % 7 + 8), 0.5f, step);
        _lay_foreground(grid, colour, 1, 1, 0, 0, 0, false);
        break;
    }
    case 2:  // radial: spiral spokes with rounded inner ends
        fill_spokes({.grid = &grid, .width = static_cast<float>(q[1] % 3 + 2), .first = -1, .count = 9,
                     .twist = static_cast<std::int16_t>((q[0] % 7 - 3) * 20), .inner = 8, .outer = 28,
                     .rounded_inner = true});
        _lay_foreground(grid, colour, 1, 1, 0, 0, 0, false);
        break;
    case 3:  // radial: a star
        // fill_star starts at its base radius, so the centre inside 9 to 16 pixels stays open.
        fill_star(false, grid, static_cast<float>(q[0] % 8 + 9), 0, static_cast<float>(q[2] % 4 + 8), -1, 9, 1);
        _lay_foreground(grid, colour, 1, 1 - (q[3] % 5) * 0.1, 0, 0, q[5] % 360, false);
        break;
    case 4:  // banded: beaded spokes, mirrored
        // The twist is fixed at 90, so the spokes of one pass bend one way; the mirror pass
        // supplies those bending the other way.
        fill_spokes({.grid = &grid, .width = 1, .first = static_cast<std::int16_t>(q[0] % sectors + 1),
                     .count = static_cast<std::int16_t>(q[1] % 2 + 1), .twist = 90, .inner = 4, .outer = 32,
                     .beads = 3, .bead_size = 8});
        _lay_foreground(grid, colour, 1, 1, 0, 0, 0, true);
        break;
    case 5:  // banded: a star polygon's outline
        fill_polygon_edges(false, grid, static_cast<float>(q[0] % 8 + 20), 1, step);
        _lay_foreground(grid, colour, 1, 1, 0, 0, 0, false);
        break;
    case 6:  // banded: three thin bars, added without a knock-out
        fill_bar({false, &grid, {10, 42}, {53, 42}, 2});
        fill_bar({false, &grid, {10, 21}, {53, 21}, 2});
        fill_bar({false, &grid, {0, 32}, {64, 32}, 2});
        // A taper of -0.5 makes the top edge half as wide as the bottom one, which turns the bars'
        // ends inward toward the top.
        draw_canvas_pattern(grid, colour, kDesignCentre, 1, 1, -0.5, 0, 0, 0, 0);
        break;
    default:  // banded: broad spokes, mirrored
        fill_spokes({.grid = &grid, .width = 4, .first = static_cast<std::int16_t>(q[0] % sectors),
                     .count = static_cast<std::int16_t>(q[1] % 3 + 1), .twist = 90, .inner = 6, .outer = 32,
                     .rounded_outer = q[2] % 2 == 0, .rounded_inner = q[3] % 2 == 0});
        _lay_foreground(grid, colour, 1, 1, (q[5] % 9 - 4) * 0.1, 0, 0, true);
        break;
    }
}

void cInsigniaCanvas::_lay_foreground(const tPatternGrid& grid, const cColor& colour, double scale_x, double scale_y,
                                      double taper_x, double shear_x, double angle, bool mirrored) {
    // The mirrored pass comes first, so where the two overlap, the second knock-out also takes
    // from the first pass's colour. A negative scale_x swaps the left and right corners, but shear
    // and angle are not negated; the mirrored designs pass 0 for both, which keeps the halves
    // symmetric.
    for (const double mirror : {-1.0, 1.0}) {
        if (mirror < 0 && !mirrored) continue;
        draw_canvas_pattern(grid, kDesignKnockOut, kDesignCentre, mirror * scale_x, scale_y, taper_x, 0, shear_x, 0,
                            angle);
        draw_canvas_pattern(grid, colour, kDesignCentre, mirror * scale_x, scale_y, taper_x, 0, shear_x, 0, angle);
    }
}

}  // namespace Ivra::Vessik
