// The heap a large script takes while it loads: a script of about 5 MB of declarations,
// functions and expressions run through load_string, as a project's script file loads; the
// counter is the peak of live heap bytes during the load per byte of its text (the goal: at
// most 15; about 14 today: the tokens about 7, which every function's body shares; the run,
// which keeps each function and variable but no compiled body of a function run once, 4.3).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "context/quen_context.h"
#include "dov_reader.h"
#include "language/running/quen_executor.h"
#include "values/quen_types.h"

namespace {

std::atomic<long long> live{0}, peak{0};

void note(long long change) {
    const long long now = live.fetch_add(change) + change;
    long long seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

}  // namespace

// Live bytes counted through the allocator's own sizes.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    note(static_cast<long long>(malloc_usable_size(p)));
    return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    void* p = std::malloc(size ? size : 1);
    if (p) note(static_cast<long long>(malloc_usable_size(p)));
    return p;
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept {
    if (p) note(-static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }
#pragma GCC diagnostic pop

namespace {

// Blocks of the shapes a game script holds, each with names of its own, to about `bytes`.
std::string large_script(std::size_t bytes) {
    std::string text;
    for (int i = 0; text.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        text += "mutable Integer count" + n + " = " + n + " * 3 + (7 - 2) / 5;\n";
        text += "mutable String label" + n + " = \"label number \" + to_string(count" + n + ");\n";
        text += "Function step" + n + "(Integer a, Integer b) {\n    if (a > b) { return a - b; }\n"
                "    mutable Integer sum = 0;\n    for (mutable Integer k = 0; k < 3; k = k + 1) { sum = sum + a * k; }\n"
                "    return sum + b;\n};\n";
        text += "count" + n + " = step" + n + "(count" + n + ", 2);\n";
    }
    return text;
}

void BM_load_large_script(benchmark::State& state) {
    const std::string script = large_script(static_cast<std::size_t>(state.range(0)) << 20);
    double ratio = 0;
    for (auto _ : state) {
        Ivra::cQuenContextStated context;
        const long long before = live.load();
        peak = before;
        context.load_string(script, nullptr, Ivra::quen_type_wildcard);
        ratio = static_cast<double>(peak.load() - before) / static_cast<double>(script.size());
    }
    state.counters["peak_heap_per_text_byte"] = ratio;
    state.counters["text_bytes"] = static_cast<double>(script.size());
}
// First, as a project's load is: the spare blocks a read keeps for the next would take
// part of a later load off the count.
BENCHMARK(BM_load_large_script)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);

// Where the heap goes: the same load taken apart into its stages (the token read; the run that
// cuts each statement as it reaches it and defines the script's values), each as live and peak
// bytes per text byte.
void BM_load_stages(benchmark::State& state) {
    const std::string script = large_script(static_cast<std::size_t>(state.range(0)) << 20);
    for (auto _ : state) {
        const long long before = live.load();
        peak = before;
        auto read = std::make_shared<Ivra::tDovTokenRead>(Ivra::dov_parse_string_tokens("x (" + script + "\n)", "s"));
        state.counters["tokens_peak"] = double(peak.load() - before) / script.size();
        state.counters["tokens_live"] = double(live.load() - before) / script.size();
        state.counters["token_count"] = double(read->tokens.size());
        Ivra::tQuenSharedTokens tokens(read, &read->tokens);
        Ivra::cQuenContextStated context;
        peak = live.load();
        const long long run = live.load();
        Ivra::quen_run_once(context, tokens, nullptr, Ivra::quen_type_wildcard, Ivra::cDovValue());
        state.counters["run_peak"] = double(peak.load() - run) / script.size();
        state.counters["run_live"] = double(live.load() - run) / script.size();
    }
}
BENCHMARK(BM_load_stages)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
