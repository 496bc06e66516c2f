// 2,000 sprites of 4 × 4 cells, one texture entry and 4 angles, updated and drawn per frame
// through the headless plug-in, journal off. The targets: at least one frame per 16.7 ms and
// no heap allocation per frame after the first.
// A* corner to corner on seeded grids with 30 % walls and a path: at least 10 searches of
// 128 × 128 per 16.7 ms, a 256 × 256 search at most 5 times the cost of a 128 × 128 one, and no
// allocation after the first search beyond the points of the path it answers.
// A tile map in draw mode 0, 16-pixel cells, 4 layers on a 1920 × 1080 screen (about 33,000
// tiles a frame): at least 3 frames per 16.7 ms, a 2048 × 2048 map within 1.1 times the cost of
// a 256 × 256 one (only the visible tiles are drawn), one cache drawn per layer and texture, and
// no allocation per frame after the first.
// Spirits on a 256 × 256 tile map run by the cell-indexed manager: 10,000 four-direction walkers
// that block one another (each move asks the occupancy query) and 2,000 platformers, updated and
// stepped per frame: at least one frame per 16.7 ms, the cost per walker at 10,000 within 1.5
// times that at 500, and no allocation per frame after the first.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <memory>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "api/api_asset_manager.h"
#include "app/application.h"
#include "dov_reader.h"
#include "classes/bitmap.h"
#include "classes/camera.h"
#include "graphics/api_graphics.h"
#include "graphics/batched_render_cache_map.h"
#include "ivracfg_module_config.h"
#include "module/module_hobbin.h"
#include "spirit/spirit.h"
#include "spirit/spirit_ai_platformer.h"
#include "spirit/spirit_ai_tiled.h"
#include "spirit/spirit_manager_cells.h"
#include "spirit/spirit_type.h"
#include "static/static_tiled.h"
#include "static_fixture.h"
#include "util/files.h"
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

// 30 % walls from a fixed seed, with an open top row and right column so a path always exists.
std::vector<std::string> walled_grid(int side) {
    std::mt19937 random(1234);
    std::bernoulli_distribution wall(0.3);
    std::vector<std::string> rows(std::size_t(side), std::string(std::size_t(side), '.'));
    for (int y = 1; y < side; ++y)
        for (int x = 0; x < side - 1; ++x)
            rows[std::size_t(y)][std::size_t(x)] = wall(random) ? '#' : '.';
    rows.back().front() = '.';
    return rows;
}

void BM_nira_path_search(benchmark::State& state) {
    Nira::test::cTestGrid small(nullptr, nullptr, walled_grid(128));
    Nira::test::cTestGrid large(nullptr, nullptr, walled_grid(256));
    // From the bottom-left corner to the top-right one.
    const auto search = [](Nira::test::cTestGrid& grid) {
        const long long n = grid.get_size().x - 1;
        return grid.find_cell_path({0, n}, {n, 0}, 0).size();
    };
    std::size_t points = search(large) + search(small);
    const unsigned long long before = bench::allocations;
    double spent_small = 0, spent_large = 0;
    long long searches = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        points = search(small);
        auto t1 = std::chrono::steady_clock::now();
        points += search(large);
        auto t2 = std::chrono::steady_clock::now();
        spent_small += std::chrono::duration<double>(t1 - t0).count();
        spent_large += std::chrono::duration<double>(t2 - t1).count();
        ++searches;
    }
    const double n = double(searches);
    // Each answered point is one list node; nothing else may be allocated.
    state.counters["allocs_per_search_beyond_path"] =
        (double(bench::allocations - before) - double(points) * n) / (2 * n);
    state.counters["searches_128_per_16_7ms"] = 0.0167 / (spent_small / n);
    state.counters["cost_256_over_128"] = spent_large / spent_small;
}
BENCHMARK(BM_nira_path_search)->Unit(benchmark::kMillisecond);

// The headless plug-in on a 1920 × 1080 screen; the tileset's one image in a folder of its own.
struct cTileBenchPlatform {
    cTileBenchPlatform() {
        // The default font is read from the runnable tree.
        set_working_directory(IVRA_RUN_DIR);
        const std::string defaults = folder + "/defaults.dov";
        std::filesystem::create_directories(folder);
        std::ofstream(defaults) << "resolution < 1920 1080 >\nprefermodules < headless >\n";
        application.add_module<cModuleConfig>(std::vector<std::string>{"nira_bench"}, defaults).init();
        hobbin = &application.add_module<cModuleHobbin>();
        hobbin->set_plugin_folder(IVRA_RUN_DIR "/plugin/debug");
        hobbin->add_api<cApiGraphics>();
        hobbin->init();
        auto& graphics = hobbin->get_api<cApiGraphics>();
        graphics.save_bitmap(folder + "/ground.png", cBitmap(16, 16, cColor(0.2f, 0.6f, 0.2f, 1)), 2);
        std::ofstream(folder + "/tiles.tst") << "a { image ground.png }\nb { image ground.png }\n";
    }
    ~cTileBenchPlatform() { std::filesystem::remove_all(folder); }

    std::unique_ptr<cnStaticTiled> map(long long side) {
        const cnStaticTiledParams params{folder + "/tiles.tst", 16, 4, 1, {side, side}, 0};
        auto made = std::make_unique<cnStaticTiled>(hobbin, nullptr, params);
        made->reset();
        made->fill(1, -1, {1, 1});
        return made;
    }

