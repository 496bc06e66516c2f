// cnEditorStaticTiled: the frame's dispatch, the tile and object palettes, painting, stamping,
// picking and carrying on the map, spawn points and saving.
#include <utility>
#include "editor/editor_static_tiled.h"

#include <glog/logging.h>

#include <algorithm>

#include "assets/asset_database.h"
#include "input/key_ids.h"
#include "graphics/api_graphics.h"
#include "module/module_hobbin.h"
#include "services/api_input.h"
#include "spirit/spirit_type.h"
#include "static/static_tiled.h"
#include "tiles/tileset.h"
#include "world/simulation.h"

namespace Ivra::Nira {

namespace keys = key_ids;

namespace {

// The remainder in [0, n) also for a negative value.
long long ed_wrap(long long value, long long n) { return ((value % n) + n) % n; }

}  // namespace

// The layer is copied, so switching layers in the editor does not reach the caller's variable. It
// is not checked here: _can_paint and _stamp test it against the map.
cnEditorStaticTiled::cnEditorStaticTiled(cModuleHobbin* platform, cnSimulation* zone, const std::string& path,
                                         const std::int16_t& layer)
    : cnEditor(platform, zone, path), _layer(layer) {}

// Looked up on each call rather than stored. update() leaves early on null, so the helpers it runs
// afterwards dereference the result unchecked.
cnStaticTiled* cnEditorStaticTiled::_map() const {
    return zone() == nullptr ? nullptr : dynamic_cast<cnStaticTiled*>(zone()->get_static());
}

cApiInput& cnEditorStaticTiled::_input() const { return platform()->get_api<cApiInput>(); }
cApiGraphics& cnEditorStaticTiled::_graphics() const { return platform()->get_api<cApiGraphics>(); }

// At least 1, because the palettes divide cursor and screen positions by it.
long long cnEditorStaticTiled::_ts() const {
    const cnStaticTiled* map = _map();
    return map == nullptr ? 1 : std::max<long long>(1, static_cast<long long>(map->get_cell_size()));
}

std::size_t cnEditorStaticTiled::_tile_count() const {
    const cnStaticTiled* map = _map();
    return map == nullptr || !map->get_tileset() ? 0 : map->get_tileset()->get_tile_count();
}

// Rounds up: 10 tiles in 4 columns give (10 + 3) / 4 = 3 rows, and no tiles give 0. _columns never
// drops below 1, so the division holds.
long long cnEditorStaticTiled::_rows() const {
    return (static_cast<long long>(_tile_count()) + _columns - 1) / _columns;
}

bool cnEditorStaticTiled::_can_paint() const {
    const cnStaticTiled* map = _map();
    return map != nullptr && _layer >= 0 && _layer < map->get_layer_count() && _rows() > 0;
}

// Rows wrap around, columns do not. With 10 tiles in 4 columns and a scroll of 2, row 2 becomes (2
// + 2) mod 3 = 1, so column 1 is tile 5. Column 3 of the last row would be 11, past the end, and
// yields 0.
std::uint16_t cnEditorStaticTiled::_palette_index(long long column, long long row) const {
    const long long rows = _rows();
    if (rows == 0)
        return 0;
    const long long index = ed_wrap(_tileScroll + row, rows) * _columns + column;
    return index < 0 || index >= static_cast<long long>(_tile_count()) ? 0 : std::uint16_t(index);
}

std::uint16_t cnEditorStaticTiled::get_palette_tile() const { return _palette_index(_paletteCell.x, _paletteCell.y); }

// update() enters the object palette only when this is above 0, which guarantees a database and a
// non-zero divisor for the wrapping there.
std::size_t cnEditorStaticTiled::_placeable_count() const {
    const auto& database = zone()->get_object_database();
    return database ? database->get_object_type_count(true, true) : 0;
}

std::shared_ptr<cnSpiritType> cnEditorStaticTiled::_selected_type() const {
    const auto& database = zone()->get_object_database();
    if (_objectType == no_object || !database || _objectType >= database->get_object_type_count())
        return {};
    return database->get_object_type(_objectType, false, false);
}

// Only x decides, and the right strip is tested first. At width 1920, tile size 32 and 4 columns,
// x from 1888 on gives 2, x below 128 gives 1, and the rest 0.
int cnEditorStaticTiled::_get_area() const {
    const long long x = _input().cursor().x;
    if (x >= _graphics().get_width() - _ts())
        return 2;
    return x < _ts() * _columns ? 1 : 0;
}

// Each side is one bit: 1 left, 2 right, 4 top, 8 bottom. The side handles sit 16 pixels clear of
// the palettes.
cnEditorStaticTiled::tCellXY cnEditorStaticTiled::_get_handle_position(std::uint8_t side) const {
    const long long w = _graphics().get_width(), h = _graphics().get_height(), ts = _ts();
    switch (side) {
        case 1: return {ts * _columns + 16, h / 2};
        case 2: return {w - ts - 16, h / 2};
        case 4: return {w / 2, 16};
        case 8: return {w / 2, h - 16};
        default: return {0, 0};
    }
}

// One cell covers tile size times zoom pixels, and the camera is the position at the screen
// centre. At width 1920, size 32 and zoom 2, a cursor at x 1120 lies (1120 - 960) / 64 = 2.5 cells
// to its right. Needs a map and a non-zero zoom.
cnEditorStaticTiled::tCellXY cnEditorStaticTiled::_cell_under_cursor(const cVector2D<double>& camera,
                                                                     float zoom) const {
    const tCellXY cursor = _input().cursor();
    const double q = double(_ts()) * zoom;
    const cVector2D<double> offset{(double(cursor.x) - double(_graphics().get_width() / 2)) / q,
                                   (double(cursor.y) - double(_graphics().get_height() / 2)) / q};
    return _map()->clamp_cell(cell_of(camera + offset));
}

void cnEditorStaticTiled::_clear_brushes() {
    _brush.clear();
    _brushSize = {0, 0};
    _objectType = no_object;
}

// Handles come first, then the camera, the tools of the current mode, and last reset and save, so
// a save takes in the edits of its own frame.
void cnEditorStaticTiled::update(cVector2D<double>& camera, float zoom, float dt) {
    cnStaticTiled* map = _map();
    if (map == nullptr)
        return;
    // With layer 1 of 3 current the opacities are 0.65, 1 and 0.3. The number keys are read later,
    // so a layer switch shows in the next frame.
    for (std::int16_t i = 0; i < map->get_layer_count(); ++i)
        map->get_layer(std::size_t(i)).opacity = i == _layer ? 1.0f : i < _layer ? 0.65f : 0.3f;
    _time += dt;
    cApiInput& input = _input();
    const tCellXY cursor = input.cursor();
    bool hovered = false;
    for (std::uint8_t side : {1, 2, 4, 8}) {
        const tCellXY at = _get_handle_position(side);
        const long long dx = cursor.x - at.x, dy = cursor.y - at.y;
        // 400 is the square of a 20-pixel radius around the handle.
        if (dx * dx + dy * dy >= 400)
            continue;
        // A handle blocks the tile-mode tools only while plus or minus is held; otherwise a click
        // there works on the map as usual.
        const bool grow = input.hold(keys::plus), trim = input.hold(keys::minus);
        hovered = hovered || grow || trim;
        if (grow && input.hold_press(keys::left_mouse))
            _expand(side, camera);
        if (trim && input.hold_press(keys::left_mouse))
            _shrink(side);
    }
    // Camera positions are in cells, so this is 12 cells per unit of dt.
    const double step = 12.0 * dt;
    const long long w = _graphics().get_width(), h = _graphics().get_height();
    if (input.hold(keys::left) || cursor.x == 0)
        camera.x -= step;
    if (input.hold(keys::right) || cursor.x == w - 1)
        camera.x += step;
    if (input.hold(keys::up) || cursor.y == 0)
        camera.y -= step;
    if (input.hold(keys::down) || cursor.y == h - 1)
        camera.y += step;
    if (_mode == 0) {
        // With shift the number keys move spawn points, so they switch layers only without it. Of
        // several held keys the highest existing layer wins.
        for (std::int16_t k = 0; k < 10; ++k)
            if (k < map->get_layer_count() && input.hold(keys::first_number + k) && !input.shift())
                _layer = k;
        _cursorCell = {-1, -1};
        if (input.is_pressed(keys::middle_mouse)) {
            _clear_brushes();
            _paletteCell = _paletteRectMin = _paletteRectMax = {-1, -1};
        }
        if (!hovered) {
            switch (_get_area()) {
                case 0: _update_map(camera, zoom); break;
                case 1: _update_tile_palette(); break;
                default:
                    if (_placeable_count() > 0)
                        _update_object_palette();
            }
        }
        if (input.is_pressed(keys::r))
            _mode = 1;
    } else {
        if (input.is_pressed(keys::r)) {
            _mode = 0;
            _selectedRegion = 0;
            _regionHandle = -1;
        }
        _update_regions(camera, zoom);
    }
    if (input.is_pressed(keys::f10))
        zone()->reset();
    if (input.is_pressed(keys::f2))
        save();
}

void cnEditorStaticTiled::_update_tile_palette() {
    cApiInput& input = _input();
    // A carried object let go over the palette is dropped.
    if (_objectDragActive && input.release(keys::left_mouse)) {
        _objectDragActive = false;
        _objectType = no_object;
    }
    // The drop above comes first: it must end the carrying even when there is nothing to paint
    // with. Zero rows would make ed_wrap divide by zero.
    const long long rows = _rows();
    if (rows == 0 || !_can_paint())
        return;
    const long long ts = _ts();
    // Height 1080 and size 32 give a page of 33 - 1 = 32 rows, or all rows if there are fewer. The
    // step is held at 1 or more for very low windows.
    const long long page = std::min(rows, _graphics().get_height() / ts - 1);
    const long long step = input.shift() ? std::max(1LL, page) : 1;
    // Scroll and selected cell move in opposite ways, so the selected tile stays the same: scroll
    // 2 with row 1 becomes scroll 1 with row 2. Without a selection only y changes; x stays -1,
    // the mark that is tested. A drag is given up because its start is a screen cell.
    if (input.is_pressed(keys::wheel_up)) {
        _tileScroll = std::uint16_t(ed_wrap(_tileScroll - step, rows));
        _paletteDragStart = {-1, -1};
        _paletteCell.y = ed_wrap(_paletteCell.y + step, rows);
    }
    if (input.is_pressed(keys::wheel_down)) {
        _tileScroll = std::uint16_t(ed_wrap(_tileScroll + step, rows));
        _paletteDragStart = {-1, -1};
        _paletteCell.y = ed_wrap(_paletteCell.y - step, rows);
    }
    const tCellXY g{input.cursor().x / ts, input.cursor().y / ts};
    const bool pressed = input.is_pressed(keys::left_mouse) || input.is_pressed(keys::right_mouse);
    const bool released = input.release(keys::left_mouse) || input.release(keys::right_mouse);
    if (pressed) {
        _clear_brushes();
        _paletteCell = _paletteDragStart = g;
        _paletteRectMin = _paletteRectMax = {-1, -1};
    }
    if (released) {
        // A start of -1 means that no press was made here or the wheel cancelled it. Releasing in
        // the pressed cell keeps the single tile; another cell makes a brush.
        if (_paletteDragStart.x != -1 && _paletteDragStart != g) {
            const long long last = _columns - 1;
            const tCellXY lo{std::min(std::min(_paletteDragStart.x, g.x), last), std::min(_paletteDragStart.y, g.y)};
            const tCellXY hi{std::min(std::max(_paletteDragStart.x, g.x), last), std::max(_paletteDragStart.y, g.y)};
            const tCellXY size = hi - lo + tCellXY(1, 1);
            _paletteRectMin = lo + tCellXY(0, _tileScroll);
            _paletteRectMax = hi + tCellXY(0, _tileScroll);
            // Filled through _palette_index, so a rectangle running past the last row wraps to the
            // first, and places without a tile hold 0.
            _brush.assign(std::size_t(size.x * size.y), 0);
            for (long long r = 0; r < size.y; ++r)
                for (long long c = 0; c < size.x; ++c)
                    _brush[std::size_t(r * size.x + c)] = _palette_index(c + lo.x, std::uint16_t(r + lo.y));
            _brushSize = size;
            _objectType = no_object;
            // _paint_held looks at _paletteCell first, so it must be cleared for the new brush to
            // be stamped.
            _paletteCell = {-1, -1};
        }
        _paletteDragStart = {-1, -1};
    }
}

void cnEditorStaticTiled::_update_object_palette() {
    cApiInput& input = _input();
    const long long count = static_cast<long long>(_placeable_count());
    if (input.is_pressed(keys::wheel_up))
        _objectScroll = std::uint16_t(ed_wrap(_objectScroll - 1, count));
    if (input.is_pressed(keys::wheel_down))
        _objectScroll = std::uint16_t(ed_wrap(_objectScroll + 1, count));
    if (input.is_pressed(keys::left_mouse) || input.is_pressed(keys::right_mouse)) {
        _clear_brushes();
        // With 5 entries, scroll 4 and the cursor 3 tiles down, the entry is (4 + 3) mod 5 = 2.
        // This place in the ordered list is then turned into the database index that the map cells
        // store.
        const long long entry = ed_wrap(_objectScroll + input.cursor().y / _ts(), count);
        const std::int64_t index = zone()->get_object_database()->get_ordered_index(std::uint32_t(entry), true);
        _objectType = index < 0 ? no_object : std::uint16_t(index);
        _paletteCell = _paletteDragStart = _paletteRectMin = _paletteRectMax = {-1, -1};
    }
    // Let go here, a carried object stays selected as the object brush; the tile palette discards
    // it instead.
    if (_objectDragActive && input.release(keys::left_mouse)) {
        _objectDragActive = false;
        _paletteCell = _paletteDragStart = {-1, -1};
    }
}

void cnEditorStaticTiled::_update_map(const cVector2D<double>& camera, float zoom) {
    cApiInput& input = _input();
    cnStaticTiled& map = *_map();
    // Set first, because spawn points, painting and picking below all use this cell. It may lie
    // outside the storage, hence the on_storage tests.
    _cursorCell = _cell_under_cursor(camera, zoom);
    _move_spawn_points();
    auto& objects = map.get_object_layer();
    const bool on_storage = objects.contains(_cursorCell.x, _cursorCell.y);
    // Read before the held paint, so that a click of an object brush toggles what was there.
    const std::uint16_t before = on_storage ? objects.at(_cursorCell.x, _cursorCell.y) : 0;
    // A click that goes down and up within one frame paints too.
    const bool down = input.hold(keys::left_mouse) || input.is_pressed(keys::left_mouse);
    // A drag begun in the tile palette does not paint while it crosses the map; its release below
    // ends it.
    if (down && _paletteDragStart.x == -1)
        _paint_held();
    if (input.is_pressed(keys::left_mouse) && on_storage) {
        std::uint16_t& cell = objects.at(_cursorCell.x, _cursorCell.y);
        if (_objectType != no_object) {
            // Clicking a cell that already holds the brushed type empties it. Without shift the
            // brush is spent after one click.
            cell = before == _objectType ? 0 : _objectType;
            _dirty = true;
            if (!input.shift())
                _objectType = no_object;
        } else if (_paletteCell.x == -1 && _brush.empty() && before != 0) {
            // With no brush of any kind a click picks up the object: its cell is emptied and the
            // type travels in _objectType until the button is released.
            _objectType = before;
            _objectDragActive = true;
            cell = 0;
            _dirty = true;
        }
    }
    if (input.release(keys::left_mouse) && _paletteDragStart.x != -1)
        _paletteDragStart = {-1, -1};
    if (_objectDragActive && input.release(keys::left_mouse)) {
        _objectDragActive = false;
        // The signed cast rejects both 0 and no_object, as 0xFFFF reads as -1. An object already
        // in the target cell is replaced.
        if (std::int16_t(_objectType) > 0 && on_storage) {
            objects.at(_cursorCell.x, _cursorCell.y) = _objectType;
            _dirty = true;
        }
        _objectType = no_object;
    }
    // Ignored while carrying, since the right press clears _objectType and the carried object
    // would be lost.
    if (input.is_pressed(keys::right_mouse) && !_objectDragActive)
        _right_press_on_map();
    if (input.release(keys::right_mouse))
        _right_release_on_map();
}

void cnEditorStaticTiled::_move_spawn_points() {
    cApiInput& input = _input();
    if (!input.shift())
        return;
    const std::size_t count = std::min<std::size_t>(10, zone()->get_spawn_point_count());
    const cVector2D<double> at{double(_cursorCell.x), double(_cursorCell.y)};
    for (std::size_t s = 0; s < count; ++s) {
        if (!input.hold(keys::first_number + std::int32_t(s)))
            continue;
        bool taken = false;
        for (std::size_t j = 0; j < count && !taken; ++j) {
            const cVector2D<double> d = std::get<0>(zone()->get_spawn_point(j)) - at;
            // In squared cells the same cell gives 0 and a direct neighbour 1. The moved point is
            // tested too, so holding the keys over it writes nothing and does not set _dirty
            // again.
            taken = d.x * d.x + d.y * d.y < 0.5;
        }
        if (taken)
            continue;
        zone()->set_spawn_point(s, {at, std::get<1>(zone()->get_spawn_point(s))});
        _dirty = true;
    }
}

// Ctrl erases objects before all else; then _paletteCell decides between a single tile and the
// object or cell brush. An object brush without shift is left to the click handling in
// _update_map.
void cnEditorStaticTiled::_paint_held() {
    cnStaticTiled& map = *_map();
    auto& objects = map.get_object_layer();
    const bool on_storage = objects.contains(_cursorCell.x, _cursorCell.y);
    if (_input().is_ctrl_down()) {
        if (on_storage) {
            objects.at(_cursorCell.x, _cursorCell.y) = 0;
            _dirty = true;
        }
        return;
    }
    if (_paletteCell.x == -1) {
        if (_objectType != no_object && _input().shift()) {
            if (on_storage) {
                objects.at(_cursorCell.x, _cursorCell.y) = _objectType;
                _dirty = true;
            }
        } else if (!_brush.empty()) {
            _stamp();
        }
        return;
    }
    if (_can_paint() && map.get_layer(std::size_t(_layer)).contains(_cursorCell.x, _cursorCell.y)) {
        map.get_layer(std::size_t(_layer)).at(_cursorCell.x, _cursorCell.y) = get_palette_tile();
        _dirty = true;
    }
}

void cnEditorStaticTiled::_stamp() {
    cnStaticTiled& map = *_map();
    if (_layer < 0 || _layer >= map.get_layer_count())
        return;
    auto& layer = map.get_layer(std::size_t(_layer));
    // The first cell beyond the level: with far.x 100, a brush 3 wide at column 98 writes 98 and
    // 99. Zeros in the brush overwrite tiles too.
    const tCellXY far = map.get_window_offset() + map.get_window_extent();
    for (long long r = 0; r < _brushSize.y && _cursorCell.y + r < far.y; ++r)
        for (long long c = 0; c < _brushSize.x && _cursorCell.x + c < far.x; ++c)
            if (layer.contains(_cursorCell.x + c, _cursorCell.y + r))
                layer.at(_cursorCell.x + c, _cursorCell.y + r) = _brush[std::size_t(r * _brushSize.x + c)];
    _dirty = true;
}

void cnEditorStaticTiled::_right_press_on_map() {
    cnStaticTiled& map = *_map();
    const auto& objects = map.get_object_layer();
    const bool on_storage = objects.contains(_cursorCell.x, _cursorCell.y);
    _clear_brushes();
    _paletteDragStart = {-1, -1};
    if (_input().shift()) {
        const std::uint16_t o = on_storage ? objects.at(_cursorCell.x, _cursorCell.y) : 0;
        _objectType = o == 0 ? no_object : o;
        _paletteCell = {-1, -1};
    } else if (_can_paint() && map.get_layer(std::size_t(_layer)).contains(_cursorCell.x, _cursorCell.y)) {
        const long long t = std::as_const(map).get_layer(std::size_t(_layer)).at(_cursorCell.x, _cursorCell.y);
        // The reverse of _palette_index. Tile 9 with 4 columns, 3 rows and scroll 2 gives cell (1,
        // 2 + 3 - 2 = 3), and (2 + 3) mod 3 = 2 leads back to 2 * 4 + 1 = 9. Adding the rows keeps
        // y from going negative.
        _paletteCell = {t % _columns, t / _columns + _rows() - _tileScroll};
        _copyStart = _cursorCell;
        _copyActive = true;
    }
    _paletteRectMin = _paletteRectMax = {-1, -1};
}

void cnEditorStaticTiled::_right_release_on_map() {
    cnStaticTiled& map = *_map();
    // Without movement the tile picked at the press stays selected.
    if (_copyActive && _copyStart != _cursorCell && _can_paint()) {
        const auto& layer = map.get_layer(std::size_t(_layer));
        // The drag may run in any direction: (5, 7) to (3, 8) gives lo (3, 7), hi (5, 8) and a 3
        // by 2 brush. Cells outside the storage stay 0.
        const tCellXY lo{std::min(_copyStart.x, _cursorCell.x), std::min(_copyStart.y, _cursorCell.y)};
        const tCellXY hi{std::max(_copyStart.x, _cursorCell.x), std::max(_copyStart.y, _cursorCell.y)};
        _brushSize = hi - lo + tCellXY(1, 1);
        _brush.assign(std::size_t(_brushSize.x * _brushSize.y), 0);
        for (long long r = 0; r < _brushSize.y; ++r)
            for (long long c = 0; c < _brushSize.x; ++c)
                if (layer.contains(lo.x + c, lo.y + r))
                    _brush[std::size_t(r * _brushSize.x + c)] = layer.at(lo.x + c, lo.y + r);
        _copyStart = {-1, -1};
        _objectType = no_object;
        _paletteCell = _paletteDragStart = {-1, -1};
    }
    _copyActive = false;
}

// update() ignores the result, so a failed save from the key shows only in the log and in _dirty
// staying as it was.
bool cnEditorStaticTiled::save() {
    LOG(INFO) << "Saving file " << path();
    if (!zone()->save_file(path())) {
        LOG(ERROR) << "Could not save the zone to " << path() << "; the edits are kept unsaved";
        return false;
    }
    _dirty = false;
    return true;
}

}  // namespace Ivra::Nira
