// Drawing a built primitive (a capsule) and a vertex-buffer renderer through the headless
// plug-in, journal off, with one light: a base pass and a light pass a draw. The targets: no
// heap allocation per draw, and at least 20,000 draws of each per 16.7 ms frame.
#include <benchmark/benchmark.h>

#include "classes/transform.h"
#include "render/primitive_renderers.h"
#include "render/renderer_mesh.h"
#include "ruvo_platform.h"

namespace {

using namespace Ivra;
using namespace Ivra::Ruvo;
using bench::cRuvoRun;
using bench::measure_draws;

void BM_ruvo_draw_capsule(benchmark::State& state) {
    cRuvoRun run;
    const crRenderState render_state(run.hobbin, {}, make_default_lights(), BLENDING_DEFAULT);
    cApiPrimitiveRegistry& registry = run.hobbin.get_api<cApiPrimitiveRegistry>();
    const cTransform3DScaled transform({0, 0, -5}, cQuaternion(0, 0, 0, 1), 1.0);
    measure_draws(state, [&] { draw_capsule(registry, transform, render_state, 3.0, 24, 16, false); });
}
BENCHMARK(BM_ruvo_draw_capsule)->Unit(benchmark::kMicrosecond);

void BM_ruvo_draw_vertex_buffer(benchmark::State& state) {
    cRuvoRun run;
    const crRenderState render_state(run.hobbin, {}, make_default_lights(), BLENDING_DEFAULT);
    measure_draws(state, [&] {
        crRendererVbo renderer(7, render_state);
        renderer.render();
    });
}
BENCHMARK(BM_ruvo_draw_vertex_buffer)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
