// A bound (Integer, Integer) -> Integer call through cQuenFunction::call, with the
// number of heap allocations per call (the target: the result value only).
#include <benchmark/benchmark.h>

#include <array>

#include "allocation_counter.h"
#include "binding/quen_binding.h"
#include "context/quen_context.h"
#include "values/quen_var_scalar.h"

namespace {

using namespace Ivra;

// Runs `call` per iteration and reports the allocations each call made.
template <class F>
void measure(benchmark::State& state, F&& call) {
  call();  // warm the call-state pools
  const unsigned long long before = bench::allocations;
  for (auto _ : state) benchmark::DoNotOptimize(call());
  state.counters["allocs_per_call"] =
      static_cast<double>(bench::allocations - before) / static_cast<double>(state.iterations());
}

void BM_bound_call_immutable(benchmark::State& state) {
  cQuenContextStated context;
  auto add = _create_function(context, "add", [](long long a, long long b) { return a + b; }, {{"A"}, {"B"}});
  const std::array<tQuenVarPtr, 2> args{cQuenVarInteger::init_from_value(context, 20),
                                        cQuenVarInteger::init_from_value(context, 22)};
  measure(state, [&] { return add->call(context, args); });
}
BENCHMARK(BM_bound_call_immutable);

// The body alone, without the checks and the call state of cQuenFunction::call.
void BM_bound_body_only(benchmark::State& state) {
  cQuenContextStated context;
  auto add = _create_function(context, "add", [](long long a, long long b) { return a + b; }, {{"A"}, {"B"}});
  const std::array<tQuenVarPtr, 2> args{cQuenVarInteger::init_from_value(context, 20),
                                        cQuenVarInteger::init_from_value(context, 22)};
  auto* body = add->get_functor();
  measure(state, [&] { return body->call(context, args); });
}
BENCHMARK(BM_bound_body_only);

// The same call with shared-pointer parameters: reference counts, no allocations.
void BM_bound_call_shared_parameters(benchmark::State& state) {
  cQuenContextStated context;
  auto add = _create_function(context, "add", [](cQuenContextStated* c, const std::shared_ptr<cQuenVarInteger>& a,
                                                 const std::shared_ptr<cQuenVarInteger>& b) {
    return *a->get_value(*c) + *b->get_value(*c);
  }, {{"A"}, {"B"}});
  const std::array<tQuenVarPtr, 2> args{cQuenVarInteger::init_from_value(context, 20),
                                        cQuenVarInteger::init_from_value(context, 22)};
  measure(state, [&] { return add->call(context, args); });
}
BENCHMARK(BM_bound_call_shared_parameters);

// A mutable temporary for a by-value parameter: the call clones it (one more).
void BM_bound_call_mutable_argument(benchmark::State& state) {
  cQuenContextStated context;
  auto add = _create_function(context, "add", [](long long a, long long b) { return a + b; }, {{"A"}, {"B"}});
  const std::array<tQuenVarPtr, 2> args{cQuenVarInteger::init_from_value(context, 20, -1, VF_MUTABLE),
                                        cQuenVarInteger::init_from_value(context, 22)};
  measure(state, [&] { return add->call(context, args); });
}
BENCHMARK(BM_bound_call_mutable_argument);

// The core library's "+" of two Integers, found in the operator table once.
void BM_core_integer_add(benchmark::State& state) {
  cQuenContextStated context;
  auto add = context.find_binary_operator(DBO_ADD, quen_type_integer, quen_type_integer);
  const std::array<tQuenVarPtr, 2> args{cQuenVarInteger::init_from_value(context, 20),
                                        cQuenVarInteger::init_from_value(context, 22)};
  measure(state, [&] { return add->call(context, args); });
}
BENCHMARK(BM_core_integer_add);

}  // namespace

BENCHMARK_MAIN();
