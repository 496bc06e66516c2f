// cnStaticTiledLayer: rows, the name field, neighbour masks and the layer draw.
#include "static/static_tiled_layer.h"

#include <glog/logging.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "classes/camera.h"
#include "classes/color.h"
#include "graphics/api_graphics.h"
#include "tiles/tileset.h"

namespace Ivra::Nira {

// Holds one layer of tile ids as separately allocated rows, with a name in a fixed-size field. The
// calls that open rows or the collidable flag to change first widen a record of edited cells,
// which take_edits hands over and empties, so that a reader can refresh just what changed. Drawing
// only reads: it walks the given cells, cuts them to the rows that exist and passes each tile the
// mask of its like neighbours.
cnStaticTiledLayer::cnStaticTiledLayer() { set_name("UNNAMED"); }

namespace {

// A row before the others moves every cell, so any edit of the rows counts as all of them.
constexpr long long tiled_layer_everywhere = std::numeric_limits<long long>::max();

}  // namespace

// Keeps one rectangle, not a list: edits at 2, 3 and 5, 1 merge into 2, 1 to 5, 3, which also
// covers cells nobody touched.
void cnStaticTiledLayer::tEditRecord::note(long long x0, long long y0, long long x1, long long y1) {
    if (edited != nullptr)
        *edited = true;
    cells = cells.empty() ? tEdits{x0, y0, x1, y1}
                          : tEdits{std::min(cells.x0, x0), std::min(cells.y0, y0), std::max(cells.x1, x1),
                                   std::max(cells.y1, y1)};
}

// A layer assigned over has new content everywhere, so the incoming record is ignored and all
// cells count as edited. The edited pointer stays that of the target.
cnStaticTiledLayer::tEditRecord& cnStaticTiledLayer::tEditRecord::operator=(tEditRecord&&) noexcept {
    note(0, 0, tiled_layer_everywhere, tiled_layer_everywhere);
    return *this;
}

// Taking empties the record, so a second call without edits in between returns an empty rectangle
// and two readers cannot share it.
cnStaticTiledLayer::tEdits cnStaticTiledLayer::take_edits() const {
    const tEdits taken = _record.cells;
    _record.cells = {};
    return taken;
}

// The flag holds for the whole layer, so setting it marks every cell, even when the value stays
// the same.
void cnStaticTiledLayer::set_collidable(bool collidable) {
    _note_edit(0, 0, tiled_layer_everywhere, tiled_layer_everywhere);
    _collidable = collidable;
}

// Writes through the returned reference cannot be seen here, so the whole row is noted in advance.
// After take_edits the row has to be fetched again before writing, or the change goes unnoted.
cnStaticTiledLayer::Row& cnStaticTiledLayer::row(std::size_t y) {
    _note_edit(0, (long long)y, tiled_layer_everywhere, (long long)y);
    return *_rows[y];
}

void cnStaticTiledLayer::clear_rows() {
    _note_edit(0, 0, tiled_layer_everywhere, tiled_layer_everywhere);
    _rows.clear();
}

// The new row is empty and the caller fills it. Rows are held by pointer, so the reference stays
// valid when _rows moves its elements.
cnStaticTiledLayer::Row& cnStaticTiledLayer::add_row(bool at_front) {
    _note_edit(0, 0, tiled_layer_everywhere, tiled_layer_everywhere);
    auto row = std::make_unique<Row>();
    Row& added = *row;
    _rows.insert(at_front ? _rows.begin() : _rows.end(), std::move(row));
    return added;
}

// The signs are tested before the casts, which would turn -1 into a huge index. The width is that
// of the row itself.
bool cnStaticTiledLayer::contains(long long x, long long y) const {
    return y >= 0 && x >= 0 && std::size_t(y) < _rows.size() && std::size_t(x) < _rows[std::size_t(y)]->ids.size();
}

// A name may fill the field with no closing zero, hence the bounded length.
std::string cnStaticTiledLayer::get_name() const {
    return std::string(_name.data(), strnlen(_name.data(), name_bytes));
}

void cnStaticTiledLayer::set_name(const std::string& name) {
    _name.fill(0);
    std::memcpy(_name.data(), name.data(), std::min(name.size(), name_bytes - 1));
}

// Copies up to the first zero only, so leftover bytes behind the name are not carried into the
// next save.
void cnStaticTiledLayer::set_name_field(const std::array<char, name_bytes>& field) {
    _name.fill(0);
    std::memcpy(_name.data(), field.data(), strnlen(field.data(), name_bytes));
}

// One bit per neighbour, from top left to bottom right; cells off the map count as alike. In the
// corner 0, 0 of a 3 x 3 map with unlike neighbours the mask is 0x2F.
std::uint8_t cnStaticTiledLayer::neighbour_mask(long long x, long long y) const {
    const long long columns = (long long)get_column_count(), rows = (long long)_rows.size();
    const std::uint16_t id = at(x, y);
    auto same = [&](long long nx, long long ny) { return !contains(nx, ny) || at(nx, ny) == id; };
    const bool left = x == 0, right = x >= columns - 1, top = y == 0, bottom = y >= rows - 1;
    std::uint8_t mask = 0;
    if (left || top || same(x - 1, y - 1)) mask |= 0x01;
    if (top || same(x, y - 1)) mask |= 0x02;
    if (right || top || same(x + 1, y - 1)) mask |= 0x04;
    if (left || same(x - 1, y)) mask |= 0x08;
    if (right || same(x + 1, y)) mask |= 0x10;
    if (left || bottom || same(x - 1, y + 1)) mask |= 0x20;
    if (bottom || same(x, y + 1)) mask |= 0x40;
    if (right || bottom || same(x + 1, y + 1)) mask |= 0x80;
    return mask;
}

void cnStaticTiledLayer::draw(const cApiGraphics& graphics, const cnTileset* tileset, float cell_size,
                              const cCamera2D& camera, const cColor& tint, const cVector2D<long long>& first,
                              const cVector2D<long long>& last, float time, cGraphicsBatchedRenderCacheMap* cache,
                              int slice) const {
    if (tileset == nullptr) {
        LOG(ERROR) << "ASSERT: " << "No Tileset Supplied" << "\n";
        return;
    }
    // last is inclusive, so the upper bound is the last index; an empty layer gives -1 and the
    // loop does not run.
    const long long y0 = std::max(first.y, 0LL), y1 = std::min(last.y, (long long)_rows.size() - 1);
    // Pixels from one cell to the next: at zoom 2, scale 1 and cell size 16 it is 32, so cell 12
    // with the camera at 10 lands 64 right of the centre.
    const double step = double(camera.zoom()) * double(scale) * double(cell_size);
    const float size = cell_size * camera.zoom() * scale;
    const cVector2D<double> centre(graphics.get_width() / 2, graphics.get_height() / 2);
    const cColor colour = tint * cColor(1, 1, 1, opacity);
    const std::size_t count = tileset->get_tile_count();
    for (long long y = y0; y <= y1; ++y) {
        const long long x0 = std::max(first.x, 0LL);
        const long long x1 = std::min(last.x, (long long)_rows[std::size_t(y)]->ids.size() - 1);
        for (long long x = x0; x <= x1; ++x) {
            const std::uint16_t id = at(x, y);
            // An id the tileset lacks is logged and skipped, and the rest of the layer still
            // draws.
            if (id >= count) {
                LOG(ERROR) << "ASSERT: " << "Invalid Tile Id " << id << "\n";
                continue;
            }
            const cnTile& tile = *tileset->get_tile(id);
            if (slice != -1 && tile.get_priority() != slice)
                continue;
            const cVector2D<double> offset((double(float(x)) - camera.position().x) * step,
                                           (double(float(y)) - camera.position().y) * step);
            // The mask looks at the stored cells and not at the visible range, so tiles at the
            // screen's edge do not change as the camera moves.
            tile.draw(centre + offset, {x, y}, neighbour_mask(x, y), size, colour, time, cache);
        }
    }
}

}  // namespace Ivra::Nira
