// 2,000 substances and 10,000 reactions generated, in 8 groups. The targets: a query tick
// (is_in_range of every reaction, get_reactions_by_substance of 1,000 keys) allocates nothing,
// and build_caches grows at most 15 times from 1,000 to 10,000 items.
#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include <chrono>
#include <string>

#include "allocation_counter.h"
#include "dov_reader.h"
#include "reaction_registry.h"
#include "substance_registry.h"
#include "util/strings.h"

namespace {

using namespace Ivra;
using namespace Ivra::Vessik;

// Keys "K000" to "K999", then "L000" on: four characters each, all distinct.
std::string substance_key(int i) {
    std::string key = "K000";
    key[0] = static_cast<char>('K' + i / 1000);
    key[1] = static_cast<char>('0' + i / 100 % 10);
    key[2] = static_cast<char>('0' + i / 10 % 10);
    key[3] = static_cast<char>('0' + i % 10);
    return key;
}

// Reaction keys spread over the first four characters of a base-26 count.
std::string reaction_key(int i) {
    std::string key(4, 'A');
    for (int digit = 3; digit >= 0; --digit, i /= 26) key[digit] = static_cast<char>('A' + i % 26);
    return key;
}

// A name of eight letters drawn from a fixed sequence: names that share letters and length
// collide often in the id hash (the reports of the few duplicates are not shown).
std::string substance_name(int i) {
    std::uint32_t state = 2654435761u * static_cast<std::uint32_t>(i + 1);
    std::string name(8, 'a');
    for (char& letter : name) {
        state = state * 1664525u + 1013904223u;
        letter = static_cast<char>('a' + (state >> 24) % 26);
    }
    name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

std::string substances_text(int count) {
    std::string text = "Substances {\n";
    for (int i = 0; i < count; ++i)
        text += substance_key(i) + " { name " + substance_name(i) + " tags < Synthetic Solid Tag" +
                std::to_string(i % 16) + " > color < " + std::to_string(i % 10 / 10.0) +
                " 0.5 0.2 1 > generalProperties { density " + std::to_string(i % 97) + " hardness " +
                std::to_string(i % 13) + " } }\n";
    return text + "}\n";
}

std::string reactions_text(int count, int substances) {
    std::string text = "Reactions {\n";
    for (int i = 0; i < count; ++i) {
        const auto pick = [&](int salt) { return substance_key((i * 31 + salt * 977) % substances); };
        text += reaction_key(i) + " { name \"Reaction " + std::to_string(i * 104729 % count) +
                "\" enthalpy 1.5 temperatureRange < " + std::to_string(i % 500) + " " + std::to_string(500 + i % 700) +
                " > inputs { " + pick(1) + " 1 " + pick(2) + " 2 } outputs { " + pick(3) + " 1 } catalysts { " +
                pick(4) + " 0.5 } }\n";
    }
    return text + "}\n";
}

struct cLoaded {
    cSubstanceRegistry substances;
    cReactionRegistry reactions;
};

void load(cLoaded& loaded, int substances, int reactions) {
    for (int group = 0; group < 8; ++group) {
        const std::string name = "group" + std::to_string(group);
        if (group == 0) loaded.substances.load_substances(dov_parse_string(substances_text(substances)).at("Substances"), name);
        loaded.reactions.load_reactions(dov_parse_string(reactions_text(reactions / 8, substances)).at("Reactions"), name);
    }
}

struct tBuildTimes {
    double substances = 1e9, reactions = 1e9;
};

// Keeps the shortest build of each registry.
void time_build(cLoaded& loaded, tBuildTimes& best) {
    const auto started = std::chrono::steady_clock::now();
    loaded.substances.build_caches();
    const auto middle = std::chrono::steady_clock::now();
    loaded.reactions.build_caches();
    const auto ended = std::chrono::steady_clock::now();
    best.substances = std::min(best.substances, std::chrono::duration<double>(middle - started).count());
    best.reactions = std::min(best.reactions, std::chrono::duration<double>(ended - middle).count());
}

void BM_vessik_query_tick(benchmark::State& state) {
    FLAGS_minloglevel = google::GLOG_FATAL;
    cLoaded loaded;
    load(loaded, 2000, 10000);
    tBuildTimes unused;
    time_build(loaded, unused);
    std::vector<std::uint32_t> keys;
    for (int i = 0; i < 1000; ++i) keys.push_back(string_to_fourcc(substance_key(i * 2)));
    const auto& all = loaded.reactions.get_reactions();
    const auto tick = [&] {
        std::size_t found = 0;
        for (const auto& reaction : all) found += reaction->is_in_range(400, 1);
        for (const std::uint32_t key : keys) found += loaded.reactions.get_reactions_by_substance(key).size();
        benchmark::DoNotOptimize(found);
    };
    tick();
    const unsigned long long before = bench::allocations;
    for (auto _ : state) tick();
    state.counters["allocs_per_tick"] =
        static_cast<double>(bench::allocations - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_vessik_query_tick)->Unit(benchmark::kMicrosecond);

// Both registries at 1,000 items (substances and reactions) and at 10,000, best of five each:
// the machine's other work only ever lengthens a run.
void BM_vessik_build_growth(benchmark::State& state) {
    FLAGS_minloglevel = google::GLOG_FATAL;
    tBuildTimes small, large;
    for (auto _ : state) {
        for (int round = 0; round < 5; ++round) {
            cLoaded few, many;
            load(few, 1000, 1000);
            load(many, 10000, 10000);
            time_build(few, small);
            time_build(many, large);
        }
    }
    state.counters["build_1000_ms"] = (small.substances + small.reactions) * 1e3;
    state.counters["build_10000_ms"] = (large.substances + large.reactions) * 1e3;
    state.counters["growth_substances"] = large.substances / small.substances;
    state.counters["growth_reactions"] = large.reactions / small.reactions;
    state.counters["growth"] = (large.substances + large.reactions) / (small.substances + small.reactions);
}
BENCHMARK(BM_vessik_build_growth)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
