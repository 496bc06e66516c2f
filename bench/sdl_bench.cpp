// The sdl plug-in's 2D batch: a frame of 10,000 clips of one texture (the target: at most 4
// draw calls, and no heap allocation per frame after the first frames). Needs a display: run
// it under xvfb-run.
#include <benchmark/benchmark.h>

#include <memory>

#include "allocation_counter.h"
#include "app/application.h"
#include "classes/bitmap.h"
#include "dov_reader.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "module/dynamic_library.h"
#include "module/module_hobbin.h"

using namespace Ivra;

namespace {

// Counts heap allocations and draw calls per frame, reading both around whole frames. Set-up and
// warm-up stay outside the counted loop.
void BM_SdlTenThousandClipsAFrame(benchmark::State& state) {
    cApplication application;
    cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
    std::unique_ptr<chDynamicLibrary> library = chDynamicLibrary::open(IVRA_RUN_DIR "/plugin/debug", "sdl.so");
    // The null test must come first, as the tag is asked of the opened library.
    if (!library || !library->implements_tag("Graphics")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    // Declared after the library, so it is destroyed before it. The plug-in's functions are
    // connected to its table before initialize is called.
    cApiGraphics graphics(hobbin);
    library->call<void(void**)>("connect_graphics_interface", graphics.get_plugin_table());
    const cDovValue settings = dov_parse_string("resolution < 640 480 >");
    graphics.initialize(settings);
    const cBitmap image(64, 64, cColor(1, 1, 1, 1));
    const std::int32_t texture = graphics.textures->create_from_bitmap(image, 0, 0, 0, -1, nullptr);
    const cTextureClip clip(texture, -1, 1, 2, 4, 4, cTextureClip::default_sub_zone(), 0);
    const cColor colour(1, 0.5f, 0.25f, 1);
    auto frame = [&] {
        // Clips fill rows of 600, one unit apart and overlapping, with rows 20 apart. The last, i
        // = 9999, lands at (399, 320), so all of them fit within 640 by 480.
        for (int i = 0; i < 10000; ++i)
            graphics.draw2d->draw_clip(cVector2D<long long>(i % 600, (i / 600) * 20), cVector2D<long long>(16, 16), clip,
                                       colour, cDrawOptions::plain());
        graphics.update(0.016f);
    };
    // These frames take the first-time allocations, which would otherwise be averaged into
    // allocs_per_frame.
    for (int warm = 0; warm < 3; ++warm) frame();
    unsigned long long allocations = 0, draw_calls = 0;
    for (auto _ : state) {
        const unsigned long long before = bench::allocations;
        frame();
        allocations += bench::allocations - before;
        // Read after each frame's update and summed, then divided by the iterations below.
        draw_calls += static_cast<unsigned long long>(graphics.get_update_state());
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["draw_calls_per_frame"] = static_cast<double>(draw_calls) / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
    // The texture is released while the graphics are still running, before shutdown.
    graphics.textures->free(texture);
    graphics.shutdown();
}
BENCHMARK(BM_SdlTenThousandClipsAFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
