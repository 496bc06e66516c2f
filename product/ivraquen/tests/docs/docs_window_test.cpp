// The guides' drawing examples as a player sees them: each runs in-process in the sdl plug-in's
// window (ctest runs these under xvfb-run), and the last frame, written by the "screenshot"
// setting and read back with libpng, must show what the guide says it draws. Every example
// that draws has its picture here.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "docs/docs_examples.h"

namespace Ivra::test {

namespace {

namespace fs = std::filesystem;

// Past the first frames, so that the font and the interface's textures have loaded.
constexpr int window_frames = 20;

struct cShotPixels {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
};

std::optional<cShotPixels> read_png_shot(const fs::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    cShotPixels shot{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    shot.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, shot.rgb.data(), 0, nullptr)) return {};
    return shot;
}

// A zone of the window [x0, x1) x [y0, y1): at least `share` of its pixels lit (brighter than
// the black background), or, with share 0, wholly background. With a colour, the lit pixels
// counted are only those near it.
struct cShotZone {
    const char* what;
    int x0, y0, x1, y1;
    double share;
    std::optional<std::array<int, 3>> colour = {};
};

double lit_share(const cShotPixels& shot, const cShotZone& zone) {
    int lit = 0, all = 0;
    for (int y = std::max(0, zone.y0); y < std::min(shot.height, zone.y1); ++y)
        for (int x = std::max(0, zone.x0); x < std::min(shot.width, zone.x1); ++x, ++all) {
            const unsigned char* p = shot.at(x, y);
            if (zone.colour) {
                const auto& c = *zone.colour;
                lit += std::abs(p[0] - c[0]) < 24 && std::abs(p[1] - c[1]) < 24 && std::abs(p[2] - c[2]) < 24;
            } else {
                lit += std::max({p[0], p[1], p[2]}) > 40;
            }
        }
    return all ? static_cast<double>(lit) / all : 0;
}

// The picture of one example: the example is the one whose code holds `marker`.
struct cDocPicture {
    const char* marker;
    std::vector<cShotZone> zones;
};

constexpr std::array<int, 3> orange = {255, 128, 0};  // the colour name "orange"

const std::vector<cDocPicture>& pictures() {
    static const std::vector<cDocPicture> table = {
        // The 40-pixel box at (100, 100) turned by 45 degrees about that corner, clockwise on the
        // screen: a diamond from (72, 100) to (128, 157) whose bounding box's corners stay
        // black; unturned it would fill the square from (100, 100) to (140, 140).
        {"graphics.box(Transform2D(100, 100, 45,",
         {{"the turned box's middle", 92, 120, 108, 136, 0.95, orange},
          {"its top vertex, at the position", 97, 101, 103, 106, 0.5, orange},
          {"the bounding box's top left corner", 72, 100, 82, 110, 0},
          {"the bounding box's top right corner", 118, 100, 128, 110, 0},
          {"the bounding box's bottom left corner", 72, 146, 82, 156, 0},
          {"the bounding box's bottom right corner", 118, 146, 128, 156, 0},
          {"where the unturned box's far corner would be", 130, 130, 140, 140, 0},
          {"the empty grey box's outline", 200, 100, 240, 101, 0.9},
          {"inside the empty box", 203, 103, 237, 137, 0},
          {"the score's text", 20, 20, 140, 36, 0.05},
          {"the centred text around (512, 60)", 460, 52, 564, 68, 0.05},
          {"the lime line, 2 pixels wide from y 300", 12, 300, 298, 302, 0.95, std::array<int, 3>{0, 255, 0}},
          {"below the line", 0, 310, 1024, 768, 0}}},
        // The Start button and the Volume slider of layout.dov at their zones; nothing else.
        {"scene.get_ui(frame).Start.add_button_press_callback",
         {{"the Start button", 40, 80, 160, 104, 0.5},
          {"the Volume slider's nugget at its start", 41, 121, 55, 135, 0.8},
          {"right of the widgets", 260, 0, 1024, 768, 0},
          {"below the widgets", 0, 150, 1024, 768, 0}}},
        // The 40-pixel box at (400, 300) under a camera at (200, 100) zoomed twice: it shows at
        // (400, 400), 80 pixels a side; the overlay's score stays where it is written.
        {"scene.get_2d_camera().set_zoom(2.0);",
         {{"the box through the camera", 408, 408, 472, 472, 0.95, orange},
          {"where the box stands without the camera", 400, 300, 440, 340, 0},
          {"the overlay's score at (20, 20)", 20, 20, 140, 36, 0.05},
          {"right of the box", 490, 380, 1024, 500, 0},
          {"below the box", 0, 490, 1024, 768, 0}}},
        // The bar of bars.dov at a quarter: its orange foreground from x 40 to 90, its dark grey
        // background from there to 240.
        {"scene.show_ui(scene.add_ui(bars));",
         {{"the foreground, left of the value", 43, 43, 86, 53, 0.9, orange},
          {"the background, right of the value", 95, 43, 236, 53, 0.9, std::array<int, 3>{64, 64, 64}},
          {"below the bar", 0, 64, 1024, 768, 0}}},
    };
    return table;
}

// Whether an example draws: it calls a graphics function that is not a query, or shows an
// interface.
bool draws(const cDocExample& example) {
    static const std::regex drawing(R"(graphics\.(?!get_)[a-z_0-9]+\(|show_ui\()");
    return std::regex_search(example.code, drawing);
}

std::vector<cDocExample> with_marker(const char* marker) {
    std::vector<cDocExample> found;
    for (const cDocExample& example : read_guides_examples())
        if (example.code.find(marker) != std::string::npos) found.push_back(example);
    return found;
}

TEST(DocExamples, EveryExampleThatDrawsHasItsPicture) {
    for (const cDocPicture& picture : pictures()) EXPECT_EQ(with_marker(picture.marker).size(), 1u) << picture.marker;
    for (const cDocExample& example : read_guides_examples()) {
        if (!draws(example)) continue;
        const bool pictured = std::any_of(pictures().begin(), pictures().end(), [&](const cDocPicture& picture) {
            return example.code.find(picture.marker) != std::string::npos;
        });
        EXPECT_TRUE(pictured) << example.file << ":" << example.line << " draws but has no picture check";
    }
}

class DocsWindowTest : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: the docs_examples_window test runs this under xvfb-run";
        _folder = fs::path(IVRA_TEST_ARTIFACT_DIR).parent_path() / "test_runs" /
                  ("docs_window_" + std::to_string(::getpid()) + "_" + std::to_string(GetParam()));
    }
    void TearDown() override {
        if (!HasFailure() && !_folder.empty()) fs::remove_all(_folder);
    }

    fs::path _folder;
};

