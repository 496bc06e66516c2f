// examples/hello in the real window: the built program with the sdl plug-in on a virtual X
// display (xvfb-run), its screenshot asked for with SIGUSR1 and written again when SIGTERM
// ends the run; the PNGs are read back pixel by pixel.
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "harness/harness_run_support.h"

namespace Ivra::test {
namespace {

struct cImage {
    int width = 0, height = 0;
    std::vector<png_byte> rgb;
    // Pixels of the rectangle brighter than grey in every channel.
    int bright_in(int left, int top, int right, int bottom) const {
        int count = 0;
        for (int y = top; y < bottom && y < height; ++y)
            for (int x = left; x < right && x < width; ++x) {
                const png_byte* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                count += p[0] > 160 && p[1] > 160 && p[2] > 160;
            }
        return count;
    }
};

cImage read_png(const fs::path& path) {
    cImage image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return image;
    png.format = PNG_FORMAT_RGB;
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr)) {
        png_image_free(&png);
        image.rgb.clear();
        return image;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    return image;
}

// Whether the process has a handler of its own for the signal (its SigCgt mask).
bool catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// Polls `ready` every 10 ms for at most five seconds.
template <class tReady>
bool wait_until(tReady ready) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!ready()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

using cHelloScreenshotTest = cHarnessRunTest;

TEST_F(cHelloScreenshotTest, TheGreetingIsOnTheScreen) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path example = fs::path(IVRAQUEN_TESTS_DIR) / ".." / ".." / ".." / "examples" / "hello";
    const fs::path shot = _folder / "hello.png", pid_file = _folder / "pid";
    // The shell writes its own process id and becomes the program. A sanitized program keeps
    // the leak check, without what Mesa and X11 hold for the life of the process.
    const fs::path leaks = fs::path(IVRAQUEN_TESTS_DIR) / ".." / ".." / ".." / "core" / "lib" / "hobbin" / "plugins" /
                           "sdl" / "tests" / "leaks.supp";
    const std::string command = "cd / && LSAN_OPTIONS=suppressions='" + leaks.string() + "' xvfb-run -a -s '-screen 0 640x480x24' sh -c 'echo $$ > \"$0\"; exec \"$@\"' '" +
                                pid_file.string() + "' '" + (_folder / "ivraquen").string() + "' '" + example.string() +
                                "' --resolution 640 480 --prefermodules sdl --screenshot '" + shot.string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    pid_t pid = 0;
    ASSERT_TRUE(wait_until([&] { return (std::ifstream(pid_file) >> pid) && pid > 0 && catches(pid, SIGUSR1); }))
        << "the sdl plug-in did not start";
    // The scene starts a frame or two after the load: ask until a frame shows the greeting.
    cImage requested;
    for (int attempt = 0; attempt < 50 && requested.bright_in(40, 40, 300, 60) == 0; ++attempt) {
        fs::remove(shot);
        ::kill(pid, SIGUSR1);
        ASSERT_TRUE(wait_until([&] { return fs::exists(shot) && (requested = read_png(shot)).width > 0; }));
    }
    fs::remove(shot);
    ::kill(pid, SIGTERM);
    std::string output;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    EXPECT_NE(output.find("hello from Quen\n"), std::string::npos) << output;

    // The text sits at 40, 40 in glyphs 16 pixels high, on the black clear colour.
    for (const cImage& image : {requested, read_png(shot)}) {
        ASSERT_EQ(image.width, 640) << output;
        ASSERT_EQ(image.height, 480);
        EXPECT_GT(image.bright_in(40, 40, 300, 60), 100);
        EXPECT_EQ(image.bright_in(0, 0, 640, 38), 0);
        EXPECT_EQ(image.bright_in(0, 62, 640, 480), 0);
    }
}

}  // namespace
}  // namespace Ivra::test
