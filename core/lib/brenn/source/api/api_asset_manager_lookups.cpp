// cApiAssetManager: the typed look-ups of assets and of the values and handles they hold.
#include "api/api_asset_manager.h"
#include "asset/asset_dov.h"
#include "asset/asset_localization.h"

namespace Ivra {

std::shared_ptr<cAssetDov> cApiAssetManager::get_dov(const std::string& id, bool) {
    return get_asset<cAssetDov>(id, true);
}

std::shared_ptr<cAssetLocalization> cApiAssetManager::get_localization(const std::string& id, bool) {
    return get_asset<cAssetLocalization>(id, true);
}

cDovValue cApiAssetManager::get_dov_value(const std::string& id, bool force) {
    const auto asset = get_dov(id, force);
    return asset ? asset->get_value() : cDovValue();
}

std::string cApiAssetManager::localize(const std::string& id, const std::string& key) {
    const auto table = get_localization(id);
    return table ? table->localize(key) : "[" + id + "]";
}

}  // namespace Ivra
