// Reading a frame's direct child with "." in a script loop, against reading a Dictionary entry
// by a String key the same way: heap allocations per read (the goal: only the result value)
// and the time ratio (the goal: at most 2x).
#include <memory>
#include <string>

#include "api/api_asset_manager.h"
#include "dov_reader.h"
#include "interface_run.h"
#include "mathematics/quen_math_library.h"
#include "script/engine_script_api.h"
#include "script_loop.h"
#include "ui/widget/ui_widget.h"
#include "values/quen_var_dictionary.h"

namespace {

using namespace Ivra;

// Times two script reads against each other, a named child of a frame and an entry of a
// Dictionary, in one script context. The class builds the interface, the frame with its four
// children and the three-entry Dictionary once, so the measured loops contain only the reads. The
// benchmark first warms up both expressions, then times them in turn, and counts allocations last,
// outside the timed loop.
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
        context.add_variable("d", cQuenVarDictionary::create_from_dov(
                                      context, dov_parse_string("Title 1 Ok 2 Cancel 3"), -1, false));
    }

    double time(const std::string& read, int count) { return bench::run_script_loop(context, read + ";", count); }
    double allocations_per_read(const std::string& read) { return bench::allocations_per_call(context, read + ";"); }

private:
    // The order of these members matters: the manager needs run.ui when it is built, and
    // destruction goes backwards, so the context with its script values goes before the frame, the
    // manager and the run.
    bench::cInterfaceRun run{"widget_lookup_bench"};
    cInterfaceManager manager{run.ui};
    std::shared_ptr<iUI> frame;
    cQuenContextStated context;
};

void BM_child_against_dictionary(benchmark::State& state) {
    cLookupLoop loop;
    const std::string child = "main.Title", entry = "d.Title";
    // Untimed reads, so that work done only on first use stays out of the sums.
    loop.time(child, 100);
    loop.time(entry, 100);
    double child_time = 0, entry_time = 0;
    for (auto _ : state) {
        // Both reads share each iteration, so a slow spell of the machine tends to affect both.
        // With equal counts the ratio of the sums is the ratio per read: 3 ms against 2 ms gives
        // 1.5.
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
