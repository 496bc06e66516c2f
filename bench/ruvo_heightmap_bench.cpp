// Height-map terrain: rebuilding the eight layer meshes, and the ray casts and height queries a
// character's frame asks. The targets: at least 10,000 cells rebuilt per 16.7 ms frame
// (cells_per_frame), a cell at 257 x 257 costing at most 1.5 times one at 65 x 65
// (ratio_per_cell_257_to_65), no heap allocation per ray cast or height query
// (allocs_per_query), and a ray over 256 cells costing at most 20 times one over 16
// (ratio_256_to_16_cells).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "allocation_counter.h"
#include "heightmap/heightmap_model.h"

namespace {

using namespace Ivra;
using namespace Ivra::Ruvo;

std::shared_ptr<crHeightMapModel> bench_hills(long long side, bool meshes) {
    auto map = std::make_shared<crHeightMapModel>(nullptr, 0, cVector2D<long long>(side, side), 1.0f, 4.0f, meshes);
    for (long long z = 0; z < side; ++z)
        for (long long x = 0; x < side; ++x)
            map->set_height(x, z, float(2 + std::sin(0.3 * double(x)) * std::cos(0.2 * double(z))));
    map->paint_layer(int(side / 2), int(side / 2), 1, 1, float(side) / 4, 2);
    return map;
}

// Seconds per rebuilt cell over count rebuilds.
double bench_seconds_per_cell(crHeightMapModel& map, int count) {
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i) {
        map.set_height(0, 0, float(i % 3));
        map.rebuild_meshes(false);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    return seconds / (double(count) * double(map.get_cell_count()));
}

void BM_ruvo_heightmap_rebuild(benchmark::State& state) {
    auto small = bench_hills(65, true), large = bench_hills(257, true);
    double small_cell = 0, large_cell = 0;
    for (auto _ : state) {
        small_cell += bench_seconds_per_cell(*small, 32);
        large_cell += bench_seconds_per_cell(*large, 2);
    }
    state.counters["cells_per_frame"] = (1.0 / 60) / (large_cell / double(state.iterations()));
    state.counters["ratio_per_cell_257_to_65"] = large_cell / small_cell;
}
BENCHMARK(BM_ruvo_heightmap_rebuild)->Unit(benchmark::kMillisecond);

void BM_ruvo_heightmap_queries(benchmark::State& state) {
    auto map = bench_hills(257, false);
    const cVector3D<double> from(0.5, 6, 3.5);
    const auto seconds = [&](double cells) {
        // A shallow ray that crosses the given number of cells and stays above the hills.
        const cRay ray(from, cVector3D<double>(1, 0.001, 0).normalized(), cells);
        const auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < 2000; ++i)
            benchmark::DoNotOptimize(map->raycast(ray));
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    };
    double short_rays = 0, long_rays = 0;
    unsigned long long allocations = 0, queries = 0;
    for (auto _ : state) {
        short_rays += seconds(16);
        long_rays += seconds(256);
        const unsigned long long before = bench::allocations;
        for (int i = 0; i < 100; ++i) {
            const cVector3D<double> at(1.5 + i, 8, 2.5 + i);
            benchmark::DoNotOptimize(map->raycast(cRay(at, cVector3D<double>(0.3, -1, 0.2).normalized(), 20)));
            benchmark::DoNotOptimize(map->raycast(cRay(at, {0, -1, 0}, 20)));
            benchmark::DoNotOptimize(map->get_height_at(at));
        }
        allocations += bench::allocations - before;
        queries += 300;
    }
    state.counters["allocs_per_query"] = double(allocations) / double(queries);
    state.counters["ratio_256_to_16_cells"] = long_rays / short_rays;
}
BENCHMARK(BM_ruvo_heightmap_queries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
