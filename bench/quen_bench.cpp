// Script workloads run through execute_string, beside the same workloads in Lua 5.4
// (when lua5.4 is installed) in the same run; the ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "context/quen_context.h"

namespace {

struct cWorkload {
  const char* name;
  const char* setup;  // run once, untimed
  const char* code;   // timed
  const char* lua_setup;
  const char* lua_code;  // the body of a Lua function run per repetition
};

const cWorkload workloads[] = {
    {"count_to_1000000", "", "{ mutable Integer i = 0; while (i < 1000000) { i += 1; } }", "",
     "local i = 0 while i < 1000000 do i = i + 1 end"},
    {"nested_1000x1000", "",
     "{ mutable Integer total = 0; for (mutable Integer i = 0; i < 1000; i += 1) {"
     " for (mutable Integer j = 0; j < 1000; j += 1) { total += 1; } } }",
     "", "local total = 0 for i = 0, 999 do for j = 0, 999 do total = total + 1 end end"},
    {"fib_25", "Function<Integer> fib(Integer n) { if (n < 2) { return n; } return fib(n - 1) + fib(n - 2); };",
     "return fib(25);", "local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end",
     "return fib(25)"},
    {"for_each_100000", "mutable Array big; for (mutable Integer i = 0; i < 100000; i += 1) { big.add(i); }",
     "{ mutable Integer total = 0; for (Integer x : big) { total += x; } }",
     "local big = {} for i = 1, 100000 do big[i] = i - 1 end",
     "local total = 0 for _, x in ipairs(big) do total = total + x end"},
    {"string_building_20000", "", "{ mutable String s = \"\"; for (mutable Integer i = 0; i < 20000; i += 1) { s += \"x\"; } }",
     "", "local s = \"\" for i = 1, 20000 do s = s .. \"x\" end"},
    {"dictionary_reads_100000", "mutable Dictionary d; d.insert(1, alpha); d.insert(2, beta); d.insert(3, gamma);",
     "{ mutable Integer total = 0; for (mutable Integer i = 0; i < 100000; i += 1) { total += d.beta; } }",
     "local d = {alpha = 1, beta = 2, gamma = 3}",
     "local total = 0 for i = 1, 100000 do total = total + d.beta end"},
    {"throw_catch_10000", "",
     "{ mutable Integer caught = 0; for (mutable Integer i = 0; i < 10000; i += 1) {"
     " try { nosuch(1); } catch (Exception e) { caught += 1; } } }",
     "", "local caught = 0 for i = 1, 10000 do if not pcall(function() error(\"nosuch\") end) then caught = caught + 1 end end"},
};

std::map<std::string, double>& quen_seconds() {
  static std::map<std::string, double> seconds;
  return seconds;
}
std::map<std::string, double>& lua_seconds() {
  static std::map<std::string, double> seconds;
  return seconds;
}

void run_quen(benchmark::State& state, const cWorkload* workload) {
  Ivra::cQuenContextStated context;
  try {
    if (*workload->setup) context.execute_string(workload->setup, nullptr, Ivra::quen_type_wildcard);
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  // The best run on each side: a shared machine only ever adds time.
  double best = std::numeric_limits<double>::infinity();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(context.execute_string(workload->code, nullptr, Ivra::quen_type_wildcard));
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  quen_seconds()[workload->name] = best;
}

// One Lua process per benchmark: it times its own repetitions with os.clock and
// reports the best.
void run_lua(benchmark::State& state, const cWorkload* workload) {
  const std::string path = std::string("/tmp/quen_bench_") + workload->name + ".lua";
  {
    std::ofstream script(path);
    script << workload->lua_setup << "\nlocal function work() " << workload->lua_code << " end\n"
           << "work()\nlocal best = math.huge\nfor r = 1, 10 do\n  local start = os.clock()\n  work()\n"
           << "  best = math.min(best, os.clock() - start)\nend\nprint(best)\n";
  }
  for (auto _ : state) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("lua5.4 " + path + " 2>/dev/null").c_str(), "r"), pclose);
    double seconds = -1;
    if (!pipe || std::fscanf(pipe.get(), "%lf", &seconds) != 1 || seconds < 0) {
      state.SkipWithError("lua5.4 is not available");
      return;
    }
    lua_seconds()[workload->name] = seconds;
    state.SetIterationTime(seconds);
  }
}

void register_all() {
  for (const auto& workload : workloads) {
    benchmark::RegisterBenchmark((std::string("Quen/") + workload.name).c_str(), run_quen, &workload)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("Lua/") + workload.name).c_str(), run_lua, &workload)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  register_all();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::cout << "\nbest run of each              quen ms     lua ms   ratio\n";
  for (const auto& [name, seconds] : quen_seconds()) {
    const auto lua = lua_seconds().find(name);
    char line[160];
    if (lua == lua_seconds().end() || lua->second <= 0) {
      std::snprintf(line, sizeof line, "%-26s %10.2f %10s %7s\n", name.c_str(), seconds * 1e3, "-", "-");
    } else {
      std::snprintf(line, sizeof line, "%-26s %10.2f %10.2f %7.1f\n", name.c_str(), seconds * 1e3,
                    lua->second * 1e3, seconds / lua->second);
    }
    std::cout << line;
  }
  return 0;
}
