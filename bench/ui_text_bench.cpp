// A frame of 200 labels and buttons whose texts do not change, on the headless platform
// (journal off): heap allocations per frame after warm-up (the goal: none) and the time of one
// update and draw.
#include <memory>
#include <string>

#include "interface_run.h"
#include "ui/kinds/ui_button.h"
#include "ui/frame/ui_frame.h"
#include "ui/kinds/ui_label.h"

namespace {

using namespace Ivra;

constexpr int widgets = 200;

void BM_ui_text_frame(benchmark::State& state) {
    bench::cInterfaceRun run("ui_text_bench");
    cInterfaceManager manager(run.ui);
    const cZone2D<long long> screen({0, 0}, {800, 600});
    auto frame = std::make_shared<cUIFrame>(iUI::UIInternalParam(run.ui, "top", cInterfaceLayout(), screen), nullptr,
                                            iUI::default_flags);
    manager.add_frame(frame);
    // One widget a cell of a 20-column grid of 40 x 30 cells: labels in even cells, buttons in odd ones.
    for (int w = 0; w < widgets; ++w) {
        const long long x = 40 * (w % 20), y = 30 * (w / 20);
        const iUI::UIInternalParam param(run.ui, "w" + std::to_string(w), cInterfaceLayout(),
                                         cZone2D<long long>({x, y}, {x + 38, y + 28}));
        const std::string text = "text number " + std::to_string(w);
        if (w % 2 == 0)
            frame->add_child(std::make_shared<cUILabel>(param, text, TextLine(iUI::default_text_style(), 1, "")));
        else
            frame->add_child(std::make_shared<cUIButton>(param, text, cUIButton::default_style()));
    }
    // Warm-up: texts are localized and wrapped, the walks' buffers grow to their sizes.
    bench::measure_frames(state, manager, {50, 40}, 2);
}
BENCHMARK(BM_ui_text_frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
