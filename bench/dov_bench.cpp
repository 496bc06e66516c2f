// Speed of the Dov reader and formatter on generated engine-like documents: a few MB of
// sprite entries, and object-heavy documents (interface layouts, asset manifests, scene
// entities) read beside RapidJSON (when found) on their JSON twins in the same run.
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

// Asset manifests of the same build: paths, sizes, flags and import settings.
cDovValue make_asset(int i) {
    cDovAggregate asset;
    asset.insert("path", "assets/sprites/hero_" + std::to_string(i) + ".png");
    asset.insert("kind", i % 5 == 0 ? "atlas" : "texture");
    asset.insert("size", number_list({32 << (i % 4), 16 << (i % 3), 1, 1}));
    asset.insert("preload", i % 7 < 3);
    cDovAggregate mips;
    mips.insert("levels", 1 + i % 6);
    mips.insert("sharpen", i % 2 == 1);
    mips.insert("bias", -0.125 * (i % 5));
    cDovAggregate filter;
    filter.insert("mode", i % 4 == 0 ? "nearest" : "linear");
    filter.insert("wrap", number_list({0, 1, i % 2, 0}));
    filter.insert("mips", mips.to_value());
    cDovAggregate import;
    import.insert("filter", filter.to_value());
    import.insert("premultiply", i % 3 != 1);
    asset.insert("import", import.to_value());
    asset.insert("bytes", 4096 + i * 37);
    if (i % 4 == 1)
        asset.insert("group", "level_" + std::to_string(i % 12));
    return asset.to_value();
}

// Scene entities: transforms, physics and script references.
cDovValue make_entity(int i) {
    cDovAggregate entity;
    entity.insert("name", "Crate " + std::to_string(i));
    entity.insert("active", i % 5 != 2);
    entity.insert("position", number_list({0.5 * (i % 200), 1.25 * (i % 7), -2.0 * (i % 31), 1.0}));
    entity.insert("rotation", number_list({0.0, 0.0, 0.7071, 0.7071}));
    cDovAggregate material;
    material.insert("friction", 0.1 * (i % 9));
    material.insert("bounce", i % 3 == 0 ? 0.5 : 0.0);
    material.insert("sticky", i % 11 == 0);
    cDovAggregate shape;
    shape.insert("type", i % 2 == 0 ? "box" : "sphere");
    shape.insert("extent", number_list({1 + i % 3, 1, 1 + i % 2, 0}));
    shape.insert("material", material.to_value());
    cDovAggregate physics;
    physics.insert("mass", 1.5 + i % 10);
    physics.insert("shape", shape.to_value());
    physics.insert("layer", "props");
    entity.insert("physics", physics.to_value());
    entity.insert("script", "scripts/crate_" + std::to_string(i % 9) + ".q");
    if (i % 3 == 2)
        entity.insert("parent", "room_" + std::to_string(i % 40));
    return entity.to_value();
}

// The documents of the kind: interface layouts, asset manifests and scene entities.
enum eDocument { layout_document, manifest_document, entity_document };
constexpr const char* document_names[] = {"layout", "manifest", "entity"};

cDovValue layout_value(eDocument kind) {
    cDovAggregate root;
    for (int i = 0; i < 1200; ++i) {
        if (kind == layout_document)
            root.insert("widget_" + std::to_string(i), make_widget(i));
        else if (kind == manifest_document)
            root.insert("asset_" + std::to_string(i), make_asset(i));
        else
            root.insert("entity_" + std::to_string(i), make_entity(i));
    }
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

const std::string& layout_text(eDocument kind, bool json) {
    static const std::array<std::array<std::string, 2>, 3> texts = [] {
        std::array<std::array<std::string, 2>, 3> made;
        for (int k = 0; k < 3; ++k) {
            const cDovValue value = layout_value(static_cast<eDocument>(k));
            write_text(made[k][0], value, false, 0);
            write_text(made[k][1], value, true, 0);
        }
        return made;
    }();
    return texts[kind][json];
}

std::map<std::string, double>& rates() {
    static std::map<std::string, double> measured; // MB/s
    return measured;
}

size_t allocated_bytes() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The best run's rate, in the rates under "<document>/dov", and what a read document holds
// beside its text under "<document>/memory".
void dov_read(benchmark::State& state, eDocument kind) {
    const std::string& text = layout_text(kind, false);
    double best = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        cDovValue value = dov_parse_string(text, "layout.dov");
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        value = cDovValue();
        state.ResumeTiming();
    }
    const std::string name = document_names[kind];
    rates()[name + "/dov"] = text.size() / best / 1e6;
    // What the document alone holds: the blocks reads keep for later reads are freed first.
    dov_release_spare_memory();
    const size_t before = allocated_bytes();
    cDovValue kept = dov_parse_string(text, "layout.dov");
    benchmark::DoNotOptimize(kept);
    dov_release_spare_memory();
    const double held = static_cast<double>(allocated_bytes() - before);
    rates()[name + "/memory"] = held / text.size();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["document_bytes"] = static_cast<double>(text.size());
    state.counters["memory_per_text_byte"] = held / text.size();
}

