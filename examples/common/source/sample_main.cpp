// The samples' shared entry and start-up.
#include "sample_main.h"

#include <glog/logging.h>

#include <exception>
#include <iostream>

#include "api/api_asset_manager.h"
#include "app/application.h"
#include "graphics/api_graphics.h"
#include "ivracfg_module_config.h"
#include "module/module_hobbin.h"
#include "services/api_input.h"

namespace Ivra::samples {

// Wraps a sample's entry in shared logging and error reporting, and sets up the modules that
// samples have in common. The entry given to run_sample builds its own application and can pass it
// to add_sample_platform before running it.
int run_sample(const char* name, int count, char** arguments, int (*run)(int, char**)) {
    FLAGS_logtostderr = true;
    google::InitGoogleLogging(arguments[0]);
    // Caught here so that the application and its modules are destroyed on the way out.
    try {
        return run(count, arguments);
    } catch (const std::exception& error) {
        std::cerr << name << ": " << error.what() << std::endl;
    }
    // Reached only after a std::exception; otherwise the entry's own result has been returned.
    return 1;
}

cModuleConfig& add_sample_platform(cApplication& application, const std::vector<std::string>& settings,
                                   void (*more_apis)(cModuleHobbin&)) {
    // Added first, because more_apis extends this module; a null more_apis adds nothing.
    cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
    hobbin.add_api<cApiGraphics>();
    hobbin.add_api<cApiInput>();
    hobbin.add_api<cApiAssetManager>();
    if (more_apis) more_apis(hobbin);
    return application.add_module<cModuleConfig>(settings, std::string("data/+ivra/defaultCli.dov"));
}

}  // namespace Ivra::samples
