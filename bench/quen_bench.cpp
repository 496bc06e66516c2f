// Script workloads run through execute_string, beside the same workloads in Lua 5.4
// (when lua5.4 is installed) in the same run, and the bytes per element of large
// containers beside Lua's tables; the ratios, and the heap allocations of each timed run, are
// printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>

#include "app/application.h"
#include "context/quen_context.h"
#include "context/quen_context_guards.h"
#include "context/quen_function.h"
#include "context/quen_function_arguments.h"
#include "engine/quen_var_vector.h"
#include "mathematics/quen_math_library.h"
#include "values/quen_var_function.h"
#include "values/quen_var_scalar.h"
#include "allocation_counter.h"
#include "quen_bench_workloads.h"

namespace {

using quen_bench::cWorkload;
using quen_bench::workloads;

std::map<std::string, double>& quen_seconds() {
  static std::map<std::string, double> seconds;
  return seconds;
}
// The heap allocations of a workload's last timed run.
std::map<std::string, unsigned long long>& quen_allocations() {
  static std::map<std::string, unsigned long long> counts;
  return counts;
}
std::map<std::string, double>& lua_seconds() {
  static std::map<std::string, double> seconds;
  return seconds;
}

// A context as a project has it: the core library and the mathematics library.
struct cBenchContext {
  Ivra::cApplication application;
  Ivra::cQuenContextStated context;
  cBenchContext() { Ivra::register_math_library(context, application); }
};

void run_quen(benchmark::State& state, const cWorkload* workload) {
  auto made = std::make_unique<cBenchContext>();
  auto set_up = [&] {
    if (!workload->setup.empty()) made->context.execute_string(workload->setup, nullptr, Ivra::quen_type_wildcard);
  };
  std::shared_ptr<Ivra::cQuenFunction> body;
  Ivra::tQuenVarPtr host;
  auto run_code = [&] {
    if (workload->host_calls > 0 && !body) {
      body = std::static_pointer_cast<Ivra::cQuenVarFunction>(
                 made->context.evaluate_string(workload->code, nullptr, Ivra::quen_type_function))
                 ->get_pointer();
      host = made->context.find_variable("body_host");
    }
    if (body) {
      for (int i = 0; i < workload->host_calls; ++i) {
        const Ivra::cQuenContextCallStatePushHost state(made->context, host);
        const Ivra::cQuenScalar argument = Ivra::quen_real_number(i % 4 ? 0.016 : 4.0);
        benchmark::DoNotOptimize(body->call_with_numbers(made->context, std::span(&argument, 1)));
      }
      return;
    }
    try {
      benchmark::DoNotOptimize(made->context.execute_string(workload->code, nullptr, Ivra::quen_type_wildcard));
    } catch (const std::exception&) {
      if (!workload->refused) throw;
    }
  };
  // One untimed run first, as the Lua side has: both sides are measured warm, not
  // on the first touch of the memory a run takes.
  try {
    set_up();
    run_code();
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  // The best run on each side: a shared machine only ever adds time.
  double best = std::numeric_limits<double>::infinity();
  for (auto _ : state) {
    if (workload->fresh_context) {
      state.PauseTiming();
      made.reset();
      made = std::make_unique<cBenchContext>();
      set_up();
      state.ResumeTiming();
    }
    const unsigned long long allocations_before = Ivra::bench::allocations;
    const auto start = std::chrono::steady_clock::now();
    try {
      run_code();
    } catch (const std::exception& error) {
      state.SkipWithError(error.what());
      return;
    }
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    quen_allocations()[workload->name] = Ivra::bench::allocations - allocations_before;
  }
  quen_seconds()[workload->name] = best;
  state.counters["allocations"] = static_cast<double>(quen_allocations()[workload->name]);
}

// Runs a Lua script and reads the first number it prints; negative when lua5.4 is missing.
double run_lua_script(const std::string& path, const std::string& text) {
  {
    std::ofstream script(path);
    script << text;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("lua5.4 " + path + " 2>/dev/null").c_str(), "r"), pclose);
  double number = -1;
  if (!pipe || std::fscanf(pipe.get(), "%lf", &number) != 1) return -1;
  return number;
}

// One Lua process per benchmark: it times its own repetitions with os.clock and
// reports the best.
void run_lua(benchmark::State& state, const cWorkload* workload) {
  const std::string text = workload->lua_setup + "\nlocal function work() " + workload->lua_code + " end\n" +
                           "work()\nlocal best = math.huge\nfor r = 1, 10 do\n  local start = os.clock()\n  work()\n" +
                           "  best = math.min(best, os.clock() - start)\nend\nprint(best)\n";
  for (auto _ : state) {
    const double seconds = run_lua_script("/tmp/quen_bench_" + workload->name + ".lua", text);
    if (seconds < 0) {
      state.SkipWithError("lua5.4 is not available");
      return;
    }
    lua_seconds()[workload->name] = seconds;
    state.SetIterationTime(seconds);
  }
}

// Memory: the bytes a container holds per element, as the allocator counts them, beside
// what Lua's collector counts for a table of the same content.
struct cMemoryWorkload {
  std::string name;
  std::string code;  // fills `kept` with `count` elements
  std::string lua_code;  // fills `kept`
  int count;
};

const std::vector<cMemoryWorkload>& memory_workloads() {
  static const std::vector<cMemoryWorkload> all = {
    {"array_1000000_integers",
     "mutable Array kept; for (mutable Integer i = 0; i < 1000000; i += 1) { kept.add(i + 0); }",
     "kept = {} for i = 0, 999999 do kept[#kept + 1] = i + 0 end", 1000000},
    {"array_1000000_reals",
     "mutable Array kept; for (mutable Integer i = 0; i < 1000000; i += 1) { kept.add(i * 0.5); }",
     "kept = {} for i = 0, 999999 do kept[#kept + 1] = i * 0.5 end", 1000000},
    {"dictionary_100000_entries",
     "mutable Dictionary<Integer> kept; for (mutable Integer i = 0; i < 100000; i += 1) {"
     " kept.insert(i, \"key\" + to_string(i)); }",
     "kept = {} for i = 0, 99999 do kept[\"key\" .. tostring(i)] = i end", 100000},
  };
  return all;
}

std::map<std::string, std::pair<double, double>>& memory_bytes() {
  static std::map<std::string, std::pair<double, double>> bytes;  // quen, lua per element
  return bytes;
}

size_t allocated_bytes() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void run_memory(benchmark::State& state, const cMemoryWorkload* workload) {
  for (auto _ : state) {
    cBenchContext made;
    const size_t before = allocated_bytes();
    made.context.execute_string(workload->code, nullptr, Ivra::quen_type_wildcard);
    const double quen = static_cast<double>(allocated_bytes() - before) / workload->count;
    const double lua = run_lua_script("/tmp/quen_bench_memory_" + workload->name + ".lua",
                                      "collectgarbage() collectgarbage() local before = collectgarbage('count') " +
                                          workload->lua_code +
                                          " collectgarbage() collectgarbage() print((collectgarbage('count') - before)"
                                          " * 1024 / " + std::to_string(workload->count) + ")\n");
    memory_bytes()[workload->name] = {quen, lua};
    state.counters["quen_bytes_per_element"] = quen;
    if (lua > 0) state.counters["lua_bytes_per_element"] = lua;
  }
}

// The whole output of a Lua script, trimmed; empty when lua5.4 is missing.
std::string lua_output(const std::string& path, const std::string& text) {
  {
    std::ofstream script(path);
    script << text;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("lua5.4 " + path + " 2>&1").c_str(), "r"), pclose);
  std::string output;
  char buffer[256];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
  while (!output.empty() && std::isspace(static_cast<unsigned char>(output.back()))) output.pop_back();
  return output;
}

