// 2,000 sprites of 4 × 4 cells, one texture entry and 4 angles, updated and drawn per frame
// through the headless plug-in, journal off. The targets: at least one frame per 16.7 ms and
// no heap allocation per frame after the first.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "api/api_asset_manager.h"
#include "app/application.h"
#include "dov_reader.h"
#include "graphics/api_graphics.h"
#include "module/module_hobbin.h"
#include "view/spirit_view_sprite.h"

namespace {

using namespace Ivra;
using namespace Ivra::Nira;

std::string sheet() {
    std::string cells;
    const char* facing[4] = {"]", "^", "[", "v"};
    for (int i = 0; i < 16; ++i)
        cells += std::to_string(i) + " \"!walk:" + std::to_string(i % 4) + facing[i / 4] + "\" ";
    return "tileSize < 16 16 > displayAngles 4 gridSize < 4 4 > textures { Tintable gfx.walker }"
           " animations { walk { frames 4 timeScale 8 flags initial } } gridData { " + cells + "}";
}

void BM_nira_sprites_frame(benchmark::State& state) {
    cApplication application;
    cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
    hobbin.set_plugin_folder(IVRA_RUN_DIR "/plugin/debug");
    hobbin.add_api<cApiGraphics>();
    hobbin.add_api<cApiAssetManager>();
    hobbin.init();
    const auto sprite = std::make_shared<const cnSprite>(dov_parse_string(sheet(), "walker.spt"));
    std::vector<std::unique_ptr<cnSpiritViewSprite>> views;
    for (int i = 0; i < 2000; ++i) {
        views.push_back(std::make_unique<cnSpiritViewSprite>(application, sprite));
        views.back()->get_state().set_facing((i % 8) * 0.785);
    }
    const auto frame = [&] {
        for (auto& view : views) {
            view->update(1.0f / 60);
            view->draw({0, 0}, cColor(1, 1, 1, 1));
        }
    };
    frame();
    const unsigned long long before = bench::allocations;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state)
        frame();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(bench::allocations - before) / frames;
    state.counters["frames_per_16_7ms"] = frames * 0.0167 / spent.count();
}
BENCHMARK(BM_nira_sprites_frame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
