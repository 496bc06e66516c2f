// Three formulas of the product files' kinds, parsed once and evaluated against a substance and
// a product whose ingredient "iron" has it chosen. The targets: an evaluation allocates nothing
// (allocs_per_eval 0), and parsing plus evaluating costs at least 20 times an evaluation
// (parse_to_eval at least 20), both measured in one run.
#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "dov_reader.h"
#include "formulae.h"
#include "product.h"
#include "substance.h"

namespace {

using namespace Ivra;
using namespace Ivra::Vessik;

// The first formula reads the substance itself: with density 7.5 it gives 7.5 * 0.5 + 2 = 5.75.
// The second goes through the ingredient "iron", so it needs the product and the chosen substance
// of the fixture.
const char* const FORMULAS[] = {"density*0.5+2", "iron.density ] 5 ? 1 : 0"};
const char* const CONDITIONS[] = {"metal & density ] 5"};

// Members are initialized in the order they are declared, so iron must stay above chosen, which
// copies it. The context points at iron and product, so the fixture has to outlive any context
// taken from it.
struct tFixture {
    cSubstance iron{"IRON",
                    dov_parse_string("name Iron tags < Synthetic Solid metal > generalProperties { density 7.5 }"),
                    "minerals"};
    cProduct product{"WIDG", dov_parse_string("name Widget"), "tools",
                     {std::make_shared<cProduct::Ingredient>("iron", 0, "TRUE", nullptr)}};
    std::map<std::string, float> values{{"scale", 2}};
    // One entry for the product's one ingredient; adding an ingredient above calls for a substance
    // here as well.
    std::vector<std::shared_ptr<const cSubstance>> chosen{std::make_shared<cSubstance>(iron)};
    Formulae::Context context() const { return {&iron, &product, values, chosen}; }
};

// Every result goes into the sum, a condition as 1 or 0, so that no evaluation can be left out as
// unused.
float evaluate_all(const std::vector<Formulae::SolverPtr>& solvers,
                   const std::vector<Formulae::ConditionalPtr>& conditions, const Formulae::Context& context) {
    float sum = 0;
    for (const auto& solver : solvers) sum += solver->evaluate(context);
    for (const auto& condition : conditions) sum += condition->evaluate(context) ? 1.0f : 0.0f;
    return sum;
}

// Parses anew on each call, so its time also holds growing the two vectors and freeing the parsed
// objects on return.
float parse_and_evaluate(const Formulae::Context& context) {
    std::vector<Formulae::SolverPtr> solvers;
    std::vector<Formulae::ConditionalPtr> conditions;
    for (const char* text : FORMULAS) solvers.push_back(Formulae::parse_formula(text));
    for (const char* text : CONDITIONS) conditions.push_back(Formulae::parse_condition(text));
    return evaluate_all(solvers, conditions, context);
}

// Seconds per round of `rounds` calls, the best of five: other work only ever lengthens one.
template <typename Work>
double best_time(int rounds, Work work) {
    // Starts far above any real duration, so the first attempt always replaces it.
    double best = 1e9;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const auto started = std::chrono::steady_clock::now();
        // The work must return a value, because the result is passed on to keep the call from
        // being optimized away.
        for (int i = 0; i < rounds; ++i) benchmark::DoNotOptimize(work());
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    }
    // The best attempt covers all its rounds: 0.002 s over 10,000 rounds is 200 ns for one.
    return best / rounds;
}

void BM_vessik_formula_evaluate(benchmark::State& state) {
    // Silences log messages below fatal for the whole process, so writing them does not enter the
    // timings.
    FLAGS_minloglevel = google::GLOG_FATAL;
    const tFixture fixture;
    const Formulae::Context context = fixture.context();
    std::vector<Formulae::SolverPtr> solvers;
    std::vector<Formulae::ConditionalPtr> conditions;
    for (const char* text : FORMULAS) solvers.push_back(Formulae::parse_formula(text));
    for (const char* text : CONDITIONS) conditions.push_back(Formulae::parse_condition(text));
    double evaluations = 0, allocations = 0;
    for (auto _ : state) {
        // The counter is read after parsing and around the evaluations alone, so allocations made
        // by the parser are not counted.
        const unsigned long long before = bench::allocations;
        for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(evaluate_all(solvers, conditions, context));
        allocations += static_cast<double>(bench::allocations - before);
        evaluations += 1000;
    }
    // These timings run after the benchmark loop and so do not add to the time the library reports
    // for an iteration.
    const double evaluate = best_time(10000, [&] { return evaluate_all(solvers, conditions, context); });
    // Fewer rounds than above do not skew the comparison, since best_time returns seconds per
    // round: 4 us against 0.1 us gives a ratio of 40.
    const double parse = best_time(1000, [&] { return parse_and_evaluate(context); });
    state.counters["value"] = evaluate_all(solvers, conditions, context);
    // An average, not a whole number: one allocation in 1,000 evaluations shows as 0.001.
    state.counters["allocs_per_eval"] = allocations / evaluations;
    state.counters["eval_ns"] = evaluate * 1e9;
    state.counters["parse_and_eval_ns"] = parse * 1e9;
    state.counters["parse_to_eval"] = parse / evaluate;
}
BENCHMARK(BM_vessik_formula_evaluate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
