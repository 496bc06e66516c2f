// load_now for the two 2D asset kinds.
#include "assets/load_now.h"

#include <glog/logging.h>

#include <exception>

#include "api/api_asset_manager.h"
#include "assets/asset_sprite.h"
#include "assets/asset_tileset.h"

namespace Ivra::Nira {

// hard_load refuses a busy asset, so the loader is joined first; a load it finished (Loaded)
// already holds the content, and the next update makes it Active.
template <class T>
std::shared_ptr<T> load_now(cApiAssetManager& assets, const std::string& id) {
    std::shared_ptr<T> asset = assets.get_asset<T>(id, false);
    if (!asset)
        return {};
    asset->wait_for_loader();
    const int state = asset->get_state();
    if (state == HRS_UNLOADED || state == HRS_QUEUED) {
        try {
            asset->hard_load();
        } catch (const std::exception& error) {
            LOG(ERROR) << "Could not load asset " << id << ": " << error.what();
        }
    }
    return asset->has_content() ? asset : nullptr;
}

template std::shared_ptr<cnAssetSprite> load_now<cnAssetSprite>(cApiAssetManager&, const std::string&);
template std::shared_ptr<cnAssetTileset> load_now<cnAssetTileset>(cApiAssetManager&, const std::string&);

}  // namespace Ivra::Nira
