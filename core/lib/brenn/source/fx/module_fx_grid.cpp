// cModuleFX::Grid: the process-wide lattice of values, its scroll, pulses and mesh draws.
#include <algorithm>
#include <cmath>
#include <vector>

#include "fx/module_fx.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"

namespace Ivra {

namespace {

using tVec2 = cVector2D<double>;

// One grid per process; the arrays are empty while there is no grid.
struct sGridState {
    // Written by set_size before it checks the minimum, and left as it is by release, so a
    // non-zero size does not prove that a lattice is there. The test for that is exists(), which
    // looks at values.
    cVector2D<long long> size;
    // Row by row: point (x, y) sits at y * size.x + x. The numbers are stored unclamped, and only
    // grey() limits them when the mesh is drawn.
    std::vector<float> values;
    // Four per cell, in step with colors: cell (x, y) starts at 4 * (y * (size.x - 1) + x).
    std::vector<tVec2> corners;
    std::vector<cColor> colors;
    tVec2 scroll;
};

sGridState& grid_state() {
    static sGridState state;
    return state;
}

cColor grey(float value) {
    const float v = std::clamp(value, 0.0f, 1.0f);
    return cColor(v, v, v, 1);
}

}  // namespace

void cModuleFX::Grid::set_size(std::int16_t columns, std::int16_t rows) {
    // Dropping the old arrays first means a size that is too small ends with no grid, not with old
    // values under a new size. The scroll survives.
    release();
    sGridState& grid = grid_state();
    grid.size.set(columns, rows);
    // Points are placed every W / (n - 2): a lattice needs 3 points in each direction.
    if (columns < 3 || rows < 3) return;
    // Cells lie between points, so there is one fewer each way: 5 by 4 points give 4 * 3 = 12
    // cells and 48 corners.
    const std::size_t cells = std::size_t(columns - 1) * std::size_t(rows - 1);
    grid.values.assign(std::size_t(columns) * std::size_t(rows), 0.0f);
    grid.corners.assign(4 * cells, tVec2());
    grid.colors.assign(4 * cells, cColor(1, 1, 1, 1));
}

void cModuleFX::Grid::release(bool reset_scroll) {
    sGridState& grid = grid_state();
    if (reset_scroll) grid.scroll = tVec2(0, 0);
    grid.values = {};
    grid.corners = {};
    grid.colors = {};
}

bool cModuleFX::Grid::exists() const { return !grid_state().values.empty(); }

void cModuleFX::Grid::set_value(std::int16_t x, std::int16_t y, float value) {
    sGridState& grid = grid_state();
    // exists() has to be part of the test because size may still hold the numbers of a released
    // lattice, and indexing the empty array would run out of bounds.
    if (exists() && x >= 0 && x < grid.size.x && y >= 0 && y < grid.size.y) grid.values[y * grid.size.x + x] = value;
}

float cModuleFX::Grid::get_value(std::int16_t x, std::int16_t y) const {
    const sGridState& grid = grid_state();
    if (exists() && x >= 0 && x < grid.size.x && y >= 0 && y < grid.size.y) return grid.values[y * grid.size.x + x];
    return 0;
}

void cModuleFX::Grid::fill(float value) { std::fill(grid_state().values.begin(), grid_state().values.end(), value); }

void cModuleFX::Grid::set_scroll(const tVec2& camera) {
    sGridState& grid = grid_state();
    grid.scroll = tVec2(0, 0);
    // The scroll is already zeroed here, so a call without a grid or before the graphics service
    // is set also clears an earlier scroll.
    if (!exists() || !_graphics) return;
    const tVec2 cell(double(_graphics->get_width()) / double(grid.size.x - 1),
                     double(_graphics->get_height()) / double(grid.size.y - 1));
    const tVec2 a(std::abs(camera.x), std::abs(camera.y));
    // The remainder of the camera distance after whole cells: with cells 100 wide and a camera at
    // 250, r.x is 250 - 2 * 100 = 50.
    const tVec2 r(a.x - std::trunc(a.x / cell.x) * cell.x, a.y - std::trunc(a.y / cell.y) * cell.y);
    grid.scroll.x = camera.x > 0 ? cell.x - 1 - r.x : r.x;
    grid.scroll.y = camera.y > 0 ? cell.y - 1 - r.y : r.y;
}

cModuleFX::tVec2 cModuleFX::Grid::get_scroll() const { return grid_state().scroll; }

cModuleFX::tVec2 cModuleFX::Grid::get_point(int x, int y) const {
    const sGridState& grid = grid_state();
    const double width = _graphics ? _graphics->get_width() : 0;
    const double height = _graphics ? _graphics->get_height() : 0;
    // With 12 columns on a width of 1000 the spacing is 1000 / 10 = 100. At zero scroll, x = 0
    // lands at -100, x = 1 at 0 and x = 11 at 1000, so one column hangs off the left edge. Rows
    // work the same way.
    return {(x - 1) * width / double(grid.size.x - 2) + grid.scroll.x,
            (y - 1) * height / double(grid.size.y - 2) + grid.scroll.y};
}

// Points into the shared array: the next draw overwrites the contents in place, and set_size or
// release makes the pointer invalid.
const cModuleFX::tVec2* cModuleFX::Grid::get_corners() const { return grid_state().corners.data(); }
const cColor* cModuleFX::Grid::get_corner_colors() const { return grid_state().colors.data(); }

void cModuleFX::Grid::pulse(const tVec2& centre, double strength, double falloff, int radius) {
    if (!exists()) return;
    sGridState& grid = grid_state();
    // Widened before multiplying so that a large radius does not overflow int. Squared distances
    // are compared, which avoids a root per point.
    const long long reach = static_cast<long long>(radius) * radius;
    for (int y = 0; y < grid.size.y; ++y)
        for (int x = 0; x < grid.size.x; ++x) {
            const double d2 = (get_point(x, y) - centre).magnitude_squared();
            // A point exactly on the centre is skipped, as its zero distance would divide by zero.
            // Points at the radius or beyond keep their value.
            if (d2 <= 0 || d2 >= double(reach)) continue;
            // Written as min(max()) so that a negative strength is no inverted clamp range.
            const double loss = std::min(std::max(strength / (d2 * falloff), 0.0), strength);
            // With strength 50 and falloff 0.1, a point 10 away loses 50 / (100 * 0.1) = 5, while
            // one 2 away would lose 125 and is held to 50. A negative strength raises each point
            // in reach by its full size. Nothing stops repeated pulses from taking a value below
            // 0.
            grid.values[y * grid.size.x + x] -= static_cast<float>(loss);
        }
}

void cModuleFX::Grid::draw() {
    if (!_enabled || !_graphics) return;
    // Set even when there is no lattice, so the layer counts as handled for this frame. A disabled
    // layer, or one without graphics, returns before this.
    _drawn = true;
    if (!exists()) return;
    sGridState& grid = grid_state();
    const int n = static_cast<int>(grid.size.x), m = static_cast<int>(grid.size.y);
    for (int y = 0; y < m - 1; ++y)
        for (int x = 0; x < n - 1; ++x) {
            // The corner order is top left, top right, bottom right, bottom left, and the colours
            // below must follow it. Neighbouring cells repeat their shared points because each
            // quad has its own four entries.
            const std::size_t k = 4 * std::size_t(y * (n - 1) + x);
            const tVec2 tl = get_point(x, y), br = get_point(x + 1, y + 1);
            grid.corners[k] = tl;
            grid.corners[k + 1] = tVec2(br.x, tl.y);
            grid.corners[k + 2] = br;
            grid.corners[k + 3] = tVec2(tl.x, br.y);
            grid.colors[k] = grey(grid.values[y * n + x]);
            grid.colors[k + 1] = grey(grid.values[y * n + x + 1]);
            grid.colors[k + 2] = grey(grid.values[(y + 1) * n + x + 1]);
            grid.colors[k + 3] = grey(grid.values[(y + 1) * n + x]);
        }
    const int quads = (n - 1) * (m - 1);
    std::uint16_t mode = 2;
    // -1 means no texture for either pass. The overlay goes first in plain white, and the main
    // texture then follows with the layer's colour in a mode that depends on whether an overlay
    // was drawn.
    if (texture.overlay != -1) {
        _graphics->set_draw_mode(4);
        _graphics->primitives->draw_quads(grid.corners.data(), nullptr, grid.colors.data(), quads, texture.overlay,
                                          cColor(1, 1, 1, 1));
        mode = 3;
    }
    // Without a main texture the corner arrays have still been refreshed, so get_corners() stays
    // current.
    if (texture.texture == -1) return;
    _graphics->set_draw_mode(mode);
    _graphics->primitives->draw_quads(grid.corners.data(), nullptr, grid.colors.data(), quads, texture.texture, color);
}

}  // namespace Ivra
