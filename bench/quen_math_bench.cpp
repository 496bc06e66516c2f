// What every project load pays for the script libraries: the context's reset
// (which registers the core library) followed by the mathematics library.
#include <benchmark/benchmark.h>

#include "app/application.h"
#include "context/quen_context.h"
#include "mathematics/quen_math_library.h"

namespace {

void BM_ResetAndRegisterMathLibrary(benchmark::State& state) {
  Ivra::cApplication application;
  Ivra::cQuenContextStated context;
  for (auto _ : state) {
    context.reset();
    Ivra::register_math_library(context, application);
    benchmark::DoNotOptimize(context.get_types().size());
  }
}
BENCHMARK(BM_ResetAndRegisterMathLibrary)->Unit(benchmark::kMillisecond);

void BM_ResetOnly(benchmark::State& state) {
  Ivra::cQuenContextStated context;
  for (auto _ : state) {
    context.reset();
    benchmark::DoNotOptimize(context.get_types().size());
  }
}
BENCHMARK(BM_ResetOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