// Two results agree as numbers (to print precision) or as the same text; no result on
// either side is an empty text.
bool same_result(const std::string& quen, const std::string& lua) {
  char* quen_end = nullptr;
  char* lua_end = nullptr;
  const double a = std::strtod(quen.c_str(), &quen_end);
  const double b = std::strtod(lua.c_str(), &lua_end);
  if (!quen.empty() && !lua.empty() && *quen_end == 0 && *lua_end == 0)
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b));
  return quen == lua || ((quen == "Nil" || quen.empty()) && lua.empty());
}

// QUEN_BENCH_CHECK=TEXT: runs each workload whose name holds TEXT once on each side
// from a fresh start and prints both results, so a workload and its Lua twin can be
// seen to do the same work. Host bodies and refusals are left out.
int check_results(const std::string& filter) {
  int differ = 0;
  for (const auto& workload : workloads()) {
    if (workload.name.find(filter) == std::string::npos || workload.refused || workload.host_calls > 0) continue;
    std::string quen;
    try {
      cBenchContext made;
      if (!workload.setup.empty()) made.context.execute_string(workload.setup, nullptr, Ivra::quen_type_wildcard);
      const Ivra::tQuenVarPtr result = made.context.execute_string(workload.code, nullptr, Ivra::quen_type_wildcard);
      char number[32];
      if (result && result->get_type_id() == Ivra::cQuenVarReal::VarTypeId) {
        std::snprintf(number, sizeof number, "%.14g", *std::static_pointer_cast<Ivra::cQuenVarReal>(result)->get_value(made.context));
        quen = number;
      } else {
        quen = result ? result->to_string() : "";
      }
    } catch (const std::exception& error) {
      quen = std::string("error: ") + error.what();
    }
    const std::string lua = lua_output("/tmp/quen_bench_check_" + workload.name + ".lua",
                                       workload.lua_setup + "\nlocal function work() " + workload.lua_code +
                                           " end\nprint(work())\n");
    const bool same = same_result(quen, lua);
    if (!same) ++differ;
    std::cout << (same ? "same   " : "DIFFER ") << workload.name << ": quen " << quen << " | lua " << lua << "\n";
  }
  return differ == 0 ? 0 : 1;
}

