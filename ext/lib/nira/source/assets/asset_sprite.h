// cnAssetSprite: the sprite asset ("SPT"): a sprite file (.spt, else .txt) read as Dov on the
// asset's loader thread into a cnSprite.
#pragma once

#include <memory>
#include <string>

#include "asset/asset.h"
#include "sprite/sprite.h"

namespace Ivra::Nira {

class cnAssetSprite : public cAsset {
public:
    static std::uint64_t type_hash();

    explicit cnAssetSprite(const AssetParam& param);
    ~cnAssetSprite() override;

    // The file to read: folder + name with ".spt", else ".txt" (either in any case); "" for none.
    std::string resolve_path() const;
    // Written by the loader: read it once the asset is Active, or through load_now.
    const std::shared_ptr<cnSprite>& get_sprite() const { return _sprite; }
    bool has_content() const { return _sprite != nullptr; }

    void load() override;
    void finish_load() override {}
    void release() override { _sprite.reset(); }
    void finish_unload() override {}

private:
    std::shared_ptr<cnSprite> _sprite;
};

// The file folder + name with the first extension found of primary and "txt"; "" for none.
std::string resolve_asset_file(const cAsset& asset, const std::string& primary);
// That file; without one an "ASSERT: " line ("Could not resolve <kind> file path ") and a throw.
std::string require_asset_file(const cAsset& asset, const std::string& primary, const char* kind);

}  // namespace Ivra::Nira
