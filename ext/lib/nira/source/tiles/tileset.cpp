// cnTileset: counting the entries, building the tiles and group tiles, freeing their textures.
#include "tiles/tileset.h"

#include "asset/brenn_resource_exception.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "ui/module/ui_text_style.h"
#include "util/strings.h"

namespace Ivra::Nira {

namespace {

// Turns a tileset definition into an ordered list of tiles. All entry counts are checked first,
// then each entry adds one tile or a group of them, and the finished frame grids are checked last.
// While they are built, the tiles call back into the tileset to find textures by image pair or
// hand over new ones. The keeper frees the collected ids if the graphics service still exists.
cVector2D<long long> group_size(const cDovValue& entry) {
    return read_dov_int_vector2(entry.at("group"), 0, {0, 0});
}

// Every count is checked before a tile (and its textures) is made.
void check_counts(const cDovValue& definition) {
    std::size_t total = 0;
    for (const auto& [key, entry] : definition) {
        long long count = 1;
        if (entry.is_type(cDovValue::OBJECT) && entry.has_key("group")) {
            const cVector2D<long long> size = group_size(entry);
            // Dividing avoids an overflow in the product: for 300 x 300, 65535 / 300 is 218, less
            // than 300, so it throws. A zero side is allowed and adds no tiles.
            if (size.x < 0 || size.y < 0 || (size.x != 0 && size.y > cnTileset::max_group_tiles / size.x))
                throw exBrennResourceException(build_string("Invalid tile group size ", size.x, " x ", size.y,
                                                            " for ", key.to_string()));
            count = size.x * size.y;
        }
        total += static_cast<std::size_t>(count);
        // Checked after every entry, so the sum itself cannot overflow.
        if (total > cnTileset::max_tiles)
            throw exBrennResourceException(
                build_string("A tileset holds at most ", cnTileset::max_tiles, " tiles, at ", key.to_string()));
    }
}

}  // namespace

cnTileset::cnTileset(cApiGraphics* graphics, const cDovValue& definition, const std::string& folder) {
    if (graphics)
        _textures.owner = graphics->get_handle();
    // A nil definition gives an empty tileset and must be let through before the type check.
    if (definition.is_nil())
        return;
    if (!definition.is_type(cDovValue::OBJECT))
        throw exBrennResourceException("A tileset definition is an object of tile entries " + definition.source_info());
    check_counts(definition);
    for (const auto& [key, entry] : definition) {
        const std::string name = key.to_string();
        // This test must match the one in check_counts, or the checked total would not be the
        // number of tiles built.
        if (entry.is_type(cDovValue::OBJECT) && entry.has_key("group"))
            _add_group(graphics, name, entry, folder);
        else
            _tiles.push_back(std::make_shared<cnTile>(graphics, name, entry, folder, *this));
    }
    // Done last because group tiles get their final grid only after their constructor.
    for (const auto& tile : _tiles)
        tile->check_frame_grid();
}

// Rows outer, columns inner; each tile shows one fixed cell of the w x h image.
void cnTileset::_add_group(cApiGraphics* graphics, const std::string& name, const cDovValue& entry,
                           const std::string& folder) {
    const cVector2D<long long> size = group_size(entry);
    const cDovValue& group = entry.at("group");
    // Both casts keep the value, as check_counts has limited the product to 65535.
    const auto count = static_cast<std::uint16_t>(size.x * size.y);
    const auto h = static_cast<std::uint16_t>(size.y);
    for (long long y = 0; y < size.y; ++y)
        for (long long x = 0; x < size.x; ++x) {
            // count / h is the width: in a 3 x 2 group, cell (1, 1) gets 6 / 2 * 1 + 1 = 4. With a
            // height of 0 the loop never gets here.
            const auto index = static_cast<std::uint16_t>((count / h) * y + x);
            auto tile = std::make_shared<cnTile>(graphics, name, entry, folder, *this);
            // The first two elements are the size; flags for the cells follow, so cell 4 reads
            // element 6. Cells past the end keep the entry's own flags.
            if (group.size() > static_cast<std::size_t>(index) + 2)
                tile->read_flags(group.get(static_cast<long long>(index) + 2, cDovValue()));
            tile->set_group_cell(h, count, index);
            tile->set_name(build_string(name, x, ":", y));
            _tiles.push_back(std::move(tile));
        }
}

// The keeper is destroyed after the tiles. A tile still held elsewhere then keeps ids that have
// been freed.
cnTileset::~cnTileset() = default;

cnTileset::tTextureKeeper::~tTextureKeeper() {
    // Past the service's shutdown the plug-in has let go of every texture itself.
    const std::shared_ptr<cApiGraphics> graphics = owner.lock();
    if (!graphics)
        return;
    for (const std::int32_t id : ids)
        graphics->textures->free(id);
}

const std::shared_ptr<cnTile>& cnTileset::get_tile(std::int32_t id) const {
    // A negative id becomes a huge index, so at() throws for it as well.
    return _tiles.at(static_cast<std::size_t>(static_cast<std::uint32_t>(id)));
}

// The pointer stays valid when more pairs are added, as map entries do not move.
const cTextureHandle* cnTileset::find_textures(const std::string& image, const std::string& overlay) const {
    const auto found = _loaded.find({image, overlay});
    return found == _loaded.end() ? nullptr : &found->second;
}

void cnTileset::adopt_textures(const std::string& image, const std::string& overlay, const cTextureHandle& handle) {
    // Stored even when both ids are -1; only real ids go on the list to free.
    _loaded.emplace(std::make_pair(image, overlay), handle);
    for (const std::int32_t id : {handle.texture, handle.overlay})
        if (id != -1)
            _textures.ids.push_back(id);
}

}  // namespace Ivra::Nira
