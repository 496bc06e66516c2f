// cAsset: the base of every loadable resource: load states, requests, the unload timer and the
// loader threads that load and unload it, finished on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "asset/factory.h"
#include "dov_value.h"

namespace Ivra {

class cAssetManifest;
class cModuleHobbin;
class cQuenVar;

enum eHobbinAssetState : int {
    HRS_UNLOADED = 0,
    HRS_QUEUED = 1,
    HRS_DOWNLOADING = 2,
    HRS_LOADING = 3,
    HRS_LOADED = 4,
    HRS_ACTIVE = 5,
    HRS_UNLOADING = 6,
    NUM_HOBBIN_ASSET_STATES = 7,
};

// Display names of the states, indexed by state value.
extern const char* const ASSET_STATE_NAMES[NUM_HOBBIN_ASSET_STATES];

class cAsset : public std::enable_shared_from_this<cAsset> {
public:
    // What a manifest hands to a factory; the asset copies the texts.
    struct AssetParam {
        cModuleHobbin* owner;
        const cDovValue& definition;
        cAssetManifest* manifest;
        const std::string& path;
        const std::string& file_name;
        const std::string& id;
    };

    static constexpr double unload_delay = 15.0;
    static constexpr std::uint16_t default_load_order = 1024;
    // Loader and unloader threads alive at once, over all assets.
    static constexpr int max_loader_threads = 8;

    cAsset(std::uint64_t type_hash, const AssetParam& param);
    cAsset(const cAsset&) = delete;
    cAsset& operator=(const cAsset&) = delete;
    virtual ~cAsset();

    virtual bool loads_on_main_thread() const { return false; }
    virtual void load() = 0;
    virtual void finish_load() = 0;
    // Also called when nothing is loaded: must then do nothing.
    virtual void release() = 0;
    virtual void finish_unload() = 0;
    virtual void update(float delta);
    virtual bool needs_load() const { return get_state() != HRS_ACTIVE; }

    const std::string& id() const { return _id; }
    const std::string& get_path() const { return _path; }
    const std::string& get_file_name() const { return _file_name; }
    int get_state() const { return _state.load(); }
    std::uint64_t get_type_hash() const { return _type_hash; }
    cModuleHobbin* get_platform_module() const { return _owner; }
    cAssetManifest* get_manifest() const { return _manifest; }
    std::uint16_t get_load_order() const { return _load_order; }
    std::uint16_t get_wanted_detail() const { return _wanted_detail; }
    int get_request_count() const { return _request_count; }
    double get_unload_timer() const { return _unload_timer; }
    bool is_busy() const;

    void add_request(std::uint16_t load_order, std::uint16_t wanted_detail);
    void release_request();

    void start_load();
    int run_load();
    int run_unload();
    void hard_load();
    // Leaves nothing loaded: a Loaded asset is finished and released, an Active one released.
    void join_loader();
    void wait_for_loader();
    void reload();

    std::shared_ptr<cQuenVar> create_script_variable();

    // Test seams: how loader threads start (a throw of std::system_error means none could).
    using tThreadStarter = std::thread (*)(std::function<void()> body);
    static void set_thread_starter(tThreadStarter starter);
    static int live_loader_threads();

protected:
    void set_state(int state) { _state.store(state); }
    // Guarded hook calls for the failure paths; they log and never throw.
    void release_quietly() noexcept;
    // run_load on the calling thread; a failure is reported and unloads the asset as a failed
    // load on a loader thread does. Answers whether it succeeded.
    bool run_load_guarded() noexcept;

private:
    bool _acquire_thread_slot();
    void _start_thread(bool unload);
    void _run_on_thread(bool unload) noexcept;
    void _run_unload_here() noexcept;
    void _release_logged() noexcept;
    void _start_unload();
    void _fail_load(const std::string& text) noexcept;

    std::string _id;
    std::string _path;
    std::string _file_name;
    std::atomic<int> _state{HRS_UNLOADED};
    std::uint16_t _load_order = default_load_order;
    std::uint64_t _type_hash;
    cModuleHobbin* _owner;
    std::thread _loader;
    cAssetManifest* _manifest;
    std::uint16_t _wanted_detail = 0;
    std::int32_t _request_count = 0;
    double _unload_timer = unload_delay;
    // A failed load is not queued again until the requests change.
    bool _failed = false;
    // Written by a loader thread before it publishes Loaded; read after the main thread sees it.
    std::string _thread_failure;
};

using tAssetFactory = iFactory<cAsset, cAsset::AssetParam>;
using tScriptValueFactory = iFactory<cQuenVar, std::shared_ptr<cAsset>>;

}  // namespace Ivra
