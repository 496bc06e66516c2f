// The graphics helper groups' per-frame paths against the headless plug-in: a flush of 10,000
// pooled quads (the target: one call of the quad entry, no heap allocation) and a text of 40
// characters with and without an overlay (the target: no heap allocation).
#include <benchmark/benchmark.h>

#include <string>

#include "allocation_counter.h"
#include "app/application.h"
#include "graphics/graphics_groups.h"
#include "graphics/quad_draw_pool.h"
#include "module/module_hobbin.h"

namespace {

using namespace Ivra;

constexpr unsigned quads = 10000;

// The plug-in's quad entry, counted on its way through.
using tDrawQuads = cTableEntry<cGraphicsTable, cGraphicsTable::draw_quads>::type;
tDrawQuads headless_draw_quads = nullptr;
unsigned long long quad_calls = 0;
void counted_draw_quads(const cVector2D<double>* positions, const cVector2D<double>* uvs, const cColor* colours,
                        std::int32_t count, const cColor* tint) {
  ++quad_calls;
  headless_draw_quads(positions, uvs, colours, count, tint);
}

// The headless graphics, journal off, as a frame would meet it. Allocations are counted
// around each call only, not in the benchmark's own loop.
struct cGraphicsRun {
  cGraphicsRun() : hobbin(application.add_module<cModuleHobbin>()) {
    hobbin.set_plugin_folder(IVRA_RUN_DIR "/plugin/debug");
    hobbin.add_api<cApiGraphics>();
    hobbin.init();
  }
  cApiGraphics& graphics() { return hobbin.get_api<cApiGraphics>(); }
  cApplication application;
  cModuleHobbin& hobbin;
};

void BM_flush_pooled_quads(benchmark::State& state) {
  cGraphicsRun run;
  void** table = run.graphics().get_plugin_table();
  headless_draw_quads = reinterpret_cast<tDrawQuads>(table[cGraphicsTable::draw_quads]);
  set_entry<cGraphicsTable, cGraphicsTable::draw_quads>(table, &counted_draw_quads);
  cQuadDrawPool pool(&run.graphics(), quads);
  for (unsigned q = 0; q < quads; ++q)
    pool.add_quad({double(q % 100), double(q / 100)}, {1, 1}, {0, 0}, {1, 1}, cColor(1, 1, 1, 1));
  const cColor tint(1, 1, 1, 1);
  // One flush first, so that only the frames' own allocations are counted.
  pool.flush(3, tint);
  quad_calls = 0;
  unsigned long long allocations = 0;
  for (auto _ : state) {
    const unsigned long long before = bench::allocations;
    pool.flush(3, tint);
    allocations += bench::allocations - before;
  }
  const double flushes = static_cast<double>(state.iterations());
  state.counters["quad_entry_calls_per_flush"] = static_cast<double>(quad_calls) / flushes;
  state.counters["allocs_per_flush"] = static_cast<double>(allocations) / flushes;
}
BENCHMARK(BM_flush_pooled_quads);

void BM_draw_text_40(benchmark::State& state) {
  cGraphicsRun run;
  cApiGraphics& graphics = run.graphics();
  graphics.textures->set_font(1, state.range(0) ? 2 : -1);
  const std::string text(40, 'x');
  const cColor white(1, 1, 1, 1);
  graphics.draw2d->draw_text({10, 20}, 16, 12, text, white, cTextStyle::centred(), 0xFFFF);
  unsigned long long allocations = 0;
  for (auto _ : state) {
    const unsigned long long before = bench::allocations;
    graphics.draw2d->draw_text({10, 20}, 16, 12, text, white, cTextStyle::centred(), 0xFFFF);
    allocations += bench::allocations - before;
  }
  state.counters["allocs_per_text"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_draw_text_40)->Arg(0)->Arg(1)->ArgName("overlay");

}  // namespace

BENCHMARK_MAIN();
