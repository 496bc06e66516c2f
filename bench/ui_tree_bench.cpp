// The interface manager's frame over ten top frames, one holding a frame of 1,000 widgets, on
// the headless platform (journal off): heap allocations per frame after warm-up (the goal: none)
// and the time of one update and draw.
#include <memory>
#include <string>

#include "interface_run.h"
#include "ui/frame/ui_frame.h"
#include "util/strings.h"

namespace {

using namespace Ivra;

constexpr int top_frames = 10;
constexpr int widgets = 1000;

std::shared_ptr<cUIFrame> frame_of(cModuleUI* ui, const std::string& name, const cZone2D<long long>& zone) {
    return std::make_shared<cUIFrame>(iUI::UIInternalParam(ui, name, cInterfaceLayout(), zone), nullptr,
                                      iUI::default_flags);
}

void BM_ui_tree_frame(benchmark::State& state) {
    bench::cInterfaceRun run("ui_tree_bench");
    cInterfaceManager manager(run.ui);
    for (int f = 0; f < top_frames; ++f) {
        const long long x = 70 * f;
        manager.add_frame(frame_of(run.ui, "top" + std::to_string(f), cZone2D<long long>({x, 0}, {x + 100, 600})));
    }
    // The widgets of a 40-column grid of 20 x 20 cells, each a frame of its own, inside an inner frame.
    auto inner = frame_of(run.ui, "inner", manager.get_frames()[0]->get_zone());
    manager.get_frames()[0]->add_child(inner);
    for (int w = 0; w < widgets; ++w) {
        const std::string name = "w" + std::to_string(w);
        const long long x = 20 * (w % 40), y = 20 * (w / 40);
        inner->add_child(frame_of(run.ui, name, cZone2D<long long>({x, y}, {x + 18, y + 18})));
    }
    // Warm-up: the walks' buffers grow to their sizes.
    bench::measure_frames(state, manager, {30, 30}, 1);
}
BENCHMARK(BM_ui_tree_frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
