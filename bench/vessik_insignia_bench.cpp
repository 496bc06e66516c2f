// Insignia generation through the headless plug-in (journal off), each insignia's two textures
// freed again. The target: at least one insignia per two 60 Hz frames on one core
// (insignia_per_two_frames of at least 1), measured in one run.
#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/application.h"
#include "color_palettes.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "insignia/insignia_canvas.h"
#include "module/module_hobbin.h"
#include "random_source.h"

namespace {

using namespace Ivra;
using namespace Ivra::Vessik;

// Seeds as the module draws them, 0..11519 each.
std::vector<tInsigniaSeed> bench_seeds(int count) {
    seed_random(1);
    std::vector<tInsigniaSeed> seeds(count);
    for (tInsigniaSeed& seed : seeds)
        for (std::int16_t& value : seed) value = static_cast<std::int16_t>(random_draw() % 11520);
    return seeds;
}

void BM_vessik_insignia(benchmark::State& state) {
    FLAGS_minloglevel = google::GLOG_FATAL;
    cApplication application;
    cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
    hobbin.set_plugin_folder(IVRA_RUN_DIR "/plugin/debug");
    hobbin.add_api<cApiGraphics>();
    hobbin.init();
    cApiGraphics& graphics = hobbin.get_api<cApiGraphics>();
    cColorPalette palette;
    palette.colors[0] = 0xff5ab4e6;
    palette.colors[1] = 0xffa02810;
    const std::vector<tInsigniaSeed> seeds = bench_seeds(64);
    std::size_t next = 0;
    const auto started = std::chrono::steady_clock::now();
    for (auto _ : state) {
        cInsigniaCanvas canvas(64);
        canvas.generate_insignia(graphics, seeds[next++ % seeds.size()], palette);
        graphics.textures->free(canvas.get_image_texture());
        graphics.textures->free(canvas.get_mask_texture());
        benchmark::DoNotOptimize(canvas.get_image().get_pixels());
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - started;
    const double per_insignia = spent.count() / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["insignia_per_two_frames"] = 2 * 0.0167 / per_insignia;
}
BENCHMARK(BM_vessik_insignia)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
