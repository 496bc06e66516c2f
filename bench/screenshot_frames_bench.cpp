// The move example in the sdl plug-in's window at the default frame rate (60), with and
// without --screenshot: frames per second of each and their ratio (the goal: at least 55 with
// it, a ratio near 1). Needs a display: run it under xvfb-run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/module.h"
#include "ivraquen_program.h"
#include "module/module_hobbin.h"
#include "util/files.h"

namespace {

namespace fs = std::filesystem;
using namespace Ivra;

constexpr int frame_count = 180;

// Runs after every other module: times frame_count frames after the first, then ends the run.
class cFrameCounter : public iModule {
public:
    IVRA_MODULE_ID("Screenshot Bench Counter")
    explicit cFrameCounter(cApplication& application) : iModule(application) {}
    int get_priority() const override { return 9000; }
    void pre_init() override {}
    void init() override {}
    bool update() override {
        if (frame == 1) started = std::chrono::steady_clock::now();
        if (frame == frame_count + 1) seconds = std::chrono::steady_clock::now() - started;
        return ++frame <= frame_count + 1;
    }
    int frame = 0;
    std::chrono::steady_clock::time_point started;
    std::chrono::duration<double> seconds{0};
};

// Frames per second of one run; 0 when the sdl plug-in could not open its window.
double frames_per_second(const fs::path& folder, const std::vector<std::string>& extra) {
    const std::string project = fs::path(IVRA_SOURCE_DIR "/examples/move").lexically_normal().string();
    cApplication application;
    set_working_directory(folder.string());
    std::vector<std::string> command_line = {"ivraquen", project, "--prefermodules", "sdl"};
    command_line.insert(command_line.end(), extra.begin(), extra.end());
    add_program_modules(application, command_line, project);
    application.get_module<cModuleHobbin>().set_plugin_folder((folder / "plugin" / "debug").string());
    cFrameCounter& counter = application.add_module<cFrameCounter>();
    double seconds = 0;  // the modules are gone when run returns
    application.add_stop_hook([&](cApplication&) { seconds = counter.seconds.count(); });
    application.run();
    return seconds > 0 ? frame_count / seconds : 0;
}

void BM_MoveExampleWithScreenshot(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const fs::path folder = fs::temp_directory_path() / ("ivraquen_screenshot_bench_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::create_directory_symlink(fs::path(IVRA_RUN_DIR) / "data", folder / "data");
    fs::create_directory_symlink(fs::path(IVRA_RUN_DIR) / "plugin", folder / "plugin");
    double plain = 0, with_shot = 0;
    for (auto _ : state) {
        plain = frames_per_second(folder, {});
        with_shot = frames_per_second(folder, {"--screenshot", (folder / "shot.png").string()});
    }
    const bool written = fs::exists(folder / "shot.png");
    change_to_executable_directory();
    fs::remove_all(folder);
    state.counters["frames_per_second"] = plain;
    state.counters["frames_per_second_screenshot"] = with_shot;
    state.counters["ratio"] = plain > 0 ? with_shot / plain : 0;
    if (!written) state.SkipWithError("no screenshot was written at the end of the run");
    if (with_shot < 55) state.SkipWithError("fewer than 55 frames per second with --screenshot");
}
BENCHMARK(BM_MoveExampleWithScreenshot)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