    const std::string folder = std::filesystem::temp_directory_path().string() + "/nira_bench_tiles";
    cApplication application;
    cModuleHobbin* hobbin = nullptr;
};

void BM_nira_tile_map_frame(benchmark::State& state) {
    cTileBenchPlatform platform;
    const auto small = platform.map(256);
    const auto large = platform.map(2048);
    const cColor white(1, 1, 1, 1);
    const auto frame = [&](cnStaticTiled& m) {
        m.draw(cCamera2D({double(m.get_size().x) / 2, double(m.get_size().y) / 2}, 1), white);
    };
    frame(*small);
    frame(*large);
    std::size_t tiles = 0;
    for (std::int16_t i = 0; i < large->get_layer_count(); ++i) {
        const auto [first, last] = large->get_visible_range(cCamera2D({1024, 1024}, 1), i);
        tiles += std::size_t((last.x - first.x + 1) * (last.y - first.y + 1));
    }
    const unsigned long long before = bench::allocations;
    double spent_small = 0, spent_large = 0;
    long long frames = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        frame(*small);
        auto t1 = std::chrono::steady_clock::now();
        frame(*large);
        auto t2 = std::chrono::steady_clock::now();
        spent_small += std::chrono::duration<double>(t1 - t0).count();
        spent_large += std::chrono::duration<double>(t2 - t1).count();
        ++frames;
    }
    const double n = double(frames);
    state.counters["tiles_per_frame"] = double(tiles);
    state.counters["allocs_per_frame"] = double(bench::allocations - before) / (2 * n);
    state.counters["frames_per_16_7ms"] = 0.0167 / (spent_large / n);
    state.counters["cost_2048_over_256"] = spent_large / spent_small;
}
BENCHMARK(BM_nira_tile_map_frame)->Unit(benchmark::kMillisecond);

class cSpiritBenchWorld : public iSpiritWorldContext {
public:
    // walkers on every other cell of a 100 × 100 block, platformers above the map's middle.
    cSpiritBenchWorld(cTileBenchPlatform& platform, int walkers, int platformers)
        : _map(platform.map(256)), _spirits(nullptr, nullptr, _map->get_size()) {
        const auto walker = std::make_shared<cnSpiritAiTiled4D>(nullptr, nullptr, dov_parse_string("walkSpeed 4"));
        const auto type = std::make_shared<cnSpiritType>("walker", dov_parse_string(""), nullptr, walker);
        for (int i = 0; i < walkers; ++i)
            _walkers.push_back(_spirits.adopt(std::make_unique<cnSpirit>(
                cnSpiritParams(nullptr, 0, i + 1, {double(i % 100 * 2) + 1.5, double(i / 100 * 2) + 1.5}, type))));
        const cDovValue jumper = dov_parse_string("gravity 10 walkSpeed 3 jumpStrength 5 mass 1 elasticity 0.5");
        for (int i = 0; i < platformers; ++i) {
            auto ai = std::make_shared<cnSpiritAiPhysicsPlatformer>(nullptr, nullptr, jumper);
            ai->set_input_flags(std::uint16_t(i % 2 == 0 ? 1 : 2));
            _spirits.adopt(std::make_unique<cnSpirit>(
                cnSpiritParams(nullptr, 0, walkers + i + 1, {double(i % 200) + 20.5, 210.5}, nullptr, ai)));
        }
    }
    cnSpiritManager* get_spirit_manager() override { return &_spirits; }
    cnStatic* get_static() override { return _map.get(); }

    // The walkers turn a quarter every half second.
    void frame(long long n) {
        for (std::size_t i = 0; i < _walkers.size(); ++i)
            static_cast<cnSpiritAiTiled4D*>(_walkers[i]->get_ai())
                ->set_input_flags(std::uint16_t(1u << ((i + std::size_t(n / 30)) % 4)));
        _spirits.update(this, 1.0f / 60);
    }

private:
    std::unique_ptr<cnStaticTiled> _map;
    cnSpiritManagerCells _spirits;
    std::vector<cnSpirit*> _walkers;
};

void BM_nira_spirits_frame(benchmark::State& state) {
    cTileBenchPlatform platform;
    cSpiritBenchWorld large(platform, 10000, 2000), few(platform, 500, 0), many(platform, 10000, 0);
    long long n = 0;
    large.frame(n), few.frame(n), many.frame(n);
    const unsigned long long before = bench::allocations;
    double spent_large = 0, spent_few = 0, spent_many = 0;
    for (auto _ : state) {
        ++n;
        auto t0 = std::chrono::steady_clock::now();
        large.frame(n);
        auto t1 = std::chrono::steady_clock::now();
        few.frame(n);
        auto t2 = std::chrono::steady_clock::now();
        many.frame(n);
        auto t3 = std::chrono::steady_clock::now();
        spent_large += std::chrono::duration<double>(t1 - t0).count();
        spent_few += std::chrono::duration<double>(t2 - t1).count();
        spent_many += std::chrono::duration<double>(t3 - t2).count();
    }
    const double frames = double(n);
    state.counters["allocs_per_frame"] = double(bench::allocations - before) / (3 * frames);
    state.counters["frames_per_16_7ms"] = 0.0167 / (spent_large / frames);
    state.counters["walker_cost_10000_over_500"] = (spent_many / 10000) / (spent_few / 500);
}
BENCHMARK(BM_nira_spirits_frame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
