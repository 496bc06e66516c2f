// The asset manager's frame over 10,000 Active assets in 3 manifests: allocations per frame, and
// the share of a 16.7 ms frame one update takes (the goal: at most 5%, 20 updates a frame).
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "allocation_counter.h"
#include "api/api_asset_manager.h"
#include "app/application.h"
#include "module/module_hobbin.h"

namespace {

using namespace Ivra;

// Holds the loads of blocked assets until the benchmark ends.
struct cBlock {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    void close() {
        std::lock_guard lock(mutex);
        open = false;
    }
    void wait() {
        std::unique_lock lock(mutex);
        changed.wait(lock, [this] { return open; });
    }
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};
cBlock block;

class cBenchAsset : public cAsset {
public:
    explicit cBenchAsset(const AssetParam& param) : cAsset(hash64("ZBN"), param) {}
    ~cBenchAsset() override { join_loader(); }
    void load() override {
        if (blocked)
            block.wait();
    }
    void finish_load() override {}
    void release() override {}
    void finish_unload() override {}
    bool blocked = false;
};
const cFactory<cAsset, cBenchAsset, cAsset::AssetParam> bench_factory(hash64("FILE:ZBN"));

// The id hash is weak: names whose hash is taken already are passed over.
std::shared_ptr<cAsset> add(cAssetManifestDynamic& manifest, int& index) {
    for (;; ++index) {
        // Appended, not "a" + ...: GCC 12's -Wrestrict misreads that form in Release builds.
        std::string name = "a";
        name += std::to_string(index);
        if (!manifest.get(hash64("bench." + name), false))
            return manifest.add_file(nullptr, "bench/" + name + ".zbn");
    }
}

// queued: assets that wait for a loader thread every frame while all threads are taken by
// loads outside the manager, so each frame sorts them and tries four.
void run(benchmark::State& state, int queued) {
    block.close();
    cApplication application;
    cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
    cApiAssetManager manager(hobbin);
    std::vector<cAssetManifestDynamic*> manifests;
    for (int m = 0; m < 3; ++m)
        manifests.push_back(manager.add_dynamic_manifest());
    int index = 0;
    for (int i = 0; i < 10000; ++i, ++index) {
        auto asset = add(*manifests[i % 3], index);
        asset->hard_load();
        asset->add_request(1024, 2);  // requested: the timer is reset every frame
    }
    for (int i = 0; i < queued; ++i, ++index)
        add(*manifests[i % 3], index)->add_request(1024, 2);

    std::vector<std::shared_ptr<cBenchAsset>> holders;
    if (queued > 0)
        for (int i = 0; i < cAsset::max_loader_threads; ++i) {
            const cDovValue nil;
            const std::string id = "holder" + std::to_string(i);
            auto holder = std::make_shared<cBenchAsset>(cAsset::AssetParam{nullptr, nil, nullptr, id, id, id});
            holder->blocked = true;
            holder->add_request(1024, 2);
            holder->update(0.0f);
            holder->start_load();
            holders.push_back(holder);
        }

    manager.update(0.016f);  // warm: the pending list reaches its size
    const unsigned long long before = Ivra::bench::allocations;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        manager.update(0.016f);
    const std::chrono::duration<double, std::micro> spent = std::chrono::steady_clock::now() - start;
    const double iterations = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(Ivra::bench::allocations - before) / iterations;
    state.counters["frame_share_percent"] = spent.count() / iterations / 16700.0 * 100.0;
    block.release();
}

void BM_manager_update_active(benchmark::State& state) { run(state, 0); }
BENCHMARK(BM_manager_update_active)->Unit(benchmark::kMicrosecond);

void BM_manager_update_active_and_queued(benchmark::State& state) { run(state, 100); }
BENCHMARK(BM_manager_update_active_and_queued)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
