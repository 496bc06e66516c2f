// cInterfaceRun: the platform and the interface module as the program starts them, in the
// runnable tree, for the interface benchmarks (headless plug-in, journal off, 800 x 600).
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "ivracfg_module_config.h"
#include "module/module_hobbin.h"
#include "ui/module_ui.h"
#include "util/files.h"

namespace Ivra::bench {

struct cInterfaceRun {
    explicit cInterfaceRun(const std::string& name) {
        set_working_directory(IVRA_RUN_DIR);
        const std::string defaults = (std::filesystem::temp_directory_path() / (name + ".dov")).string();
        std::ofstream(defaults) << "resolution < 800 600 >\n";
        const std::vector<std::string> arguments{name};
        application.add_module<cModuleConfig>(arguments, defaults).init();
        cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
        hobbin.set_plugin_folder(IVRA_RUN_DIR "/plugin/debug");
        ui = &application.add_module<cModuleUI>();
        ui->pre_init();
        hobbin.init();
        ui->init();
        std::remove(defaults.c_str());
    }
    cApplication application;
    cModuleUI* ui = nullptr;
};

}  // namespace Ivra::bench
