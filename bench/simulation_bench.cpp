// A simulation of many objects spread over four fixed rates, stepped at 1/60 s per frame.
// The targets: no heap allocation per warm frame, and a cost per object at 10,000 objects of
// at most 1.5x the cost at 100.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "allocation_counter.h"
#include "simulation/simulation_base.h"

namespace {

using namespace Ivra;

constexpr float rates[] = {15, 30, 60, 120};
constexpr float frame_seconds = 1.0f / 60;

class cBenchObject : public cSimulationObject {
public:
    using cSimulationObject::cSimulationObject;
    void update(float dt) override { position += velocity * dt; }
    void fixed_update() override { velocity += 0.001f; }
    float position = 0, velocity = 1;
};

class cCountCallback : public cSimulationCallback {
public:
    void run(float step) override { total += step; }
    float total = 0;
};

class cBenchSimulation : public cSimulationBase {
public:
    explicit cBenchSimulation(int count) {
        _pool.reserve(count);
        for (int i = 0; i < count; ++i) add_object(_pool.emplace_back(rates[i % 4]));
        for (float rate : rates) add_fixed_step_callback(std::make_shared<cCountCallback>(), rate);
        add_fixed_step_callback(std::make_shared<cCountCallback>(), 0);
    }

private:
    std::vector<cBenchObject> _pool;
};

// Seconds per object per frame over frames frames, after a warm-up.
double seconds_per_object(int count, int frames, unsigned long long& allocations) {
    cBenchSimulation simulation(count);
    for (int warm = 0; warm < 8; ++warm) simulation.update(frame_seconds);
    const unsigned long long before = bench::allocations;
    const auto started = std::chrono::steady_clock::now();
    for (int frame = 0; frame < frames; ++frame) simulation.update(frame_seconds);
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
    allocations += bench::allocations - before;
    return spent.count() / frames / count;
}

void BM_simulation_objects_over_four_rates(benchmark::State& state) {
    double small = 0, large = 0;
    unsigned long long allocations = 0;
    int frames = 0;
    for (auto _ : state) {
        small += seconds_per_object(100, 12000, allocations);
        large += seconds_per_object(10000, 120, allocations);
        frames += 12000 + 120;
    }
    state.counters["large_over_small_per_object"] = large / small;
    state.counters["allocs_per_warm_frame"] = static_cast<double>(allocations) / frames;
    state.counters["ns_per_object_frame_10000"] = large / static_cast<double>(state.iterations()) * 1e9;
}
BENCHMARK(BM_simulation_objects_over_four_rates)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
