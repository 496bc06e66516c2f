// Input names and bindings: parsing names (at most one allocation a call, and how many names
// fit in one 60 Hz frame) and asking a binding (no allocation).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "allocation_counter.h"
#include "app/application.h"
#include "input/input_digital.h"
#include "module/module_hobbin.h"
#include "services/api_input.h"

namespace {

using namespace Ivra;

template <class F>
void measure(benchmark::State& state, F&& call) {
    call();  // builds the lower-cased tables
    const unsigned long long before = bench::allocations;
    for (auto _ : state) benchmark::DoNotOptimize(call());
    state.counters["allocs_per_call"] =
        static_cast<double>(bench::allocations - before) / static_cast<double>(state.iterations());
    // Calls per second over 60: how many fit in one frame.
    state.counters["calls_per_60hz_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}

// Names short and long (past the small-string buffer), known and unknown, in mixed case.
void BM_parse_digital_id(benchmark::State& state) {
    const std::vector<std::string> names = {"left alt", "PAD 4 HAT 2 DOWN", "Escape", "Mouse Wheel Down",
                                            "not an input name", "F4", "pad 2 axis 3 ++", ""};
    std::size_t next = 0;
    measure(state, [&] { return cApiInput::parse_digital_id(names[next++ % names.size()]); });
}
BENCHMARK(BM_parse_digital_id);

void BM_is_triggered(benchmark::State& state) {
    cApplication application;
    cApiInput input(application.add_module<cModuleHobbin>());
    using T = cInputTable;
    set_entry<T, T::hold>(input.get_plugin_table(), [](std::int32_t id) { return id == 87; });
    set_entry<T, T::is_pressed>(input.get_plugin_table(), [](std::int32_t id) { return id == 55; });
    const cInputDigital quit(87, 55, cInputDigital::INPUT_DIGITAL_MASKING_AND);
    measure(state, [&] { return quit.is_triggered(input); });
}
BENCHMARK(BM_is_triggered);

}  // namespace

BENCHMARK_MAIN();
