// cnAssetSprite: finding and reading the sprite file; the file look-up both 2D assets share.
#include "assets/asset_sprite.h"

#include <glog/logging.h>

#include "asset/asset_paths.h"
#include "asset/brenn_resource_exception.h"
#include "dov_reader.h"

namespace Ivra::Nira {

std::string resolve_asset_file(const cAsset& asset, const std::string& primary) {
    const std::string base = asset.get_path() + asset.get_file_name();
    std::string path = find_file_with_extension(base, primary);
    return path.empty() ? find_file_with_extension(base, "txt") : path;
}

std::uint64_t cnAssetSprite::type_hash() {
    static const std::uint64_t hash = hash64("SPT");
    return hash;
}

cnAssetSprite::cnAssetSprite(const AssetParam& param) : cAsset(type_hash(), param) {}

cnAssetSprite::~cnAssetSprite() { join_loader(); }

std::string cnAssetSprite::resolve_path() const { return resolve_asset_file(*this, "spt"); }

void cnAssetSprite::load() {
    const std::string path = resolve_path();
    if (path.empty()) {
        const std::string wanted = get_path() + get_file_name() + ".spt";
        LOG(ERROR) << "ASSERT: " << "Could not resolve sprite file path " << wanted;
        throw exBrennResourceException("Could not resolve sprite file path " + wanted);
    }
    // Built whole before it replaces what the asset held.
    _sprite = std::make_shared<cnSprite>(dov_read_file(path));
}

}  // namespace Ivra::Nira
