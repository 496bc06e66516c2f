// Window tests' support: a program of the runnable tree on the sdl plug-in, on a virtual X
// screen of its own (xvfb-run), its screen read and clicked through x_display.py, and the
// screenshots it writes read back as pixels.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/application.h"
#include "classes/bitmap.h"
#include "graphics/api_graphics.h"
#include "ivraquen_test_support.h"
#include "module/dynamic_library.h"
#include "module/module_hobbin.h"

namespace Ivra::test {

namespace fs = std::filesystem;

constexpr int screen_width = 800;
constexpr int screen_height = 600;

// An image as rows of RGB bytes, top down.
struct cPixels {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
    // The share of the zone's pixels brighter than the black background, or, with a colour,
    // near it.
    double lit_fraction(int x0, int y0, int x1, int y1, const std::optional<std::array<int, 3>>& colour = {}) const {
        int lit = 0, all = 0;
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x, ++all) {
                const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
                if (!colour) {
                    lit += std::max({p[0], p[1], p[2]}) > 40;
                    continue;
                }
                const std::array<int, 3>& c = *colour;
                lit += std::abs(p[0] - c[0]) <= 16 && std::abs(p[1] - c[1]) <= 16 && std::abs(p[2] - c[2]) <= 16;
            }
        return all ? static_cast<double>(lit) / all : 0;
    }
};

// What x_display.py's shot writes.
inline std::optional<cPixels> read_ppm(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    cPixels pixels;
    int maximum = 0;
    if (!(in >> magic >> pixels.width >> pixels.height >> maximum) || magic != "P6" || maximum != 255) return {};
    in.get();
    pixels.rgb.resize(static_cast<std::size_t>(pixels.width) * pixels.height * 3);
    if (!in.read(reinterpret_cast<char*>(pixels.rgb.data()), static_cast<std::streamsize>(pixels.rgb.size())))
        return {};
    return pixels;
}

// The program's PNG, read by the headless plug-in's image reader.
inline std::optional<cPixels> read_png(const fs::path& path) {
    cApplication application;
    cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
    auto library = chDynamicLibrary::open(fs::path(IVRAQUEN_PLUGIN_DIR) / "debug", "headless.so");
    if (!library) return {};
    cApiGraphics graphics(hobbin);
    library->call<void(void**)>("connect_graphics_interface", graphics.get_plugin_table());
    const std::unique_ptr<cBitmap> bitmap = graphics.load_bitmap(path.string());
    if (!bitmap) return {};
    cPixels pixels{static_cast<int>(bitmap->get_width()), static_cast<int>(bitmap->get_height()), {}};
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x) {
            const cColor c = bitmap->get_pixel(x, y);
            for (float channel : {c.r, c.g, c.b}) pixels.rgb.push_back(static_cast<unsigned char>(channel * 255 + 0.5f));
        }
    return pixels;
}

// A zone of the window that must be lit by at least a share of its pixels, or (share 0) stay
// wholly background; with a colour, pixels of about that colour.
struct cZone {
    const char* what;
    int x0, y0, x1, y1;
    double share;
    std::optional<std::array<int, 3>> colour = {};
};

inline bool shows(const cPixels& pixels, const std::vector<cZone>& zones, std::string* why = nullptr) {
    for (const cZone& z : zones) {
        const double lit = pixels.lit_fraction(z.x0, z.y0, z.x1, z.y1, z.colour);
        if (z.share > 0 ? lit >= z.share : lit == 0) continue;
        if (why) *why = std::string(z.what) + ": " + std::to_string(lit) + " of its pixels lit";
        return false;
    }
    return true;
}

// A point of the window clicked until the screen shows `after`.
struct cClick {
    int x, y;
    std::vector<cZone> after;
};

using tClock = std::chrono::steady_clock;