TEST_P(DocsWindowTest, TheLastFrameShowsWhatTheGuideDraws) {
    const cDocPicture& picture = pictures()[GetParam()];
    const std::vector<cDocExample> examples = with_marker(picture.marker);
    ASSERT_EQ(examples.size(), 1u) << picture.marker;
    const cDocExample& example = examples.front();
    SCOPED_TRACE(example.file + ":" + std::to_string(example.line));
    const fs::path shot = _folder / "shot.png";
    const cDocExampleRun run = run_doc_example(
        _folder, example,
        {"--maxframerate", "0", "--prefermodules", "sdl", "--resolution", "1024", "768", "--screenshot", shot.string()},
        window_frames);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.output, example.output);
    const std::optional<cShotPixels> pixels = read_png_shot(shot);
    ASSERT_TRUE(pixels) << "no screenshot at " << shot;
    ASSERT_EQ(pixels->width, 1024);
    ASSERT_EQ(pixels->height, 768);
    for (const cShotZone& zone : picture.zones) {
        const double lit = lit_share(*pixels, zone);
        EXPECT_TRUE(zone.share > 0 ? lit >= zone.share : lit == 0) << zone.what << ": " << lit << " of its pixels lit";
    }
}

INSTANTIATE_TEST_SUITE_P(Guides, DocsWindowTest, ::testing::Range<std::size_t>(0, pictures().size()));

}  // namespace
}  // namespace Ivra::test