void BM_DovReadLayout(benchmark::State& state) { dov_read(state, layout_document); }
void BM_DovReadManifest(benchmark::State& state) { dov_read(state, manifest_document); }
void BM_DovReadEntities(benchmark::State& state) { dov_read(state, entity_document); }
BENCHMARK(BM_DovReadLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DovReadManifest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DovReadEntities)->Unit(benchmark::kMillisecond);

#ifdef IVRA_HAVE_RAPIDJSON
void rapidjson_read(benchmark::State& state, eDocument kind) {
    const std::string& text = layout_text(kind, true);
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
    rates()[std::string(document_names[kind]) + "/rapidjson"] = text.size() / best / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["document_bytes"] = static_cast<double>(text.size());
}

void BM_RapidJsonReadLayout(benchmark::State& state) { rapidjson_read(state, layout_document); }
void BM_RapidJsonReadManifest(benchmark::State& state) { rapidjson_read(state, manifest_document); }
void BM_RapidJsonReadEntities(benchmark::State& state) { rapidjson_read(state, entity_document); }
BENCHMARK(BM_RapidJsonReadLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonReadManifest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RapidJsonReadEntities)->Unit(benchmark::kMillisecond);

// Both readers in turn, one read of each per iteration: on a shared, loaded machine the
// two benchmarks above run seconds apart and may meet different loads, these reads meet
// the same. Best runs under "<document>/turn_dov" and "<document>/turn_rapidjson".
void BM_ReadsInTurn(benchmark::State& state) {
    const auto kind = static_cast<eDocument>(state.range(0));
    const std::string& dov_text = layout_text(kind, false);
    const std::string& json_text = layout_text(kind, true);
    double best_dov = 1e9, best_json = 1e9;
    auto seconds_since = [](std::chrono::steady_clock::time_point start) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        cDovValue value = dov_parse_string(dov_text, "layout.dov");
        best_dov = std::min(best_dov, seconds_since(start));
        value = cDovValue();
        start = std::chrono::steady_clock::now();
        rapidjson::Document document;
        document.Parse(json_text.c_str(), json_text.size());
        benchmark::DoNotOptimize(document.HasParseError());
        best_json = std::min(best_json, seconds_since(start));
    }
    const std::string name = document_names[kind];
    rates()[name + "/turn_dov"] = dov_text.size() / best_dov / 1e6;
    rates()[name + "/turn_rapidjson"] = json_text.size() / best_json / 1e6;
}
BENCHMARK(BM_ReadsInTurn)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char* name : document_names) {
        const auto dov = rates().find(std::string(name) + "/dov");
        if (dov == rates().end())
            continue;
        std::printf("\n%s document, best run: dov %.1f MB/s", name, dov->second);
        const auto json = rates().find(std::string(name) + "/rapidjson");
        if (json != rates().end())
            std::printf(", rapidjson %.1f MB/s, dov / rapidjson %.2f", json->second, dov->second / json->second);
        std::printf("; memory %.2f x text", rates()[std::string(name) + "/memory"]);
        const auto turn_dov = rates().find(std::string(name) + "/turn_dov");
        if (turn_dov != rates().end()) {
            const double turn_json = rates()[std::string(name) + "/turn_rapidjson"];
            std::printf("; in turn: dov %.1f MB/s, rapidjson %.1f MB/s, dov / rapidjson %.2f", turn_dov->second,
                        turn_json, turn_dov->second / turn_json);
        }
    }
    std::printf("\n");
    return 0;
}
