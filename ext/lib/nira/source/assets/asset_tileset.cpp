// cnAssetTileset: finding and reading the tileset file and building its tileset.
#include "assets/asset_tileset.h"

#include <stdexcept>

#include "assets/asset_sprite.h"
#include "dov_reader.h"
#include "graphics/api_graphics.h"
#include "module/module_hobbin.h"

namespace Ivra::Nira {

std::uint64_t cnAssetTileset::type_hash() {
    static const std::uint64_t hash = hash64("TST");
    return hash;
}

// The base is constructed first, so get_path() already answers when the folder is copied.
cnAssetTileset::cnAssetTileset(const AssetParam& param) : cAsset(type_hash(), param), _folder(get_path()) {}

// Joined while _folder and _tileset still exist, since load() uses both on the loader thread.
cnAssetTileset::~cnAssetTileset() { join_loader(); }

std::string cnAssetTileset::resolve_path() const { return resolve_asset_file(*this, "tst"); }

void cnAssetTileset::load() {
    const cDovValue root = dov_read_file(require_asset_file(*this, "tst", "tileset"));
    // Checked before get_api is called through the pointer. A throw at any step of load() leaves
    // the previous _tileset in place.
    if (!get_platform_module())
        throw std::runtime_error("Requesting an inactive or nonexistant api");
    cApiGraphics& graphics = get_platform_module()->get_api<cApiGraphics>();
    _tileset = std::make_shared<cnTileset>(&graphics, root, _folder);
}

}  // namespace Ivra::Nira