// Waits for a condition the program brings about on its own, for at most a minute (a
// sanitized program takes some seconds to start).
inline bool eventually(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = tClock::now() + limit;
    while (!condition()) {
        if (tClock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// A program of the runnable tree on a virtual X screen of its own, its screen read and clicked.
class cWindowedRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v xvfb-run >/dev/null && command -v python3 >/dev/null") != 0)
            GTEST_SKIP() << "xvfb-run and python3 are needed";
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        _folder = fs::path(IVRA_TEST_ARTIFACT_DIR).parent_path() / "test_runs" /
                  ("sample_" + std::to_string(::getpid()) + "_" + name);
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        Ivra::test::make_program_tree(_folder);
    }
    void TearDown() override {
        stop(SIGKILL);
        if (!HasFailure()) fs::remove_all(_folder);
    }

    // ivraquen with a project on a screen of its own.
    void start(const fs::path& project) { start_program("ivraquen", {project.string()}); }
    // A program of the tree with its arguments, at the screen's size, writing shot(). The shell
    // writes the display's name and its own id, which exec makes the program's.
    void start_program(const std::string& program, const std::vector<std::string>& arguments) {
        const std::string q = "'";
        std::string quoted;
        for (const std::string& argument : arguments) quoted += " " + q + argument + q;
        const std::string inner = "echo \\$DISPLAY > " + q + (_folder / "display").string() + q + "; echo \\$\\$ > " + q +
                                  (_folder / "pid").string() + q + "; exec " + q + (_folder / program).string() + q +
                                  quoted + " --resolution " + std::to_string(screen_width) +
                                  " " + std::to_string(screen_height) + " --screenshot " + q + shot().string() + q;
        // Started from a server number of its own, so that runs side by side seldom try the same.
        const std::string first_display = std::to_string(100 + ::getpid() % 5000);
        const std::string command = "exec xvfb-run -a -n " + first_display + " -f " + q + (_folder / "auth").string() + q + " -s " + q +
                                    "-screen 0 " + std::to_string(screen_width) + "x" + std::to_string(screen_height) +
                                    "x24" + q + " sh -c \"" + inner + "\" > " + q + (_folder / "log").string() + q +
                                    " 2>&1";
        const std::string leaks = "suppressions=" + (fs::path(IVRAQUEN_TESTS_DIR) / ".." / ".." / ".." / "core" / "lib" /
                                                     "hobbin" / "plugins" / "sdl" / "tests" / "leaks.supp")
                                                        .string();
        _runner = ::fork();
        if (_runner == 0) {
            ::setpgid(0, 0);
            if (::chdir("/") != 0) ::_exit(127);
            ::setenv("LSAN_OPTIONS", leaks.c_str(), 1);
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ASSERT_GT(_runner, 0);
        ASSERT_TRUE(eventually([&] { return fs::exists(_folder / "pid") && fs::exists(_folder / "display"); }))
            << read_text(_folder / "log");
        _program = std::stoi(read_text(_folder / "pid"));
        _display = read_text(_folder / "display");
        _display.erase(_display.find_last_not_of("\n ") + 1);
    }
    // x_display.py on the program's screen; its output, or nothing when it fails.
    std::optional<std::string> x_display(const std::string& arguments) const {
        const std::string command = "DISPLAY='" + _display + "' XAUTHORITY='" + (_folder / "auth").string() +
                                    "' python3 '" + (fs::path(IVRAQUEN_TESTS_DIR) / "x_display.py").string() + "' " +
                                    arguments + " 2>/dev/null";
        std::string output;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return {};
        char buffer[256];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
        return ::pclose(pipe) == 0 ? std::optional<std::string>(output) : std::nullopt;
    }
    std::optional<cPixels> screen() const {
        const fs::path path = _folder / "screen.ppm";
        return x_display("shot '" + path.string() + "'") ? read_ppm(path) : std::nullopt;
    }
    bool screen_shows(const std::vector<cZone>& zones) const {
        const std::optional<cPixels> pixels = screen();
        return pixels && shows(*pixels, zones);
    }
    // Ends the program as closing its window would; the exit code of the whole run. Whatever
    // of the run is left then (the X server, a program that did not end) goes with its group.
    int stop(int signal = SIGTERM) {
        if (_runner <= 0) return -1;
        if (_program > 0) ::kill(_program, signal);
        int status = 0;
        const bool ended = eventually([&] { return ::waitpid(_runner, &status, WNOHANG) == _runner; },
                                      std::chrono::seconds(30));
        ::kill(-_runner, SIGKILL);
        if (!ended) ::waitpid(_runner, &status, 0);
        _runner = _program = -1;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path shot() const { return _folder / "shot.png"; }
    // The exit code of a run that ends by itself within the limit; -1 otherwise.
    int wait_for_exit(std::chrono::seconds limit) {
        int status = 0;
        const bool ended = eventually([&] { return ::waitpid(_runner, &status, WNOHANG) == _runner; }, limit);
        if (!ended) return -1;
        ::kill(-_runner, SIGKILL);
        _runner = _program = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path _folder;
    pid_t _runner = -1;
    pid_t _program = -1;
    std::string _display;
};


}  // namespace Ivra::test
