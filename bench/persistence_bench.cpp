// Script persistence: how many file writes a burst of write_local calls costs within one save
// period, and how the cost of reading the local file grows with its number of entries.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "app/application.h"
#include "context/quen_context.h"
#include "module/module_hobbin.h"
#include "persistence/module_quen_data_persistence.h"
#include "services/api_web.h"
#include "util/files.h"
#include "values/quen_var_scalar.h"

namespace {

namespace fs = std::filesystem;
using namespace Ivra;

// An application working in a folder of its own, with the web service the functions need.
struct cBenchProject {
    cBenchProject()
        : folder(fs::temp_directory_path() / ("ivraquen_persistence_bench_" + std::to_string(::getpid()))) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        application = std::make_unique<cApplication>();
        set_working_directory(folder.string());
        auto& hobbin = application->add_module<cModuleHobbin>();
        hobbin.add_api<cApiWeb>();
        hobbin.set_plugin_folder(IVRA_RUN_DIR "/plugin/debug");
        module = &application->add_module<cModuleQuenDataPersistence>();
        module->set_frame_time([this] { return frame_seconds; });
        hobbin.init();
        module->register_script_functions(context);
    }
    ~cBenchProject() {
        application.reset();
        change_to_executable_directory();
        fs::remove_all(folder);
    }
    void attach() { module->set_project(&context, {"ivraQuen", "Bench"}, nullptr); }

    fs::path folder;
    cQuenContextStated context;
    std::unique_ptr<cApplication> application;
    cModuleQuenDataPersistence* module = nullptr;
    float frame_seconds = 1.0f / 60.0f;
};

std::string key_of(int i) { return "entry" + std::to_string(i); }

// 10,000 calls over 100 frames of 1/60 s, then frames until the period is over: one write.
void BM_WriteLocalBurst(benchmark::State& state) {
    cBenchProject project;
    const auto write_local = project.context.find_functions("write_local").at(0);
    std::uint64_t writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        project.attach();
        const std::uint64_t before = project.module->get_save_count();
        state.ResumeTiming();
        for (int frame = 0; frame < 100; ++frame) {
            for (int i = 0; i < 100; ++i) {
                const tQuenVarPtr arguments[] = {cQuenVarString::init_from_value(project.context, key_of(i % 1000)),
                                                 cQuenVarInteger::init_from_value(project.context, frame * 100 + i)};
                write_local->call(project.context, arguments);
            }
            project.module->update();
        }
        for (int frame = 0; frame < 100; ++frame) project.module->update();  // to 3.3 s
        writes = project.module->get_save_count() - before;
        if (writes != 1) state.SkipWithError("the burst did not make exactly one file write");
    }
    state.counters["file_writes"] = static_cast<double>(writes);
    state.counters["calls"] = 10000;
}
BENCHMARK(BM_WriteLocalBurst)->Unit(benchmark::kMillisecond)->Iterations(3);

// Best time of `runs` attaches (each reads the file) of a project whose file holds `entries`.
double read_seconds(int entries, int runs) {
    cBenchProject project;
    project.attach();
    for (int i = 0; i < entries; ++i) {
        project.module->write_value(project.context, key_of(i),
                                    cQuenVarString::init_from_value(project.context, "value of " + key_of(i)));
    }
    project.module->flush();
    double best = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        project.attach();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The ratio of reading 10,000 entries to reading 1,000: at most 12.
void BM_ReadLocalGrowth(benchmark::State& state) {
    double small = 0, large = 0;
    for (auto _ : state) {
        // The best of many: a shared machine only ever adds time.
        small = read_seconds(1000, 30);
        large = read_seconds(10000, 5);
        if (large > 12.0 * small) state.SkipWithError("reading 10,000 entries costs more than 12 times 1,000");
    }
    state.counters["ms_1000"] = small * 1000.0;
    state.counters["ms_10000"] = large * 1000.0;
    state.counters["ratio_10000_to_1000"] = large / small;
}
BENCHMARK(BM_ReadLocalGrowth)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
