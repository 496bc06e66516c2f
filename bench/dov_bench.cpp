// Speed of the Dov reader and formatter on a generated engine-like document of a few MB.
#include "dov_aggregate.h"
#include "dov_formatter.h"
#include "dov_reader.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

using namespace Ivra;

namespace {

cDovValue number_list(std::initializer_list<cDovValue> numbers) {
    cDovAggregate list(cDovValue::LIST);
    for (const auto& n : numbers)
        list.append(n);
    return list.to_value();
}

// Sprite-, widget- and manifest-like entries: nested objects, lists of numbers, strings,
// booleans and a script token list each.
cDovValue make_entry(int i) {
    cDovAggregate entry;
    entry.insert("name", "Entry number " + std::to_string(i));
    entry.insert("texture", "textures/atlas_" + std::to_string(i % 37) + ".png");
    entry.insert("enabled", i % 3 != 0);
    entry.insert("layer", i % 7);
    entry.insert("scale", 0.25 * (i % 9) + 0.5);
    entry.insert("position", number_list({i * 1.5, -0.125 * i, 100 + i % 50}));
    entry.insert("color", number_list({255, i % 256, (i * 7) % 256, 255}));
    cDovAggregate frames(cDovValue::LIST);
    for (int f = 0; f < 12; ++f)
        frames.append(i * 12 + f);
    entry.insert("frames", frames.to_value());
    cDovAggregate tags(cDovValue::LIST);
    for (const char* tag : {"enemy", "flying", "animated"})
        tags.append(tag);
    entry.insert("tags", tags.to_value());
    cDovAggregate children;
    for (int c = 0; c < 3; ++c) {
        cDovAggregate child;
        child.insert("x", c * 16);
        child.insert("y", i % 64);
        child.insert("anchor", "center");
        children.insert("child" + std::to_string(c), child.to_value());
    }
    entry.insert("children", children.to_value());
    cDovAggregate code(cDovValue::TOKEN_LIST);
    for (const char* token : {"if", "hp", "<=", "0", "{", "die", "(", ")", ";", "}"})
        code.append(token);
    entry.insert("on_update", code.to_value());
    return entry.to_value();
}

const std::string& document() {
    static const std::string text = [] {
        cDovAggregate root;
        for (int i = 0; i < 6000; ++i)
            root.insert("entry_" + std::to_string(i), make_entry(i));
        std::ostringstream out;
        cDovFormatter().write(out, root.to_value());
        return out.str();
    }();
    return text;
}

void BM_DovRead(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        cDovValue value = dov_parse_string(text, "bench.dov");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["document_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_DovRead)->Unit(benchmark::kMillisecond);

// The same read with the release of the values left out of the timing.
void BM_DovReadWithoutRelease(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        cDovValue value = dov_parse_string(text, "bench.dov");
        state.PauseTiming();
        value = cDovValue();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DovReadWithoutRelease)->Unit(benchmark::kMillisecond);

// A script snippet as the script context hands it over: the cost of one small read.
void BM_DovReadSnippet(benchmark::State& state) {
    const std::string text = "x ( if hp <= 0 { die ( ) ; } else { hp -= damage * 1.5 ; } )";
    for (auto _ : state) {
        cDovValue value = dov_parse_string(text, "anonymous-string");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DovReadSnippet);

void BM_DovFormat(benchmark::State& state) {
    const cDovValue value = dov_parse_string(document(), "bench.dov");
    for (auto _ : state) {
        std::ostringstream out;
        cDovFormatter().write(out, value);
        benchmark::DoNotOptimize(out.str().size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document().size()));
}
BENCHMARK(BM_DovFormat)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
