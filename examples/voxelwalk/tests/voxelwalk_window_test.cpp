// voxelwalk as a player sees it: 30 frames in the sdl plug-in's window (ctest runs it under
// xvfb-run) in both modes, the last frame's PNG read back with libpng: the top rows show the
// sky, the bottom centre the ground. The PNGs are kept under the build's test_artifacts.
#include <gtest/gtest.h>
#include <png.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct cShot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

std::optional<cShot> read_shot(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    cShot shot{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    shot.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, shot.rgb.data(), 0, nullptr)) return {};
    return shot;
}

// The program's sky (and fog) colour, 0.55 0.72 0.92.
bool sky(const unsigned char* p) { return std::abs(p[0] - 140) < 12 && std::abs(p[1] - 184) < 12 && std::abs(p[2] - 235) < 12; }
// Grass and dirt, lit or fogged a little: never as blue as green, unlike the sky.
bool ground(const unsigned char* p) { return p[2] < p[1] && !sky(p); }

// The program beside the run tree's plug-ins and data, in a folder of its own.
fs::path program_tree(const fs::path& folder) {
    const fs::path run = fs::path(VOXELWALK_PROGRAM).parent_path();
    fs::remove_all(folder);
    fs::create_directories(folder / "data" / "voxelwalk");
    fs::copy_file(VOXELWALK_PROGRAM, folder / "voxelwalk");
    fs::create_directory_symlink(run / "plugin", folder / "plugin");
    fs::create_directory_symlink(run / "data" / "+ivra", folder / "data" / "+ivra");
    fs::copy_file(run / "data" / "voxelwalk" / "defaults.dov", folder / "data" / "voxelwalk" / "defaults.dov");
    return folder / "voxelwalk";
}

// The exit code of the run, bounded by timeout(1).
int run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"timeout", "60"});
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, "timeout", nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class VoxelwalkWindow : public ::testing::TestWithParam<const char*> {};

TEST_P(VoxelwalkWindow, TheTopRowsShowTheSkyAndTheBottomCentreTheGround) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display: run under xvfb-run";
    const std::string mode = GetParam();
    const fs::path artifacts = fs::path(IVRA_TEST_ARTIFACT_DIR) / "voxelwalk";
    const fs::path shot = artifacts / ("voxelwalk-" + mode + ".png");
    const fs::path program = program_tree(fs::temp_directory_path() / ("voxelwalk_window_" + mode + "_" +
                                                                        std::to_string(::getpid())));
    fs::create_directories(artifacts);
    fs::remove(shot);
    std::vector<std::string> arguments{program.string(), "--prefermodules", "sdl", "--frames", "30", "--resolution",
                                       "320", "240", "--screenshot", shot.string()};
    if (mode == "terrain") arguments.push_back("--terrain");
    const int code = run(arguments);
    fs::remove_all(program.parent_path());
    ASSERT_EQ(code, 0);
    const auto pixels = read_shot(shot);
    ASSERT_TRUE(pixels) << shot;
    ASSERT_EQ(pixels->width, 320);
    ASSERT_EQ(pixels->height, 240);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 320; x += 4) ASSERT_TRUE(sky(pixels->at(x, y))) << "top row pixel " << x << " " << y;
    for (int y = 220; y < 236; y += 2)
        for (int x = 150; x < 170; x += 2) ASSERT_TRUE(ground(pixels->at(x, y))) << "bottom pixel " << x << " " << y;
}

INSTANTIATE_TEST_SUITE_P(Modes, VoxelwalkWindow, ::testing::Values("voxels", "terrain"));

}  // namespace