void register_all() {
  for (const auto& workload : workloads()) {
    benchmark::RegisterBenchmark(("Quen/" + workload.name).c_str(), run_quen, &workload)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("Lua/" + workload.name).c_str(), run_lua, &workload)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1);
  }
  for (const auto& workload : memory_workloads()) {
    benchmark::RegisterBenchmark(("Memory/" + workload.name).c_str(), run_memory, &workload)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // As the program runs project code: with the countdown of the stop and time checks armed.
  if (std::getenv("QUEN_BENCH_ARMED")) {
    Ivra::quen_execution_settings().has_deadline = true;
    Ivra::quen_execution_settings().deadline = std::chrono::steady_clock::time_point::max();
  }
  if (const char* filter = std::getenv("QUEN_BENCH_CHECK")) return check_results(filter);
  register_all();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::cout << "\nbest run of each              quen ms     lua ms   ratio  allocations\n";
  for (const auto& workload : workloads()) {
    const auto quen = quen_seconds().find(workload.name);
    if (quen == quen_seconds().end()) continue;
    const auto lua = lua_seconds().find(workload.name);
    char line[160];
    const unsigned long long allocations = quen_allocations()[workload.name];
    if (lua == lua_seconds().end() || lua->second <= 0) {
      std::snprintf(line, sizeof line, "%-26s %10.2f %10s %7s %12llu\n", workload.name.c_str(), quen->second * 1e3,
                    "-", "-", allocations);
    } else {
      std::snprintf(line, sizeof line, "%-26s %10.2f %10.2f %7.1f %12llu\n", workload.name.c_str(),
                    quen->second * 1e3, lua->second * 1e3, quen->second / lua->second, allocations);
    }
    std::cout << line;
  }
  if (!memory_bytes().empty()) std::cout << "\nbytes per element          quen B/el   lua B/el   ratio\n";
  for (const auto& [name, bytes] : memory_bytes()) {
    char line[160];
    std::snprintf(line, sizeof line, "%-26s %10.1f %10.1f %7.1f\n", name.c_str(), bytes.first, bytes.second,
                  bytes.second > 0 ? bytes.first / bytes.second : 0.0);
    std::cout << line;
  }
  return 0;
}
