// The state snapshot page of a context with 1,000 and with 10,000 global variables (mixed
// scalars, texts and small dictionaries): the larger must cost at most 12 times the smaller.
// Both are measured in one run; the ratio of the best runs is printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>
#include <sstream>

#include "context/quen_context.h"
#include "site/website_quen.h"
#include "values/quen_var_scalar.h"

namespace {

std::map<int64_t, double>& best_seconds() {
    static std::map<int64_t, double> seconds;
    return seconds;
}

void fill(Ivra::cQuenContextStated& context, int64_t count) {
    const Ivra::tQuenVarPtr dictionary = context.execute_string("return (a : 1, b : \"two\");", nullptr,
                                                                Ivra::quen_type_wildcard);
    for (int64_t i = 0; i < count; ++i) {
        const std::string name = "value" + std::to_string(i);
        switch (i % 3) {
            case 0: context.add_variable(name, Ivra::cQuenVarInteger::init_from_value(context, i)); break;
            case 1: context.add_variable(name, Ivra::cQuenVarString::init_from_value(context, "<" + name + ">")); break;
            default: context.add_variable(name, dictionary); break;
        }
    }
}

// Building the site and writing its page, as the state page does before the file write.
void state_page(benchmark::State& state) {
    Ivra::cQuenContextStated context;
    fill(context, state.range(0));
    double best = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Ivra::cWebsiteQuen site("bench", &context);
        std::ostringstream page;
        site.get_page("index")->write(page);
        benchmark::DoNotOptimize(page.str().size());
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    best_seconds()[state.range(0)] = best;
}
BENCHMARK(state_page)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto small = best_seconds().find(1000), large = best_seconds().find(10000);
    if (small == best_seconds().end() || large == best_seconds().end() || small->second <= 0) return 0;
    const double ratio = large->second / small->second;
    std::printf("\n10,000 variables cost %.1f times 1,000 (goal: at most 12): %s\n", ratio,
                ratio <= 12 ? "met" : "MISSED");
    return ratio <= 12 ? 0 : 1;
}
