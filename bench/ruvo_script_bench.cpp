// graphics.sphere(t, rc) called from a script loop on the headless plug-in (journal off), a scene
// with one light on the scene stack: heap allocations per call once the sphere exists, beyond
// those of a bound function of the same parameters that does nothing (the target: none), and
// calls per 16.7 ms frame (the target: at least 5,000).
#include <benchmark/benchmark.h>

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
    double allocations_per_call(const std::string& call) { return bench::allocations_per_call(context, call); }
    std::size_t lights() const { return scenes.get_top_scene()->get_lights()->size(); }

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

}  // namespace

BENCHMARK_MAIN();
