// cnAssetSprite: finding and reading the sprite file; the file look-up both 2D assets share.
#include "assets/asset_sprite.h"

#include <glog/logging.h>

#include "asset/asset_paths.h"
#include "asset/brenn_resource_exception.h"
#include "dov_reader.h"
#include "util/strings.h"

namespace Ivra::Nira {

// The folder and the name are joined as they stand, so the folder must bring its own trailing
// separator. The "txt" look-up runs only when the first finds nothing: with both files present,
// primary wins.
std::string resolve_asset_file(const cAsset& asset, const std::string& primary) {
    const std::string base = asset.get_path() + asset.get_file_name();
    std::string path = find_file_with_extension(base, primary);
    return path.empty() ? find_file_with_extension(base, "txt") : path;
}

std::string require_asset_file(const cAsset& asset, const std::string& primary, const char* kind) {
    std::string path = resolve_asset_file(asset, primary);
    if (path.empty()) {
        const std::string text = build_string("Could not resolve ", kind, " file path ", asset.get_path(),
                                              asset.get_file_name(), ".", primary);
        LOG(ERROR) << "ASSERT: " << text;
        throw exBrennResourceException(text);
    }
    return path;
}

// The function-local static is set on the first call, so the factory objects of other source files
// can use it during static initialisation, in whatever order they run.
std::uint64_t cnAssetSprite::type_hash() {
    static const std::uint64_t hash = hash64("SPT");
    return hash;
}

cnAssetSprite::cnAssetSprite(const AssetParam& param) : cAsset(type_hash(), param) {}

// The loader thread runs load() on this object; joined here, it ends before _sprite is destroyed.
cnAssetSprite::~cnAssetSprite() { join_loader(); }

std::string cnAssetSprite::resolve_path() const { return resolve_asset_file(*this, "spt"); }

void cnAssetSprite::load() {
    // Built whole before it replaces what the asset held.
    _sprite = std::make_shared<cnSprite>(dov_read_file(require_asset_file(*this, "spt", "sprite")));
}

}  // namespace Ivra::Nira
