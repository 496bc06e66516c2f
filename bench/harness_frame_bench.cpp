// The harness's frame: the move example run headless without a frame cap, Right held. Reports
// frames per second (the goal: at least 6,000, a hundred per 60 Hz frame) and the heap
// allocations of frame 10 and frame 1,000 (the goal: no more in the later one).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "app/application.h"
#include "app/module.h"
#include "ivraquen_program.h"
#include "module/module_hobbin.h"
#include "util/files.h"

namespace {

namespace fs = std::filesystem;
using namespace Ivra;

// Must stay above 1,000: the probe takes its later allocation figure at frame 1,000, and a shorter
// run would leave that figure at 0, which passes the check at the end.
constexpr int frame_count = 2000;

// Runs after every other module: counts the frames, takes the allocations of two of them and
// ends the run after frame_count.
class cFrameProbe : public iModule {
public:
    IVRA_MODULE_ID("Harness Bench Probe")
    explicit cFrameProbe(cApplication& application) : iModule(application) {}
    int get_priority() const override { return 9000; }
    void pre_init() override {}
    void init() override {}
    bool update() override {
        const unsigned long long now = bench::allocations;
        // The difference covers one whole turn of the loop, from the probe's previous update to
        // this one, so work done after the probe in the previous frame is counted too. This needs
        // last to be refreshed in every frame, not just in the two that are kept.
        if (frame == 10 || frame == 1000) (frame == 10 ? early : late) = now - last;
        // The clock starts at the second update, which leaves the first frame and the start-up
        // before it out of the frame rate.
        if (frame == 1) started = std::chrono::steady_clock::now();
        last = now;
        // Calls 1 to 2,000 return true. Call 2,001 leaves frame at 2,001 and returns false, so the
        // stop hook computes its rate from 2,001 - 1 = 2,000 frames.
        return ++frame <= frame_count;
    }
    int frame = 0;
    unsigned long long last = 0, early = 0, late = 0;
    std::chrono::steady_clock::time_point started;
};

void BM_MoveExampleFrames(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("ivraquen_harness_bench_" + std::to_string(::getpid()));
    // The process id keeps parallel runs apart, but ids are reused. A folder left by an earlier
    // run would make the creation of the links below throw.
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::create_directory_symlink(fs::path(IVRA_RUN_DIR) / "data", folder / "data");
    fs::create_directory_symlink(fs::path(IVRA_RUN_DIR) / "plugin", folder / "plugin");
    write_file_atomic((folder / "headless.dov").string(),
                      "input { script < { update 1 down < Right > } > }\n");
    const std::string project = fs::path(IVRA_SOURCE_DIR "/examples/move").lexically_normal().string();
    double frames_per_second = 0;
    unsigned long long early = 0, late = 0;
    for (auto _ : state) {
        cApplication application;
        set_working_directory(folder.string());
        const std::vector<std::string> command_line = {"ivraquen",      project,    "--maxframerate", "0",
                                                       "--prefermodules", "headless", "--headless",
                                                       (folder / "headless.dov").string()};
        add_program_modules(application, command_line, project);
        application.get_module<cModuleHobbin>().set_plugin_folder((folder / "plugin" / "debug").string());
        cFrameProbe& probe = application.add_module<cFrameProbe>();
        // The probe lives no longer than the application, which is destroyed at the end of each
        // pass, so the hook copies the figures into variables declared outside the loop.
        application.add_stop_hook([&](cApplication&) {
            const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - probe.started;
            frames_per_second = (probe.frame - 1) / seconds.count();
            early = probe.early;
            late = probe.late;
        });
        application.run();
    }
    change_to_executable_directory();
    // Removes the two links but not the data and plugin folders they point to, as remove_all does
    // not follow symbolic links.
    fs::remove_all(folder);
    state.counters["frames_per_second"] = frames_per_second;
    state.counters["allocations_frame_10"] = static_cast<double>(early);
    state.counters["allocations_frame_1000"] = static_cast<double>(late);
    // Printed before the checks, so the figures can still be read when a missed goal turns the
    // benchmark's result into an error.
    std::fprintf(stderr, "frames per second %.0f, allocations of frame 10: %llu, of frame 1000: %llu\n",
                 frames_per_second, early, late);
    if (frames_per_second < 6000) state.SkipWithError("fewer than 6,000 frames per second");
    if (late > early) state.SkipWithError("frame 1,000 allocates more than frame 10");
}
// One iteration is a complete run of the application, so the time in milliseconds includes
// start-up. The counters hold the figures that matter.
BENCHMARK(BM_MoveExampleFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
