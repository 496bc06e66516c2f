// Portal maps: ray casts along a corridor of linked cubes and mesh generation. The targets: at
// least 1,000 casts along a 64-cube corridor per 16.7 ms frame, a cube of a 64-cube cast costing
// at most 1.5 times one of an 8-cube cast (ratio_per_cube_64_to_8), and generate_meshes of 4,096
// cubes costing at most 10 times 512 (ratio_4096_to_512).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <string>

#include "portal/portal_map_model.h"

namespace {

using namespace Ivra;
using namespace Ivra::Ruvo;

// Cubes of edge 1 in a row along +x, each grown from the last one's far face.
std::shared_ptr<crPortalMapModel> make_corridor(int cubes) {
    crPortalMapModel::Params params{get_default_face_factory(), 1.0, 1, false};
    auto map = std::make_shared<crPortalMapModel>(nullptr, 0, params);
    unsigned last = map->extrude_cube_by_distance(0, 1, 1);
    for (int i = 2; i < cubes; ++i)
        last = map->extrude_cube_by_distance(last, 5, 1);
    return map;
}

// The map as read with meshes on, which the ray cast needs.
std::shared_ptr<crPortalMapModel> with_meshes(const crPortalMapModel& map) {
    std::stringstream bytes;
    map.serialize(bytes);
    std::string data = bytes.str();
    data[0] = 1;
    std::istringstream in(data);
    return std::make_shared<crPortalMapModel>(nullptr, 0, in, get_default_face_factory(), true);
}

// Seconds for rounds casts from the first cube to the far wall of the last.
double corridor_cast_seconds(const crPortalMapModel& map, int rounds) {
    const cRay ray({0, 0.1, 0.2}, {1, 0, 0}, 0);
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        benchmark::DoNotOptimize(map.raycast(ray));
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
    return spent.count();
}

void BM_ruvo_portal_corridor_raycast(benchmark::State& state) {
    const auto map = with_meshes(*make_corridor(64));
    double spent = 0;
    long long casts = 0;
    for (auto _ : state) {
        spent += corridor_cast_seconds(*map, 100);
        casts += 100;
    }
    state.counters["casts_per_16_7ms"] = double(casts) * 0.0167 / spent;
}
BENCHMARK(BM_ruvo_portal_corridor_raycast)->Unit(benchmark::kMillisecond);

void BM_ruvo_portal_raycast_scaling(benchmark::State& state) {
    const auto short_map = with_meshes(*make_corridor(8));
    const auto long_map = with_meshes(*make_corridor(64));
    double short_spent = 0, long_spent = 0;
    for (auto _ : state) {
        short_spent += corridor_cast_seconds(*short_map, 800);
        long_spent += corridor_cast_seconds(*long_map, 100);
    }
    // Equal cube counts on both sides: 800 x 8 and 100 x 64.
    state.counters["ratio_per_cube_64_to_8"] = long_spent / short_spent;
}
BENCHMARK(BM_ruvo_portal_raycast_scaling)->Unit(benchmark::kMillisecond);

double mesh_seconds(const std::shared_ptr<crPortalMapModel>& map, int rounds) {
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        map->generate_meshes();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
    return spent.count();
}

void BM_ruvo_portal_mesh_scaling(benchmark::State& state) {
    const auto small = with_meshes(*make_corridor(512));
    const auto large = with_meshes(*make_corridor(4096));
    double small_spent = 0, large_spent = 0;
    for (auto _ : state) {
        small_spent += mesh_seconds(small, 8);
        large_spent += mesh_seconds(large, 8);
    }
    state.counters["ratio_4096_to_512"] = large_spent / small_spent;
}
BENCHMARK(BM_ruvo_portal_mesh_scaling)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
