// cInterfaceRun: the platform and the interface module as the program starts them, in the
// runnable tree, for the interface benchmarks (headless plug-in, journal off, 800 x 600), and
// the measured frames of an interface manager. It brings the allocation counter: include it in
// one file of a benchmark program only.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "app/application.h"
#include "ivracfg_module_config.h"
#include "module/module_hobbin.h"
#include "ui/module/interface_manager.h"
#include "ui/module/module_ui.h"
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

// Frames of update and draw with the cursor at rest, after warm_up frames (walk buffers grow,
// texts are localized); the counter "allocs_per_frame" holds the heap allocations of one.
inline void measure_frames(benchmark::State& state, cInterfaceManager& manager, const cVector2D<long long>& cursor,
                           int warm_up) {
    const std::vector<int>& inputs = ui_pointer_inputs;
    for (int i = 0; i < warm_up; ++i) {
        manager.update(1.0f / 60, cursor, inputs);
        manager.draw(cursor);
    }
    unsigned long long allocated = 0;
    for (auto _ : state) {
        const unsigned long long before = allocations;
        manager.update(1.0f / 60, cursor, inputs);
        manager.draw(cursor);
        allocated += allocations - before;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocated) / static_cast<double>(state.iterations());
}

}  // namespace Ivra::bench
