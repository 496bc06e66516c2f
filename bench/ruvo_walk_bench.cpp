// voxelwalk's frame over the headless graphics without journal: the walk (chunk requests,
// update, view refresh, collide_character), the view ray and the world view's draw.
// The targets: no heap allocation a frame while walking in a circle among loaded chunks
// (walk_allocs_per_frame), and, walking 100 chunks straight (jumping up the hills' steps) with
// one dig per chunk, the last 100 frames cost at most 1.2 times the first 100
// (ratio_last_to_first_100: only near chunks are kept, while the octree's columns grow).
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "classes/light.h"
#include "ruvo_platform.h"
#include "voxelwalk_scene.h"

namespace {

using namespace Ivra;

double walk_thread_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The edits of a run go to a folder of its own, removed after it.
struct cWalkBenchRun {
    cWalkBenchRun() : folder(std::filesystem::temp_directory_path() / "ruvo_walk_bench") {
        std::filesystem::remove_all(folder);
        options.edits_folder = folder.string();
        walk = std::make_unique<voxelwalk::cWalk>(run.hobbin, options, make_default_lights());
    }
    ~cWalkBenchRun() {
        walk.reset();
        std::filesystem::remove_all(folder);
    }
    // The sample's frame, and the ray it casts for Enter and Backspace.
    void frame(const voxelwalk::cWalkKeys& keys) {
        walk->step(keys, voxelwalk::cWalk::frame_seconds);
        benchmark::DoNotOptimize(walk->world().grid().raycast(walk->view_ray()));
        walk->world().view().draw();
    }
    // Frames standing still until no load is pending and the count of chunks holds.
    void settle() {
        std::size_t before = 0;
        for (int frame = 0; frame < 100000; ++frame) {
            this->frame({});
            const auto& grid = walk->world().grid();
            std::size_t chunks = 0, loading = 0;
            for (std::size_t layer = 0; layer < grid.get_layer_count(); ++layer) {
                chunks += grid.get_layer(layer).chunks.size();
                loading += grid.get_layer(layer).loaders.size();
            }
            if (loading == 0 && chunks == before && frame > 10) return;
            before = chunks;
        }
    }

    bench::cRuvoRun run;
    std::filesystem::path folder;
    voxelwalk::cWalkOptions options;
    std::unique_ptr<voxelwalk::cWalk> walk;
};

void walk_allocs_per_frame(benchmark::State& state) {
    cWalkBenchRun run;
    run.settle();
    // A circle about 3.3 units across, well inside the loaded chunks.
    voxelwalk::cWalkKeys keys;
    keys.forward = keys.right = true;
    for (int frame = 0; frame < 300; ++frame) run.frame(keys);
    const unsigned long long before = bench::allocations;
    for (auto _ : state) run.frame(keys);
    state.counters["walk_allocs_per_frame"] =
        static_cast<double>(bench::allocations - before) / static_cast<double>(state.iterations());
}
BENCHMARK(walk_allocs_per_frame)->Unit(benchmark::kMicrosecond);

void walk_hundred_chunks(benchmark::State& state) {
    // A chunk is 16 units; the walk covers at most 4 units a second at 60 frames a second, less
    // where it climbs. Bounded: five times the frames of a walk on the flat.
    constexpr long long chunks = 100;
    constexpr int measured = 100, most_frames = 5 * 240 * chunks;
    for (auto _ : state) {
        cWalkBenchRun run;
        run.settle();
        // Jumping whenever it stands, over the hills' one-voxel steps.
        voxelwalk::cWalkKeys keys;
        keys.forward = keys.jump = true;
        const auto chunk_of = [&run] { return run.walk->world().grid().get_cell_at(run.walk->walker().position).z; };
        const long long start = chunk_of();
        long long chunk = start;
        // Both windows open as the walker enters a chunk (the first and the hundredth), so both
        // hold the requests and placements that follow a crossing.
        double first = 0, last = 0;
        int frame = 0, first_from = -1, last_from = -1;
        for (; frame < most_frames && (last_from < 0 || frame < last_from + measured); ++frame) {
            // One dig in each chunk it enters.
            const long long now = chunk_of();
            keys.dig = now != chunk;
            chunk = now;
            if (keys.dig && first_from < 0) first_from = frame;
            if (keys.dig && last_from < 0 && start - chunk == chunks) last_from = frame;
            // The main thread's own time: the loaders run beside it on other cores.
            const double started = walk_thread_seconds();
            run.frame(keys);
            const double spent = walk_thread_seconds() - started;
            if (first_from >= 0 && frame < first_from + measured) first += spent;
            if (last_from >= 0) last += spent;
        }
        state.counters["ratio_last_to_first_100"] = last_from >= 0 ? last / first : 0;
        state.counters["walked_chunks"] = static_cast<double>(start - chunk);
        state.counters["frames"] = frame;
    }
}
BENCHMARK(walk_hundred_chunks)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
