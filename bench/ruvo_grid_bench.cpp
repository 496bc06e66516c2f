// An infinite grid of synchronous empty chunks with a character walking over it (radius 4):
// a frame requests, updates, refreshes the view, collides the character and casts a 10-cell
// ray. The targets: no heap allocation a frame among loaded chunks (allocs_per_frame), a frame
// after 1,000 chunks costing at most 1.2 times one at the start (ratio_after_1000_chunks), and
// a ray of length 1e12 costing at most twice one of 1e3 (ratio_1e12_to_1e3).
#include <benchmark/benchmark.h>

#include <chrono>

#include "allocation_counter.h"
#include "api/api_asset_manager.h"
#include "api/api_shader_generator.h"
#include "app/application.h"
#include "graphics/api_graphics.h"
#include "grid/infinite_grid_view.h"
#include "module/module_hobbin.h"
#include "object/object_physical.h"
#include "util/files.h"

namespace {

using namespace Ivra;
using namespace Ivra::Ruvo;

// Edge length of a chunk, in world units. The distances below are multiples of it: the request and
// view radius is 4 * 10 = 40 units, the frame's ray 10 * 10 = 100.
constexpr double kChunk = 10.0;

class cEmptyLoader : public crObjectLoader {
public:
    cEmptyLoader() : crObjectLoader(nullptr, 0) {}
    // Joins here rather than leaving it to the base destructor, because the override of load() can
    // only be reached while the object is still a cEmptyLoader.
    ~cEmptyLoader() override { join(); }
    bool load_immediately() override { return true; }
    std::shared_ptr<crObject> load() override { return std::make_shared<crObject>(nullptr, 0); }
};

class cEmptyChunks : public crInfiniteGridModelAlgorithm {
public:
    cEmptyChunks() : crInfiniteGridModelAlgorithm(nullptr, 0) {}
    std::shared_ptr<crObjectLoader> create_loader(const cVector3D<long long>&) override {
        ++made;
        return std::make_shared<cEmptyLoader>();
    }
    // Loaders created so far, not chunks now loaded: it never goes down, and a position asked for
    // again counts again.
    long long made = 0;
};

class cPlainViews : public iInfiniteGridViewAlgorithm {
public:
    using iInfiniteGridViewAlgorithm::iInfiniteGridViewAlgorithm;
    std::shared_ptr<crObjectView> build_view(const cVector3D<long long>&, const std::shared_ptr<crObject>& chunk) override {
        return std::make_shared<crObjectView>(_platform, chunk);
    }
};

class cHeight : public crObjectPhysicalConfig {
public:
    double get_height() const override { return 2.0; }
};

// The platform, a grid, its view and the walking character.
struct cWalk {
    // The APIs are added before init(), and the grid is built before the view that takes it.
    // IVRA_RUN_DIR has to be a string literal, since the plugin path is joined to it by literal
    // concatenation.
    cWalk() {
        set_working_directory(IVRA_RUN_DIR);
        hobbin.set_plugin_folder(IVRA_RUN_DIR "/plugin/debug");
        hobbin.add_api<cApiGraphics>();
        hobbin.add_api<cApiAssetManager>();
        hobbin.add_api<cApiShaderGenerator>();
        hobbin.init();
        grid = std::make_shared<crInfiniteGridModel>(nullptr, 0, chunks, kChunk, std::uint8_t(1), 1.0f, 0);
        view = std::make_unique<crInfiniteGridView>(hobbin, grid, std::make_shared<cPlainViews>(hobbin));
        body->set_config(std::make_shared<cHeight>());
        body->radius = 0.5f;
    }
    // Runs before any member is destroyed, so the view lets go first, then this reference to the
    // grid, while the application and its module still exist.
    ~cWalk() {
        view.reset();
        grid.reset();
    }
    // One frame at the body's current position; callers move the body between frames. The view is
    // refreshed after the update and with the request's radius, so it covers the same area the
    // grid was just asked for.
    void frame() {
        grid->request_chunks_near(body->position, 4 * kChunk, false);
        grid->update(1.0f / 60);
        view->refresh_views_near(body->position, 4 * kChunk);
        benchmark::DoNotOptimize(grid->collide_character(body));
        benchmark::DoNotOptimize(grid->raycast(cRay(body->position + cVector3D<double>(0, 1, 0), {1, 0, 0}, 10 * kChunk)));
    }
    // Seconds for count frames standing still.
    double still_seconds(int count) {
        const auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i)
            frame();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    }

    // Has to stay declared before hobbin, whose initialiser calls it; being first, it is also
    // destroyed last.
    cApplication application;
    cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
    std::shared_ptr<cEmptyChunks> chunks = std::make_shared<cEmptyChunks>();
    std::shared_ptr<crInfiniteGridModel> grid;
    std::unique_ptr<crInfiniteGridView> view;
    std::shared_ptr<crObjectPhysical> body = std::make_shared<crObjectPhysical>(nullptr, 0);
};

void BM_ruvo_grid_frame(benchmark::State& state) {
    cWalk walk;
    // Three frames load the surroundings first, so that the count read next leaves out the cost of
    // the first chunks.
    walk.still_seconds(3);
    const unsigned long long before = bench::allocations;
    for (auto _ : state)
        walk.frame();
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::allocations - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ruvo_grid_frame)->Unit(benchmark::kMicrosecond);

void BM_ruvo_grid_walk(benchmark::State& state) {
    double start = 0, after = 0;
    for (auto _ : state) {
        cWalk walk;
        walk.still_seconds(3);
        // Total seconds, not seconds per frame. Both samples run 300 frames, so their quotient is
        // the ratio per frame: 0.30 s at the start and 0.36 s after give 1.2.
        start += walk.still_seconds(300);
        // At one unit a frame, a new chunk is entered every ten frames. The loop ends only because
        // walking on keeps asking for new loaders; the warm-up's loaders count towards the 1,000.
        while (walk.chunks->made < 1000) {
            walk.body->position.x += 1.0;
            walk.frame();
        }
        // Long enough for the chunks behind to be dropped.
        walk.still_seconds(120);
        // The 120 standing frames before this advance the grid's time by 120 / 60 = 2 seconds.
        after += walk.still_seconds(300);
    }
    state.counters["ratio_after_1000_chunks"] = after / start;
}
BENCHMARK(BM_ruvo_grid_walk)->Unit(benchmark::kMillisecond);

void BM_ruvo_grid_long_rays(benchmark::State& state) {
    cWalk walk;
    walk.still_seconds(3);
    const cVector3D<double> from = walk.body->position + cVector3D<double>(0, 1, 0);
    // Casts without updating the grid, so both lengths meet the same loaded chunks. Visiting every
    // cell would take about 100 steps for 1e3 but 1e11 for 1e12, so a ratio near 1 shows that the
    // cost doesn't follow the length.
    const auto seconds = [&](double length) {
        const cRay ray(from, {1, 0, 0}, length);
        const auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < 2000; ++i)
            benchmark::DoNotOptimize(walk.grid->raycast(ray));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    double short_rays = 0, long_rays = 0;
    for (auto _ : state) {
        short_rays += seconds(1e3);
        long_rays += seconds(1e12);
    }
    state.counters["ratio_1e12_to_1e3"] = long_rays / short_rays;
}
BENCHMARK(BM_ruvo_grid_long_rays)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
