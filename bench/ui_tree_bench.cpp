// The interface manager's frame over ten top frames, one holding a frame of 1,000 widgets, on
// the headless platform (journal off): heap allocations per frame after warm-up (the goal: none)
// and the time of one update and draw.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "app/application.h"
#include "ivracfg_module_config.h"
#include "module/module_hobbin.h"
#include "services/api_input.h"
#include "ui/interface_manager.h"
#include "ui/module_ui.h"
#include "ui/ui_frame.h"
#include "util/files.h"
#include "util/strings.h"

namespace {

using namespace Ivra;

constexpr int top_frames = 10;
constexpr int widgets = 1000;

// The platform and the interface module as the program starts them, in the runnable tree.
struct cInterfaceRun {
    cInterfaceRun() {
        set_working_directory(IVRA_RUN_DIR);
        const std::string defaults = (std::filesystem::temp_directory_path() / "ui_tree_bench.dov").string();
        std::ofstream(defaults) << "resolution < 800 600 >\nbitmapfont data/+ivra/font/garamondExport.png\n";
        const std::vector<std::string> arguments{"bench"};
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

std::shared_ptr<cUIFrame> frame_of(cModuleUI* ui, const std::string& name, const cZone2D<long long>& zone) {
    return std::make_shared<cUIFrame>(iUI::UIInternalParam(ui, name, cInterfaceLayout(), zone), nullptr,
                                      iUI::default_flags);
}

void BM_ui_tree_frame(benchmark::State& state) {
    cInterfaceRun run;
    cInterfaceManager manager(run.ui);
    for (int f = 0; f < top_frames; ++f) {
        const long long x = 70 * f;
        manager.add_frame(frame_of(run.ui, "top" + std::to_string(f), cZone2D<long long>({x, 0}, {x + 100, 600})));
    }
    // The widgets of a 40-column grid of 20 x 20 cells, each a frame of its own, inside an inner frame.
    auto inner = frame_of(run.ui, "inner", manager.get_frames()[0]->get_zone());
    manager.get_frames()[0]->add_child(inner);
    // The name hash is weak: names whose key is taken are passed over.
    for (int w = 0, n = 0; w < widgets; ++n) {
        const std::string name = "w" + std::to_string(n);
        if (inner->get_children().count(hash64(name))) continue;
        const long long x = 20 * (w % 40), y = 20 * (w / 40);
        inner->add_child(frame_of(run.ui, name, cZone2D<long long>({x, y}, {x + 18, y + 18})));
        ++w;
    }
    const cVector2D<long long> cursor(30, 30);
    const std::vector<int>& inputs = ui_pointer_inputs;
    // Warm-up: the walks' buffers grow to their sizes.
    manager.update(1.0f / 60, cursor, inputs);
    manager.draw(cursor);
    unsigned long long allocations = 0;
    for (auto _ : state) {
        const unsigned long long before = bench::allocations;
        manager.update(1.0f / 60, cursor, inputs);
        manager.draw(cursor);
        allocations += bench::allocations - before;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ui_tree_frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
