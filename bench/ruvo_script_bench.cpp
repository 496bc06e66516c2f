// graphics.sphere(t, rc) called from a script loop on the headless plug-in (journal off), a scene
// with one light on the scene stack: heap allocations per call once the sphere exists, beyond
// those of a bound function of the same parameters that does nothing (the target: none), and
// calls per 16.7 ms frame (the target: at least 5,000). Then graphics.capsule and graphics.torus
// with a new size every call, 100,000 of each: the registry holds at most its cap of each
// (registry_entries <= registry_entry_cap), the heap grows by less than heap_cap_mb (8 MB) from
// the first thousand to the last, a draw at the end costs at most 1.2 times one at the start
// (end_over_start), and drawing a size still held allocates nothing (capsule_allocs_per_call).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "api/api_asset_manager.h"
#include "api/api_shader_generator.h"
#include "app/application.h"
#include "binding/quen_binding.h"
#include "classes/light.h"
#include "engine/quen_var_transform.h"
#include "graphics/api_graphics.h"
#include "ivracfg_module_config.h"
#include "mathematics/quen_math_library.h"
#include "module/module_hobbin.h"
#include "render/api_primitive_registry.h"
#include "scene/module_scene_manager.h"
#include "scene/scene_base.h"
#include "script/engine_script_api.h"
#include "script/quen_var_render_config.h"
#include "script/script_library.h"
#include "script_loop.h"
#include "ui/module/module_ui.h"
#include "util/files.h"

namespace {

using namespace Ivra;

// A 3D scene with a light list of its own, the same every call (as a scripted scene's).
class cLitScene : public cSceneBase {
public:
    explicit cLitScene(cApplication& application)
        : cSceneBase("lit", config_3d(application, cRenderPass::default_perspective(), nullptr, nullptr, nullptr),
                     default_portal_layout()) {}
    tLights get_lights() override { return _lights; }

private:
    tLights _lights = make_default_lights();
};

// The platform, interface and scene manager as the program starts them, in the runnable tree.
class cSphereLoop {
public:
    cSphereLoop() {
        set_working_directory(IVRA_RUN_DIR);
        const std::string defaults = (std::filesystem::temp_directory_path() / "ruvo_script_bench.dov").string();
        std::ofstream(defaults) << "resolution < 800 600 >\nprefermodules < headless >\n";
        application.add_module<cModuleConfig>(std::vector<std::string>{"ruvo_script_bench"}, defaults).init();
        cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
        hobbin.set_plugin_folder(IVRA_RUN_DIR "/plugin/debug");
        hobbin.add_api<cApiAssetManager>();
        hobbin.add_api<Ruvo::cApiPrimitiveRegistry>();
        ui = &application.add_module<cModuleUI>();
        ui->pre_init();
        scenes.pre_init();
        hobbin.init();
        registry = &hobbin.get_api<Ruvo::cApiPrimitiveRegistry>();
        ui->init();
        scenes.init();
        std::filesystem::remove(defaults);
        scenes.add_scene([](cApplication& app) { return new cLitScene(app); }, true);

        register_math_library(context, application);
        // The references the program's harness gives its context.
        context.add_module_ref(cApiAssetManager::get_tag(), &hobbin.get_api<cApiAssetManager>());
        context.add_module_ref("UI", ui);
        context.add_module_ref("SceneManager", &scenes);
        register_engine_script_api(context, application);
        Ruvo::register_script_library(context, application, hobbin);
        bind_function(context, "bench.nothing",
                      [](cQuenContextStated&, cQuenVarRef<cQuenVarTransform3D>, cQuenVarRef<cQuenVarRenderConfig>) {},
                      {{"Transform"}, {"RenderConfig"}});
        context.add_variable("t", cQuenVarTransform3D::init_from_value(
                                      context, cTransform3DScaled({0, 0, -5}, cQuaternion(0, 0, 0, 1), 1.0)));
        context.add_variable("rc", cQuenVarRenderConfig::init_from_value(context, Ruvo::crQuenSerializeableRenderConfig()));
    }

