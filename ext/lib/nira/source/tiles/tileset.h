// cnTileset: the ordered tile kinds of a tileset definition, ids counted from 0 in file order,
// each "group" entry contributing its tiles in its place. It frees the textures its tiles loaded.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dov_value.h"
#include "tiles/tile.h"

namespace Ivra::Nira {

class cnTileset {
public:
    // Tile maps store ids as unsigned 16-bit numbers; a group counts its cells in 16 bits.
    static constexpr std::size_t max_tiles = 65536;
    static constexpr long long max_group_tiles = 65535;

    // Images are folder + name: callers pass the folder with its trailing "/". Without a
    // graphics service no image is loaded. Throws the Dov reader's error for a bad entry and
    // exBrennResourceException for a group or tile count outside the format, before any tile.
    cnTileset(cApiGraphics* graphics, const cDovValue& definition, const std::string& folder);
    ~cnTileset();
    cnTileset(const cnTileset&) = delete;
    cnTileset& operator=(const cnTileset&) = delete;

    std::size_t get_tile_count() const { return _tiles.size(); }
    // Throws std::out_of_range for an id past the count.
    const std::shared_ptr<cnTile>& get_tile(std::int32_t id) const;
    const std::vector<std::shared_ptr<cnTile>>& get_tiles() const { return _tiles; }

    // The textures an earlier tile loaded for this image pair; null when none did.
    const cTextureHandle* find_textures(const std::string& image, const std::string& overlay) const;
    // Textures a tile loaded for this tileset: shared by later tiles of the pair, freed with it.
    void adopt_textures(const std::string& image, const std::string& overlay, const cTextureHandle& handle);
    std::size_t get_texture_count() const { return _textures.ids.size(); }

private:
    // The first member: it frees what the tiles loaded also when construction throws.
    struct tTextureKeeper {
        std::weak_ptr<cApiGraphics> owner;
        std::vector<std::int32_t> ids;
        ~tTextureKeeper();
    };

    void _add_group(cApiGraphics* graphics, const std::string& name, const cDovValue& entry, const std::string& folder);

    tTextureKeeper _textures;
    // By image pair: the pair's first tile loaded them (a look-up, not a walk over the tiles).
    std::map<std::pair<std::string, std::string>, cTextureHandle> _loaded;
    std::vector<std::shared_ptr<cnTile>> _tiles;
};

}  // namespace Ivra::Nira
