// Rebuilding vertex stores frame after frame: a 10,000-triangle render cache refilled and 10,000
// quads appended to a reset batch map, with the heap allocations per frame (the target: none).
#include <benchmark/benchmark.h>

#include <vector>

#include "allocation_counter.h"
#include "graphics/batched_render_cache_map.h"
#include "graphics/render_cache.h"

namespace {

using namespace Ivra;

constexpr int count = 10000;

// Runs `frame` once to warm up, then per iteration, and reports the allocations of each frame.
template <class F>
void measure(benchmark::State& state, F&& frame) {
  frame();
  const unsigned long long before = bench::allocations;
  for (auto _ : state) frame();
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocations - before) / static_cast<double>(state.iterations());
}

void BM_refill_triangle_cache(benchmark::State& state) {
  std::vector<cVector3D<double>> positions(3 * count), normals(3 * count, cVector3D<double>(0, 0, 1));
  std::vector<cVector2D<double>> uvs(3 * count);
  for (int i = 0; i < 3 * count; ++i) {
    positions[i].set(i % 3, i / 3 % 2, 0);
    uvs[i].set(i % 3 == 1, i % 3 == 2);
  }
  cGraphicsRenderCache cache;
  measure(state, [&] {
    cache.allocate(count, 3, true, true, true, false);
    cache.fill(positions.data(), uvs.data(), normals.data(), nullptr, true);
    benchmark::DoNotOptimize(cache.get_positions());
  });
}
BENCHMARK(BM_refill_triangle_cache)->Unit(benchmark::kMillisecond);

void BM_append_quads_to_reset_batch_map(benchmark::State& state) {
  cGraphicsBatchedRenderCacheMap map(4, true, false, false, true);
  const cVector2D<double> uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const cColor white(1, 1, 1, 1);
  const cColor colours[4] = {white, white, white, white};
  measure(state, [&] {
    map.reset();
    for (int q = 0; q < count; ++q) {
      const double x = q % 100, y = q / 100;
      const cVector3D<double> corners[4] = {{x + 1, y + 1, 0}, {x, y + 1, 0}, {x, y, 0}, {x + 1, y, 0}};
      map.append(static_cast<unsigned>(q % 8), corners, uvs, nullptr, nullptr, colours);
    }
    benchmark::DoNotOptimize(map.get_containers().size());
  });
}
BENCHMARK(BM_append_quads_to_reset_batch_map)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
