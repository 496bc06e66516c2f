// cInsigniaCanvas: the square canvas of insignia and ship sprites, its one-bit pattern grids,
// the shape rasterisers that fill them, and insignia generation.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "classes/bitmap.h"
#include "classes/color.h"
#include "classes/vector.h"

namespace Ivra {
class cApiGraphics;
}

namespace Ivra::Vessik {

struct cColorPalette;
class cShipPatternTable;
struct cShipSpriteFunction;

// n x n one-bit cells row by row; cell (row i, column j) is bit (i * n + j) mod 8 of byte
// (i * n + j) / 8.
using tPatternGrid = std::vector<std::uint8_t>;
// Sixteen values; the module draws each in 0..11519.
using tInsigniaSeed = std::array<std::int16_t, 16>;
// The sixteen values of a ship that its design reads.
using tShipData = std::array<std::int16_t, 16>;

class cInsigniaCanvas {
public:
    // One spoke per sector, straight or spiral; radii and widths in canvas pixels.
    struct SpokeParams {
        bool erase = false;
        tPatternGrid* grid = nullptr;
        float width = 1;
        std::int16_t first = 0;
        std::int16_t count = 0;
        std::int16_t twist = 0;
        std::uint32_t inner = 0;
        std::uint32_t outer = 0;
        std::int16_t beads = 0;
        float bead_size = 0;
        bool half = false;
        bool rounded_outer = false;
        bool rounded_inner = false;
    };
    // A straight bar with square ends; points and half-width in canvas pixels.
    struct BarParams {
        bool erase = false;
        tPatternGrid* grid = nullptr;
        cVector2D<double> start;
        cVector2D<double> end;
        float half_width = 1;
    };

    // Both bitmaps transparent black, no textures.
    explicit cInsigniaCanvas(std::int16_t size);

    std::int16_t get_size() const { return _size; }
    std::int32_t get_image_texture() const { return _imageTexture; }
    std::int32_t get_mask_texture() const { return _maskTexture; }
    const cBitmap& get_image() const { return _image; }
    const cBitmap& get_mask() const { return _mask; }
    std::int16_t get_symmetry() const { return _symmetry; }
    void set_symmetry(std::int16_t symmetry) { _symmetry = symmetry; }
    // Zero-fills the image and the mask.
    void clear();

    // A zero grid of n = 4 * size.
    tPatternGrid new_pattern_grid() const;
    // Row y, column x of a grid of n = 4 * size; cells outside the grid are ignored.
    void set_cell(tPatternGrid& grid, int x, int y) const;
    void clear_cell(tPatternGrid& grid, int x, int y) const;

    // Lays an n x n grid onto the quad p1 (top-left), p2 (top-right), p3 (bottom-left),
    // p4 (bottom-right), in canvas units; cells that fall outside the canvas are dropped.
    void rasterize_quad(const tPatternGrid& grid, int n, const cColor& colour, const cVector2D<double>& p1,
                        const cVector2D<double>& p2, const cVector2D<double>& p3, const cVector2D<double>& p4);
    void draw_pattern(const tPatternGrid& grid, int n, const cColor& colour, const cVector2D<double>& centre,
                      double scale_x, double scale_y, double taper_x, double taper_y, double shear_x, double shear_y,
                      double angle);
    void draw_canvas_pattern(const tPatternGrid& grid, const cColor& colour, const cVector2D<double>& centre,
                             double scale_x, double scale_y, double taper_x, double taper_y, double shear_x,
                             double shear_y, double angle);
    void draw_canvas_quad(const tPatternGrid& grid, const cColor& colour, const cVector2D<double>& p1,
                          const cVector2D<double>& p2, const cVector2D<double>& p3, const cVector2D<double>& p4);

    // New textures of the image, then the mask; earlier ids are overwritten.
    void create_textures(cApiGraphics& graphics);
    // path + "-i.png" (the image) and path + "-m.png" (the mask).
    void save_images(cApiGraphics& graphics, const std::string& path) const;

    // Shapes on a 256 x 256 grid around cell (128, 128), using _symmetry sectors.
    static float _angle_at(int x, int y);
    static float _twisted_angle(int x, int y, float radius, std::int16_t twist, bool proportional);
    void fill_ring_arc(bool erase, tPatternGrid& grid, int inner, int outer, std::int16_t from,
                       std::int16_t to) const;
    void fill_petals(bool erase, tPatternGrid& grid, float width, std::uint32_t radius, std::int16_t first,
                     std::int16_t count, std::int16_t inset, bool rounded) const;
    void fill_spokes(const SpokeParams& spokes) const;
    void fill_star(bool erase, tPatternGrid& grid, float base, float edge, float peak, std::int16_t first,
                   std::int16_t count, std::int16_t profile) const;
    void fill_polygon_edges(int erase, tPatternGrid& grid, float radius, float half_width, std::int16_t step) const;
    void fill_polygon_regions(int erase, tPatternGrid& grid, float radius, std::int16_t step,
                              std::int16_t depth_mask) const;
    void fill_bar(const BarParams& bar) const;

    // Draws the insignia of the seed in the palette's first (background) and second (foreground)
    // colours, then creates its two textures. A negative seed value counts as its non-negative
    // remainder modulo 11520.
    void generate_insignia(cApiGraphics& graphics, const tInsigniaSeed& seed, const cColorPalette& palette);
    // The drawing of generate_insignia, without textures.
    void draw_insignia(const tInsigniaSeed& seed, const cColorPalette& palette);
    // Runs the design on the cleared canvas with the ship's data, palette and patterns, then
    // creates the two textures.
    void draw_ship_design(cApiGraphics& graphics, const tShipData& data, const cColorPalette& palette,
                          const cShipPatternTable& patterns, const cShipSpriteFunction& design);
    // The drawing of draw_ship_design, without textures.
    void run_ship_design(const tShipData& data, const cColorPalette& palette, const cShipPatternTable& patterns,
                         const cShipSpriteFunction& design);
    void _draw_insignia_background(tPatternGrid& grid, std::int16_t design, std::span<const std::int16_t, 6> p,
                                   const cColor& colour);
    void _draw_insignia_foreground(tPatternGrid& grid, std::int16_t design, std::span<const std::int16_t, 6> q,
                                   const cColor& colour);

private:
    void _mark(tPatternGrid& grid, int x, int y, bool erase) const;
    // The sector centre c(k) = (k * 360) / m in integer arithmetic.
    int _sector_angle(int k) const;
    // The rows and columns of the shapes' grid that lie in this canvas's grid: 256 at most.
    int _shape_side() const;
    // A foreground layer's knock-out and colour passes, optionally mirrored.
    void _lay_foreground(const tPatternGrid& grid, const cColor& colour, double scale_x, double scale_y,
                         double taper_x, double shear_x, double angle, bool mirrored);

    std::int16_t _size;
    std::int32_t _imageTexture = -1;
    std::int32_t _maskTexture = -1;
    cBitmap _image;
    cBitmap _mask;
    std::int16_t _symmetry = 3;
};

}  // namespace Ivra::Vessik
