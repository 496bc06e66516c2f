// Generating and formatting the six texts of a basic multitexture set with every channel and
// cell shading, against the headless plug-in's version text. The target: at least 100 sets
// per frame of 16.7 ms (the counter sets_per_frame).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/application.h"
#include "dov_reader.h"
#include "graphics/api_graphics.h"
#include "module/module_hobbin.h"
#include "render/procedural_shader_source.h"
#include "util/strings.h"

namespace {

using namespace Ivra;
using tChannel = cProceduralFragmentSource::Channel;

// Application, module, API, plug-in and templates are set up once before the loop, so an iteration
// times only building and formatting the sources. The plug-in folder and the API are given to the
// module before init runs.
void BM_generate_basic_set(benchmark::State& state) {
    cApplication application;
    cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
    hobbin.set_plugin_folder(IVRA_RUN_DIR "/plugin/debug");
    hobbin.add_api<cApiGraphics>();
    hobbin.init();
    const cApiGraphics& graphics = hobbin.get_api<cApiGraphics>();
    const cDovValue templates = dov_read_file(IVRA_RUN_DIR "/data/+ivra/shader/default.dov");

    // Each sampler named in a channel argument below also stands in this list; keep the two in
    // step when renaming one.
    const std::vector<std::string> samplers = {"texDiff", "texAmb", "texSpec", "texGloss",
                                               "texPaint", "texNorm", "texSi"};
    cShaderSet::ProceduralOptions options;
    options.export_normals = options.export_positions = true;
    options.cell_count = 4;
    options.cell_threshold = 0.25f;
    std::size_t characters = 0;
    // An iteration is one set of six texts: a vertex and a fragment source, then a second vertex
    // source and three light variants.
    for (auto _ : state) {
        characters += format_code(cProceduralVertexSource(graphics, templates, true, true, true).text()).size();
        characters += format_code(cProceduralFragmentSource(graphics, templates, samplers, {"texAmb", 0},
                                                            {"texPaint", 0}, {"texNorm", 0}, {"texSi", 0}, false,
                                                            true, options, {})
                                      .text())
                          .size();
        // Built again with the same arguments on purpose of the count: the second vertex text is
        // paid for in full, not reused from above.
        characters += format_code(cProceduralVertexSource(graphics, templates, true, true, true).text()).size();
        // The two last flags step through the variants: light 0 gives false, false; light 1 gives
        // true, false; light 2 gives true, true.
        for (int light = 0; light < 3; ++light)
            characters += format_code(cProceduralFragmentSource(graphics, templates, samplers, {"texAmb", 0},
                                                                {"texDiff", 0}, {"texSpec", 0}, {"texGloss", 0},
                                                                {"texPaint", 0}, {"texNorm", 0}, false, true,
                                                                options, light > 0, light > 1)
                                          .text())
                              .size();
    }
    // Using the summed lengths keeps the compiler from dropping the work.
    benchmark::DoNotOptimize(characters);
    // A rate counter is divided by the measured seconds: 12,000 iterations in 2 s give 0.0167 *
    // 12,000 / 2, about 100 sets per frame.
    state.counters["sets_per_frame"] =
        benchmark::Counter(0.0167 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_generate_basic_set);


}  // namespace

BENCHMARK_MAIN();
