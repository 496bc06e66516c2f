// cnAssetTileset: the tileset asset ("TST"): a tileset file (.tst, else .txt) read as Dov and
// built into a cnTileset on the asset's loader thread, its images taken from the asset's folder.
#pragma once

#include <memory>
#include <string>

#include "asset/asset.h"
#include "tiles/tileset.h"

namespace Ivra::Nira {

class cnAssetTileset : public cAsset {
public:
    static std::uint64_t type_hash();

    explicit cnAssetTileset(const AssetParam& param);
    ~cnAssetTileset() override;

    std::string resolve_path() const;
    // Written by the loader: read it once the asset is Active, or through load_now.
    const std::shared_ptr<cnTileset>& get_tileset() const { return _tileset; }
    bool has_content() const { return _tileset != nullptr; }
    const std::string& get_folder() const { return _folder; }

    void load() override;
    // The graphics service takes textures from any thread: nothing is left for the main one.
    void finish_load() override {}
    // The tileset frees the textures it loaded as it goes.
    void release() override { _tileset.reset(); }
    void finish_unload() override {}

private:
    std::string _folder;
    std::shared_ptr<cnTileset> _tileset;
};

}  // namespace Ivra::Nira
