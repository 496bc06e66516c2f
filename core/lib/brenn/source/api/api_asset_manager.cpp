// cApiAssetManager: service life, manifests, look-ups, requests, the frame and the language.
#include "api/api_asset_manager.h"

#include <glog/logging.h>

#include <algorithm>

#include "asset/asset_dov.h"
#include "asset/asset_localization.h"
#include "asset/asset_paths.h"
#include "dov_reader.h"
#include "util/files.h"
#include "util/strings.h"

namespace Ivra {

// Keeps the manifests in the order they were added and answers each look-up from the first one
// that has the asset. Every update() first advances the assets and then starts queued ones, lowest
// load order first, while fewer than the allowed number are busy. A change of language reloads
// matching localization assets that are already loaded. Shutdown drops the handle before it clears
// the manifests, and initialize() makes a new one if the service is started again.
cApiAssetManager::cApiAssetManager(cModuleHobbin& owner) : iApi(owner), _handle(make_service_handle(this)) {}

cApiAssetManager::~cApiAssetManager() {
    // The handle goes first, so that script values released while the manifests are cleared
    // already find it expired.
    _handle.reset();
    clear_manifests();
}

bool cApiAssetManager::initialize(const cDovValue& settings) {
    // A service started again hands out a new handle; values of the old one stay cut off.
    if (!_handle)
        _handle = make_service_handle(this);
    // Also used when the settings are no aggregate and so cannot be asked for a key.
    const cDovValue fallback("english");
    set_language((settings.is_aggregate() ? settings.get("language", fallback) : fallback).to_string());
    return true;
}

void cApiAssetManager::shutdown() {
    _handle.reset();
    clear_manifests();
}

void cApiAssetManager::update(float delta) {
    int busy = 0;
    for (const auto& manifest : _manifests)
        busy += manifest->update(delta);

    // Rebuilt in every frame because the entries hold raw asset pointers, which must not be used
    // after their manifest is cleared.
    _pending_loads.clear();
    std::uint32_t sequence = 0;
    for (const auto& manifest : _manifests)
        for (cAsset* asset : manifest->in_table_order())
            if (asset->get_state() == HRS_QUEUED)
                _pending_loads.push_back({asset->get_load_order(), sequence++, asset});

    // Can be negative when more assets are busy than the limit, hence the test for <= 0 before the
    // conversion to an unsigned size.
    const int free_slots = max_busy_assets - busy;
    if (free_slots <= 0 || _pending_loads.empty())
        return;
    // Only the first few start; ordering those is a stable sort by load order.
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(free_slots), _pending_loads.size());
    std::partial_sort(_pending_loads.begin(), _pending_loads.begin() + count, _pending_loads.end(),
                      [](const tPendingLoad& a, const tPendingLoad& b) {
                          // std::partial_sort is not stable, so the sequence number settles ties
                          // by manifest and table order. With one free slot and queued load orders
                          // 5, 2, 2, the first of the two 2s starts.
                          return a.load_order != b.load_order ? a.load_order < b.load_order
                                                               : a.sequence < b.sequence;
                      });
    for (std::size_t i = 0; i < count; ++i) {
        cAsset& asset = *_pending_loads[i].asset;
        const int state = asset.get_state();
        if (state != HRS_QUEUED)
            LOG(ERROR) << "ASSERT: " << "Expected queued state, instead found "
                       << (state >= 0 && state < NUM_HOBBIN_ASSET_STATES ? ASSET_STATE_NAMES[state] : "?")
                       << " in " << asset.id();
        asset.start_load();
    }
}

void cApiAssetManager::set_language(const std::string& language) {
    const std::string lowered = to_lower(language);
    {
        // The lock ends with this block, before the wait below: a loader that calls get_language()
        // needs the same mutex, and waiting for it with the lock held would deadlock.
        std::lock_guard lock(_language_mutex);
        if (lowered == _language)
            return;
        _language = lowered;
    }
    for (const auto& manifest : _manifests)
        for (const auto& [hash, asset] : manifest->get_assets())
            if (asset->get_type_hash() == cAssetLocalization::type_hash() && asset->id() == language) {
                // Blocks while the table loads: a load that read the old language must be redone.
                asset->wait_for_loader();
                // Assets in other states are left alone; a load that starts later reads the
                // language already stored above.
                if (asset->get_state() == HRS_ACTIVE || asset->get_state() == HRS_LOADED)
                    asset->reload();
            }
}

std::string cApiAssetManager::get_language() const {
    std::lock_guard lock(_language_mutex);
    return _language;
}

void cApiAssetManager::add_manifest_file(const std::string& folder, const std::string& file_name) {
    const std::string root = normalize_asset_folder(folder);
    const std::string path = root + file_name;
    // A missing file is only logged and leaves the manifest list as it was.
    if (!file_exists(path)) {
        LOG(ERROR) << "ASSERT: " << "filed not found " << path;
        return;
    }
    const cDovValue document = dov_read_file(path);
    _manifests.push_back(std::make_unique<cAssetManifestDov>(this, &_owner, root, document));
}

cAssetManifestDynamic* cApiAssetManager::add_dynamic_manifest() {
    auto manifest = std::make_unique<cAssetManifestDynamic>(this);
    // Taken before the move, which empties the unique_ptr. The list owns the manifest, so the
    // pointer is valid only until clear_manifests().
    cAssetManifestDynamic* result = manifest.get();
    _manifests.push_back(std::move(manifest));
    return result;
}

void cApiAssetManager::clear_manifests() {
    // All loaders of all manifests are waited for before the first manifest is destroyed, since a
    // loader may still be working on its asset.
    for (const auto& manifest : _manifests)
        for (const auto& [hash, asset] : manifest->get_assets())
            asset->wait_for_loader();
    _manifests.clear();
}

std::shared_ptr<cAsset> cApiAssetManager::get_resource(const std::string& id, bool force) {
    for (const auto& manifest : _manifests)
        if (auto asset = manifest->get(id, force))
            return asset;
    return {};
}

std::shared_ptr<cAsset> cApiAssetManager::get_resource_by_hash(std::uint64_t id_hash, bool force) {
    for (const auto& manifest : _manifests)
        if (auto asset = manifest->get(id_hash, force))
            return asset;
    return {};
}

// The result shares ownership, so its assets survive a later clear_manifests(). An id found in two
// manifests appears twice here, although get_resource() reaches only the first.
std::vector<std::shared_ptr<cAsset>> cApiAssetManager::get_all_assets() const {
    std::vector<std::shared_ptr<cAsset>> assets;
    for (const auto& manifest : _manifests)
        for (const auto& [hash, asset] : manifest->get_assets())
            assets.push_back(asset);
    return assets;
}

int cApiAssetManager::request_asset(const std::string& id, std::uint16_t load_order, std::uint16_t wanted_detail) {
    const auto asset = get_resource(id);
    if (!asset)
        return 0;
    asset->add_request(load_order, wanted_detail);
    return asset->get_request_count();
}

// Returns the requests that remain, so 0 means either that none is left or that no asset has the
// id.
int cApiAssetManager::release_asset(const std::string& id) {
    const auto asset = get_resource(id);
    if (!asset)
        return 0;
    asset->release_request();
    return asset->get_request_count();
}

}  // namespace Ivra
