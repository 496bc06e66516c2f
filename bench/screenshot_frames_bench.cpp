// The move example in the sdl plug-in's window at the default frame rate (60), with and
// without --screenshot: frames per second of each and their ratio (the goal: at least 55 with
// it, a ratio near 1). Needs a display: run it under xvfb-run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "program_frames.h"

namespace {

namespace fs = std::filesystem;
using namespace Ivra;

constexpr int frame_count = 180;

// Frames per second from the end of frame 0 to the end of frame frame_count; 0 when the run
// ended before (the sdl plug-in could not open its window).
double frames_per_second(const fs::path& folder, const std::vector<std::string>& extra) {
    std::vector<std::string> arguments = {"--prefermodules", "sdl"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    std::chrono::steady_clock::time_point started;
    double seconds = 0;
    run_program_frames({folder.string(), IVRA_RUN_DIR,
                        fs::path(IVRA_SOURCE_DIR "/examples/move").lexically_normal().string(), arguments,
                        [&](int frame) {
                            const auto now = std::chrono::steady_clock::now();
                            if (frame == 0) started = now;
                            if (frame == frame_count) seconds = std::chrono::duration<double>(now - started).count();
                            return frame < frame_count;
                        },
                        nullptr});
    return seconds > 0 ? frame_count / seconds : 0;
}

void BM_MoveExampleWithScreenshot(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const fs::path folder = fs::temp_directory_path() / ("ivraquen_screenshot_bench_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    double plain = 0, with_shot = 0;
    for (auto _ : state) {
        plain = frames_per_second(folder, {});
        with_shot = frames_per_second(folder, {"--screenshot", (folder / "shot.png").string()});
    }
    const bool written = fs::exists(folder / "shot.png");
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
