// cApiAssetManager: the typed look-ups of assets and of the values and handles they hold.
#include "api/api_asset_manager.h"
#include "asset/asset_dov.h"
#include "asset/asset_audio.h"
#include "asset/asset_localization.h"
#include "asset/asset_texture.h"

namespace Ivra {

// Resolves an id through get_asset for one asset type, and builds the handle, value and text
// look-ups on top of that. The dov, localization, music and sound look-ups pass a fixed true to
// get_asset, while the texture look-up forwards the caller's flag. The derived look-ups test the
// returned pointer and give a fallback when it is empty.
std::shared_ptr<cAssetDov> cApiAssetManager::get_dov(const std::string& id, bool) {
    return get_asset<cAssetDov>(id, true);
}

std::shared_ptr<cAssetLocalization> cApiAssetManager::get_localization(const std::string& id, bool) {
    return get_asset<cAssetLocalization>(id, true);
}

std::shared_ptr<cAssetMusic> cApiAssetManager::get_music(const std::string& id, bool) {
    return get_asset<cAssetMusic>(id, true);
}

std::shared_ptr<cAssetSound> cApiAssetManager::get_sound(const std::string& id, bool) {
    return get_asset<cAssetSound>(id, true);
}

std::shared_ptr<cAssetTexture> cApiAssetManager::get_texture(const std::string& id, bool force) {
    return get_asset<cAssetTexture>(id, force);
}

std::int32_t cApiAssetManager::get_sound_handle(const std::string& id) {
    const auto sound = get_sound(id);
    // -1 stands for "no such sound", so callers must test for it before using the result as a
    // handle.
    return sound ? sound->get_handle() : -1;
}

std::int32_t cApiAssetManager::get_music_handle(const std::string& id) {
    const auto music = get_music(id);
    return music ? music->get_handle() : -1;
}

std::int32_t cApiAssetManager::get_texture_handle(const std::string& id, int detail, bool force) {
    const auto texture = get_texture(id, force);
    return texture ? texture->get_handle(detail) : -1;
}

cDovValue cApiAssetManager::get_dov_value(const std::string& id, bool force) {
    const auto asset = get_dov(id, force);
    return asset ? asset->get_value() : cDovValue();
}

std::string cApiAssetManager::localize(const std::string& id, const std::string& key) {
    const auto table = get_localization(id);
    // Without a table the id is shown, not the key: id "menu" with key "start" gives "[menu]".
    return table ? table->localize(key) : "[" + id + "]";
}

}  // namespace Ivra
