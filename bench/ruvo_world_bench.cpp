// Endless worlds from empty: voxel chunks generated, patched with saved deltas and meshed on
// loader threads, and height-map chunks (N = 32), per second with 1 and with 4 pending loads.
// The targets: at least 500 voxel chunks a second with 4 loads (voxel_chunks_per_second_4) and
// 2.5 times the rate of 1 (ratio_voxel_4_to_1, on 4 free cores), the same ratio for height maps
// (ratio_heightmap_4_to_1); the main thread's cost per placed voxel chunk (links, boundary
// rebuilds, announcement, view) at most 1/4 of meshing one (ratio_placement_to_meshing), and a
// corner edit_voxel with the world view attached (four chunk views rebuilt) at most 1/10 of
// meshing a chunk (ratio_corner_edit_to_meshing).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "heightmap/heightmap_model.h"
#include "heightmap/heightmap_world_model.h"
#include "ruvo_platform.h"
#include "voxel/voxel_delta_octree.h"
#include "voxel/voxel_world_model.h"
#include "voxel/voxel_world_view.h"
#include "voxel_chunk_fixture.h"

namespace {

using namespace Ivra;
using namespace Ivra::Ruvo;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point started) { return std::chrono::duration<double>(Clock::now() - started).count(); }

// Hills of world position, 4 to 12 voxels high in the bottom layer.
class cBenchHills : public iVoxelGenerator {
public:
    void generate(const cVector3D<long long>& cell, crVoxelChunkModel* chunk) override {
        crVoxel* voxels = chunk->get_voxels();
        for (int z = 0; z < 16; ++z)
            for (int x = 0; x < 16; ++x) {
                const double wx = double(cell.x * 16 + x), wz = double(cell.z * 16 + z);
                const double height = 8 + 4 * std::sin(0.4 * wx) * std::cos(0.3 * wz) - double(cell.y * 16);
                for (int y = 0; y < 16; ++y)
                    voxels[x + 16 * y + 256 * z] = crVoxel{{y < height ? 1u + (y & 1) : 0u, 0}};
            }
    }
};

class cBenchTerrain : public crHeightMapWorldParams {
public:
    void generate(const cVector2D<long long>& cell, crHeightMapModel* model) override {
        const double size = double(chunk_cells);
        for (long long z = 0; z <= chunk_cells; ++z)
            for (long long x = 0; x <= chunk_cells; ++x)
                model->set_height(x, z, float(3 * std::sin(0.1 * (double(cell.x) * size + double(x))) *
                                              std::cos(0.1 * (double(cell.y) * size + double(z)))));
    }
};

crVoxelWorldSettings bench_world_settings(std::int32_t pending, std::uint8_t layers = 1) {
    crVoxelWorldSettings settings;
    settings.interpreter = std::make_shared<test::cTestVoxelInterpreter>();
    settings.generator = std::make_shared<cBenchHills>();
    settings.layers = layers;
    settings.unload_time = 1e9f;
    settings.max_pending_loads = pending;
    return settings;
}

// Every column edited, so each load patches its chunk.
void bench_seed_edits(crVoxelDeltaOctree& octree, int radius) {
    for (long long z = -radius; z <= radius; ++z)
        for (long long x = -radius; x <= radius; ++x)
            octree.augment_delta({x * 16 + 5, 14, z * 16 + 5}, crVoxel{}, crVoxel{{1, 0}});
}

// A sphere that is not placed by then never will be: a loader failed or a count is off.
constexpr double bench_load_limit_seconds = 120;

// Frames until the sphere is placed; the seconds spent inside the updates that placed chunks are
// added to in_update (the frames between, spent waiting on the loaders, place nothing, and give
// the loaders the core). Negative where it was not placed within the limit.
double bench_load_sphere(crInfiniteGridModel& world, int radius, double& in_update, std::size_t& placed) {
    const auto started = Clock::now();
    std::size_t before = 0;
    for (;;) {
        world.request_chunks_around({0, 0, 0}, radius, false);
        const auto update_started = Clock::now();
        world.update(0);
        const double spent = seconds_since(update_started);
        std::size_t chunks = 0, requested = 0;
        for (std::size_t i = 0; i < world.get_layer_count(); ++i) {
            chunks += world.get_layer(i).chunks.size();
            requested += world.get_layer(i).idle_seconds.size();
        }
        const bool placed_any = chunks > before;
        if (placed_any) in_update += spent;
        before = chunks;
        if (chunks == requested && world.get_layer(0).loaders.empty()) {
            placed = chunks;
            return seconds_since(started);
        }
        if (seconds_since(started) > bench_load_limit_seconds) return -1;
        if (!placed_any) std::this_thread::yield();
    }
}

