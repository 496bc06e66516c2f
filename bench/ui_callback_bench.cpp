// Script callbacks of widget events on the headless platform: the cost of firing a click
// callback against calling its function with cQuenFunction::call (counter "ratio", goal at
// most 2), and the heap allocations of a frame over 1,000 widgets that hold callbacks and see
// no event (the goal: none).
#include <chrono>
#include <memory>
#include <string>

#include "api/ui_script_callback.h"
#include "context/quen_context.h"
#include "interface_run.h"
#include "ui/frame/ui_frame.h"
#include "util/strings.h"
#include "values/quen_var_function.h"
#include "values/quen_var_scalar.h"

namespace {

using namespace Ivra;
using tClock = std::chrono::steady_clock;

std::shared_ptr<cUIFrame> frame_of(cModuleUI* ui, const std::string& name, const cZone2D<long long>& zone) {
    return std::make_shared<cUIFrame>(iUI::UIInternalParam(ui, name, cInterfaceLayout(), zone), nullptr,
                                      iUI::default_flags);
}

// The cast is unchecked, so the code passed in must evaluate to a script function; the type id
// asks the context for just that.
std::shared_ptr<cQuenVarFunction> script_function(cQuenContextStated& context, const std::string& code) {
    return std::static_pointer_cast<cQuenVarFunction>(
        context.evaluate_string(code, nullptr, cQuenVarFunction::VarTypeId));
}

// Each iteration times two batches back to back, one through the widget callback and one through
// the function itself, so both sides of the ratio meet the same machine conditions.
void BM_click_callback_against_call(benchmark::State& state) {
    bench::cInterfaceRun run("ui_callback_bench");
    cQuenContextStated context;
    // The script variable is declared before the function text that adds to it is evaluated, in
    // the same context.
    context.execute_string("mutable Integer total = 0;", nullptr, quen_type_wildcard);
    const auto function = script_function(context, "Function(Integer i) { total = total + i; }");
    const tQuenVarPtr host = cQuenVarString::init_from_value(context, "host");
    auto widget = frame_of(run.ui, "w", {{0, 0}, {10, 10}});
    const cUIScriptCallback callback(context, function, host, widget);
    // Taken once outside the loop, so fetching the function body is not charged to the direct
    // calls.
    const std::shared_ptr<cQuenFunction> body = function->get_pointer();
    // Many calls between two clock readings keep the cost of reading the clock a small share of
    // each batch.
    constexpr int rounds = 200;
    tClock::duration fired{}, called{};
    for (auto _ : state) {
        const auto start = tClock::now();
        for (int i = 0; i < rounds; ++i) callback(103);
        const auto middle = tClock::now();
        for (int i = 0; i < rounds; ++i) {
            // The callback is handed a plain 103, so the direct side builds its script integer
            // inside the timed part too. The variable also keeps the argument alive while call
            // uses the pointer to it.
            const tQuenVarPtr argument = cQuenVarInteger::init_from_value(context, 103);
            benchmark::DoNotOptimize(body->call(context, tQuenArgs(&argument, 1)));
        }
        fired += middle - start;
        called += tClock::now() - middle;
    }
    // Both sums cover the same number of calls, so they divide directly: 300 ticks fired against
    // 200 called give 1.5.
    state.counters["ratio"] = static_cast<double>(fired.count()) / static_cast<double>(called.count());
}
BENCHMARK(BM_click_callback_against_call)->Unit(benchmark::kMicrosecond);

void BM_frame_of_widgets_with_callbacks(benchmark::State& state) {
    bench::cInterfaceRun run("ui_callback_bench");
    cQuenContextStated context;
    const auto function = script_function(context, "Function(Integer i) { }");
    const auto plain = script_function(context, "Function() { }");
    cInterfaceManager manager(run.ui);
    auto top = frame_of(run.ui, "top", {{0, 0}, {800, 600}});
    manager.add_frame(top);
    for (int w = 0; w < 1000; ++w) {
        const std::string name = "w" + std::to_string(w);
        // The grid has 40 columns and 25 rows, 800 x 500 in all, which fits the top frame. Widget
        // 85 lands at x = 20 * 5 = 100, y = 20 * 2 = 40, and its size of 18 leaves a gap of 2 to
        // the next.
        const long long x = 20 * (w % 40), y = 20 * (w / 40);
        auto widget = frame_of(run.ui, name, {{x, y}, {x + 18, y + 18}});
        const tQuenVarPtr host = cQuenVarString::init_from_value(context, name);
        // The two script functions are shared by all widgets, while each widget has its own host
        // text and three callback objects.
        widget->add_click_press_callback(cUIScriptCallback(context, function, host, widget));
        widget->add_click_release_callback(cUIScriptCallback(context, function, host, widget));
        widget->add_trigger_callback(cUIScriptCallback(context, plain, host, widget));
        top->add_child(widget);
    }
    // The whole tree is built by now, so measuring starts with the callbacks already in place.
    bench::measure_frames(state, manager, {30, 30}, 1);
}
BENCHMARK(BM_frame_of_widgets_with_callbacks)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
