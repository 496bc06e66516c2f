// Scene objects with many children: sphere tests, pushes and ray casts. The targets: no heap
// allocation per call, at least 1,000,000 child sphere tests per 16.7 ms frame, and a ray cast
// through 10,000 children costing at most 12 times one through 1,000 (ratio_10000_to_1000).
#include <benchmark/benchmark.h>

#include <chrono>

#include "allocation_counter.h"
#include "object/object.h"

namespace {

using namespace Ivra;
using namespace Ivra::Ruvo;

// Children on a row along x, none touching the other object or the ray's line.
std::shared_ptr<crObject> make_compound(int count) {
    auto parent = std::make_shared<crObject>(nullptr, 0);
    parent->radius = 0.5f;
    for (int i = 0; i < count; ++i) {
        auto child = std::make_shared<crObject>(nullptr, 0);
        child->position = {double(i) * 3.0, 0, 10};
        child->radius = 1.0f;
        parent->children.push_back(child);
    }
    return parent;
}

std::shared_ptr<crObject> far_sphere() {
    auto other = std::make_shared<crObject>(nullptr, 0);
    other->position = {0, 50, 0};
    other->radius = 1.0f;
    return other;
}

// Reports allocations a call and child tests a frame.
template <class Call>
void measure_children(benchmark::State& state, int children, Call call) {
    call();
    const unsigned long long before = bench::allocations;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state)
        call();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
    const double calls = static_cast<double>(state.iterations());
    state.counters["allocs_per_call"] = static_cast<double>(bench::allocations - before) / calls;
    state.counters["child_tests_per_16_7ms"] = calls * children * 0.0167 / spent.count();
}

void BM_ruvo_object_intersects(benchmark::State& state) {
    const auto parent = make_compound(10000);
    const auto other = far_sphere();
    const cVector3D<double> offset;
    measure_children(state, 10000, [&] { benchmark::DoNotOptimize(parent->intersects(other, offset)); });
}
BENCHMARK(BM_ruvo_object_intersects)->Unit(benchmark::kMicrosecond);

void BM_ruvo_object_resolve_collision(benchmark::State& state) {
    const auto parent = make_compound(10000);
    const auto other = far_sphere();
    const cVector3D<double> offset;
    measure_children(state, 10000, [&] { benchmark::DoNotOptimize(parent->resolve_collision(other, offset)); });
}
BENCHMARK(BM_ruvo_object_resolve_collision)->Unit(benchmark::kMicrosecond);

// Seconds for rounds casts through an object of count children.
double cast_seconds(int count, int rounds) {
    const auto parent = make_compound(count);
    const cRay ray({-5, 0, 0}, {1, 0, 0}, 100000);
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        benchmark::DoNotOptimize(parent->raycast(ray));
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
    return spent.count();
}

void BM_ruvo_object_raycast_scaling(benchmark::State& state) {
    double small = 0, large = 0;
    for (auto _ : state) {
        small += cast_seconds(1000, 200);
        large += cast_seconds(10000, 200);
    }
    state.counters["ratio_10000_to_1000"] = large / small;
}
BENCHMARK(BM_ruvo_object_raycast_scaling)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
