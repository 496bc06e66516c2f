// A particle system in steady emission (as many born as die each frame), drawn into a table of
// counting entries. The targets: 20,000 live blended particles (1,000 born and 1,000 dying a
// frame) updated and drawn within 16.7 ms; the cost per particle at 20,000 at most 1.5 times that
// at 2,000; a frame allocates at most one block per particle born in it.
#include <benchmark/benchmark.h>

#include <chrono>

#include "allocation_counter.h"
#include "dov_reader.h"
#include "particle/particle_system.h"
#include "particle_counting_table.h"

namespace {

using namespace Ivra;
using namespace Ivra::Ruvo;

constexpr float frame_time = 1.0f / 60.0f;
constexpr int frames_of_life = 20;

struct tSteadyFrames {
    double seconds_per_frame;
    double allocations_per_born;
    double live;
};

// Fills the system to its steady count, then times frames of emit, update and draw.
tSteadyFrames run_steady(cModuleHobbin& hobbin, int born_per_frame, int frames) {
    const auto config = std::make_shared<crParticleConfig>(
        nullptr, dov_parse_string("lifespan < 0.34 > motion { gravity < 0 -9.8 0 > friction 0.1 looseRandomVelocity 2 }"
                                  " visual { blending Additive frames < 4 2 > } emission { type Sphere size < 1 1 1 > }"));
    crParticleSystem system(hobbin);
    system.init();
    const cTransform3D emitter({0, 0, 5}, cQuaternion(0, 0, 0, 1));
    const cCamera3D camera({0, 0, 0}, cMatrix3D());
    auto frame = [&] {
        system.emit(emitter, {0, 0, 0}, config, born_per_frame, cColor(1, 1, 1, 1));
        system.update(frame_time);
        system.draw(camera);
    };
    for (int i = 0; i < frames_of_life * 2; ++i) frame();
    const unsigned long long before = bench::allocations;
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) frame();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
    return {spent.count() / frames, double(bench::allocations - before) / (double(frames) * born_per_frame),
            double(system.get_blended().size())};
}

void BM_ruvo_particles_steady(benchmark::State& state) {
    test::cParticleCountingTable table(IVRA_RUN_DIR);
    tSteadyFrames small{}, large{};
    for (auto _ : state) {
        small = run_steady(table.hobbin, 100, 30);
        large = run_steady(table.hobbin, 1000, 30);
    }
    state.counters["live_particles"] = large.live;
    state.counters["ms_per_frame_20000"] = large.seconds_per_frame * 1000;
    state.counters["per_particle_cost_ratio_20000_to_2000"] =
        (large.seconds_per_frame / large.live) / (small.seconds_per_frame / small.live);
    state.counters["allocs_per_born"] = large.allocations_per_born;
}
BENCHMARK(BM_ruvo_particles_steady)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
