// The list box's draw over 100 and over 100,000 items on the headless platform (journal off),
// measured in one run: only the visible rows are drawn, so the counter "draw_ratio" (the time
// of the large list over the small one) stays at most 2.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "interface_run.h"
#include "ui/kinds/ui_list_box.h"

namespace {

using namespace Ivra;
using tClock = std::chrono::steady_clock;

std::shared_ptr<cUIListBox> list_of(cModuleUI* ui, int count) {
    const cZone2D<long long> screen({0, 0}, {800, 600});
    auto list = std::make_shared<cUIListBox>(iUI::UIInternalParam(ui, "list", cInterfaceLayout(), screen),
                                             cUIListBox::default_style());
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) items.push_back("item " + std::to_string(i));
    list->add_items(items);
    return list;
}

void BM_ui_list_draw(benchmark::State& state) {
    bench::cInterfaceRun run("ui_list_bench");
    const auto small = list_of(run.ui, 100);
    const auto large = list_of(run.ui, 100000);
    // Scrolled as far as the 16-bit first row reaches: a draw that walked the items would pay there.
    large->set_scroll(32000);
    const iUI::UIDrawParam param{run.ui->get_graphics(), cZone2D<long long>({0, 0}, {800, 600}), {10, 10}, false};
    tClock::duration small_time{};
    tClock::duration large_time{};
    for (auto _ : state) {
        const tClock::time_point start = tClock::now();
        small->draw(param);
        const tClock::time_point middle = tClock::now();
        large->draw(param);
        large_time += tClock::now() - middle;
        small_time += middle - start;
    }
    const double ratio = static_cast<double>(large_time.count()) / static_cast<double>(std::max<long long>(1, small_time.count()));
    state.counters["draw_ratio"] = ratio;
    if (ratio > 2) state.SkipWithError("drawing 100,000 items costs more than twice drawing 100");
}
BENCHMARK(BM_ui_list_draw)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
