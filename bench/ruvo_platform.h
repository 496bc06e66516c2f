// The 3D benchmarks' platform (the headless plug-in of the runnable tree, journal off, where the
// shader generator finds its templates) and their per-draw measure. Include it in one file of a
// benchmark program only: it brings the allocation counter.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

#include "allocation_counter.h"
#include "api/api_asset_manager.h"
#include "api/api_shader_generator.h"
#include "app/application.h"
#include "graphics/api_graphics.h"
#include "module/module_hobbin.h"
#include "render/api_primitive_registry.h"
#include "util/files.h"

namespace Ivra::bench {

struct cRuvoRun {
    cRuvoRun() {
        set_working_directory(IVRA_RUN_DIR);
        hobbin.set_plugin_folder(IVRA_RUN_DIR "/plugin/debug");
        hobbin.add_api<cApiGraphics>();
        hobbin.add_api<cApiAssetManager>();
        hobbin.add_api<cApiShaderGenerator>();
        hobbin.add_api<Ruvo::cApiPrimitiveRegistry>();
        hobbin.init();
    }
    cApplication application;
    cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
};

// Runs draw per iteration after one warm-up draw; reports allocations a draw and draws a frame.
template <class Draw>
void measure_draws(benchmark::State& state, Draw draw) {
    draw();
    const unsigned long long before = allocations;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state)
        draw();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
    const double draws = static_cast<double>(state.iterations());
    state.counters["allocs_per_draw"] = static_cast<double>(allocations - before) / draws;
    state.counters["draws_per_16_7ms"] = draws * 0.0167 / spent.count();
}

}  // namespace Ivra::bench
