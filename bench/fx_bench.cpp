// The effects module with full pools (8192 particles, 128 emitters, 512 chains of 16 points,
// 128 bolts) updated and drawn through the headless plug-in, journal off. The targets: no heap
// allocation per frame after warm-up, and at least 4 frames per 16.7 ms.
#include <benchmark/benchmark.h>

#include <chrono>

#include "allocation_counter.h"
#include "app/application.h"
#include "fx/module_fx.h"
#include "module/module_hobbin.h"

namespace {

using namespace Ivra;
using tVec2 = cVector2D<double>;

void fill_pools(cModuleFX& fx) {
    const cColor red(1, 0, 0, 1), blue(0, 0, 1, 0);
    const cTextureHandle sprite(1, -1), band(2, 3);
    // Lives long enough that nothing expires while measured.
    for (int i = 0; i < 128; ++i)
        fx.particles().add_emitter({double(i * 8), 300}, {20, 20}, 1e6f, 1.0f, {{4, 4}, {12, 12}}, {red, blue}, 1e6f,
                                   40, {0, 5}, {0.1, 0.1}, sprite, 4, 8, 0);
    for (int i = 0; i < 8192; ++i)
        fx.particles().add_particle({double(i % 1024), double(i / 16)}, {{4, 4}, {12, 12}}, {red, blue}, 1e6f,
                                    {10, -10}, {0, 5}, {0.1, 0.1}, sprite, 4, 8, 0, "");
    std::vector<tVec2> points;
    for (int k = 0; k < 16; ++k) points.emplace_back(k * 20.0, (k % 2) * 15.0);
    for (int i = 0; i < 512; ++i) fx.chains().add_chain(points, {red, blue}, 1e6f, 2, 8, band, sprite, 4, 2, 0, 1);
    for (int i = 0; i < 128; ++i)
        fx.lightning().add_bolt({{0, 0}, {200, 100}, {400, 0}}, {red, blue}, 1e6f, 10, 6, 0.3f, 2);
}

void BM_fx_full_pools_frame(benchmark::State& state) {
    cApplication application;
    cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
    hobbin.set_plugin_folder(IVRA_RUN_DIR "/plugin/debug");
    cModuleFX& fx = application.add_module<cModuleFX>();
    fx.pre_init();
    hobbin.init();
    fx.init();
    fill_pools(fx);
    application.get_elapsed() = 1.0f / 60;
    for (int warm = 0; warm < 3; ++warm) {
        fx.update();
        fx.draw_all();
    }
    const unsigned long long before = bench::allocations;
    unsigned long long in_update = 0, in_clip_draws = 0;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const unsigned long long at_start = bench::allocations;
        fx.update();
        in_update += bench::allocations - at_start;
        // The particle layer is all clip draws; the headless plug-in formats each one.
        const unsigned long long at_particles = bench::allocations;
        fx.particles().draw();
        in_clip_draws += bench::allocations - at_particles;
        fx.draw_all();
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocations - before) / frames;
    state.counters["allocs_in_update"] = static_cast<double>(in_update) / frames;
    state.counters["allocs_in_particle_draws"] = static_cast<double>(in_clip_draws) / frames;
    state.counters["frames_per_16_7ms"] = frames * 0.0167 / spent.count();
    state.counters["live_particles"] = cModuleFX::particle_pool().count_active();
}
BENCHMARK(BM_fx_full_pools_frame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
