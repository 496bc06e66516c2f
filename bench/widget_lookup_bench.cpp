// Reading a frame's direct child with "." in a script loop, against reading a Dictionary entry
// by a String key the same way: heap allocations per read (the goal: only the result value)
// and the time ratio (the goal: at most 2x).
#include <chrono>
#include <memory>
#include <string>

#include "api/api_asset_manager.h"
#include "dov_reader.h"
#include "interface_run.h"
#include "mathematics/quen_math_library.h"
#include "script/engine_script_api.h"
#include "ui/ui_widget.h"
#include "values/quen_var_dictionary.h"

namespace {

using namespace Ivra;

class cLookupLoop {
public:
    cLookupLoop() {
        register_math_library(context, run.application);
        auto& hobbin = run.application.get_module<cModuleHobbin>();
        context.add_module_ref(cApiAssetManager::get_tag(), &hobbin.get_api<cApiAssetManager>());
        context.add_module_ref(cModuleUI::get_display_name(), run.ui);
        register_engine_script_api(context, run.application);
        frame = manager.create_frame(dov_parse_string(
            "Name Main Children { Label { Name Title } Button { Name Ok } Button { Name Cancel } Image { Name Pic } }"));
        context.add_variable("main", frame->make_script_value(context));
        context.execute_string("mutable Dictionary d; d[\"Title\"] = 1; d[\"Ok\"] = 2; d[\"Cancel\"] = 3;", nullptr,
                               quen_type_wildcard);
    }

    // Runs the read count times in a script loop; answers the seconds it took.
    double time(const std::string& read, int count) {
        const std::string code = "{ for (mutable Integer i = 0; i < " + std::to_string(count) + "; i += 1) { " +
                                 read + "; } }";
        const auto start = std::chrono::steady_clock::now();
        context.execute_string(code, nullptr, quen_type_wildcard);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // What one more read costs in allocations: the loop's own set-up cancels out.
    double allocations_per_read(const std::string& read) {
        time(read, 2000);
        const unsigned long long before = bench::allocations;
        time(read, 1000);
        const unsigned long long middle = bench::allocations;
        time(read, 2000);
        return static_cast<double>((bench::allocations - middle) - (middle - before)) / 1000.0;
    }

private:
    bench::cInterfaceRun run{"widget_lookup_bench"};
    cInterfaceManager manager{run.ui};
    std::shared_ptr<iUI> frame;
    cQuenContextStated context;
};

void BM_child_against_dictionary(benchmark::State& state) {
    cLookupLoop loop;
    const std::string child = "main.Title", entry = "d.Title";
    loop.time(child, 100);
    loop.time(entry, 100);
    double child_time = 0, entry_time = 0;
    for (auto _ : state) {
        child_time += loop.time(child, 10000);
        entry_time += loop.time(entry, 10000);
    }
    state.counters["child_over_entry"] = child_time / entry_time;
    state.counters["child_allocs_per_read"] = loop.allocations_per_read(child);
    state.counters["entry_allocs_per_read"] = loop.allocations_per_read(entry);
}
BENCHMARK(BM_child_against_dictionary)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
