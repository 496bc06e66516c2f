// cnEditorStaticTiled: the region mode (select, create, move, drag a corner, delete), growing and
// trimming the level by its side handles, and the camera limits.
#include <algorithm>
#include <cmath>
#include <memory>

#include "classes/color.h"
#include "input/key_ids.h"
#include "editor/editor_static_tiled.h"
#include "graphics/api_graphics.h"
#include "module/module_hobbin.h"
#include "services/api_input.h"
#include "spirit/spirit_base.h"
#include "spirit/spirit_manager.h"
#include "static/region.h"
#include "static/static_tiled.h"
#include "util/strings.h"
#include "world/simulation.h"

namespace Ivra::Nira {

namespace {

// The handle corners of a screen rectangle: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
cVector2D<long long> edr_corner(int i, const cVector2D<long long>& p1, const cVector2D<long long>& p2) {
    // _drag_region takes the index apart by the same two tests and _draw_region repeats them, so a
    // change of numbering has to be made in all three.
    return {i % 2 == 0 ? p1.x : p2.x, i < 2 ? p1.y : p2.y};
}

bool edr_near(const cVector2D<long long>& a, const cVector2D<long long>& b) {
    const long long dx = a.x - b.x, dy = a.y - b.y;
    // Within 12 pixels, compared as squares: offsets of (8,8) give 128 and count as near, (9,9)
    // gives 162 and does not.
    return dx * dx + dy * dy <= 144;
}

// Through a 32-bit float, as the corners are kept.
double edr_narrow(long long v) { return double(float(v)); }

// Spawn points, spirits and regions follow the tiles when a grow moves them.
void edr_shift_contents(cnSimulation& zone, cnStaticTiled& map, const cVector2D<double>& shift) {
    for (std::size_t i = 0; i < zone.get_spawn_point_count(); ++i) {
        const tSpawnPoint& p = zone.get_spawn_point(i);
        // A spawn point is set as a whole, so its second element is passed back unchanged.
        zone.set_spawn_point(i, {std::get<0>(p) + shift, std::get<1>(p)});
    }
    if (cnSpiritManager* spirits = zone.get_spirit_manager())
        spirits->for_each_spirit(
            [&shift](_cnSpiritBase* spirit) { spirit->set_position(spirit->get_position() + shift); });
    for (auto& [key, region] : map.regions()) {
        region->first += shift;
        region->second += shift;
    }
}

}  // namespace

void cnEditorStaticTiled::_expand(std::uint8_t side, cVector2D<double>& camera) {
    cnStaticTiled& map = *_map();
    // A copy, not a reference, because grow changes the size that the difference below is taken
    // from.
    const tCellXY before = map.get_size();
    // A refused grow must leave contents and camera where they are.
    if (!map.grow(side))
        return;
    // A cell made at the front moves every tile; a hidden one shown again moves none.
    const tCellXY added = map.get_size() - before;
    // Only the left (1) and top (4) sides can move tiles. Going from 20 to 21 columns on the left
    // gives a shift of (1, 0), while the right and bottom give zero.
    const cVector2D<double> shift{side == 1 ? double(added.x) : 0.0, side == 4 ? double(added.y) : 0.0};
    if (shift.x != 0 || shift.y != 0)
        edr_shift_contents(*zone(), map, shift);
    // Growing right or down moves no tile, so the camera itself steps one cell toward the new
    // edge. On the other two sides the shifted contents give that effect.
    if (side == 2)
        camera.x += 1;
    if (side == 8)
        camera.y += 1;
}

// Trimming only hides cells; saving writes the window, and the zone file rebases its contents then.
void cnEditorStaticTiled::_shrink(std::uint8_t side) { _map()->trim(side); }

void cnEditorStaticTiled::_update_regions(const cVector2D<double>& camera, float zoom) {
    cnStaticTiled& map = *_map();
    cApiInput& input = _input();
    const tCellXY cursor = input.cursor();
    const long long w = _graphics().get_width(), h = _graphics().get_height();
    const double q = double(_ts()) * zoom;
    auto screen = [&](const cVector2D<double>& v) {
        return tCellXY{static_cast<long long>(double(w / 2) + (v.x - camera.x) * q),
                       static_cast<long long>(double(h / 2) + (v.y - camera.y) * q)};
    };
    // Zero means no region, here and in _selectedRegion.
    std::uint64_t hovered = 0;
    double best = 0;
    for (const auto& [key, region] : map.regions()) {
        const tCellXY p1 = screen(region->first), p2 = screen(region->second);
        const cVector2D<double> size = region->second - region->first;
        // The squared diagonal ranks overlapping regions, and the smallest wins, so a region
        // inside a larger one stays reachable: 2 by 2 gives 8 against 200 for 10 by 10.
        double measure = size.x * size.x + size.y * size.y;
        bool over = cursor.x >= p1.x && cursor.x <= p2.x && cursor.y >= p1.y && cursor.y <= p2.y;
        // Half of a corner handle lies outside its rectangle. Counting the handles of the selected
        // region as hits with measure 0 lets them win over a neighbour beneath them.
        if (key == _selectedRegion)
            for (int i = 0; i < 4; ++i)
                if (edr_near(cursor, edr_corner(i, p1, p2))) {
                    over = true;
                    measure = 0;
                }
        if (over && (hovered == 0 || measure < best)) {
            hovered = key;
            best = measure;
        }
    }
    // Set before the click is handled, since the drag anchor and _create_region both read it.
    _cursorCell = _cell_under_cursor(camera, zoom);
    const cVector2D<double> offset{(double(cursor.x) - double(w / 2)) / q, (double(cursor.y) - double(h / 2)) / q};
    // Corners sit on grid lines, not in cells. The added half cell picks the nearest line: 3.6
    // becomes 4.1 and lands on 4.
    const tCellXY grid_point = map.clamp_cell(cell_of(camera + cVector2D<double>(0.5, 0.5) + offset));
    if (input.is_pressed(key_ids::left_mouse)) {
        // -2 means that the whole region moves, 0 to 3 name a corner and -1 is idle. A press
        // starts with -2, so a newly created region can be dragged at once by the same press.
        _regionHandle = -2;
        _regionAnchor = _cursorCell;
        if (hovered == 0) {
            _create_region();
        } else {
            _selectedRegion = hovered;
            const cnRegion& region = *map.regions().at(hovered);
            // The loop does not stop at a match, so when several corners of a small region are in
            // reach the highest index wins.
            for (int i = 0; i < 4; ++i)
                if (edr_near(cursor, edr_corner(i, screen(region.first), screen(region.second))))
                    _regionHandle = i;
        }
    }
    if (input.release(key_ids::left_mouse))
        _regionHandle = -1;
    if (_selectedRegion == 0)
        return;
    const auto found = map.regions().find(_selectedRegion);
    // The key may name a region that is no longer in the map.
    if (found == map.regions().end())
        return;
    _drag_region(*found->second, grid_point);
    // Deleting comes last because erase ends the iterator that the drag above still uses.
    // Selection and handle are cleared so that the next frame starts idle.
    if (input.is_pressed(key_ids::del) || input.is_pressed(key_ids::backspace)) {
        map.regions().erase(found);
        _selectedRegion = 0;
        _regionHandle = -1;
    }
}

void cnEditorStaticTiled::_create_region() {
    cnStaticTiled& map = *_map();
    std::string name;
    // Takes the lowest free number: with #0 and #2 present the new name is #1. Regions are keyed
    // by the hash of their name, so the search goes by hash too.
    for (long long n = 0;; ++n) {
        name = "#" + std::to_string(n);
        if (map.regions().find(hash64(name)) == map.regions().end())
            break;
    }
    const cVector2D<double> at{double(_cursorCell.x), double(_cursorCell.y)};
    map.regions()[hash64(name)] =
        std::make_shared<cnRegion>(name, at, at + cVector2D<double>(1, 1), cColor(0, 0.5f, 1, 1));
    _selectedRegion = hash64(name);
}

void cnEditorStaticTiled::_drag_region(cnRegion& region, const tCellXY& gp) {
    if (_regionHandle == -2) {
        // Movement is counted in whole cells since the last step, and the anchor is moved up
        // afterwards so that no step is applied twice.
        const tCellXY delta = _cursorCell - _regionAnchor;
        if (delta == tCellXY(0, 0))
            return;
        const cVector2D<double> d{double(delta.x), double(delta.y)};
        // The corners are brought back to whole cells before moving. The 0.1 keeps a value such as
        // 2.9999 from being cut to 2.
        for (cVector2D<double>* corner : {&region.first, &region.second})
            *corner = cVector2D<double>(std::trunc(corner->x + 0.1), std::trunc(corner->y + 0.1)) + d;
        _regionAnchor = _cursorCell;
        return;
    }
    if (_regionHandle < 0 || _regionHandle > 3)
        return;
    const tCellXY& size = _map()->get_size();
    // A grid point equal to the size is allowed, as it is the far edge of the last cell. Points
    // beyond leave the corner where it was.
    if (gp.x < 0 || gp.x > size.x || gp.y < 0 || gp.y > size.y)
        return;
    const bool right = _regionHandle % 2 == 1, bottom = _regionHandle >= 2;
    // The strict comparisons keep the region at least one cell wide and high: with the right edge
    // at 5 the left one can reach 4 but not 5. The axes are tested apart, so one can follow while
    // the other is blocked.
    if (!right && region.second.x > double(gp.x))
        region.first.x = edr_narrow(gp.x);
    if (right && double(gp.x) > region.first.x)
        region.second.x = edr_narrow(gp.x);
    if (!bottom && region.second.y > double(gp.y))
        region.first.y = edr_narrow(gp.y);
    if (bottom && double(gp.y) > region.first.y)
        region.second.y = edr_narrow(gp.y);
}

void cnEditorStaticTiled::constrain_camera(cVector2D<double>& camera, float zoom) {
    const cnStaticTiled* map = _map();
    if (map == nullptr)
        return;
    const double ts = double(_ts()), q = ts * zoom;
    const tCellXY origin = map->get_window_offset(), far = origin + map->get_window_extent();
    // In mode 0 the palettes cover both sides, so the camera may go further until the map edge
    // clears them. With 64-pixel cells, zoom 1, width 1280, 4 columns and origin 0 the lowest x is
    // 10 - 4 = 6, which puts cell 0 at pixel 256.
    const double left = _mode == 0 ? _columns : 0, right = _mode == 0 ? 1 : 0;
    const double w = _graphics().get_width(), h = _graphics().get_height();
    // The upper limit is applied last, so it wins when the window is smaller than the screen and
    // the two limits cross.
    camera.x = std::min(std::max(camera.x, double(origin.x) + w / (2 * q) - ts * left / q),
                        double(far.x) - w / (2 * q) + ts * right / q);
    camera.y = std::min(std::max(camera.y, double(origin.y) + h / (2 * q)), double(far.y) - h / (2 * q));
}

double cnEditorStaticTiled::get_view_scale() const {
    const cnStaticTiled* map = _map();
    if (map == nullptr || _layer < 0 || _layer >= map->get_layer_count())
        return 1.0;
    // The inverse of the layer scale: a layer at 0.5 gives 2. A missing map or an index outside
    // the layers gives 1 above.
    return 1.0 / double(map->get_layer(std::size_t(_layer)).scale);
}

}  // namespace Ivra::Nira
