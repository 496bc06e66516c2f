// cAsset: the per-frame state machine, requests, loader threads and the failure paths.
#include "asset/asset.h"

#include <glog/logging.h>

#include <system_error>

#include "asset/asset_paths.h"
#include "asset/brenn_resource_exception.h"
#include "values/quen_var.h"

namespace Ivra {

const char* const ASSET_STATE_NAMES[NUM_HOBBIN_ASSET_STATES] = {
    "Unloaded", "Queued", "Downloading", "Loading", "Loaded", "Active", "Unloading",
};

namespace {

// Counts reserved loader slots over all assets. A slot is taken before the thread starts and given
// back when its work ends, not when it is joined.
std::atomic<int> live_threads{0};

std::thread start_std_thread(std::function<void()> body) { return std::thread(std::move(body)); }

cAsset::tThreadStarter thread_starter = start_std_thread;

// Runs a step and answers its failure text, empty when it succeeded.
template <class F>
std::string failure_of(F&& step) noexcept {
    try {
        step();
        return {};
    } catch (const std::exception& error) {
        // Empty text means success to the callers, so an exception with an empty message needs a
        // substitute or a failed step would pass as done.
        return *error.what() ? error.what() : "exception without a message";
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

cAsset::cAsset(std::uint64_t type_hash, const AssetParam& param)
    : _id(param.id),
      _path(normalize_asset_folder(param.path)),
      _file_name(param.file_name),
      _type_hash(type_hash),
      _owner(param.owner),
      _manifest(param.manifest) {}

cAsset::~cAsset() {
    // Derived destructors join first; this only keeps a forgotten thread from ending the program.
    if (_loader.joinable())
        _loader.join();
}

// Loaded still counts as busy because the main thread has yet to run finish_load; Queued does not,
// as no work has begun.
bool cAsset::is_busy() const {
    const int state = get_state();
    return state == HRS_DOWNLOADING || state == HRS_LOADING || state == HRS_LOADED || state == HRS_UNLOADING;
}

// Order and detail only rise while requests are held: orders 3 and then 1 leave 3. Clearing the
// failure mark lets a failed asset be queued again.
void cAsset::add_request(std::uint16_t load_order, std::uint16_t wanted_detail) {
    ++_request_count;
    _load_order = std::max(_load_order, load_order);
    _wanted_detail = std::max(_wanted_detail, wanted_detail);
    _failed = false;
}

void cAsset::release_request() {
    if (_request_count <= 0)
        return;
    // Only the last release resets order and detail; dropping one of two requests keeps the
    // maximum reached.
    if (--_request_count == 0) {
        _load_order = default_load_order;
        _wanted_detail = 0;
        _failed = false;
    }
}

// Moves the asset on by one frame. Unloaded goes to Queued when requested, and Loaded is finished
// and goes to Active in the same call, because continue looks at the new state at once. The states
// in between are left to start_load and the loader thread.
void cAsset::update(float delta) {
    for (;;) {
        switch (get_state()) {
        case HRS_UNLOADED:
            wait_for_loader();
            // Without the failure mark a broken asset would be queued and fail again every frame.
            if (_request_count > 0 && !_failed) {
                set_state(HRS_QUEUED);
                continue;
            }
            return;
        case HRS_LOADED: {
            // The thread may still be running its last steps after setting Loaded; joining it
            // comes before its failure text is read.
            wait_for_loader();
            std::string failure = std::move(_thread_failure);
            _thread_failure.clear();
            if (failure.empty())
                failure = failure_of([this] { finish_load(); });
            if (!failure.empty()) {
                _fail_load(failure);
                return;
            }
            set_state(HRS_ACTIVE);
            _failed = false;
            _unload_timer = unload_delay;
            continue;
        }
        case HRS_ACTIVE:
            // Order 0, which hard_load sets, exempts an asset from timed unloading.
            if (_load_order != 0) {
                if (_request_count == 0)
                    _unload_timer -= delta;
                else
                    _unload_timer = unload_delay;
                // With 1.0 left and a delta of 0.25, the fourth frame without requests starts the
                // unload. If no thread is free the timer stays spent, so the next frame tries
                // again unless a request resets it.
                if (_unload_timer <= 0.0)
                    _start_unload();
            }
            return;
        case NUM_HOBBIN_ASSET_STATES:
            LOG(ERROR) << "ASSERT: " << "invalid hobbin resource state";
            return;
        default:  // Queued, Downloading, Loading, Unloading, and values past the table
            return;
        }
    }
}

void cAsset::start_load() {
    if (loads_on_main_thread()) {
        set_state(HRS_DOWNLOADING);
        run_load_guarded();
        return;
    }
    // Without a free thread the asset stays Queued and the manager tries again next frame.
    if (!_acquire_thread_slot())
        return;
    // Set before the thread starts, since the thread writes the later states itself and a write
    // after the start could overwrite Loaded.
    set_state(HRS_DOWNLOADING);
    // Assigning to a std::thread that is still joinable ends the program, so the previous one is
    // joined first.
    wait_for_loader();
    _start_thread(false);
}

// If load throws, the state stays at Loading; the callers catch the failure and set the next
// state.
int cAsset::run_load() {
    set_state(HRS_DOWNLOADING);
    set_state(HRS_LOADING);
    load();
    set_state(HRS_LOADED);
    return 0;
}

int cAsset::run_unload() {
    release();
    set_state(HRS_UNLOADING);
    finish_unload();
    set_state(HRS_UNLOADED);
    return 0;
}

void cAsset::hard_load() {
    if (is_busy()) {
        LOG(WARNING) << "WARNING: " << "Can only hard-load an asset when it is not loading";
        return;
    }
    // Returns before the order becomes 0, so an asset that is already Active keeps its order and
    // its timer.
    if (get_state() == HRS_ACTIVE)
        return;
    _load_order = 0;
    try {
        run_load();
        finish_load();
    } catch (...) {
        // Frees what a partial load left before the exception goes on to the caller; the mark set
        // below keeps update from queueing the asset by itself.
        release_quietly();
        set_state(HRS_UNLOADED);
        _failed = true;
        throw;
    }
    set_state(HRS_ACTIVE);
    _failed = false;
    _unload_timer = unload_delay;
}

// Waits for the thread and leaves a Loaded or Active asset released and Unloaded. A pending load
// is finished first, and a failure is only logged.
void cAsset::join_loader() {
    wait_for_loader();
    const int state = get_state();
    if (state == HRS_LOADED) {
        std::string failure = std::move(_thread_failure);
        _thread_failure.clear();
        if (failure.empty())
            failure = failure_of([this] { finish_load(); });
        if (!failure.empty())
            LOG(ERROR) << "Could not load asset " << _id << ": " << failure;
    }
    if (state == HRS_LOADED || state == HRS_ACTIVE) {
        release_quietly();
        set_state(HRS_UNLOADED);
    }
}

void cAsset::wait_for_loader() {
    if (_loader.joinable())
        _loader.join();
}

void cAsset::reload() {
    wait_for_loader();
    // Read after the wait, when the thread has written its last state, and before join_loader,
    // which may reset it to Unloaded.
    const int state = get_state();
    join_loader();
    const std::string failure = failure_of([this] {
        load();
        finish_load();
    });
    if (!failure.empty()) {
        _fail_load(failure);
        return;
    }
    if (state != HRS_LOADED) {
        set_state(state);
        return;
    }
    // A pending load finished here starts its unload timer as one finished by the update does.
    set_state(HRS_ACTIVE);
    _failed = false;
    _unload_timer = unload_delay;
}

std::shared_ptr<cQuenVar> cAsset::create_script_variable() {
    if (!tScriptValueFactory::has_factory(_type_hash))
        throw exBrennResourceException(
            build_string("Could not wrap a variable for the type ", _id, " of typeHash ", _type_hash));
    // The asset must already be owned by a shared_ptr, otherwise shared_from_this throws
    // std::bad_weak_ptr.
    return std::shared_ptr<cQuenVar>(tScriptValueFactory::create_from(_type_hash, shared_from_this()));
}

// Null brings back the std::thread starter.
void cAsset::set_thread_starter(tThreadStarter starter) { thread_starter = starter ? starter : start_std_thread; }

int cAsset::live_loader_threads() { return live_threads.load(); }

// Never throws, so failure paths can call it; when release throws, finish_unload is skipped.
void cAsset::release_quietly() noexcept {
    const std::string failure = failure_of([this] {
        release();
        finish_unload();
    });
    if (!failure.empty())
        LOG(ERROR) << "Could not release asset " << _id << ": " << failure;
}

bool cAsset::run_load_guarded() noexcept {
    const std::string failure = failure_of([this] { run_load(); });
    if (failure.empty())
        return true;
    _fail_load(failure);
    return false;
}

void cAsset::_release_logged() noexcept {
    const std::string failure = failure_of([this] { release(); });
    if (!failure.empty())
        LOG(ERROR) << "Could not release asset " << _id << ": " << failure;
}

bool cAsset::_acquire_thread_slot() {
    int live = live_threads.load();
    // A failed exchange reloads live, so the limit is tested again: with a limit of 4 and 3 live,
    // one of two racing callers gets the slot and the other sees 4 and gets false.
    while (live < max_loader_threads)
        if (live_threads.compare_exchange_weak(live, live + 1))
            return true;
    return false;
}

// The caller must hold a slot. The thread gives it back after its work, or the catch does when no
// thread could be started, and the work then blocks the calling thread.
void cAsset::_start_thread(bool unload) {
    try {
        _loader = thread_starter([this, unload] {
            _run_on_thread(unload);
            live_threads.fetch_sub(1);
        });
    } catch (const std::system_error& error) {
        live_threads.fetch_sub(1);
        LOG(WARNING) << "WARNING: " << "Could not start a loader thread for " << _id
                     << ", working on the main thread: " << error.what();
        _run_on_thread(unload);
    }
}

// The body of a loader thread (or its stand-in on the main thread): a failed load is left for
// the main thread's next update to report, as Loaded with its failure text.
void cAsset::_run_on_thread(bool unload) noexcept {
    if (unload) {
        _run_unload_here();
        return;
    }
    std::string failure = failure_of([this] { run_load(); });
    if (!failure.empty()) {
        // Stored before Loaded is set, because update takes Loaded as the sign that the text can
        // be read.
        _thread_failure = std::move(failure);
        set_state(HRS_LOADED);
    }
}

void cAsset::_run_unload_here() noexcept {
    const std::string failure = failure_of([this] { run_unload(); });
    if (!failure.empty()) {
        LOG(ERROR) << "Could not unload asset " << _id << ": " << failure;
        // A failed unload still ends as Unloaded; left in Unloading, the asset would not be moved
        // on by update.
        set_state(HRS_UNLOADED);
    }
}

void cAsset::_start_unload() {
    if (loads_on_main_thread()) {
        _release_logged();
        _run_unload_here();
        return;
    }
    // Without a free thread the asset stays Active, released of nothing, and tries next frame.
    if (!_acquire_thread_slot())
        return;
    // Runs on the calling thread, and run_unload calls release again, so release has to tolerate a
    // second call.
    _release_logged();
    wait_for_loader();
    set_state(HRS_UNLOADING);
    _start_thread(true);
}

void cAsset::_fail_load(const std::string& text) noexcept {
    LOG(ERROR) << "Could not load asset " << _id << ": " << text;
    release_quietly();
    set_state(HRS_UNLOADED);
    _failed = true;
}

}  // namespace Ivra
