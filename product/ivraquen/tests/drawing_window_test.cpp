// What a player sees of the scene's 2D camera, of a progress bar's fill and of the error
// overlay's key hints: ivraquen on the sdl plug-in in a real window, its pixels read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "window_run_support.h"

namespace Ivra::test {
namespace {

class cDrawingWindowTest : public cWindowedRun {
protected:
    fs::path project(const std::string& script) {
        const fs::path folder = _folder / "project";
        fs::create_directories(folder);
        std::ofstream(folder / "main.quen") << script;
        return folder;
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(_folder / "project" / name) << text; }
    // The screen once it shows the zones; fails the test otherwise.
    std::optional<cPixels> screen_showing(const std::vector<cZone>& zones) {
        std::string why;
        const bool shown = eventually([&] { return screen_shows(zones); });
        std::optional<cPixels> pixels = screen();
        EXPECT_TRUE(shown) << (pixels && !shows(*pixels, zones, &why) ? why : "") << "\n" << read_text(_folder / "log");
        return pixels;
    }
};

// A box drawn by on_2d at (400, 300), 40 wide, and one by on_2d_overlay at (700, 500).
std::string boxes_under_camera(const std::string& camera) {
    return "mutable Scene scene = create_scene(\"game\");\n"
           "scene.on_open = Function() { " + camera + " };\n"
           "scene.on_2d = Function() { graphics.box(Transform2D(400, 300, 0, IntegerVector2D(40, 40)), \"orange\"); };\n"
           "scene.on_2d_overlay = Function() {\n"
           "    graphics.box(Transform2D(700, 500, 0, IntegerVector2D(40, 40)), \"lime\");\n"
           "};\n";
}

// on_2d draws through the scene's 2D camera; on_2d_overlay in screen pixels.
TEST_F(cDrawingWindowTest, On2dFollowsTheSceneCameraAndTheOverlayStays) {
    struct Case {
        const char* camera;
        std::vector<cZone> zones;
    };
    const Case cases[] = {
        {"scene.get_2d_camera().position = Vector2D(200, 100);",
         {{"the box, moved by the camera", 202, 202, 238, 238, 0.99},
          {"where the box is drawn", 380, 280, 460, 360, 0},
          {"the overlay's box", 702, 502, 738, 538, 0.99}}},
        // (400, 300) - (250, 175), times 2.
        {"scene.get_2d_camera().position = Vector2D(250, 175); scene.get_2d_camera().set_zoom(2.0);",
         {{"the box, twice its size", 302, 252, 378, 328, 0.99},
          {"beside the box", 384, 200, 680, 480, 0},
          {"the overlay's box, as drawn", 702, 502, 738, 538, 0.99},
          {"beside the overlay's box", 742, 542, 800, 600, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.camera);
        for (const char* left : {"project", "pid", "display"}) fs::remove_all(_folder / left);
        start(project(boxes_under_camera(c.camera)));
        screen_showing(c.zones);
        EXPECT_EQ(stop(), 0) << read_text(_folder / "log");
    }
}

// A bar 400 wide at x 100, filled in red over its blue background up to its value.
TEST_F(cDrawingWindowTest, AProgressBarFillsItsForegroundUpToItsValue) {
    std::string bars;
    const double values[] = {0.25, 0.5, 0.75};
    for (int i = 0; i < 3; ++i)
        bars += "  ProgressBar { Name Bar" + std::to_string(i) + " Value " + std::to_string(values[i]) + " Zone < 100 " +
                std::to_string(100 + 100 * i) +
                " 400 40 > Background { Tint \"0000ff\" } Foreground { Tint \"ff0000\" } }\n";
    project("mutable Scene scene = create_scene(\"game\");\n"
            "mutable String frame = \"\";\n"
            "scene.on_open = Function() { frame = scene.add_ui(bars); scene.show_ui(frame); };\n");
    write("bars.dov", "Name Bars\nChildren {\n" + bars + "}\n");
    start(_folder / "project");
    const std::optional<cPixels> pixels = screen_showing({{"the first bar", 100, 100, 500, 140, 0.9}});
    ASSERT_TRUE(pixels);
    const auto red = [](const unsigned char* p) { return p[0] > 150 && p[1] < 60 && p[2] < 60; };
    const auto blue = [](const unsigned char* p) { return p[2] > 150 && p[0] < 60 && p[1] < 60; };
    for (int i = 0; i < 3; ++i) {
        const int edge = 100 + static_cast<int>(400 * values[i]);
        const int y = 120 + 100 * i;
        for (int x : {104, edge - 8}) EXPECT_TRUE(red(pixels->at(x, y))) << "bar " << values[i] << ", x " << x;
        for (int x : {edge + 8, 496}) EXPECT_TRUE(blue(pixels->at(x, y))) << "bar " << values[i] << ", x " << x;
    }
    EXPECT_EQ(stop(), 0) << read_text(_folder / "log");
}

// A script that misses its last "}": the report quotes the whole script, and the hints of the
// keys (F1, F11 and F12 in their blue) still show below it.
TEST_F(cDrawingWindowTest, TheOverlayKeepsItsKeyHintsInSightUnderALongReport) {
    std::string script = "mutable Scene scene = create_scene(\"game\");\nscene.on_2d = Function() {\n";
    for (int i = 0; i < 60; ++i)
        script += "    graphics.print(20, " + std::to_string(i) + ", \"a line of the score board\", \"white\");\n";
    start(project(script));
    const auto key_blue = [](const unsigned char* p) { return p[2] > 120 && p[0] < 40 && p[1] > 60 && p[1] < 150; };
    std::optional<cPixels> pixels;
    const bool hints = eventually([&] {
        if (!(pixels = screen())) return false;
        int blue = 0;
        for (int y = 0; y < pixels->height; ++y)
            for (int x = 0; x < 60; ++x) blue += key_blue(pixels->at(x, y));
        return blue > 20;
    });
    EXPECT_TRUE(hints) << read_text(_folder / "log");
    const std::string log = read_text(_folder / "log");
    EXPECT_NE(log.find("a line of the score board"), std::string::npos);
    EXPECT_EQ(stop(), 0) << log;
}

}  // namespace
}  // namespace Ivra::test
