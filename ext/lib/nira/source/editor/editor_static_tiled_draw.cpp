// cnEditorStaticTiled::draw: the map in editing form, regions, spawn markers, resize handles,
// status lines, the brush and its preview, and the two palettes.
#include <cmath>
#include <string>

#include "assets/asset_database.h"
#include "classes/camera.h"
#include "classes/color.h"
#include "input/key_ids.h"
#include "editor/editor_static_tiled.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "graphics/graphics_records.h"
#include "module/module_hobbin.h"
#include "services/api_input.h"
#include "spirit/spirit_type.h"
#include "static/region.h"
#include "static/static_tiled.h"
#include "tiles/tile.h"
#include "tiles/tileset.h"
#include "world/simulation.h"

namespace Ivra::Nira {

namespace keys = key_ids;

namespace {

// Built on the first call and kept for the run, so callers may hold the reference. The panels,
// region fills, discs, rings and resize handles pass it and take their look from the colour
// argument.
const cTextureClip& edd_plain_clip() {
    static const cTextureClip clip(0, -1, 0, 0, 1, 1, cZone2D<double>({0, 0}, {0, 0}), 0);
    return clip;
}

// The code is split into column and row of a sheet 16 glyphs wide: 'P' is 80, so column 0 of row
// 5. The clip names the texture current at the time of the call, so build it while drawing and do
// not cache it.
cTextureClip edd_glyph(const cApiGraphics& graphics, int code) {
    return cTextureClip(graphics.textures->get_current(), std::int16_t(code % 16), std::int16_t(code / 16), 16, 16,
                        cZone2D<double>({0, 0}, {0, 0}), 0);
}

const cColor edd_white(1, 1, 1, 1), edd_yellow(1, 1, 0, 1);
const cColor edd_panel(0.9f, 0.4f, 0, 0.5f), edd_preview(0.9f, 0.4f, 0, 0.65f);

cColor edd_alpha(float a) { return cColor(1, 1, 1, a); }

// The compound operator changes its left side, so it works on a copy and leaves the shared colour
// constants alone.
cColor edd_product(const cColor& a, const cColor& b) {
    cColor c(a);
    c *= b;
    return c;
}

cColor edd_sum(const cColor& a, const cColor& b) {
    cColor c(a);
    c += b;
    return c;
}

// Screen position of cell position v with s pixels a cell.
cVector2D<long long> edd_screen(const cApiGraphics& graphics, const cVector2D<double>& v, const cVector2D<double>& c,
                                double s) {
    // The camera position sits at the middle of the screen. With a width of 1280, camera x 10,
    // cell x 12 and 64 pixels a cell the result is 640 + 2 * 64 = 768. The cast drops the fraction
    // toward zero.
    return {static_cast<long long>(double(graphics.get_width() / 2) + (v.x - c.x) * s),
            static_cast<long long>(double(graphics.get_height() / 2) + (v.y - c.y) * s)};
}

const std::string& edd_tile_name(const cnStaticTiled& map, std::size_t index) {
    // The function returns a reference, so the fallback for a missing tileset or an index past the
    // end must outlive the call.
    static const std::string none;
    const auto& tileset = map.get_tileset();
    return tileset && index < tileset->get_tile_count() ? tileset->get_tile(std::int32_t(index))->get_name() : none;
}

}  // namespace

// The text is centred on half the screen width. A glyph size of 24 is paired with 18 and any other
// size with 12, so a new size needs its own case here.
void cnEditorStaticTiled::_draw_line(long long y, long long glyph, const std::string& text) const {
    _graphics().draw2d->draw_text({_graphics().get_width() / 2, y}, glyph, glyph == 24 ? 18 : 12, text, edd_white,
                                  cTextStyle::centred(), std::uint16_t(-1));
}

void cnEditorStaticTiled::draw(const cCamera2D& camera, std::int32_t) {
    cnStaticTiled* map = _map();
    // The private drawing helpers dereference _map() without a test of their own, so this return
    // covers them too.
    if (map == nullptr)
        return;
    map->draw(camera, edd_white);
    if (zone()->get_object_database())
        map->draw_object_previews(*zone()->get_object_database(), camera);
    // A region can stay selected after the editor leaves mode 1, so the mode is tested as well
    // before corner handles are shown.
    for (const auto& [key, region] : map->regions())
        _draw_region(camera, *region, _mode == 1 && key == _selectedRegion);
    _draw_spawn_points(cCamera2D(camera.position(), 1.0f));
    cApiInput& input = _input();
    // While plus or minus is held the resize handles take the place of the heading. In the heading
    // _layer counts from 0 and is printed from 1, so the first of five layers reads 1 with the
    // range 1-5.
    if (input.hold(keys::plus) || input.hold(keys::minus))
        _draw_handles();
    else
        _draw_line(16, 24,
                   std::string(_dirty ? "Save (#C0488F2#C8888)" : "Reset (#C4688F10#C8888)") + "#C8888, Layer - " +
                       std::to_string(_layer + 1) + " (#C04881#C5558-#C0488" +
                       std::to_string(map->get_layer_count()) + "#C8888)");
    _draw_status(camera);
    // Mode 1 edits regions, so the brush, the side panels and the palettes are left out.
    if (_mode == 1)
        return;
    const long long ts = _ts(), w = _graphics().get_width(), h = _graphics().get_height();
    const tCellXY cursor = input.cursor();
    const int area = _get_area();
    // Area 1 is the tile palette on the left, where the pointer divided by the cell size gives
    // column and row. The name goes on row 40, which _draw_status also uses for the cell under the
    // cursor.
    if (area == 1 && _rows() > 0)
        _draw_line(40, 16, "Select Brush: " + edd_tile_name(*map, _palette_index(cursor.x / ts, cursor.y / ts)));
    // The count is the divisor of the wrap below, so it must be tested first. With 10 types, a
    // scroll of 8 and the pointer on row 5, the entry is 13 % 10 = 3.
    const long long count = static_cast<long long>(_placeable_count());
    if (count > 0 && area == 2) {
        const auto type = zone()->get_object_database()->get_object_type(
            std::uint32_t((_objectScroll + cursor.y / ts) % count), true, true);
        _draw_line(40, 16, "Select Brush: " + (type ? type->get_name() : std::string()));
    }
    // The brush comes before the panels so that a preview reaching the screen edge lies beneath
    // them, and the palette pictures go on top of the panels. The left panel is _columns cells
    // wide, the right one a single cell.
    _draw_brush(camera);
    _graphics().draw2d->draw_clip({0, 0}, {ts * _columns, h}, edd_plain_clip(), edd_panel, cDrawOptions::plain());
    _graphics().draw2d->draw_clip({w - ts, 0}, {ts, h}, edd_plain_clip(), edd_panel, cDrawOptions::plain());
    _draw_palettes();
}

void cnEditorStaticTiled::_draw_status(const cCamera2D&) const {
    cApiInput& input = _input();
    const cnStaticTiled& map = *_map();
    const std::string sides =
        " Level Size (#C0488LEFT#C8888,#C0488RIGHT#C8888,#C0488UP#C8888,#C0488DOWN#C8888)";
    const std::string size = "(#C7778" + std::to_string(map.get_size().x) + "#C8888x#C7778" +
                             std::to_string(map.get_size().y) + "#C8888)";
    // Minus is tested before plus, so with both held the text says Shrink. _draw_handles turns its
    // arrows by the same rule.
    if (input.hold(keys::minus)) {
        _draw_line(40, 16, size + " Shrink" + sides);
        return;
    }
    if (input.hold(keys::plus)) {
        _draw_line(40, 16, size + " Expand" + sides);
        return;
    }
    // An x of -1 means that the cursor is on no cell, and then neither tile nor spawn lines are
    // printed.
    if (_cursorCell.x == -1)
        return;
    std::string line = "Cursor (" + std::to_string(_cursorCell.x) + "," + std::to_string(_cursorCell.y) + "): ";
    // The sign of _layer is checked before the cast, since a negative value would become a huge
    // index. contains then guards at, as the cursor cell may lie outside this layer.
    if (_layer >= 0 && _layer < map.get_layer_count() && map.get_layer(std::size_t(_layer)).contains(_cursorCell.x, _cursorCell.y))
        line += edd_tile_name(map, map.get_layer(std::size_t(_layer)).at(_cursorCell.x, _cursorCell.y));
    const auto& objects = map.get_object_layer();
    const auto& database = zone()->get_object_database();
    if (database && objects.contains(_cursorCell.x, _cursorCell.y)) {
        const std::uint16_t id = objects.at(_cursorCell.x, _cursorCell.y);
        // Id 0 stands for an empty object cell, and an id at or past the type count is skipped, so
        // the line then ends with the tile name.
        if (id != 0 && id < database->get_object_type_count())
            if (const auto type = database->get_object_type(id, false, false))
                line += " - Object: " + type->get_name();
    }
    _draw_line(40, 16, line);
    long long y = 56;
    const cVector2D<double> at{double(_cursorCell.x), double(_cursorCell.y)};
    for (std::size_t i = 0; i < zone()->get_spawn_point_count() && i < 10; ++i) {
        const cVector2D<double> d = std::get<0>(zone()->get_spawn_point(i)) - at;
        // The squared distance avoids a root: 0.5 is about 0.71 of a cell. A spawn point exactly
        // on the cell gives 0 and is listed, one a whole cell away gives 1 and is not.
        if (d.x * d.x + d.y * d.y >= 0.5)
            continue;
        _draw_line(y, 16, "Player Spawn (" + std::to_string(i + 1) + ") Reset with: #C0488Shift#C5558+#C0488" +
                              std::to_string(i + 1));
        // The row moves down only for a point that was listed, so two spawn points on one cell
        // appear at 56 and 72 without gaps.
        y += 16;
    }
}

void cnEditorStaticTiled::_draw_region(const cCamera2D& camera, const cnRegion& region, bool selected) const {
    cApiGraphics& graphics = _graphics();
    // Pixels per cell at the current zoom. _update_regions computes its rectangles with the same
    // formula, so what is drawn is also what can be clicked.
    const double q = double(_ts()) * camera.zoom();
    const tCellXY p1 = edd_screen(graphics, region.first, camera.position(), q);
    const tCellXY p2 = edd_screen(graphics, region.second, camera.position(), q);
    const tCellXY cursor = _input().cursor();
    // Edges count as inside. Where regions overlap, several can brighten at once, although
    // _update_regions picks a single one for a click.
    const bool hovered = _mode == 1 && cursor.x >= p1.x && cursor.x <= p2.x && cursor.y >= p1.y && cursor.y <= p2.y;
    // The range runs from 0.3 for an idle region to 0.65 for one both selected and hovered. Fill
    // and outline share the value.
    const float alpha = (selected ? 0.55f : 0.3f) + (hovered ? 0.1f : 0.0f);
    graphics.draw2d->draw_clip(p1, p2 - p1, edd_plain_clip(), edd_product(region.color, edd_alpha(alpha)),
                               cDrawOptions::plain());
    graphics.primitives->draw_box(p1, p2 - p1, 0, edd_product(edd_white, edd_alpha(alpha)));
    graphics.draw2d->draw_text({(p1.x + p2.x) / 2, p1.y + 8}, 16, 12, region.get_name(), edd_white,
                               cTextStyle(1, 0, 0, 0, 0, 0), std::uint16_t(-1));
    if (!selected)
        return;
    for (int i = 0; i < 4; ++i) {
        // The corner numbers must match edr_corner and _drag_region, because _regionHandle holds
        // the same index: 0 and 1 on top, 2 and 3 below, odd ones on the right.
        const tCellXY corner{i % 2 == 0 ? p1.x : p2.x, i < 2 ? p1.y : p2.y};
        const long long dx = cursor.x - corner.x, dy = cursor.y - corner.y;
        // The large handle marks the corner being dragged or, while _regionHandle is -1 and
        // nothing is dragged, one within 12 pixels (144 is 12 squared). During a drag the other
        // corners stay small even under the pointer.
        if (_regionHandle == i || (_regionHandle == -1 && dx * dx + dy * dy <= 144)) {
            graphics.draw2d->draw_disc_square(corner, 12, 16, edd_plain_clip(), region.color, cDrawOptions::centred());
            graphics.draw2d->draw_ring_square(corner, 12, 16, edd_plain_clip(), edd_white, cDrawOptions::centred());
        } else {
            graphics.draw2d->draw_ring_square(corner, 6, 16, edd_plain_clip(), edd_white, cDrawOptions::centred());
        }
    }
}

void cnEditorStaticTiled::_draw_spawn_points(const cCamera2D& camera) const {
    cApiGraphics& graphics = _graphics();
    const long long ts = _ts();
    const auto s = static_cast<long long>(double(ts) * camera.zoom());
    for (std::size_t i = 0; i < zone()->get_spawn_point_count() && i < 10; ++i) {
        const tCellXY p = edd_screen(graphics, std::get<0>(zone()->get_spawn_point(i)), camera.position(), double(s));
        // The marker is made of two glyphs, moved a quarter cell to either side of the point: 16
        // pixels left and right for 64-pixel cells.
        graphics.draw2d->draw_clip_square(p - tCellXY(ts / 4, 0), s, edd_glyph(graphics, 'P'), edd_white,
                                          cDrawOptions::plain());
        // A marker has room for one digit, so the tenth point (i = 9) shows 0.
        graphics.draw2d->draw_clip_square(p + tCellXY(ts / 4, 0), s, edd_glyph(graphics, '0' + int((i + 1) % 10)),
                                          edd_white, cDrawOptions::plain());
    }
}

void cnEditorStaticTiled::_draw_handles() const {
    cApiGraphics& graphics = _graphics();
    // Half a turn makes the same four arrows point the other way for shrinking.
    const float a = _input().hold(keys::minus) ? 180.0f : 0.0f;
    // Sides are bit values as in _expand: 1 left, 2 right, 4 top, 8 bottom. The second number is
    // the angle in degrees for growing.
    const std::pair<std::uint8_t, float> handles[] = {{4, 90}, {1, 180}, {8, 270}, {2, 0}};
    for (const auto& [side, angle] : handles)
        graphics.draw2d->draw_clip_rotated_square(_get_handle_position(side), 32, angle + a, edd_plain_clip(),
                                                  edd_white, cDrawOptions::centred());
}

void cnEditorStaticTiled::_draw_brush(const cCamera2D& camera) const {
    cApiGraphics& graphics = _graphics();
    cApiInput& input = _input();
    const cnStaticTiled& map = *_map();
    // A layer may be drawn at its own scale, and the brush has to follow it to land on that
    // layer's cells. An index outside the layers falls back to 1.
    const float scale = _layer >= 0 && _layer < map.get_layer_count() ? map.get_layer(std::size_t(_layer)).scale : 1.0f;
    const float s = float(_ts()) * camera.zoom() * scale;
    // Box sizes need whole pixels, while the at helper keeps the fraction in s so that positions
    // far from the camera do not drift.
    const auto si = static_cast<long long>(s);
    const auto at = [&](const tCellXY& c) {
        return edd_screen(graphics, {double(c.x), double(c.y)}, camera.position(), double(s));
    };
    const tCellXY k = at(_cursorCell), mouse = input.cursor();
    const float t = float(_time);
    // Green and blue of the pulse run in opposite phase. The warning colour keeps red at 1 and
    // moves green between 0.5 and 1, five times as fast.
    const cColor pulse(0, std::sin(t) + 1, 1 - std::sin(t), 0.9f), warn(1, std::sin(5 * t) / 4 + 0.75f, 0, 0.75f);
    // Draws nothing without a tileset or for an index past its end, so callers can pass brush
    // contents unchecked.
    const auto tile = [&](std::size_t index, const tCellXY& screen, const tCellXY& cell) {
        if (map.get_tileset() && index < map.get_tileset()->get_tile_count())
            map.get_tileset()->get_tile(std::int32_t(index))
                ->draw({double(screen.x), double(screen.y)}, cell, 0, s, edd_preview, map.get_animation_time(), nullptr);
    };
    std::string line;
    // The order of these branches is the priority: a copy drag hides everything else, then Ctrl
    // for deleting, then the palette tile, the object type and last the collected brush.
    if (_copyActive) {
        // Sorting the two ends lets the drag run in any direction. From (5,2) to (3,4) gives lo
        // (3,2) and hi (5,4), and adding one cell to hi makes the box cover 3 by 3 cells.
        const tCellXY lo{std::min(_copyStart.x, _cursorCell.x), std::min(_copyStart.y, _cursorCell.y)};
        const tCellXY hi{std::max(_copyStart.x, _cursorCell.x), std::max(_copyStart.y, _cursorCell.y)};
        graphics.primitives->draw_box(at(lo), at(hi + tCellXY(1, 1)) - at(lo), 0, pulse);
    } else if (input.is_ctrl_down()) {
        line = "Brush: Delete Objects";
        graphics.draw2d->draw_clip(mouse - tCellXY(32, 32), {_ts(), _ts()}, edd_glyph(graphics, 'X'), warn,
                                   cDrawOptions::plain());
    } else if (_paletteCell.x != -1) {
        line = "Brush: " + edd_tile_name(map, get_palette_tile());
        // The name is shown wherever the pointer is, but the box and the preview need a real cell.
        if (_cursorCell.x != -1) {
            graphics.primitives->draw_box(k, {si, si}, 0, cColor(1, std::sin(t) / 2 + 0.5f, 0, 0.9f));
            tile(get_palette_tile(), k, {0, 0});
        }
    } else if (const auto type = _selected_type()) {
        line = "Brush: " + type->get_name();
        if (_cursorCell.x != -1) {
            if (input.shift())
                graphics.draw2d->draw_clip_square(mouse - tCellXY(32, 32), si, edd_glyph(graphics, '*'), warn,
                                                  cDrawOptions::plain());
            graphics.primitives->draw_box(k, {si, si}, 0, edd_preview);
            // The box snaps to the cell while the object picture follows the pointer. The picture
            // is drawn at the origin of a moved transform, which must be popped again or later
            // drawing would move too.
            graphics.transform->push_translation(cVector2D<double>(double(mouse.x), double(mouse.y)));
            type->draw_view({0, 0}, edd_preview);
            graphics.transform->pop();
        }
    } else if (!_brush.empty()) {
        if (_brushSize == tCellXY(1, 1)) {
            line = "Brush: " + edd_tile_name(map, _brush[0]);
        } else {
            line = "Brush: Collection (" + std::to_string(_brushSize.x) + "," + std::to_string(_brushSize.y) + ")";
            if (_cursorCell.x != -1) {
                graphics.primitives->draw_box(k, {_brushSize.x * si, _brushSize.y * si}, 0, pulse);
                // First column and row beyond the visible window, where the preview is cut off. If
                // the window ends at x 20, a brush 4 wide held at x 18 shows two columns.
                const tCellXY far = map.get_window_offset() + map.get_window_extent();
                // The brush is stored row by row: in one 3 wide, row 1 and column 2 is entry 5.
                for (long long r = 0; r < _brushSize.y && _cursorCell.y + r < far.y; ++r)
                    for (long long c = 0; c < _brushSize.x && _cursorCell.x + c < far.x; ++c)
                        tile(_brush[std::size_t(r * _brushSize.x + c)], k + tCellXY(c * si, r * si),
                             _cursorCell + tCellXY(c, r));
            }
        }
    }
    // The text is still empty during a copy drag and when nothing is chosen.
    if (!line.empty())
        _draw_line(graphics.get_height() - 32, 16, line);
}

void cnEditorStaticTiled::_draw_palettes() const {
    const auto& database = zone()->get_object_database();
    // Without an object database neither palette is drawn, the tile palette included.
    if (!database)
        return;
    cApiGraphics& graphics = _graphics();
    const cnStaticTiled& map = *_map();
    const long long ts = _ts(), w = graphics.get_width(), h = graphics.get_height(), rows = _rows();
    const float t = float(_time);
    // Whole rows only: a height of 1080 with 64-pixel cells gives 16, and the strip left at the
    // bottom stays empty.
    if (rows > 0)
        for (long long i = 0; i < h / ts; ++i)
            for (long long j = 0; j < _columns; ++j)
                if (map.get_tileset())
                    map.get_tileset()->get_tile(_palette_index(j, i))->draw(
                        {double(j * ts), double(i * ts)}, {0, 0}, 0, float(ts), edd_alpha(0.75f),
                        map.get_animation_time(), nullptr);
    graphics.set_draw_mode(1);
    // Blue swings between 0 and 1 on top of yellow, so the mark fades between yellow and white.
    const cColor high = edd_sum(edd_yellow, cColor(0, 0, std::sin(t) / 2 + 0.5f, 1));
    // Cells are compared by tile index and not by _paletteCell, so the mark moves with the tile
    // when the palette scrolls. It is left out during a drag, when the rectangle below takes over.
    if (rows > 0 && _paletteCell.x != -1 && _paletteDragStart.x == -1)
        for (long long i = 0; i < h / ts; ++i)
            for (long long j = 0; j < _columns; ++j)
                if (_palette_index(j, i) == get_palette_tile())
                    graphics.primitives->draw_box({j * ts, i * ts}, {ts, ts}, 0, high);
    if (_paletteDragStart.x != -1 && _paletteDragStart.y != -1) {
        const tCellXY cursor = _input().cursor();
        // The column is held to the last one of the palette, so a drag that runs out over the map
        // still selects inside the panel.
        const tCellXY cur{std::min<long long>(cursor.x / ts, _columns - 1), cursor.y / ts};
        const tCellXY lo{std::min(cur.x, _paletteDragStart.x), std::min(cur.y, _paletteDragStart.y)};
        const tCellXY hi{std::max(cur.x, _paletteDragStart.x), std::max(cur.y, _paletteDragStart.y)};
        graphics.primitives->draw_box(lo * ts, (hi - lo + tCellXY(1, 1)) * ts, 0, high);
    }
    // Equal corners mean a single cell, which gets no rectangle here.
    if (rows > 0 && _paletteRectMin != _paletteRectMax) {
        // The remainder of a negative number is negative in C++, hence the second addition and
        // remainder. With 20 rows, a start row of 2 and a scroll of 30, -8 becomes 12.
        const long long y = ((rows + _paletteRectMin.y - _tileScroll) % rows + rows) % rows;
        graphics.primitives->draw_box({_paletteRectMin.x * ts, y * ts},
                                      (_paletteRectMax - _paletteRectMin + tCellXY(1, 1)) * ts, 0, high);
    }
    const long long count = static_cast<long long>(_placeable_count());
    // Must come before the loops below, which take remainders by the count.
    if (count == 0)
        return;
    // The list wraps, so with 3 types rows 0, 3 and 6 show the same one. The offset of 32 is half
    // of the 64-pixel view size.
    for (long long m = 0; m < h / ts; ++m)
        if (const auto type = database->get_object_type(std::uint32_t((_objectScroll + m) % count), true, true))
            type->draw_view_sized_neutral({w + 32 - ts, m * ts + 32}, {64, 64}, edd_alpha(0.75f));
    // The added pi puts this mark in opposite phase to the tile mark: one is white while the other
    // is yellow.
    const cColor mark = edd_sum(edd_yellow, cColor(0, 0, std::sin(t + 3.1415927f) / 2 + 0.5f, 1));
    // _objectType holds a type index and not a row, so the row is translated through the same
    // ordering before comparing. A type repeated by the wrap is marked on each of its rows.
    for (long long n = 0; n < h / ts; ++n)
        if (_objectType == database->get_ordered_index(std::uint32_t((_objectScroll + n) % count), true)) {
            graphics.set_draw_mode(1);
            graphics.primitives->draw_box({w - ts, n * ts}, {ts, ts}, 0, mark);
        }
}

}  // namespace Ivra::Nira
