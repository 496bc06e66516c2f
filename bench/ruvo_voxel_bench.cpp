// Voxel chunks: rebuilding all meshes of 16^3 chunks of seeded hills, a corner edit beside three
// neighbours, and the queries a character asks. The targets: at least 250 chunks (1 M voxels)
// rebuilt per second on one core (chunks_per_second), a corner set_voxel costing at most 1/20
// of a rebuild (ratio_corner_edit_to_rebuild), and no heap allocation per ray cast or collide
// (allocs_per_query).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

#include "allocation_counter.h"
#include "voxel_chunk_fixture.h"

namespace {

using namespace Ivra;
using namespace Ivra::Ruvo;
using Ivra::Ruvo::test::cTestVoxelInterpreter;

// Hills between 4 and 12 voxels high, their phases drawn from the seed.
std::shared_ptr<crVoxelChunkModel> bench_voxel_hills(const std::shared_ptr<cTestVoxelInterpreter>& interpreter,
                                                     unsigned seed) {
    auto chunk = std::make_shared<crVoxelChunkModel>(nullptr, 0, 16, interpreter, true);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> phase(0, 6.28);
    // The two declarators are evaluated in order, so the first draw is always px and one seed
    // gives the same hills on every run of a build.
    const double px = phase(random), pz = phase(random);
    crVoxel* voxels = chunk->get_voxels();
    for (int z = 0; z < 16; ++z)
        for (int x = 0; x < 16; ++x) {
            // The product of sine and cosine stays within -1 and 1, which keeps the height between
            // 4 and 12. Every column therefore holds at least its four lowest voxels, and their
            // first data word alternates 1, 2, 1, 2 upwards.
            const double height = 8 + 4 * std::sin(0.4 * x + px) * std::cos(0.3 * z + pz);
            for (int y = 0; y < 16; ++y)
                if (y < height) voxels[x + 16 * y + 256 * z] = crVoxel{{static_cast<std::uint32_t>(1 + (y & 1)), 0}};
        }
    return chunk;
}

// Times whole rebuilds and corner edits in turn within each iteration, on separate clocks, so that
// both sides of the ratio come from the same run. Sums are kept and divided only after the loop.
void BM_ruvo_voxel_rebuild_and_edit(benchmark::State& state) {
    auto interpreter = std::make_shared<cTestVoxelInterpreter>();
    std::vector<std::shared_ptr<crVoxelChunkModel>> chunks;
    for (unsigned seed = 0; seed < 16; ++seed) chunks.push_back(bench_voxel_hills(interpreter, seed));
    auto centre = chunks[0];
    std::shared_ptr<crVoxelChunkModel> neighbours[3];
    const int sides[3] = {CD_NEG_X, CD_NEG_Y, CD_NEG_Z};
    // The edited voxel (0, 0, 0) lies on the three negative faces, so those are the sides that get
    // a neighbour. Each link is set from both ends, with the opposite direction on the neighbour's
    // side.
    for (int k = 0; k < 3; ++k) {
        neighbours[k] = bench_voxel_hills(interpreter, 100 + static_cast<unsigned>(k));
        centre->set_neighbour(static_cast<short>(sides[k]), neighbours[k]);
        neighbours[k]->set_neighbour(static_cast<short>(OPPOSITE_CARDINAL_DIRECTION[sides[k]]), centre);
    }
    double rebuild_seconds = 0, edit_seconds = 0;
    long long rebuilds = 0, edits = 0;
    for (auto _ : state) {
        auto started = std::chrono::steady_clock::now();
        for (auto& chunk : chunks) chunk->rebuild_all_meshes();
        rebuild_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        rebuilds += static_cast<long long>(chunks.size());
        started = std::chrono::steady_clock::now();
        // Each write changes the voxel. It starts as 1, since the column is at least 4 high, and
        // the writes go 0, 1, 0, 1. The 64th leaves 1 again, so the next iteration also begins
        // with a change.
        for (int i = 0; i < 64; ++i) centre->set_voxel({0, 0, 0}, crVoxel{{static_cast<std::uint32_t>(i & 1), 0}});
        edit_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        edits += 64;
    }
    const double per_rebuild = rebuild_seconds / double(rebuilds), per_edit = edit_seconds / double(edits);
    state.counters["chunks_per_second"] = 1 / per_rebuild;
    state.counters["ratio_corner_edit_to_rebuild"] = per_edit / per_rebuild;
}
BENCHMARK(BM_ruvo_voxel_rebuild_and_edit)->Unit(benchmark::kMillisecond);

void BM_ruvo_voxel_queries(benchmark::State& state) {
    auto chunk = bench_voxel_hills(std::make_shared<cTestVoxelInterpreter>(), 7);
    auto body = std::make_shared<crObject>(nullptr, 0);
    body->radius = 0.4f;
    unsigned long long allocations = 0, queries = 0;
    for (auto _ : state) {
        const unsigned long long before = bench::allocations;
        for (int i = 0; i < 100; ++i) {
            // Both coordinates run from 0.5 to 14.5, and i = 1 gives (1.5, 7.5). As 7 and 15 share
            // no factor, 15 different columns are visited before the pattern repeats.
            const cVector3D<double> at(0.5 + i % 15, 15, 0.5 + (i * 7) % 15);
            benchmark::DoNotOptimize(chunk->raycast(cRay(at, cVector3D<double>(0.3, -1, 0.2).normalized(), 30)));
            body->position = {at.x, 8.0 + (i % 5), at.z};
            benchmark::DoNotOptimize(chunk->collide(body, {0, 0, 0}));
        }
        allocations += bench::allocations - before;
        // Each of the 100 passes makes one ray cast and one collide, so the counter is an average
        // over both kinds.
        queries += 200;
    }
    state.counters["allocs_per_query"] = double(allocations) / double(queries);
}
BENCHMARK(BM_ruvo_voxel_queries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
