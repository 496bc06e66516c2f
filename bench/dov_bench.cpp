// Speed of the Dov reader and formatter on generated engine-like documents: a few MB of
// sprite entries, and an object-heavy layout document read beside RapidJSON (when found)
// on its JSON twin in the same run.
#include "dov_aggregate.h"
#include "dov_formatter.h"
#include "dov_reader.h"

#include <benchmark/benchmark.h>
#ifdef IVRA_HAVE_RAPIDJSON
#include <rapidjson/document.h>
#endif

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <chrono>
#include <cstdio>
#include <map>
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

// Interface layouts and manifests: 1,200 top-level objects of 6 to 8 keys with lists of
// 4 numbers, strings, booleans and objects nested three levels deep.
cDovValue make_widget(int i) {
    cDovAggregate widget;
    widget.insert("caption", "Button label " + std::to_string(i));
    widget.insert("visible", i % 4 != 0);
    widget.insert("rect", number_list({i % 640, (i * 3) % 480, 120, 32}));
    widget.insert("tint", number_list({0.25 * (i % 4), 0.5, 1.0, 0.75}));
    cDovAggregate shadow;
    shadow.insert("dx", 1 + i % 3);
    shadow.insert("dy", 2);
    shadow.insert("soft", i % 2 == 0);
    cDovAggregate font;
    font.insert("face", "fonts/ui_" + std::to_string(i % 5) + ".ttf");
    font.insert("size", 10 + i % 8);
    font.insert("shadow", shadow.to_value());
    cDovAggregate style;
    style.insert("align", i % 3 == 0 ? "center" : "left");
    style.insert("margin", number_list({4, 4, 8, 8}));
    style.insert("font", font.to_value());
    widget.insert("style", style.to_value());
    if (i % 2 == 0)
        widget.insert("action", "on_click_" + std::to_string(i % 97));
    if (i % 3 == 0)
        widget.insert("order", i);
    return widget.to_value();
}

cDovValue layout_value() {
    cDovAggregate root;
    for (int i = 0; i < 1200; ++i)
        root.insert("widget_" + std::to_string(i), make_widget(i));
    return root.to_value();
}

// The layout document as a person writes it, one entry a line, in Dov or in JSON with
// the same indentation: lists on one line, objects over lines.
void write_text(std::string& out, const cDovValue& value, bool json, int depth) {
    switch (value.get_type()) {
    case cDovValue::OBJECT: {
        if (depth > 0 || json)
            out += "{\n";
        bool first = true;
        for (const auto& [key, element] : value) {
            if (!first && json)
                out += ",\n";
            else if (!first)
                out += "\n";
            first = false;
            out.append(2 * depth, ' ');
            if (json)
                out += '"' + key.as_string() + "\": ";
            else
                out += key.as_string() + ' ';
            write_text(out, element, json, depth + 1);
        }
        if (depth > 0) {
            out += '\n';
            out.append(2 * (depth - 1), ' ');
            out += '}';
        } else {
            out += json ? "\n}\n" : "\n";
        }
        break;
    }
    case cDovValue::LIST: {
        out += json ? "[" : "< ";
        bool first = true;
        for (const auto& [key, element] : value) {
            if (!first)
                out += json ? ", " : " ";
            first = false;
            write_text(out, element, json, depth + 1);
        }
        out += json ? "]" : " >";
        break;
    }
    case cDovValue::STRING:
    case cDovValue::TOKEN:
        out += '"' + value.as_string() + '"'; // the generated texts need no escapes
        break;
    case cDovValue::BOOLEAN:
        out += value.as_bool() ? "true" : "false";
        break;
    case cDovValue::FLOAT: {
        char number[32];
        std::snprintf(number, sizeof number, "%.17g", value.as_float());
        out += number;
        if (!json && out.find_first_of(".eE", out.size() - std::strlen(number)) == std::string::npos)
            out += ".0";
        break;
    }
    default:
        out += value.to_string();
    }
}

const std::string& layout_text(bool json) {
    static const std::array<std::string, 2> texts = [] {
        const cDovValue value = layout_value();
        std::string dov, json;
        write_text(dov, value, false, 0);
        write_text(json, value, true, 0);
        return std::array<std::string, 2>{dov, json};
    }();
    return texts[json];
}

std::map<std::string, double>& rates() {
    static std::map<std::string, double> measured; // MB/s
    return measured;
}

size_t allocated_bytes() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void BM_DovReadLayout(benchmark::State& state) {
    const std::string& text = layout_text(false);
    double best = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        cDovValue value = dov_parse_string(text, "layout.dov");
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        value = cDovValue();
        state.ResumeTiming();
    }
    rates()["dov"] = text.size() / best / 1e6;
    // What the document alone holds: the blocks reads keep for later reads are freed first.
    dov_release_spare_memory();
    const size_t before = allocated_bytes();
    cDovValue kept = dov_parse_string(text, "layout.dov");
    dov_release_spare_memory();
    const double held = static_cast<double>(allocated_bytes() - before);
    rates()["memory"] = held / text.size();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["document_bytes"] = static_cast<double>(text.size());
    state.counters["memory_per_text_byte"] = held / text.size();
}
BENCHMARK(BM_DovReadLayout)->Unit(benchmark::kMillisecond);

#ifdef IVRA_HAVE_RAPIDJSON
void BM_RapidJsonReadLayout(benchmark::State& state) {
    const std::string& text = layout_text(true);
    double best = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(document.HasParseError());
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        document = rapidjson::Document();
        state.ResumeTiming();
    }
    rates()["rapidjson"] = text.size() / best / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["document_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_RapidJsonReadLayout)->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto dov = rates().find("dov");
    if (dov == rates().end())
        return 0;
    std::printf("\nlayout document, best run: dov %.1f MB/s", dov->second);
    const auto json = rates().find("rapidjson");
    if (json != rates().end())
        std::printf(", rapidjson %.1f MB/s, dov / rapidjson %.2f", json->second, dov->second / json->second);
    std::printf("; memory %.2f x text\n", rates()["memory"]);
    return 0;
}
