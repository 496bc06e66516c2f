// The manifests: the asset table, manifest files and project files.
#include "asset/asset_manifest.h"

#include <glog/logging.h>

#include "asset/brenn_resource_exception.h"
#include "util/files.h"
#include "util/strings.h"

namespace Ivra {

// Keeps assets in a map keyed by id hash and id, and creates them through the factory registered
// under a type key. Both manifest kinds feed add_asset: one from the entries of a document while
// it is constructed, the other file by file through add_file. Looking an asset up can force its
// load, and update walks a cached flat list that add_asset marks stale. The root has to be set
// before files are added, as their ids are cut by it.
int cAssetManifest::update(float delta) {
    int busy = 0;
    for (cAsset* asset : in_table_order()) {
        asset->update(delta);
        if (asset->is_busy())
            ++busy;
    }
    return busy;
}

const std::vector<cAsset*>& cAssetManifest::in_table_order() const {
    // Adding an asset only sets the flag, so a list being walked stays unchanged until the next
    // call here.
    if (_walk_stale) {
        _walk.clear();
        for (const auto& [hash, asset] : _assets)
            _walk.push_back(asset.get());
        _walk_stale = false;
    }
    return _walk;
}

namespace {

std::shared_ptr<cAsset> loaded_if_forced(const std::shared_ptr<cAsset>& asset, bool force) {
    if (force && asset->get_state() != HRS_ACTIVE)
        asset->hard_load();
    return asset;
}

}  // namespace

std::shared_ptr<cAsset> cAssetManifest::get(const std::string& id, bool force) const {
    auto found = _assets.find({hash64(id), id});
    return found == _assets.end() ? nullptr : loaded_if_forced(found->second, force);
}

std::shared_ptr<cAsset> cAssetManifest::get(std::uint64_t id_hash, bool force) const {
    // The empty string sorts before every other id, so this lands on the first key with the hash,
    // or on a later hash if none has it.
    auto found = _assets.lower_bound({id_hash, std::string()});
    if (found == _assets.end() || found->first.first != id_hash)
        return {};
    return loaded_if_forced(found->second, force);
}

std::shared_ptr<cAsset> cAssetManifest::add_asset(const std::string& type_key, const cAsset::AssetParam& param) {
    std::shared_ptr<cAsset> asset(tAssetFactory::create_from(hash64(type_key), param));
    if (!asset)
        throw exBrennResourceException("Could not properly create resource with typeCode " + type_key);
    // A second asset with the same id is refused only after it was created; the first one stays in
    // the table.
    if (!_assets.emplace(tKey{hash64(asset->id()), asset->id()}, asset).second)
        throw exBrennResourceException("Resource entry already exists for " + asset->id());
    _walk_stale = true;
    return asset;
}

cAssetManifestDov::cAssetManifestDov(cApiAssetManager* asset_manager, cModuleHobbin* owner,
                                     const std::string& folder, const cDovValue& root)
    : cAssetManifest(asset_manager), _root(folder) {
    for (const auto& [key, entry] : root) {
        const std::string id = key.to_string();
        // One entry that cannot be used costs only its own asset.
        try {
            if (!entry.is_type(cDovValue::OBJECT) || !entry.has_key("type"))
                throw exBrennResourceException("No type specified for resource key " + id);
            const std::string type = entry.at("type").to_string();
            // The entry's key serves as both file name and id, so "path" gives only the folder:
            // root "data/" and path "gfx/" make "data/gfx/".
            const std::string path = _root + entry.get("path", cDovValue("/")).to_string();
            add_asset(to_upper(type), cAsset::AssetParam{owner, entry, this, path, id, id});
        } catch (const std::exception& error) {
            LOG(ERROR) << "The manifest entry \"" << id << "\" at " << key.source_info()
                       << " is skipped: " << error.what();
        }
    }
}

void cAssetManifestDynamic::set_root(const std::string& root) {
    // A root given with its separator still cuts the separator before the file's folder.
    _root = root;
    // Stops at one character so that a root of "/" survives.
    while (_root.size() > 1 && (_root.back() == '/' || _root.back() == '\\'))
        _root.pop_back();
}

bool cAssetManifestDynamic::supports_extension(const std::string& extension) {
    // The key has to be built as add_file builds it, or the answer would not match what can be
    // added.
    return tAssetFactory::has_factory(hash64("FILE:" + to_upper(extension)));
}

namespace {

// A bare file name has no folder (get_folder would answer the name itself).
std::string folder_of_file(const std::string& file_path) {
    return file_path.find_first_of("/\\") == std::string::npos ? std::string() : get_folder(file_path);
}

}  // namespace

std::shared_ptr<cAsset> cAssetManifestDynamic::add_file(cModuleHobbin* owner, const std::string& file_path) {
    const std::string folder = folder_of_file(file_path);
    const std::string stem = get_file_stem(file_path);
    const std::string extension = get_extension(file_path);
    const std::string id = file_id(file_path);
    // AssetParam holds references, so this value and the texts above must live until add_asset
    // returns.
    const cDovValue definition;
    return add_asset("FILE:" + to_upper(extension), cAsset::AssetParam{owner, definition, this, folder, stem, id});
}

std::string cAssetManifestDynamic::file_id(const std::string& file_path) const {
    const std::string folder = folder_of_file(file_path);
    const std::string stem = get_file_stem(file_path);
    std::vector<std::string> pieces;
    split(pieces, stem, ".");
    // Only the stem up to its first dot counts. With root "/game", folder "/game/gfx" and stem
    // "hero.idle", the id goes from "/game/gfx.hero" through "/gfx.hero" to "gfx.hero".
    std::string id = folder + "." + pieces.front();
    if (!_root.empty()) {
        const std::size_t at = id.find(_root);
        if (at != std::string::npos)
            id.erase(at, _root.size());
    }
    for (char& c : id)
        if (c == '/' || c == '\\')
            c = '.';
    // A bare file name has an empty folder, so its id arrives here as ".hero".
    if (!id.empty() && id.front() == '.')
        id.erase(0, 1);
    return id;
}

}  // namespace Ivra
