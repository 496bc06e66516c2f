// cAssetManifest and its two kinds: a manifest file's entries, and a project's files one by one.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "asset/asset.h"

namespace Ivra {

class cApiAssetManager;

class cAssetManifest {
public:
    // Keyed by the id's hash and the id: two ids with one hash live side by side.
    using tKey = std::pair<std::uint64_t, std::string>;
    using tAssets = std::map<tKey, std::shared_ptr<cAsset>>;

    explicit cAssetManifest(cApiAssetManager* asset_manager) : _asset_manager(asset_manager) {}
    cAssetManifest(const cAssetManifest&) = delete;
    cAssetManifest& operator=(const cAssetManifest&) = delete;

    // Updates every asset in table order; answers how many are busy afterwards.
    virtual int update(float delta);
    virtual ~cAssetManifest() = default;

    // Empty when the id is unknown; force hard-loads an asset that is not Active.
    std::shared_ptr<cAsset> get(const std::string& id, bool force) const;
    // The first asset whose id has this hash, for callers that know only the hash.
    std::shared_ptr<cAsset> get(std::uint64_t id_hash, bool force) const;
    std::shared_ptr<cAsset> add_asset(const std::string& type_key, const cAsset::AssetParam& param);

    cApiAssetManager* get_asset_manager() const { return _asset_manager; }
    const tAssets& get_assets() const { return _assets; }
    // The same assets in the same order, as a flat list: what the frame walks.
    const std::vector<cAsset*>& in_table_order() const;

protected:
    cApiAssetManager* _asset_manager;
    tAssets _assets;

private:
    // Rebuilt on the first walk after an asset was added; walking the tree every frame
    // cost more than the assets' own updates.
    mutable std::vector<cAsset*> _walk;
    mutable bool _walk_stale = false;
};

// Created from a manifest file: each member of its root object is one asset.
class cAssetManifestDov : public cAssetManifest {
public:
    cAssetManifestDov(cApiAssetManager* asset_manager, cModuleHobbin* owner, const std::string& folder,
                      const cDovValue& root);

private:
    std::string _root;
};

// A project's asset files, each with an id made of its place below the project folder.
class cAssetManifestDynamic : public cAssetManifest {
public:
    explicit cAssetManifestDynamic(cApiAssetManager* asset_manager) : cAssetManifest(asset_manager) {}

    void set_root(const std::string& root);
    const std::string& get_root() const { return _root; }
    static bool supports_extension(const std::string& extension);
    std::shared_ptr<cAsset> add_file(cModuleHobbin* owner, const std::string& file_path);
    // The resource id that add_file gives the file.
    std::string file_id(const std::string& file_path) const;

private:
    std::string _root;
};

}  // namespace Ivra
