// Ship sprites through the headless plug-in (journal off), each sprite's two textures freed
// again, and the start of the pattern table from the 96 sample images against its cache. The
// targets, measured in one run: at least 4 sprites of the sample designs per 16.7 ms frame on
// one core (sprites_per_frame), and a cache start at least 10 times faster than the images
// (cache_speedup).
#include <benchmark/benchmark.h>
#include <glog/logging.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/application.h"
#include "color_palettes.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "insignia/insignia_canvas.h"
#include "module/module_hobbin.h"
#include "ships/ship_designs.h"
#include "ships/ship_pattern_table.h"

namespace {

using namespace Ivra;
using namespace Ivra::Vessik;
using tSpriteClock = std::chrono::steady_clock;

// The sample patterns copied to a scratch repository, where their cache may be written.
class cSpriteBenchRepository {
public:
    // Starts from an empty folder: the process id in its name keeps two simultaneous runs apart,
    // and whatever an earlier process with the same id left behind is removed before the copy.
    cSpriteBenchRepository()
        : _folder(std::filesystem::temp_directory_path() / ("vessik_sprite_bench_" + std::to_string(getpid()))) {
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
        std::filesystem::copy(VESSIK_REPOSITORY "/primitive", _folder / "primitive",
                              std::filesystem::copy_options::recursive);
    }
    ~cSpriteBenchRepository() { std::filesystem::remove_all(_folder); }
    std::string path() const { return _folder.string(); }
    // Removing a file that does not exist is no error here, so this also works before a cache has
    // been written.
    void drop_cache() const { std::filesystem::remove(_folder / "__shipPatterns.csh"); }

private:
    std::filesystem::path _folder;
};

// Sets the plug-in folder and adds the graphics service before init() runs. The returned reference
// belongs to the module inside the application, so the application must outlive every use of it.
cApiGraphics& sprite_bench_graphics(cApplication& application) {
    cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
    hobbin.set_plugin_folder(IVRA_RUN_DIR "/plugin/debug");
    hobbin.add_api<cApiGraphics>();
    hobbin.init();
    return hobbin.get_api<cApiGraphics>();
}

void BM_vessik_ship_sprite(benchmark::State& state) {
    FLAGS_minloglevel = google::GLOG_FATAL;
    cApplication application;
    cApiGraphics& graphics = sprite_bench_graphics(application);
    const cSpriteBenchRepository repository;
    cShipPatternTable patterns;
    patterns.load(graphics, repository.path());
    // The design list lives outside this function, which the library may call several times while
    // it settles the iteration count. Emptying it here and at the end keeps designs of one call
    // from adding to the next.
    shipDesigns.clear();
    load_ship_designs(VESSIK_REPOSITORY);
    // An empty design list would make the modulo in the loop divide by zero.
    if (shipDesigns.empty() || patterns.patternSize == 0) {
        state.SkipWithError("no sample designs or patterns");
        return;
    }
    cColorPalette palette;
    palette.colors[0] = 0xff3c78d2;
    palette.colors[1] = 0xff1ec8f0;
    palette.colors[2] = 0xffa0a0a0;
    tShipData data{};
    std::size_t next = 0;
    const auto started = tSpriteClock::now();
    for (auto _ : state) {
        // Gives each sprite different but repeatable values from 0 to 999, which fit 16 bits. For
        // the third sprite next is 2, so the data begins 74, 85, 96.
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::int16_t>((next * 37 + i * 11) % 1000);
        cInsigniaCanvas canvas(128);
        // The designs are taken in turn, and next advances only here, after the data of this
        // sprite was derived from it.
        canvas.draw_ship_design(graphics, data, palette, patterns, *shipDesigns[next++ % shipDesigns.size()]);
        graphics.textures->free(canvas.get_image_texture());
        graphics.textures->free(canvas.get_mask_texture());
        benchmark::DoNotOptimize(canvas.get_image().get_pixels());
    }
    const std::chrono::duration<double> spent = tSpriteClock::now() - started;
    // The maximum with 1 keeps the division defined without iterations. At 4 ms per sprite the
    // counter becomes 0.0167 / 0.004, about 4.2.
    const double per_sprite = spent.count() / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["sprites_per_frame"] = 0.0167 / per_sprite;
    shipDesigns.clear();
}
BENCHMARK(BM_vessik_ship_sprite)->Unit(benchmark::kMillisecond);

// Each iteration loads the patterns twice from the same folder, first with the cache file removed
// and then with the one left by the first load. The order is essential: the second load has a
// cache to read only because the first came before it.
void BM_vessik_pattern_start(benchmark::State& state) {
    FLAGS_minloglevel = google::GLOG_FATAL;
    cApplication application;
    cApiGraphics& graphics = sprite_bench_graphics(application);
    const cSpriteBenchRepository repository;
    tSpriteClock::duration from_images{}, from_cache{};
    for (auto _ : state) {
        repository.drop_cache();
        // Two fresh tables, so that the second load cannot profit from what the first holds in
        // memory.
        cShipPatternTable images, cache;
        const auto start = tSpriteClock::now();
        images.load(graphics, repository.path());
        const auto middle = tSpriteClock::now();
        cache.load(graphics, repository.path());
        const auto end = tSpriteClock::now();
        from_images += middle - start;
        from_cache += end - middle;
        benchmark::DoNotOptimize(cache.masks[2][31].data());
    }
    // Compares the summed times, so 300 ms from images against 20 ms from the cache gives 15. The
    // lower bound avoids a division by zero.
    state.counters["cache_speedup"] =
        std::chrono::duration<double>(from_images).count() / std::max(std::chrono::duration<double>(from_cache).count(), 1e-9);
}
BENCHMARK(BM_vessik_pattern_start)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
