// Drawing a built primitive (a capsule) and a vertex-buffer renderer through the headless
// plug-in, journal off, with one light: a base pass and a light pass a draw. The targets: no
// heap allocation per draw, and at least 20,000 draws of each per 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "allocation_counter.h"
#include "api/api_asset_manager.h"
#include "api/api_shader_generator.h"
#include "app/application.h"
#include "classes/transform.h"
#include "graphics/api_graphics.h"
#include "module/module_hobbin.h"
#include "render/api_primitive_registry.h"
#include "render/primitive_renderers.h"
#include "render/renderer_mesh.h"
#include "util/files.h"

namespace {

using namespace Ivra;
using namespace Ivra::Ruvo;

// The platform in the runnable tree, where the shader generator finds its templates.
struct cRun {
    cRun() {
        set_working_directory(IVRA_RUN_DIR);
        hobbin.set_plugin_folder(IVRA_RUN_DIR "/plugin/debug");
        hobbin.add_api<cApiGraphics>();
        hobbin.add_api<cApiAssetManager>();
        hobbin.add_api<cApiShaderGenerator>();
        hobbin.add_api<cApiPrimitiveRegistry>();
        hobbin.init();
    }
    cApplication application;
    cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
};

// Runs draw per iteration after one warm-up draw; reports allocations a draw and draws a frame.
template <class Draw>
void measure(benchmark::State& state, Draw draw) {
    draw();
    const unsigned long long before = bench::allocations;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state)
        draw();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
    const double draws = static_cast<double>(state.iterations());
    state.counters["allocs_per_draw"] = static_cast<double>(bench::allocations - before) / draws;
    state.counters["draws_per_16_7ms"] = draws * 0.0167 / spent.count();
}

void BM_ruvo_draw_capsule(benchmark::State& state) {
    cRun run;
    const crRenderState render_state(run.hobbin, {}, make_default_lights(), BLENDING_DEFAULT);
    cApiPrimitiveRegistry& registry = run.hobbin.get_api<cApiPrimitiveRegistry>();
    const cTransform3DScaled transform({0, 0, -5}, cQuaternion(0, 0, 0, 1), 1.0);
    measure(state, [&] { draw_capsule(registry, transform, render_state, 3.0, 24, 16, false); });
}
BENCHMARK(BM_ruvo_draw_capsule)->Unit(benchmark::kMicrosecond);

void BM_ruvo_draw_vertex_buffer(benchmark::State& state) {
    cRun run;
    const crRenderState render_state(run.hobbin, {}, make_default_lights(), BLENDING_DEFAULT);
    measure(state, [&] {
        crRendererVbo renderer(7, render_state);
        renderer.render();
    });
}
BENCHMARK(BM_ruvo_draw_vertex_buffer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
