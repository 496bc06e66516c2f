// Table sine and cosine against the standard library's.
#include "util/trig_tables.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
template <double (*sine)(double)>
void sweep(benchmark::State& state)
{
    // Fetched before the loop, so any first-use setup of the tables stays out of the timing.
    Ivra::cTrigTables::get();
    double x = 0, sum = 0;
    for (auto _ : state)
    {
        sum += sine(x);
        x += 0.001;
        // After the first climb from 0, x keeps sweeping -100 to 100, covering both signs.
        if (x > 100)
            x = -100;
    }
    benchmark::DoNotOptimize(sum);
}

// std::sin is overloaded; this gives the template one plain double(double) function.
double std_sin(double x)
{
    return std::sin(x);
}

void BM_table_sin(benchmark::State& state)
{
    sweep<Ivra::fast_sin>(state);
}
void BM_std_sin(benchmark::State& state)
{
    sweep<std_sin>(state);
}
BENCHMARK(BM_table_sin);
BENCHMARK(BM_std_sin);
}  // namespace

BENCHMARK_MAIN();
