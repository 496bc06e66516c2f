// graphics.box(t, c) with a Color, called from a script loop on the headless plug-in: heap
// allocations per call in binding, check and body (the target: none), and its time against a
// bound two-argument function that does nothing, called the same way (the target: under 2x).
#include <benchmark/benchmark.h>

#include <string>

#include "allocation_counter.h"
#include "api/api_asset_manager.h"
#include "app/application.h"
#include "binding/quen_binding.h"
#include "engine/quen_var_color.h"
#include "engine/quen_var_transform.h"
#include "graphics/api_graphics.h"
#include "mathematics/quen_math_library.h"
#include "module/module_hobbin.h"
#include "script/engine_script_api.h"
#include "script_loop.h"

namespace {

using namespace Ivra;

class cScriptLoop {
public:
    cScriptLoop() {
        hobbin.set_plugin_folder(IVRA_RUN_DIR "/plugin/debug");
        hobbin.add_api<cApiGraphics>();
        hobbin.add_api<cApiAssetManager>();
        hobbin.init();
        register_math_library(context, application);
        context.add_module_ref(cApiAssetManager::get_tag(), &hobbin.get_api<cApiAssetManager>());
        register_engine_script_api(context, application);
        bind_function(context, "bench.nothing", [](cQuenContextStated&, const cQuenVarTransform2D&, const tQuenVarPtr&) {},
                      {{"Transform"}, {"Color"}});
        context.add_variable("t", cQuenVarTransform2D::init_from_value(context, cTransform2DScaled({5, 5}, 0, {8, 8})));
        context.add_variable("c", cQuenVarColor::init_from_value(context, cColor(1, 0, 0, 1)));
    }

    double run(const std::string& call, int count) { return bench::run_script_loop(context, call, count); }
    double allocations_per_call(const std::string& call) { return bench::allocations_per_call(context, call); }

private:
    cApplication application;
    cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
    cQuenContextStated context;
};

void BM_box_against_nothing(benchmark::State& state) {
    cScriptLoop loop;
    const std::string box = "graphics.box(t, c);", nothing = "bench.nothing(t, c);";
    loop.run(box, 100);
    loop.run(nothing, 100);
    double box_time = 0, nothing_time = 0;
    for (auto _ : state) {
        box_time += loop.run(box, 10000);
        nothing_time += loop.run(nothing, 10000);
    }
    state.counters["box_over_nothing"] = box_time / nothing_time;
    // The loop's own steps are in both; what the box adds is the difference.
    const double loop_allocations = loop.allocations_per_call(nothing);
    state.counters["loop_allocs_per_call"] = loop_allocations;
    state.counters["box_allocs_per_call"] = loop.allocations_per_call(box) - loop_allocations;
}
BENCHMARK(BM_box_against_nothing)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
