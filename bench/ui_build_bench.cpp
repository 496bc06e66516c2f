// The widget builder on the headless platform (journal off): building top frames of 100
// widgets each (labels, buttons, text fields, sliders, progress bars) from one parsed
// definition. The goal: 100 frames take at most 12 times as long as 10 ("ratio_100_to_10").
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "dov_reader.h"
#include "interface_run.h"
#include "ui/widget/ui_widget.h"
#include "util/strings.h"

namespace {

using namespace Ivra;

constexpr int widgets_per_frame = 100;

// A frame of 100 named widgets on a 10 x 10 grid; names whose hash is taken are passed over.
cDovValue frame_definition() {
    static const char* kinds[] = {"Label", "Button", "TextField", "Slider", "ProgressBar"};
    std::string children;
    std::set<std::uint64_t> keys;
    for (int w = 0, n = 0; w < widgets_per_frame; ++n) {
        const std::string name = "w" + std::to_string(n);
        if (!keys.insert(hash64(name)).second) continue;
        const int x = 20 * (w % 10), y = 20 * (w / 10);
        children += std::string(kinds[w % 5]) + " { Name " + name + " Text " + name + " Zone < " +
                    std::to_string(x) + " " + std::to_string(y) + " 18 18 > } ";
        ++w;
    }
    return dov_parse_string("Name top Children { " + children + "}");
}

// The seconds that building count top frames takes.
double build_frames(cModuleUI* ui, const cDovValue& definition, int count) {
    const cZone2D<long long> screen({0, 0}, {800, 600});
    std::vector<std::shared_ptr<iUI>> built;
    built.reserve(static_cast<std::size_t>(count));
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < count; ++f) built.push_back(iUI::build_widget(iUI::UIExternalParam(ui, "ROOT", definition, screen)));
    const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(built.data());
    return taken.count();
}

void BM_ui_build_frames(benchmark::State& state) {
    bench::cInterfaceRun run("ui_build_bench");
    const cDovValue definition = frame_definition();
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) build_frames(run.ui, definition, count);
    state.counters["widgets"] = static_cast<double>(count * widgets_per_frame);
}
BENCHMARK(BM_ui_build_frames)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// Both sizes in each iteration, so the ratio comes from one run.
void BM_ui_build_ratio(benchmark::State& state) {
    bench::cInterfaceRun run("ui_build_bench");
    const cDovValue definition = frame_definition();
    build_frames(run.ui, definition, 10);  // warm-up: the registry and the first allocations
    double small = 0, large = 0;
    for (auto _ : state) {
        small += build_frames(run.ui, definition, 10);
        large += build_frames(run.ui, definition, 100);
    }
    state.counters["ratio_100_to_10"] = small > 0 ? large / small : 0;
    state.counters["goal"] = 12;
}
BENCHMARK(BM_ui_build_ratio)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
