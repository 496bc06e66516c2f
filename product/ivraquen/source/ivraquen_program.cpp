// The start-up sequence of ivraquen.
#include "ivraquen_program.h"

#include <string>
#include <vector>

#include <glog/logging.h>

#include "api/api_asset_manager.h"
#include "api/api_shader_generator.h"
#include "app/application.h"
#include "graphics/api_graphics.h"
#include "harness/module_quen_harness.h"
#include "harness/project_path.h"
#include "harness/run_bounds.h"
#include "log_files.h"
#include "input/module_quit_key.h"
#include "ivracfg_module_config.h"
#include "module/module_hobbin.h"
#include "persistence/module_quen_data_persistence.h"
#include "render/api_primitive_registry.h"
#include "scene/module_scene_manager.h"
#include "services/api_audio.h"
#include "services/api_input.h"
#include "services/api_web.h"
#include "ui/module/module_ui.h"
#include "util/files.h"

namespace Ivra {

namespace {
// The runs whose log files stay in logs/, this one included.
constexpr std::size_t kept_log_runs = 5;

// Log files go to logs/ (which the application has just made beside the program) and to the
// console; older runs' files are removed, so that a folder of a program run again and again
// stays small.
void start_logging(const char* program) {
    static bool started = false;
    if (started) return;
    started = true;
    // Kept: the logging library holds on to the name it is given.
    static const std::string name = program ? program : "ivraquen";
    prune_log_files("logs", get_file_stem(name), kept_log_runs - 1);
    FLAGS_log_dir = "logs";
    FLAGS_alsologtostderr = true;
    google::InitGoogleLogging(name.c_str());
}
}  // namespace

void add_program_modules(cApplication& application, const std::vector<std::string>& command_line,
                         const std::string& project_folder) {
    cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
    hobbin.add_api<cApiGraphics>();
    hobbin.add_api<cApiAudio>();
    hobbin.add_api<cApiInput>();
    hobbin.add_api<cApiWeb>();
    hobbin.add_api<cApiAssetManager>();
    hobbin.add_api<cApiShaderGenerator>();
    hobbin.add_api<Ruvo::cApiPrimitiveRegistry>();

    application.add_module<cModuleConfig>(command_line, std::string("data/+ivra/defaultCli.dov"));
    application.add_module<cModuleQuitKey>();
    application.add_module<cModuleUI>();
    application.add_module<cModuleSceneManager>().set_exit_on_empty(false);
    application.add_module<cModuleQuenDataPersistence>();
    application.add_module<cModuleQuenHarness>(project_folder);
}

int run_program(int argument_count, char** arguments) {
    // Resolved before the application makes its own folder the working one: a relative
    // project folder names a folder below the caller's. A text that names no folder is no
    // project (it could name one below the program's folder by chance).
    const std::string project_folder =
        argument_count < 2 ? std::string() : resolve_project_folder(arguments[1], get_working_directory());
    install_stop_signals();
    cApplication application;
    start_logging(argument_count > 0 ? arguments[0] : nullptr);
    if (argument_count >= 2 && arguments[1][0] != '\0' && project_folder.empty())
        LOG(WARNING) << "No project folder at the path given: " << arguments[1];
    add_program_modules(application, std::vector<std::string>(arguments, arguments + argument_count), project_folder);
    return application.run();
}

}  // namespace Ivra
