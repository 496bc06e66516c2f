// cnTile drawing: the frame a map cell shows at a time, link auto-tiling from the neighbour
// mask, and one cell drawn at once or appended to a batch per texture.
#include <array>
#include <cmath>

#include "graphics/api_graphics.h"
#include "graphics/batched_render_cache_map.h"
#include "graphics/graphics_groups.h"
#include "tiles/tile.h"

namespace Ivra::Nira {

namespace {

// Picks the frame a map cell shows from the first frame, the cell and the clock, then draws it. A
// plain tile goes straight to draw_frame; a link tile goes through _draw_linked, which calls
// draw_frame four times at half size on a finer grid. draw_frame either appends a quad to the
// given batch or draws at once through the transform stack. The tile itself is not changed by
// drawing.
struct tQuarter {
    int x;
    int y;
};

// The base block of a link tile by its orthogonal neighbours: bit 0 top, 1 left, 2 right,
// 3 bottom.
constexpr std::array<tQuarter, 16> link_blocks{{
    {0, 0}, {2, 3}, {2, 3}, {2, 3}, {0, 1}, {0, 3}, {1, 1}, {1, 3},
    {0, 1}, {0, 2}, {2, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 1}, {1, 2},
}};

// These bits form the index into link_blocks and differ from the TILE_NEAR values, so changing one
// means reordering the table.
constexpr int link_top = 1, link_left = 2, link_right = 4, link_bottom = 8;

// The animation's advance in frames, as a 16-bit count; a clock that is no number stands still.
std::uint16_t animation_step(float time, float rate) {
    double frames = static_cast<double>(time) * static_cast<double>(rate);
    if (!std::isfinite(frames))
        return 0;
    // The remainder keeps the value within the range of int, so the conversion below is defined
    // however long the clock has run. Time 2.6 at rate 4 gives 10.4, which is step 10.
    frames = std::fmod(frames, 65536.0);
    return static_cast<std::uint16_t>(static_cast<int>(frames));
}

}  // namespace

void cnTile::draw(const cVector2D<double>& position, const cVector2D<long long>& cell, std::uint8_t neighbours,
                  float size, const cColor& colour, float time, cGraphicsBatchedRenderCacheMap* cache) const {
    const int columns = get_columns();
    const int rows = get_grid_rows();
    int column = 0;
    int row = 0;
    // Without frames the modulo below would divide by zero; the tile then shows cell (0, 0).
    if (_frameCount != 0) {
        std::uint16_t frame = _firstFrame;
        // Stagger spreads the grid over neighbouring map cells. With 4 columns, 2 rows and first
        // frame 0, map cell (5, 3) gives 5 % 4 + (0 + 3 % 2) * 4 = frame 5, which is column 1, row
        // 1.
        if (_stagger)
            frame = static_cast<std::uint16_t>((_firstFrame + cell.x) % columns +
                                               (_firstFrame / columns + cell.y % rows) * columns);
        // The sum is made in int, so it cannot wrap at 16 bits before the modulo. Step 5 from
        // frame 6 of 8 shows frame 3.
        frame = static_cast<std::uint16_t>((animation_step(time, _animationRate) + frame) % _frameCount);
        column = frame % columns;
        row = frame / columns;
    }
    if (_link)
        _draw_linked(position, size, column, row, columns, rows, neighbours, colour, cache);
    else
        draw_frame(position, size, column, row, columns, rows, colour, cache);
}

// Each frame is a block of 6 x 8 quarter cells; the tile draws four quarters picked by its
// neighbours.
void cnTile::_draw_linked(const cVector2D<double>& position, float size, int column, int row, int columns, int rows,
                          std::uint8_t neighbours, const cColor& colour,
                          cGraphicsBatchedRenderCacheMap* cache) const {
    const bool top = neighbours & TILE_NEAR_TOP, left = neighbours & TILE_NEAR_LEFT;
    const bool right = neighbours & TILE_NEAR_RIGHT, bottom = neighbours & TILE_NEAR_BOTTOM;
    // Only the four side neighbours choose the block; the diagonal ones matter later, for single
    // corners.
    const int set = (top ? link_top : 0) | (left ? link_left : 0) | (right ? link_right : 0) |
                    (bottom ? link_bottom : 0);
    const tQuarter block = link_blocks[static_cast<std::size_t>(set)];
    // A block is 2 x 2 quarters, so block (1, 2) covers quarters (2, 4) to (3, 5).
    tQuarter tl{2 * block.x, 2 * block.y}, tr{2 * block.x + 1, 2 * block.y};
    tQuarter bl{2 * block.x, 2 * block.y + 1}, br{2 * block.x + 1, 2 * block.y + 1};
    // These sets take two quarters from another block. With top and bottom set, the left half
    // stays at (0, 4) and (0, 5), and the right half comes from (5, 4) and (5, 5).
    switch (set) {
    case link_top: tl = {0, 6}, bl = {0, 7}; break;
    case link_left: tl = {4, 2}, tr = {5, 2}; break;
    case link_right: bl = {0, 7}, br = {1, 7}; break;
    case link_left | link_right: bl = {2, 7}, br = {3, 7}; break;
    case link_bottom: tr = {5, 2}, br = {5, 3}; break;
    case link_top | link_bottom: tr = {5, 4}, br = {5, 5}; break;
    default: break;
    }
    // A missing diagonal matters only when both sides next to it are set. No case of the switch
    // has two adjacent sides, so these lines never undo a quarter chosen there.
    if (right && bottom && !(neighbours & TILE_NEAR_BOTTOM_RIGHT)) br = {5, 1};
    if (left && bottom && !(neighbours & TILE_NEAR_BOTTOM_LEFT)) bl = {4, 1};
    if (top && right && !(neighbours & TILE_NEAR_TOP_RIGHT)) tr = {5, 0};
    if (top && left && !(neighbours & TILE_NEAR_TOP_LEFT)) tl = {4, 0};

    const float half = size / 2;
    // Moves the quarter into the frame's own block: in frame column 1, row 0, quarter (4, 1)
    // becomes cell (10, 1) of the finer grid.
    const int x0 = 6 * column, y0 = 8 * row;
    auto quarter = [&](const tQuarter& q, double dx, double dy) {
        draw_frame({position.x + dx, position.y + dy}, half, q.x + x0, q.y + y0, 6 * columns, 8 * rows, colour,
                   cache);
    };
    quarter(tl, 0, 0);
    quarter(tr, half, 0);
    quarter(bl, 0, half);
    quarter(br, half, half);
}

void cnTile::draw_frame(const cVector2D<double>& position, float size, int column, int row, int columns, int rows,
                        const cColor& colour, cGraphicsBatchedRenderCacheMap* cache) const {
    const cColor shade = _tint * colour;
    if (cache) {
        // Must come before the cast to unsigned below, which would turn -1 into a huge id.
        if (_texture.texture == -1)
            return;
        const double x = position.x, y = position.y, s = size;
        // Divided as double, since int division would give 0: column 1 of 4 spans 0.25 to 0.5.
        const double u0 = static_cast<double>(column) / columns, u1 = static_cast<double>(column + 1) / columns;
        const double v0 = static_cast<double>(row) / rows, v1 = static_cast<double>(row + 1) / rows;
        // Corners and texture coordinates are matched by index, so both lists must keep the same
        // order.
        const cVector3D<double> corners[4] = {{x + s, y + s, 0}, {x, y + s, 0}, {x, y, 0}, {x + s, y, 0}};
        const cVector2D<double> uvs[4] = {{u1, v1}, {u0, v1}, {u0, v0}, {u1, v0}};
        const cColor colours[4] = {shade, shade, shade, shade};
        cache->append(static_cast<unsigned>(_texture.texture), corners, uvs, nullptr, nullptr, colours);
        return;
    }
    if (!_graphics)
        return;
    // The translation goes on before the scale, so the unit square drawn below lands at position
    // with edge size.
    _graphics->transform->push_translation(position);
    _graphics->transform->push_scale(size);
    // The grid getters give at most 255 each, so even the link grid, 1530 x 2040, fits 16 bits.
    const cTextureClip clip(_texture, static_cast<std::int16_t>(column), static_cast<std::int16_t>(row),
                            static_cast<std::int16_t>(columns), static_cast<std::int16_t>(rows),
                            cTextureClip::default_sub_zone(), 0);
    _graphics->draw2d->draw_clip({0, 0}, {1, 1}, clip, shade, cDrawOptions::plain());
    // One pop for each push, or later drawing would stay moved and scaled.
    _graphics->transform->pop();
    _graphics->transform->pop();
}

}  // namespace Ivra::Nira