    double run(const std::string& call, int count) { return bench::run_script_loop(context, call, count); }
    // Runs body with the Integer i from `from` up to `to`; answers the seconds it took.
    double run_range(const std::string& body, long long from, long long to) {
        const std::string code = "{ for (mutable Integer i = " + std::to_string(from) + "; i < " + std::to_string(to) +
                                 "; i += 1) { " + body + " } }";
        const auto start = std::chrono::steady_clock::now();
        context.execute_string(code, nullptr, quen_type_wildcard);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    double allocations_per_call(const std::string& call) { return bench::allocations_per_call(context, call); }
    std::size_t lights() const { return scenes.get_top_scene()->get_lights()->size(); }

    Ruvo::cApiPrimitiveRegistry* registry = nullptr;

private:
    cApplication application;
    cModuleUI* ui = nullptr;
    cModuleSceneManager scenes{application};
    cQuenContextStated context;
};

void BM_ruvo_script_sphere(benchmark::State& state) {
    cSphereLoop loop;
    const std::string sphere = "graphics.sphere(t, rc);";
    // The first call builds the sphere in the registry.
    loop.run(sphere, 100);
    double seconds = 0;
    long long calls = 0;
    for (auto _ : state) {
        seconds += loop.run(sphere, 10000);
        calls += 10000;
    }
    state.counters["scene_lights"] = double(loop.lights());
    state.counters["calls_per_16_7ms"] = 0.0167 / (seconds / double(calls));
    // The loop's own steps and the call's look-up are in both; what the sphere adds is the difference.
    const double loop_allocations = loop.allocations_per_call("bench.nothing(t, rc);");
    state.counters["loop_allocs_per_call"] = loop_allocations;
    state.counters["sphere_allocs_per_call"] = loop.allocations_per_call(sphere) - loop_allocations;
}
BENCHMARK(BM_ruvo_script_sphere)->Unit(benchmark::kMillisecond);

std::size_t heap_in_use() { return mallinfo2().uordblks; }

void BM_ruvo_script_new_sizes(benchmark::State& state) {
    constexpr long long sizes = 100000, chunk = 1000;
    const std::string both = "graphics.capsule(t, rc, i); graphics.torus(t, rc, i);";
    for (auto _ : state) {
        cSphereLoop loop;
        // The least a chunk of draws took among the three at the start, and at the end.
        double start = 1e9, end = 1e9;
        std::size_t heap_start = 0;
        for (long long from = 0; from < sizes; from += chunk) {
            const double seconds = loop.run_range(both, from, from + chunk);
            if (from == 0) heap_start = heap_in_use();
            if (from >= chunk && from < 4 * chunk) start = std::min(start, seconds);
            if (from >= sizes - 3 * chunk) end = std::min(end, seconds);
        }
        const double heap_growth = double(heap_in_use()) - double(heap_start);
        auto& capsules = loop.registry->capsules().at(16).at(24);
        auto& tori = loop.registry->tori().at(16).at(24);
        state.counters["registry_entries"] = double(capsules.size() + tori.size());
        state.counters["registry_entry_cap"] = double(capsules.cap() + tori.cap());
        state.counters["heap_growth_mb"] = heap_growth / (1 << 20);
        state.counters["heap_cap_mb"] = 8;
        state.counters["end_over_start"] = end / start;
        state.counters["draw_us_start"] = start / double(2 * chunk) * 1e6;
        state.counters["draw_us_end"] = end / double(2 * chunk) * 1e6;
        // The last sizes drawn are still held: drawing one again builds nothing.
        const double loop_allocations = loop.allocations_per_call("bench.nothing(t, rc);");
        state.counters["capsule_allocs_per_call"] =
            loop.allocations_per_call("graphics.capsule(t, rc, " + std::to_string(sizes - 1) + ");") - loop_allocations;
    }
}
BENCHMARK(BM_ruvo_script_new_sizes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
