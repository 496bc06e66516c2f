// Entry of fountain: "fountain [FOLDER] [--SETTING PARAMETERS ...]" shows the particle fountain
// that FOLDER's fountain.ptc describes (without FOLDER, the copy in the runnable tree's
// "examples/fountain" folder) until Escape or Alt+F4; settings as for ivraquen (--prefermodules headless
// runs it without a window).

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "api/api_asset_manager.h"
#include "api/api_shader_generator.h"
#include "app/application.h"
#include "fountain_scene.h"
#include "input/module_quit_key.h"
#include "module/module_hobbin.h"
#include "sample_main.h"
#include "scene/module_scene_manager.h"
#include "ui/module/module_ui.h"
#include "util/files.h"

namespace {

namespace fs = std::filesystem;

int usage() {
    std::cerr << "usage: fountain [FOLDER] [--SETTING PARAMETERS ...]\n";
    return 2;
}

int run(int count, char** arguments) {
    using namespace Ivra;
    const bool has_folder = count > 1 && std::string(arguments[1]).rfind("--", 0) != 0;
    // Made absolute before the application makes the program's folder the working one.
    const fs::path folder = has_folder ? fs::absolute(arguments[1])
                                       : fs::path(get_executable_path()).parent_path() / "examples" / "fountain";
    if (!fs::is_regular_file(folder / "fountain.ptc")) {
        std::cerr << "fountain: no fountain.ptc in " << folder.string() << "\n";
        return usage();
    }
    std::vector<std::string> settings{"fountain"};
    settings.insert(settings.end(), arguments + (has_folder ? 2 : 1), arguments + count);

    cApplication application;
    samples::add_sample_platform(application, settings,
                                 [](cModuleHobbin& hobbin) { hobbin.add_api<cApiShaderGenerator>(); });
    application.add_module<cModuleQuitKey>();
    application.add_module<cModuleUI>();
    cModuleSceneManager& scenes = application.add_module<cModuleSceneManager>();
    // Asked for once the services are up: the folder's files become assets, the scene opens.
    scenes.add_scene(
        [folder](cApplication& app) -> cSceneBase* {
            cApiAssetManager& assets = app.get_module<cModuleHobbin>().get_api<cApiAssetManager>();
            cAssetManifestDynamic& manifest = *assets.add_dynamic_manifest();
            manifest.set_root(folder.string());
            manifest.add_file(&app.get_module<cModuleHobbin>(), (folder / "fountain.ptc").string());
            return new fountain::cFountainScene(app);
        },
        true);
    return application.run();
}

}  // namespace

int main(int count, char** arguments) { return Ivra::samples::run_sample("fountain", count, arguments, run); }
