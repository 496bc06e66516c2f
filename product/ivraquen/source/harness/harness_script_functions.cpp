// The script context of a project: its libraries in their order and the harness's own
// functions change_scene, execute and _debugbreak.
#include <glog/logging.h>

#include <csignal>
#include <fstream>
#include <string>

#include "api/api_asset_manager.h"
#include "app/application.h"
#include "assets/quen_var_nira_assets.h"
#include "binding/quen_binding.h"
#include "harness/module_quen_harness.h"
#include "mathematics/quen_math_library.h"
#include "module/module_hobbin.h"
#include "persistence/module_quen_data_persistence.h"
#include "scene/module_scene_manager.h"
#include "scene/product_scene.h"
#include "scene/quen_var_scene.h"
#include "script/engine_script_api.h"
#include "script/platform_script_functions.h"
#include "script/script_library.h"
#include "ui/module/module_ui.h"
#include "values/quen_types.h"

namespace Ivra {

namespace {

// Whether a debugger is attached: a tracer's process id in /proc/self/status.
bool tracer_attached() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("TracerPid:", 0) != 0) continue;
        return std::stol(line.substr(10)) != 0;
    }
    return false;
}

// Without a tracer SIGTRAP would end the program, so the break is only logged.
void debug_break() {
    if (tracer_attached())
        std::raise(SIGTRAP);
    else
        LOG(WARNING) << "_debugbreak called without a debugger attached";
}

}  // namespace

void cModuleQuenHarness::register_script_functions() {
    cApplication& application = get_application();
    cModuleUI& ui = application.get_module<cModuleUI>();
    cModuleSceneManager& scenes = application.get_module<cModuleSceneManager>();
    cApiAssetManager& assets = application.get_module<cModuleHobbin>().get_api<cApiAssetManager>();

    _context.reset();
    _context.add_module_ref(cApiAssetManager::get_tag(), &assets);
    _context.add_module_ref("UI", &ui);
    _context.add_module_ref("SceneManager", &scenes);
    register_math_library(_context, application);
    register_platform_script_api(_context, application);
    register_engine_script_api(_context, application);
    // The project reader binds .spt and .tst files as globals of these two types.
    Nira::register_script_types(_context);
    Ruvo::register_script_library(_context, application, application.get_module<cModuleHobbin>());
    cModuleQuenDataPersistence& persistence = application.get_module<cModuleQuenDataPersistence>();
    {
        cScene prototype(application, std::string());
        register_create_scene(_context, &prototype);
    }
    persistence.register_script_functions(_context);
    register_harness_functions();
}

void cModuleQuenHarness::register_harness_functions() {
    bind_function(_context, "change_scene", [this](const std::string& name) { change_scene(name); }, {{"SceneId"}});
    bind_function(_context, "execute",
                  [this](const std::string& code) -> tQuenVarPtr {
                      return _context.execute_string(code, nullptr, quen_type_wildcard);
                  },
                  {{"Code"}});
    bind_function(_context, "_debugbreak", [] { debug_break(); }, {});
}

void cModuleQuenHarness::register_create_scene(cQuenContextStated& context, cScene* prototype) {
    // The type with its members and its assignment operator.
    register_scene_type(context, *prototype);
    bind_function(context, "create_scene",
                  [](cQuenContextStated& context, const std::string& name) {
                      auto* scenes = static_cast<cModuleSceneManager*>(context.get_module_ref("SceneManager"));
                      scenes->add_scene(
                          [name](cApplication& owner) -> cSceneBase* { return new cScene(owner, name); }, false);
                      // Bound to no scene while the addition waits in the manager's queue.
                      auto* scene = dynamic_cast<cSceneScripted*>(scenes->get_scene(name));
                      if (scene) return make_scene_variable(context, *scene);
                      return std::make_shared<cQuenVarScene>(context, -1, VF_NONE, tQuenConstraints());
                  },
                  {{"Name"}});
}

}  // namespace Ivra
