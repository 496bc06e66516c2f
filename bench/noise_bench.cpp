// Cell-noise fills of a 256 x 256 grid with 16 layers: re-sorting the layers at every cell
// (period 0) against every seventh cell of the serpentine scan (period 7); the ratio is printed
// at the end.
#include "scene/noise/worley_noise.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>
#include <utility>

namespace {

using namespace Ivra;

constexpr std::uint32_t side = 256;
constexpr std::uint32_t layers = 16;

// Best seconds per (distances?, period): a shared machine only ever adds time.
std::map<std::pair<int, int>, double>& best_seconds() {
    static std::map<std::pair<int, int>, double> best;
    return best;
}

void BM_cell_noise_fill(benchmark::State& state) {
    const bool distances = state.range(0) != 0;
    const auto period = static_cast<std::uint32_t>(state.range(1));
    const cRandomIntVector table(layers, 34);
    cWorleyNoise2D noise;
    noise.side = side;
    noise.layers = layers;
    cNoiseGrid grid(side, 2, distances ? 8 : 16, cNoiseGrid::make_parameter(0, period));
    double best = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (distances)
            noise.fill_distances(grid, table);
        else
            noise.fill_ids(grid, table);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(grid.bytes().data());
    }
    best_seconds()[{distances ? 1 : 0, static_cast<int>(period)}] = best;
}
BENCHMARK(BM_cell_noise_fill)
    ->ArgsProduct({{0, 1}, {0, 7}})
    ->ArgNames({"distances", "period"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nbest fill of 256 x 256, 16 layers   period 0 ms   period 7 ms   ratio\n");
    for (int distances = 0; distances < 2; ++distances) {
        const auto every = best_seconds().find({distances, 0});
        const auto seventh = best_seconds().find({distances, 7});
        if (every == best_seconds().end() || seventh == best_seconds().end())
            continue;
        std::printf("%-34s %13.3f %13.3f %7.2f\n", distances ? "fill_distances" : "fill_ids",
                    every->second * 1e3, seventh->second * 1e3, every->second / seventh->second);
    }
    return 0;
}
