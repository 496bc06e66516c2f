// cApiAssetManager: the "Resource" service: manifests in order, look-ups by id, the per-frame
// drive of every asset with at most four busy, and the current language.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "asset/asset.h"
#include "asset/asset_manifest.h"
#include "context/quen_context.h"
#include "module/api.h"

namespace Ivra {

class cAssetDov;
class cAssetLocalization;
class cAssetMusic;
class cAssetShader;
class cShaderSet;
class cAssetSound;
class cAssetTexture;

class cApiAssetManager : public iApi, public iQuenContextModuleRef {
public:
    static constexpr int max_busy_assets = 4;
    static constexpr bool from_plugin = false;

    explicit cApiAssetManager(cModuleHobbin& owner);
    ~cApiAssetManager() override;

    static const char* get_tag() { return "Resource"; }
    std::string get_api_tag() const override { return get_tag(); }
    // Reads "language" (default "english").
    bool initialize(const cDovValue& settings) override;
    // Clears the manifests while the services their assets release into are still there: the
    // platform module shuts this service down before Graphics and Audio.
    void shutdown() override;
    void update(float delta) override;

    void set_language(const std::string& language);
    // A copy taken under the lock: loader threads call it while the main thread may set it.
    std::string get_language() const;

    void add_manifest_file(const std::string& folder, const std::string& file_name);
    cAssetManifestDynamic* add_dynamic_manifest();
    void clear_manifests();
    const std::vector<std::unique_ptr<cAssetManifest>>& get_manifests() const { return _manifests; }

    std::shared_ptr<cAsset> get_resource(const std::string& id, bool force = false);
    std::shared_ptr<cAsset> get_resource_by_hash(std::uint64_t id_hash, bool force = false);
    bool asset_exists(const std::string& id) { return get_resource(id) != nullptr; }
    std::vector<std::shared_ptr<cAsset>> get_all_assets() const;

    int request_asset(const std::string& id, std::uint16_t load_order, std::uint16_t wanted_detail);
    int release_asset(const std::string& id);
    int release_request(const std::string& id) { return release_asset(id); }

    // The asset as class T (by its type hash), or empty; force hard-loads it when not Active.
    template <class T>
    std::shared_ptr<T> get_asset(const std::string& id, bool force) {
        std::shared_ptr<cAsset> asset = get_resource(id, false);
        if (!asset || asset->get_type_hash() != T::type_hash())
            return {};
        if (force && asset->get_state() != HRS_ACTIVE)
            asset->hard_load();
        return std::static_pointer_cast<T>(asset);
    }

    // Typed look-ups; each class forces by default except the texture.
    std::shared_ptr<cAssetDov> get_dov(const std::string& id, bool force = false);
    std::shared_ptr<cAssetLocalization> get_localization(const std::string& id, bool force = false);
    std::shared_ptr<cAssetMusic> get_music(const std::string& id, bool force = false);
    std::shared_ptr<cAssetShader> get_shader(const std::string& id, bool force = false);
    std::shared_ptr<cAssetSound> get_sound(const std::string& id, bool force = false);
    std::shared_ptr<cAssetTexture> get_texture(const std::string& id, bool force = false);
    cDovValue get_dov_value(const std::string& id, bool force = false);
    // The shader asset's set of the best level not above detail; empty without the asset.
    std::shared_ptr<cShaderSet> get_shader_set(const std::string& id, int detail);
    // -1 when no asset of the class has the id.
    std::int32_t get_shader_program(const std::string& id, unsigned slot, int detail);
    std::int32_t get_sound_handle(const std::string& id);
    std::int32_t get_music_handle(const std::string& id);
    std::int32_t get_texture_handle(const std::string& id, int detail, bool force = false);
    // The key's text, or "[" + id + "]" when no localization asset has the id.
    std::string localize(const std::string& id, const std::string& key);
    std::string localize_copy(const std::string& id, const std::string& key) { return localize(id, key); }

    cModuleHobbin* get_platform_module() const { return &_owner; }

    // What script values hold instead of the service: it expires when the service shuts
    // down, so that a value released later releases nothing.
    std::weak_ptr<cApiAssetManager> get_handle() const { return _handle; }

private:
    struct tPendingLoad {
        std::uint16_t load_order;
        std::uint32_t sequence;
        cAsset* asset;
    };

    mutable std::mutex _language_mutex;
    std::string _language;
    std::vector<std::unique_ptr<cAssetManifest>> _manifests;
    // Kept between frames so that a frame allocates nothing once it has grown.
    std::vector<tPendingLoad> _pending_loads;
    // Owns nothing: its deleter does nothing, only its expiry matters.
    std::shared_ptr<cApiAssetManager> _handle;
};

}  // namespace Ivra
