// The insignia canvas: its bitmaps, pattern grids, the placement quad and the rasteriser.
#include "insignia/insignia_canvas.h"

#include <cmath>
#include <cstring>

#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "vessik_report.h"

namespace Ivra::Vessik {

namespace {

// The single-precision pi the placement rotation uses.
constexpr double kCanvasPi = static_cast<double>(3.14159274f);

}  // namespace

cInsigniaCanvas::cInsigniaCanvas(std::int16_t size) : _size(size), _image(size, size), _mask(size, size) {
    clear();
}

void cInsigniaCanvas::clear() {
    // The bitmap starts opaque black; the canvas starts with nothing drawn.
    std::memset(_image.get_pixels(), 0, static_cast<std::size_t>(_image.pixel_count()) * 4);
    std::memset(_mask.get_pixels(), 0, static_cast<std::size_t>(_mask.pixel_count()) * 4);
}

tPatternGrid cInsigniaCanvas::new_pattern_grid() const {
    // A row has 4 * size cells, so the grid needs 16 * size * size bits, or 2 * size * size bytes:
    // a canvas of 64 gets 8192 bytes for 256 x 256 cells.
    return tPatternGrid(2 * static_cast<std::size_t>(_size) * static_cast<std::size_t>(_size), 0);
}

void cInsigniaCanvas::set_cell(tPatternGrid& grid, int x, int y) const { _mark(grid, x, y, false); }

void cInsigniaCanvas::clear_cell(tPatternGrid& grid, int x, int y) const { _mark(grid, x, y, true); }

// Cell writes of set_cell, clear_cell and the shape rasterisers end here. On a canvas of 64, x 3
// and y 2 give cell 2 * 256 + 3 = 515, which is byte 64, bit 3. rasterize_quad finds its bits by
// the same rule, so the two must change together.
void cInsigniaCanvas::_mark(tPatternGrid& grid, int x, int y, bool erase) const {
    const int n = 4 * _size;
    if (x < 0 || y < 0 || x >= n || y >= n) return;
    const std::size_t cell = static_cast<std::size_t>(y) * n + x;
    // A grid made for a smaller canvas can be shorter than this one needs; cells past its end are
    // ignored like those outside the square.
    if (cell / 8 >= grid.size()) return;
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << (x % 8));
    if (erase)
        grid[cell / 8] &= static_cast<std::uint8_t>(~bit);
    else
        grid[cell / 8] |= bit;
}

void cInsigniaCanvas::rasterize_quad(const tPatternGrid& grid, int n, const cColor& colour,
                                     const cVector2D<double>& p1, const cVector2D<double>& p2,
                                     const cVector2D<double>& p3, const cVector2D<double>& p4) {
    if (n <= 0) return;
    const std::size_t cells = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    VESSIK_ASSERT(grid.size() * 8 >= cells, "pattern grid of ", grid.size(), " bytes is too small for ", n, " x ", n);
    // Repeats the asserted condition so that, should the assertion let execution go on, the loops
    // below do not read past the end of the grid.
    if (grid.size() * 8 < cells) return;
    const float ratio = static_cast<float>(n) / static_cast<float>(_size);
    // On a quad that covers the canvas, 256 cells across 64 pixels put sixteen cells in a pixel.
    // The ratio of 4 gives each a weight of 1/16, so their weights sum to 1.
    const float weight = 1.0f / (ratio * ratio);
    const cColor ink = colour * weight;
    // The mask gets this white whatever the colour is, so a pass with negative ink, such as the
    // foreground's knock-out, counts as cover too.
    const cColor cover = cColor(1, 1, 1, 1) * weight;
    for (int i = 0; i < n; ++i) {
        const double f = static_cast<double>(i) / n;
        // f runs down the quad: (lx, ly) moves along the left edge from p1 to p3 and (rx, ry)
        // along the right edge from p2 to p4. g then moves from left to right between them, so
        // grid rows stay straight when the quad tapers or shears.
        const double lx = p3.x * f + p1.x * (1 - f), ly = p3.y * f + p1.y * (1 - f);
        const double rx = p4.x * f + p2.x * (1 - f), ry = p4.y * f + p2.y * (1 - f);
        const std::size_t row = static_cast<std::size_t>(i) * n;
        const std::uint8_t* cells_of_row = grid.data();
        for (int j = 0; j < n; ++j) {
            const std::size_t cell = row + j;
            if (!(cells_of_row[cell / 8] & (1u << (j % 8)))) continue;
            const double g = static_cast<double>(j) / n;
            const double px = (rx * g + lx * (1 - g)) * _size, py = (ry * g + ly * (1 - g)) * _size;
            // Truncated toward zero, so (-1, size) is the canvas; tested before the cast, which
            // a far or NaN point would overflow.
            if (!(px > -1 && py > -1 && px < _size && py < _size)) continue;
            const long long x = static_cast<long long>(px), y = static_cast<long long>(py);
            _image.blend_pixel(x, y, ink);
            _mask.blend_pixel(x, y, cover);
        }
    }
}

