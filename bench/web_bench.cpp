// The web plug-in's concurrency against a local HTTPS server (self-signed, trusted through
// "webpemfile"): 20 requests that the server answers after 100 ms each, started together,
// against one (the target: under 2x).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <vector>

#include "app/application.h"
#include "dov_reader.h"
#include "https_test_server.h"
#include "module/dynamic_library.h"
#include "module/module_hobbin.h"
#include "services/api_web.h"

namespace {

using namespace Ivra;

// Compares the wall time of one web request with that of twenty started together. The helper makes
// all its read calls before it waits for the first answer; waiting inside the starting loop would
// add up the delays, about 2 s for twenty requests of 100 ms. One failure flag is shared by all
// batches and is never cleared, so a single bad answer makes the whole benchmark report an error
// instead of counters.
double seconds_for(cApiWeb& web, const std::string& address, int requests, bool* failed) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::future<cWebResult>> pending;
  for (int i = 0; i < requests; ++i) pending.push_back(web.read(address, 5000));
  // get() stands left of the || so that it runs for every future; the other way round, one failure
  // would skip the remaining waits and shorten the measured time.
  for (auto& result : pending) *failed = result.get().code != 0 || *failed;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_web_plugin_twenty_requests_against_one(benchmark::State& state) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("web_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string base = (folder / "server").string();
  test::make_certificate(base);
  test::cHttpsTestServer server(HTTPS_TEST_SERVER, base, 120);

  cApplication application;
  cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
  // Declared before web and so destroyed after it, because the entries put into web's table come
  // from this library.
  std::unique_ptr<chDynamicLibrary> library = chDynamicLibrary::open(IVRA_RUN_DIR "/plugin/debug", "web.so");
  auto web = std::make_unique<cApiWeb>(hobbin);
  library->call<void(void**)>("connect_web_interface", web->get_plugin_table());
  web->initialize(dov_parse_string("webpemfile \"" + base + ".pem\""));

  const std::string address = server.address("/delay?ms=100");
  bool failed = false;
  double one = 0, twenty = 0;
  for (auto _ : state) {
    one += seconds_for(*web, address, 1, &failed);
    twenty += seconds_for(*web, address, 20, &failed);
  }
  web->shutdown();
  web.reset();
  std::filesystem::remove_all(folder);
  // Checked only after the shutdown and the removal of the folder, so that a failed run cleans up
  // too.
  if (failed) return state.SkipWithError("a request failed");
  state.counters["one_ms"] = 1000 * one / static_cast<double>(state.iterations());
  state.counters["twenty_ms"] = 1000 * twenty / static_cast<double>(state.iterations());
  // Both sums cover the same iterations, so their count cancels out: 330 ms against 495 ms in
  // total gives 1.5.
  state.counters["twenty_over_one"] = twenty / one;
}
BENCHMARK(BM_web_plugin_twenty_requests_against_one)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
