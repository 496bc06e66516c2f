// cnStaticTiled: binding the tileset, the empty map, growing and filling, tile queries, move
// blocking, populating and the three draw modes.
#include "static/static_tiled.h"

#include <glog/logging.h>

#include <algorithm>
#include <cmath>
#include <exception>

#include "api/api_asset_manager.h"
#include "assets/asset_tileset.h"
#include "assets/load_now.h"
#include "classes/camera.h"
#include "classes/color.h"
#include "dov_reader.h"
#include "graphics/api_graphics.h"
#include "graphics/batched_render_cache_map.h"
#include "graphics/graphics_groups.h"
#include "module/module_hobbin.h"
#include "spirit/spirit_manager.h"
#include "tiles/tileset.h"
#include "util/files.h"

namespace Ivra::Nira {

namespace {

// Keeps a tile map whose parts must agree: the size and window held by the grid base, the rows of
// the tile layers and the rows of the object layer. Construction binds a tileset but makes no
// rows; reset or load supplies them. grow and fill then change those rows, while the collision,
// cost and tag queries go through _queries, which is handed the current layers, tileset and size
// on each call. Drawing works out the visible cells, then sends tiles and spirits in the order the
// draw mode asks for.
constexpr std::uint8_t tiled_flags_all = 31;

// Toward zero into 32 bits; what is no number gives 0.
long long tiled_trunc32(double v) {
    // NaN is the one value unequal to itself; it has to leave before the cast, which is undefined
    // for it.
    if (!(v == v))
        return 0;
    // Clamping first keeps the cast in range: 3.9 gives 3, -0.5 gives 0 and 1e12 gives 2147483647.
    return static_cast<long long>(std::clamp(v, -2147483648.0, 2147483647.0));
}

// A bare file name keeps its images in the working folder.
std::string tiled_image_folder(const std::string& path) {
    return path.find_first_of("\\/") == std::string::npos ? std::string() : get_folder(path) + "/";
}

}  // namespace

// _layers takes its size from _layerCount, which works because the header declares _layerCount
// first and members are initialised in declaration order. A negative layer count becomes 0.
cnStaticTiled::cnStaticTiled(cModuleHobbin* platform, iStaticSpiritDrawer* drawer, const cnStaticTiledParams& params)
    : _cnStaticGridlike(platform, drawer, params.size, params.cellSize),
      draw_mode(params.drawMode),
      spirit_layer(params.spiritLayer),
      _layerCount(std::max<std::int16_t>(params.layerCount, 0)),
      _tilesetName(params.tileset),
      _cache(std::make_unique<cGraphicsBatchedRenderCacheMap>(4, true, false, false, true)),
      _layers(std::size_t(_layerCount)) {
    // Saved before reset or load, a map still writes the tile map's kind.
    set_kind(kind_value);
    _bind_tileset();
}

cnStaticTiled::~cnStaticTiled() {
    // Gives back the request made in _bind_tileset; a tileset read from a file has none to
    // release.
    if (_tilesetFromAsset && platform() != nullptr && platform()->has_api<cApiAssetManager>())
        platform()->get_api<cApiAssetManager>().release_request(_tilesetName);
}

// Tries the asset manager first and a file second. A name the manager knows does not fall back to
// the file even when its asset fails to load, because _tilesetFromAsset closes that path.
void cnStaticTiled::_bind_tileset() {
    _queries.forget();
    cModuleHobbin* hobbin = platform();
    if (hobbin != nullptr && hobbin->has_api<cApiAssetManager>()) {
        auto& assets = hobbin->get_api<cApiAssetManager>();
        if (assets.asset_exists(_tilesetName)) {
            assets.request_asset(_tilesetName, 1024, 2);
            // Set before the load is known to work, so the destructor also releases a request
            // whose asset did not load.
            _tilesetFromAsset = true;
            if (const auto asset = load_now<cnAssetTileset>(assets, _tilesetName))
                _tileset = asset->get_tileset();
        }
    }
    if (!_tileset && !_tilesetFromAsset && file_exists(_tilesetName)) {
        // A broken tileset file must not stop the map from being built: the exception ends here
        // and _tileset stays null.
        try {
            cApiGraphics* graphics =
                hobbin != nullptr && hobbin->has_api<cApiGraphics>() ? &hobbin->get_api<cApiGraphics>() : nullptr;
            _tileset = std::make_shared<cnTileset>(graphics, dov_read_file(_tilesetName),
                                                   tiled_image_folder(_tilesetName));
        } catch (const std::exception& e) {
            LOG(ERROR) << "Tileset " << _tilesetName << ": " << e.what();
        }
    }
    if (!_tileset)
        LOG(ERROR) << "ASSERT: " << "Could not find tileset " << _tilesetName << "\n";
}

// Rows are appended and none are cleared, hence the need for a map without rows: a second call on
// a map 10 rows high would leave 20 in each layer.
void cnStaticTiled::reset() {
    const tCell& size = get_size();
    for (auto& layer : _layers)
        for (long long y = 0; y < size.y; ++y)
            layer.add_row(false).ids.assign(std::size_t(std::max(size.x, 0LL)), layer.default_id);
    // The object layer is filled with 0 and not its default id, since spawn_objects takes 0 as no
    // object.
    for (long long y = 0; y < size.y; ++y)
        _objectLayer.add_row(false).ids.assign(std::size_t(std::max(size.x, 0LL)), 0);
    set_kind(kind_value);
}

void cnStaticTiled::reset_layer_opacity() {
    for (auto& layer : _layers)
        layer.opacity = 1.0f;
}

// Works on copies of size, offset and extent and writes them back once all sides are done, so each
// side sees what the sides before it changed. A column or row made at the front moves the existing
// cells up by one coordinate.
bool cnStaticTiled::grow(std::uint8_t sides) {
    tCell size = get_size(), offset = get_window_offset(), extent = get_window_extent();
    // The object layer has to grow along with the tile layers to keep the same dimensions; its new
    // cells hold no object.
    auto each_layer = [&](auto&& change) {
        for (auto& layer : _layers)
            change(layer, layer.default_id);
        change(_objectLayer, std::uint16_t(0));
    };
    auto grow_x = [&](bool front) {
        each_layer([&](cnStaticTiledLayer& layer, std::uint16_t id) {
            for (std::size_t y = 0; y < layer.get_row_count(); ++y) {
                auto& ids = layer.row(y).ids;
                ids.insert(front ? ids.begin() : ids.end(), id);
            }
        });
        size.x += 1;
        extent.x += 1;
    };
    // The row length is read when the row is made, so a column added earlier in the same call is
    // already counted.
    auto grow_y = [&](bool front) {
        each_layer([&](cnStaticTiledLayer& layer, std::uint16_t id) {
            layer.add_row(front).ids.assign(std::size_t(std::max(size.x, 0LL)), id);
        });
        size.y += 1;
        extent.y += 1;
    };
    // At the storage's edge a new row or column is made; inside it the window takes a hidden one.
    auto grow_side = [&](int axis, bool front) {
        // With size 10, offset 2 and extent 8, the front still has two hidden cells, while the
        // back is at the edge (2 + 8 >= 10) and needs a new one.
        const bool at_edge = front ? offset[axis] <= 0 : offset[axis] + extent[axis] >= size[axis];
        if (at_edge) {
            axis == 0 ? grow_x(front) : grow_y(front);
            return;
        }
        // Moving the offset back while the extent grows by one leaves the far edge of the window
        // where it was.
        if (front)
            offset[axis] -= 1;
        extent[axis] += 1;
    };
    for_each_side(sides, grow_side);
    set_size(size);
    set_window(offset, extent);
    return true;
}

void cnStaticTiled::fill(std::uint16_t id, std::int32_t layer, const tCell& margin) {
    const tCell& size = get_size();
    // A negative margin reaches past the storage, which keeps the fill to its cells.
    auto span = [&](int axis) {
        // With size 10 a margin of 2 fills cells 2 to 7, a margin of 6 gives the empty span 6 to
        // 4, and -3 fills all ten.
        const long long lo = std::clamp(margin[axis], 0LL, size[axis]);
        return std::pair<long long, long long>(lo, margin[axis] >= 0 ? size[axis] - lo : size[axis]);
    };
    const auto [x0, x1] = span(0);
    const auto [y0, y1] = span(1);
    auto fill_layer = [&](cnStaticTiledLayer& target) {
        for (long long y = y0; y < y1; ++y)
            for (long long x = x0; x < x1; ++x)
                if (target.contains(x, y))
                    target.at(x, y) = id;
    };
    // Layer numbers other than -1 and the existing ones are ignored, and the object layer is not
    // touched even by -1.
    if (layer == -1)
        for (auto& each : _layers)
            fill_layer(each);
    else if (layer >= 0 && layer < _layerCount)
        fill_layer(_layers[std::size_t(layer)]);
}

// On a map 10 wide, x = 12.4 gives 9 and x = -3 gives 0; an empty map gives cell 0, which it does
// not contain.
tCell cnStaticTiled::cell_at(const cVector2D<double>& p) const {
    const tCell& size = get_size();
    return {std::clamp(tiled_trunc32(p.x), 0LL, std::max(size.x - 1, 0LL)),
            std::clamp(tiled_trunc32(p.y), 0LL, std::max(size.y - 1, 0LL))};
}

// Keeps the five low bits and 0x40. The no_flags answer has to be caught before masking, or its
// bits would pass for real flags.
std::uint8_t cnStaticTiled::get_collision_flags(long long x, long long y) const {
    const std::uint8_t flags = _queries.flags_at(_layers, _tileset.get(), get_size(), x, y);
    return flags != cnStaticTiledQueryCache::no_flags ? std::uint8_t(flags & 0x5F) : std::uint8_t(TILE_FLAG_ENDLESSPIT);
}

// The cost comes from the single tile the query picks as any, not from a sum over the layers; id 0
// there means no tile and costs 0.
float cnStaticTiled::get_path_cost(long long x, long long y) const {
    const auto tiles = _tiles_at(x, y);
    return tiles.any ? _queries.path_cost(tiles.any) : 0.0f;
}

// Bit 0x40 also passes the collision mask, so a tile carrying it shows it in both answers.
std::uint8_t cnStaticTiled::get_special_flags(long long x, long long y) const {
    const std::uint8_t flags = _queries.flags_at(_layers, _tileset.get(), get_size(), x, y);
    return flags != cnStaticTiledQueryCache::no_flags ? std::uint8_t(flags & 0xE0) : std::uint8_t(0);
}

// Only the tile the query picks as flagged is asked; tags on the cell's other tiles do not count.
bool cnStaticTiled::has_tag(long long x, long long y, const std::string& name) const {
    const auto tiles = _tiles_at(x, y);
    return tiles.flagged != 0 && _tileset->get_tile(tiles.flagged)->has_tag(name);
}

// The checks run from special to general. A non-zero mask replaces the collision test altogether,
// and a zero direction asks only whether the target is blocked on all sides, without regard to
// ignore.
bool cnStaticTiled::is_move_blocked(const tCell& from, const tCell& to, const cVector2D<double>& d, std::uint8_t mask,
                                    std::uint8_t ignore) const {
    if (mask != 0)
        return (get_special_flags(to) & mask) != 0;
    if (d.x == 0 && d.y == 0)
        return get_collision_flags(to) == tiled_flags_all;
    // ignore is compared as a whole value, not bit by bit: ignoring 0x01 opens a cell with exactly
    // 0x01 but leaves 0x03 as it is.
    std::uint8_t t = get_collision_flags(to);
    if (t == ignore)
        t = 0;
    // A side flag stops a move that comes in through that side, so the left flag matters when d.x
    // is positive.
    auto entering = [&](bool x_axis) {
        if (t == tiled_flags_all)
            return true;
        return x_axis ? ((t & TILE_FLAG_LEFT) && d.x > 0) || ((t & TILE_FLAG_RIGHT) && d.x < 0)
                      : ((t & TILE_FLAG_TOP) && d.y > 0) || ((t & TILE_FLAG_BOTTOM) && d.y < 0);
    };
    // A move within one cell crosses no border out of it, so both axes are tested for entering and
    // none for leaving.
    if (from == to)
        return entering(true) || entering(false);
    std::uint8_t f = get_collision_flags(from);
    if (f == ignore)
        f = 0;
    // Bit 0x10 makes a side flag hold from the inside too: from a cell with 0x11 a move to
    // negative x is blocked, with 0x01 alone it may leave. When d.x is non-zero, d.y is not looked
    // at.
    if (d.x != 0)
        return entering(true) || ((f & 0x11) == 0x11 && d.x < 0) || ((f & 0x12) == 0x12 && d.x > 0);
    return entering(false) || ((f & 0x14) == 0x14 && d.y < 0) || ((f & 0x18) == 0x18 && d.y > 0);
}

// Walks the window and not the whole storage, so objects in hidden cells are not created. The
// result counts the ids handed over, whatever create makes of them.
std::int32_t cnStaticTiled::spawn_objects(cnSpiritManager* manager) {
    auto* contextual = dynamic_cast<_cnSpiritManagerContextualBase*>(manager);
    if (contextual == nullptr)
        return 0;
    const tCell& o = get_window_offset();
    const tCell& e = get_window_extent();
    std::int32_t handed = 0;
    for (long long y = o.y; y < o.y + e.y; ++y)
        for (long long x = o.x; x < o.x + e.x; ++x)
            if (_objectLayer.contains(x, y) && _objectLayer.at(x, y) != 0) {
                // The half puts the object at the middle of its cell: cell 3, 4 gives 3.5, 4.5.
                contextual->create({double(x) + 0.5, double(y) + 0.5}, _objectLayer.at(x, y));
                ++handed;
            }
    return handed;
}

// Both corners are inclusive. Without a graphics API there is no screen size to go by, so the
// whole window counts as visible.
std::pair<tCell, tCell> cnStaticTiled::get_visible_range(const cCamera2D& camera, std::int32_t layer) const {
    const tCell& o = get_window_offset();
    const tCell& e = get_window_extent();
    const cModuleHobbin* hobbin = platform();
    if (hobbin == nullptr || !hobbin->has_api<cApiGraphics>())
        return {o, o + e - tCell(1, 1)};
    const auto& graphics = hobbin->get_api<cApiGraphics>();
    const float scale = layer >= 0 && layer < _layerCount ? _layers[std::size_t(layer)].scale : 1.0f;
    // Pixels one cell takes on screen. The layer's own scale is part of it, so layers of different
    // scale need ranges of their own.
    const double cz = double(camera.zoom()) * double(scale) * get_cell_size();
    const cVector2D<double> half(double(graphics.get_width() / 2) / cz, double(graphics.get_height() / 2) / cz);
    const cVector2D<double> low = camera.position() - half, high = camera.position() + half;
    auto clamp_axis = [&](long long v, int axis) { return std::min(std::max(v, o[axis]), o[axis] + e[axis] - 1); };
    // With 640 pixels, 16 per cell and the camera at x = 50, half is 20, the view runs from 30 to
    // 70 and the columns from 28 to 71, before the clamp to the window.
    return {{clamp_axis(tiled_trunc32(low.x - 0.5) - 1, 0), clamp_axis(tiled_trunc32(low.y - 0.5) - 1, 1)},
            {clamp_axis(tiled_trunc32(high.x + 0.5) + 1, 0), clamp_axis(tiled_trunc32(high.y + 0.5) + 1, 1)}};
}

void cnStaticTiled::draw(const cCamera2D& camera, const cColor& tint) {
    if (platform() == nullptr)
        return;
    switch (draw_mode) {
        case DRAW_BATCHED: draw_layers(camera, tint, _cache.get()); break;
        case DRAW_INTERLEAVED: draw_interleaved(camera, tint); break;
        case DRAW_DIRECT: draw_layers(camera, tint, nullptr); break;
        default: break;
    }
}

// The callers have made sure that the platform is not null. Resetting and drawing the cache within
// one call keeps its batch to this layer and slice, so later calls land on top.
void cnStaticTiled::_draw_layer(std::size_t i, const cCamera2D& camera, const cColor& tint, const tCell& first,
                                const tCell& last, cGraphicsBatchedRenderCacheMap* cache, int slice) {
    auto& graphics = platform()->get_api<cApiGraphics>();
    if (cache != nullptr)
        cache->reset();
    _layers[i].draw(graphics, _tileset.get(), float(get_cell_size()), camera, tint, first, last, _animationTime, cache,
                    slice);
    if (cache != nullptr) {
        graphics.set_draw_mode(2);
        graphics.caches->draw_batched(*cache, true);
    }
}

void cnStaticTiled::_draw_whole_layer(std::size_t i, const cCamera2D& camera, const cColor& tint,
                                      cGraphicsBatchedRenderCacheMap* cache) {
    const auto [first, last] = get_visible_range(camera, std::int32_t(i));
    _draw_layer(i, camera, tint, first, last, cache, -1);
}

// A spirit_layer of -1 puts the spirits below all layers, and one past the last layer puts them on
// top; they are drawn once either way.
void cnStaticTiled::draw_layers(const cCamera2D& camera, const cColor& tint, cGraphicsBatchedRenderCacheMap* cache) {
    if (platform() == nullptr)
        return;
    const std::size_t count = _layers.size();
    std::size_t i = 0;
    for (; i < count && std::int32_t(i) <= spirit_layer; ++i)
        _draw_whole_layer(i, camera, tint, cache);
    const auto [first, last] = get_visible_range(camera, spirit_layer);
    // The range is inclusive, so 1 is added to reach the far edge of the last cell.
    draw_spirits(camera, tint, float(get_cell_size()), {double(first.x), double(first.y)},
                 {double(last.x + 1), double(last.y + 1)});
    for (; i < count; ++i)
        _draw_whole_layer(i, camera, tint, cache);
}

// Layers scaled below 1 go first and those above 1 last, both whole; only layers at exactly 1 are
// woven with the spirits.
void cnStaticTiled::draw_interleaved(const cCamera2D& camera, const cColor& tint) {
    if (platform() == nullptr)
        return;
    auto& graphics = platform()->get_api<cApiGraphics>();
    cGraphicsBatchedRenderCacheMap* cache = _cache.get();
    graphics.set_draw_mode(2);
    for (std::size_t i = 0; i < _layers.size(); ++i)
        if (_layers[i].scale < 1)
            _draw_whole_layer(i, camera, tint, cache);
    const auto [first, last] = get_visible_range(camera, spirit_layer);
    // Pass j draws its tiles first and then the spirits between j - 1 and j. The extra passes
    // below the last row bring in its high-priority tiles; the final one has no tiles left and
    // draws spirits only.
    for (long long j = first.y; j <= last.y + TILE_MAX_PRIORITY + 1; ++j) {
        for (int k = 0; k <= TILE_MAX_PRIORITY; ++k) {
            // A tile of priority k in row r falls in pass r + k: priority 2 in row 5 comes in pass
            // 7, after the spirits from 5 to 6 and before those from 6 to 7.
            const long long r = j - k;
            if (r < first.y || r > last.y)
                continue;
            graphics.set_draw_mode(2);
            for (std::size_t i = 0; i < _layers.size(); ++i)
                if (_layers[i].scale == 1)
                    _draw_layer(i, camera, tint, {first.x, r}, {last.x, r}, cache, k);
        }
        draw_spirits(camera, tint, float(get_cell_size()), {double(first.x), double(j - 1)},
                     {double(last.x + 1), double(j)});
    }
    graphics.set_draw_mode(2);
    for (std::size_t i = 0; i < _layers.size(); ++i)
        if (_layers[i].scale > 1)
            _draw_whole_layer(i, camera, tint, cache);
}

}  // namespace Ivra::Nira