constexpr const char* bench_not_placed = "the sphere's chunks were not all placed within the limit";

// Chunks a second from an empty world with this many pending loads; negative as bench_load_sphere.
double bench_voxel_rate(std::int32_t pending, int radius) {
    crVoxelWorldModel world(nullptr, 0, bench_world_settings(pending), nullptr);
    bench_seed_edits(*world.get_delta_octree(), radius);
    double in_update = 0;
    std::size_t placed = 0;
    const double spent = bench_load_sphere(world, radius, in_update, placed);
    return spent < 0 ? spent : double(placed) / spent;
}

double bench_heightmap_rate(std::int32_t pending, int radius) {
    auto params = std::make_shared<cBenchTerrain>();
    params->chunk_cells = 32;
    params->unload_time = 1e9f;
    params->max_pending_loads = pending;
    crHeightMapWorldModel world(nullptr, 0, params);
    double in_update = 0;
    std::size_t placed = 0;
    const double spent = bench_load_sphere(world, radius, in_update, placed);
    return spent < 0 ? spent : double(placed) / spent;
}

// Seconds to mesh one generated chunk on this thread.
double bench_meshing_seconds() {
    auto chunk = std::make_shared<crVoxelChunkModel>(nullptr, 0, 16, std::make_shared<test::cTestVoxelInterpreter>(), true);
    cBenchHills().generate({0, 0, 0}, chunk.get());
    chunk->rebuild_all_meshes();
    const int count = 50;
    const auto started = Clock::now();
    for (int i = 0; i < count; ++i) chunk->rebuild_all_meshes();
    return seconds_since(started) / count;
}

void BM_ruvo_world_loads(benchmark::State& state) {
    double voxel_1 = 0, voxel_4 = 0, height_1 = 0, height_4 = 0;
    for (auto _ : state) {
        const double rates[] = {bench_voxel_rate(1, 5), bench_voxel_rate(4, 5), bench_heightmap_rate(1, 5),
                                bench_heightmap_rate(4, 5)};
        for (const double rate : rates) {
            if (rate < 0) return state.SkipWithError(bench_not_placed);
        }
        voxel_1 += rates[0];
        voxel_4 += rates[1];
        height_1 += rates[2];
        height_4 += rates[3];
    }
    const double runs = double(state.iterations());
    state.counters["voxel_chunks_per_second_1"] = voxel_1 / runs;
    state.counters["voxel_chunks_per_second_4"] = voxel_4 / runs;
    state.counters["ratio_voxel_4_to_1"] = voxel_4 / voxel_1;
    state.counters["heightmap_chunks_per_second_4"] = height_4 / runs;
    state.counters["ratio_heightmap_4_to_1"] = height_4 / height_1;
}
BENCHMARK(BM_ruvo_world_loads)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ruvo_world_main_thread(benchmark::State& state) {
    bench::cRuvoRun run;
    const auto lights = std::make_shared<std::vector<std::shared_ptr<cLight>>>();
    const std::vector<crRenderState> states{crRenderState(run.hobbin, nullptr, nullptr, {}, lights, BLENDING_NONE)};
    const double meshing = bench_meshing_seconds();
    double placement = 0, edit = 0;
    for (auto _ : state) {
        // Two layers: the corner voxel (15, 15, 15) of chunk (0, 0, 0) touches three neighbours.
        auto world = std::make_shared<crVoxelWorldModel>(nullptr, 0, bench_world_settings(4, 2), nullptr);
        crVoxelWorldView view(run.hobbin, world, states);
        double in_update = 0;
        std::size_t placed = 0;
        if (bench_load_sphere(*world, 3, in_update, placed) < 0) return state.SkipWithError(bench_not_placed);
        placement += in_update / double(placed);
        const int edits = 64;
        const auto started = Clock::now();
        for (int i = 0; i < edits; ++i) world->edit_voxel({7.5, 7.5, 7.5}, crVoxel{{std::uint32_t(i & 1), 0}});
        edit += seconds_since(started) / edits;
    }
    const double runs = double(state.iterations());
    state.counters["ratio_placement_to_meshing"] = placement / runs / meshing;
    state.counters["ratio_corner_edit_to_meshing"] = edit / runs / meshing;
}
BENCHMARK(BM_ruvo_world_main_thread)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