void cInsigniaCanvas::draw_pattern(const tPatternGrid& grid, int n, const cColor& colour,
                                   const cVector2D<double>& centre, double scale_x, double scale_y, double taper_x,
                                   double taper_y, double shear_x, double shear_y, double angle) {
    // A taper shortens one side and leaves the opposite one alone. A taper_x of 0.3 keeps the top
    // at a = 1 and gives the bottom b = 0.7; -0.5 gives the top a = 0.5 and keeps the bottom at 1.
    // taper_y does the same to the left (c) and right (d) edges.
    const double a = taper_x > 0 ? 1 : 1 + taper_x, b = taper_x < 0 ? 1 : 1 - taper_x;
    const double c = taper_y > 0 ? 1 : 1 + taper_y, d = taper_y < 0 ? 1 : 1 - taper_y;
    // The order must match p1 to p4 of rasterize_quad. Corners lie at plus and minus the scale and
    // are halved after the rotation, so scale 1 spans the whole canvas.
    cVector2D<double> corners[4] = {
        {-scale_x * a + shear_x, -scale_y * c + shear_y},
        {scale_x * a + shear_x, -scale_y * d - shear_y},
        {-scale_x * b - shear_x, scale_y * c + shear_y},
        {scale_x * b - shear_x, scale_y * d - shear_y},
    };
    const double t = angle * kCanvasPi / 180;
    const double cos_t = std::cos(t), sin_t = std::sin(t);
    for (cVector2D<double>& p : corners) {
        const double x = p.x, y = p.y;
        // y grows downward, so a positive angle turns the pattern counter-clockwise on screen: at
        // 90 degrees the point (1, 0) on the right goes to (0, -1) at the top.
        p.set((x * cos_t + y * sin_t) / 2 + centre.x, (y * cos_t - x * sin_t) / 2 + centre.y);
    }
    rasterize_quad(grid, n, colour, corners[0], corners[1], corners[2], corners[3]);
}

void cInsigniaCanvas::draw_canvas_pattern(const tPatternGrid& grid, const cColor& colour,
                                          const cVector2D<double>& centre, double scale_x, double scale_y,
                                          double taper_x, double taper_y, double shear_x, double shear_y,
                                          double angle) {
    // The side is assumed, not read from the grid, so the grid has to come from new_pattern_grid
    // of a canvas of the same size.
    draw_pattern(grid, 4 * _size, colour, centre, scale_x, scale_y, taper_x, taper_y, shear_x, shear_y, angle);
}

void cInsigniaCanvas::draw_canvas_quad(const tPatternGrid& grid, const cColor& colour, const cVector2D<double>& p1,
                                       const cVector2D<double>& p2, const cVector2D<double>& p3,
                                       const cVector2D<double>& p4) {
    rasterize_quad(grid, 4 * _size, colour, p1, p2, p3, p4);
}

void cInsigniaCanvas::create_textures(cApiGraphics& graphics) {
    _imageTexture = graphics.textures->create_from_bitmap(_image, 0, 0, 0, -1, nullptr);
    _maskTexture = graphics.textures->create_from_bitmap(_mask, 0, 0, 0, -1, nullptr);
}

void cInsigniaCanvas::save_images(cApiGraphics& graphics, const std::string& path) const {
    graphics.save_bitmap(path + "-i.png", _image, 2);
    graphics.save_bitmap(path + "-m.png", _mask, 2);
}

}  // namespace Ivra::Vessik
