// The platform module's frame and the web service's concurrency: heap allocations per
// cModuleHobbin::update with the headless plug-in (the target: none), and the time of 20
// requests of 50 ms started together against one (the target: under 2x).
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

#include "allocation_counter.h"
#include "app/application.h"
#include "graphics/api_graphics.h"
#include "module/module_hobbin.h"
#include "services/api_audio.h"
#include "services/api_input.h"
#include "services/api_web.h"


namespace {

using namespace Ivra;

void BM_hobbin_update(benchmark::State& state) {
  cApplication application;
  cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
  hobbin.set_plugin_folder(IVRA_RUN_DIR "/plugin/debug");
  hobbin.add_api<cApiGraphics>();
  hobbin.add_api<cApiAudio>();
  hobbin.add_api<cApiInput>();
  hobbin.add_api<cApiWeb>();
  hobbin.init();
  // One update runs before the count is taken, so that allocations made just once, in the first
  // frame, are not charged to the frames measured.
  hobbin.update();
  const unsigned long long before = bench::allocations;
  for (auto _ : state) benchmark::DoNotOptimize(hobbin.update());
  // The average is fractional: a single allocation in 1,000 updates still shows as 0.001, so only
  // an exact 0 means that no update allocated.
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocations - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_hobbin_update);

// Sleeps rather than computes, so twenty calls can overlap even on a machine with few cores. It
// touches nothing but its arguments and therefore needs no lock when calls run at the same time.
std::int32_t slow_read(const std::string*, std::vector<std::uint8_t>* data, std::int32_t*, std::int32_t) {
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  data->push_back(1);
  return 0;
}

double seconds_for(cApiWeb& web, int requests) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::future<cWebResult>> pending;
  // Every request is started before the first result is awaited. Calling get in this loop would
  // run them one after another, 20 x 50 ms = 1,000 ms, whatever the service does.
  for (int i = 0; i < requests; ++i) pending.push_back(web.read("mem://slow", 1000));
  for (auto& result : pending) benchmark::DoNotOptimize(result.get());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_web_twenty_requests_against_one(benchmark::State& state) {
  cApplication application;
  cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
  cApiWeb web(hobbin);
  // The entry has to be in place before the first read. The module is not initialized here, and
  // the table is filled by hand.
  set_entry<cWebTable, cWebTable::read>(web.get_plugin_table(), &slow_read);
  double one = 0, twenty = 0;
  for (auto _ : state) {
    one += seconds_for(web, 1);
    twenty += seconds_for(web, 20);
  }
  // The ratio of the summed times. Fully overlapping requests give about 50 ms / 50 ms = 1,
  // strictly serial ones about 20.
  state.counters["twenty_over_one"] = twenty / one;
}
BENCHMARK(BM_web_twenty_requests_against_one)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
