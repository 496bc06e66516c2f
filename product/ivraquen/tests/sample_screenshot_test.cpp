// The sample projects as a player sees them: each runs through the built program (ivraquen, or
// the sample's own program of the runnable tree) on the sdl plug-in, on a virtual X screen of
// its own (xvfb-run), is clicked like a player would (x_display.py, through XTEST) and is ended
// as a user would end it (SIGTERM closes the window); the screenshots the program writes, one
// asked for (SIGUSR1) and the last frame, must show the sample.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "static/static_tiled.h"
#include "window_run_support.h"
#include "world/simulation_tiled.h"

namespace fs = std::filesystem;
using namespace Ivra;
using namespace Ivra::test;

namespace {

struct cSample {
    const char* name;
    // The project folder to run, made in the test's folder when the sample needs one.
    std::function<fs::path(const fs::path& folder)> project;
    std::vector<cZone> shown;
    // Clicked in turn; the last frame shows the last one's `after`.
    std::vector<cClick> clicks = {};
    // A line the project writes on the console.
    const char* printed = nullptr;
    // The program of the runnable tree that runs `project`, when it is not ivraquen.
    const char* program = nullptr;
};

fs::path example(const char* name) { return fs::path(IVRAQUEN_TESTS_DIR) / ".." / ".." / ".." / "examples" / name; }

// examples/ui/sample.dov shown by a scene of a project of its own, which prints the dropdown's
// entry when one is picked.
fs::path ui_sample_project(const fs::path& folder) {
    const fs::path project = folder / "ui_sample";
    fs::create_directories(project);
    fs::copy_file(example("ui") / "sample.dov", project / "sample.dov");
    std::ofstream(project / "main.quen") << "mutable Scene scene = create_scene(\"game\");\n"
                                            "mutable String frame = \"\";\n"
                                            "scene.on_open = Function() {\n"
                                            "    if (frame == \"\") {\n"
                                            "        frame = scene.add_ui(sample);\n"
                                            "        scene.get_ui(frame).Size.add_dropdown_select_callback(Function(Integer i) {\n"
                                            "            console_print(\"picked \" + scene.get_ui(frame).Size.get_text() + \"\\n\");\n"
                                            "        });\n"
                                            "    }\n"
                                            "    scene.show_ui(frame);\n"
                                            "};\n";
    return project;
}

const std::vector<cSample>& samples() {
    // A widget's zone holds some of its pixels: a label's few letters in a large frame.
    constexpr double some = 1e-4;
    // Colours of the ui sample: text, the progress bar's two tints, the default button and
    // text field images of the scroll bar.
    constexpr std::array<int, 3> white{255, 255, 255}, fill{51, 204, 76}, unfilled{64, 64, 64};
    constexpr std::array<int, 3> nugget{120, 128, 140}, track{30, 32, 36};
    static const std::vector<cSample> table = {
        {"hello", [](const fs::path&) { return example("hello"); },
         {{"the greeting", 40, 40, 300, 60, 0.02}, {"above the greeting", 0, 0, 800, 38, 0},
          {"below the greeting", 0, 62, 800, 600, 0}},
         {}, "hello from Quen\n"},
        {"move", [](const fs::path&) { return example("move"); },
         {{"the line of text", 20, 20, 470, 36, 0.05}, {"the box", 101, 101, 139, 139, 0.99},
          {"below the text, beside the box", 200, 60, 800, 600, 0}}},
        {"menu", [](const fs::path&) { return example("menu"); },
         {{"the label", 40, 40, 340, 56, 0.02}, {"the Start button", 40, 80, 160, 104, 0.5},
          {"below the button", 0, 110, 800, 600, 0}}},
        {"menu, Start clicked", [](const fs::path&) { return example("menu"); },
         {{"the Start button", 40, 80, 160, 104, 0.5}},
         {{100, 92, {{"the game's line of text", 20, 20, 500, 36, 0.05}, {"where the button was", 40, 60, 800, 600, 0}}}}},
        // Beside one zone for each widget: the progress bar filled to its middle, the scroll bar's
        // nugget beside its "LESS" button and the texts of the analog row's two bars apart;
        // then the dropdown opened, its second entry picked (the list closed, the header's text
        // wider) and the scroll bar paged, its nugget gone along the track.
        {"ui/sample.dov in a scene", ui_sample_project,
         {{"Label", 10, 10, 310, 26, some},          {"Button", 10, 30, 90, 50, some},
          {"TextField", 100, 30, 300, 50, some},     {"Image", 310, 30, 350, 70, some},
          {"Radio", 10, 60, 130, 108, some},         {"ListBox", 140, 80, 300, 144, some},
          {"Dropdown", 310, 80, 430, 96, some},      {"Slider", 10, 150, 210, 166, some},
          {"ProgressBar", 220, 150, 420, 166, some}, {"ScrollBar", 10, 170, 210, 186, some},
          {"DirBox", 10, 190, 210, 270, some},       {"FileBox", 220, 190, 420, 270, some},
          {"Frame", 440, 10, 640, 130, some},        {"FrameTabs", 440, 140, 640, 260, some},
          {"FrameGrid", 440, 270, 640, 390, some},   {"InputConfigAnalog", 10, 400, 770, 420, some},
          {"InputConfigDigital", 10, 430, 610, 450, some}, {"ImageSampler", 10, 460, 130, 580, some},
          {"the dropdown's list, closed", 310, 97, 430, 144, 0},
          {"the dropdown header's 'Small'", 334, 80, 342, 96, 0, white},
          {"the progress bar's fill", 220, 150, 319, 166, 0.95, fill},
          {"the progress bar's unfilled half", 321, 150, 420, 166, 0.95, unfilled},
          {"the scroll bar's nugget", 27, 170, 41, 186, 0.95, nugget},
          {"the scroll bar's track", 44, 170, 192, 186, 0.95, track},
          {"the analog row's \"Deadzone\"", 420, 400, 536, 420, some, white},
          {"between \"Deadzone\" and \"Sensitivity\"", 536, 400, 569, 420, 0, white},
          {"the analog row's \"Sensitivity\"", 569, 400, 710, 420, some, white}},
         {{370, 88, {{"the dropdown's open list", 310, 97, 430, 144, 0.95}}},
          {370, 120,
           {{"the dropdown's list, closed", 310, 97, 430, 144, 0},
            {"the dropdown header's 'Medium'", 334, 80, 342, 96, some, white}}},
          {150, 178,
           {{"the scroll bar's start, the nugget gone", 27, 170, 41, 186, 0.95, track},
            {"the scroll bar's nugget along the track", 44, 170, 192, 186, 0.08, nugget}}}},
         "picked Medium\n"},
        // The emitter stands at (400, 380); its particles rise some 160 pixels and fall back
        // below it, never near the top corners.
        {.name = "fountain",
         .project = [](const fs::path&) { return example("fountain"); },
         .shown = {{"the particles above the emitter", 370, 230, 430, 360, 0.5},
                   {"the top left corner", 0, 0, 200, 120, 0},
                   {"the top right corner", 600, 0, 800, 120, 0}},
         .program = "fountain"},
        // The lit shapes of on_3d turn about their upright axes at (+-4 or 0, +-2, 0), seen from
        // (0, 0, 12) down -z; the additive quad of on_3d_transluscent stands at the centre.
        {"shapes3d", [](const fs::path&) { return example("shapes3d"); },
         {{"the cube", 125, 145, 165, 185, 0.9},        {"the sphere", 370, 120, 430, 180, 0.95},
          {"the capsule", 140, 400, 175, 440, 0.5},     {"the gem", 620, 400, 665, 430, 0.5},
          {"the quad", 380, 250, 420, 290, 0.95},       {"the bottom left corner", 0, 520, 80, 600, 0},
          {"the top right corner", 720, 0, 800, 60, 0}}},
    };
    return table;
}

class SampleScreenshotTest : public cWindowedRun, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(SampleScreenshotTest, TheLastFrameShowsTheSample) {
    const cSample& sample = samples()[GetParam()];
    SCOPED_TRACE(sample.name);
    if (sample.program) {
        Ivra::test::link_or_copy(fs::path(IVRAQUEN_PROGRAM).parent_path() / sample.program, _folder / sample.program);
        start_program(sample.program, {sample.project(_folder).string()});
    } else {
        start(sample.project(_folder));
    }
    std::optional<std::string> window;
    ASSERT_TRUE(eventually([&] { return (window = x_display("window ivraquen")).has_value(); }))
        << read_text(_folder / "log");
    // Asked for at the screen's size, the window covers it from its origin.
    EXPECT_EQ(*window, "0 0 " + std::to_string(screen_width) + " " + std::to_string(screen_height) + "\n");
    std::string why;
    EXPECT_TRUE(eventually([&] { return screen_shows(sample.shown); }))
        << (screen() && !shows(*screen(), sample.shown, &why) ? why : "") << "\n" << read_text(_folder / "log");
    // A screenshot asked for (SIGUSR1) while the program runs is of a frame it shows.
    {
        std::optional<cPixels> requested;
        ::kill(_program, SIGUSR1);
        EXPECT_TRUE(eventually([&] { return fs::exists(shot()) && (requested = read_png(shot())).has_value(); }));
        EXPECT_TRUE(requested && shows(*requested, sample.shown, &why)) << why;
        fs::remove(shot());
    }
    for (const cClick& click : sample.clicks) {
        const std::string at = std::to_string(click.x) + " " + std::to_string(click.y);
        // Clicked again while the screen does not answer: the first click may come before the
        // program reads the pointer over the button.
        EXPECT_TRUE(eventually([&] {
            x_display("click " + at);
            return eventually([&] { return screen_shows(click.after); }, std::chrono::seconds(2));
        })) << "clicked at " << at << ": " << (screen() && !shows(*screen(), click.after, &why) ? why : "");
    }
    EXPECT_EQ(stop(), 0) << read_text(_folder / "log");
    if (sample.printed) {
        EXPECT_NE(read_text(_folder / "log").find(sample.printed), std::string::npos) << read_text(_folder / "log");
    }
    const std::optional<cPixels> last = read_png(shot());
    ASSERT_TRUE(last) << "no screenshot at " << shot();
    EXPECT_EQ(last->width, screen_width);
    EXPECT_EQ(last->height, screen_height);
    EXPECT_TRUE(shows(*last, sample.clicks.empty() ? sample.shown : sample.clicks.back().after, &why)) << why;
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleScreenshotTest, ::testing::Range<std::size_t>(0, samples().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             std::string name = samples()[info.param].name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// examples/netchat: a server without a window, and a client in one (the sdl plug-in preferred)
// that joins it, says its text and rolls; the window shows both lines above its bottom middle
// until the client leaves by itself, and so does its last frame.
class NetchatWindowTest : public cWindowedRun {
protected:
    void SetUp() override {
        cWindowedRun::SetUp();
        if (IsSkipped()) return;
        Ivra::test::link_or_copy(fs::path(IVRAQUEN_PROGRAM).parent_path() / "netchat", _folder / "netchat");
    }
    void TearDown() override {
        if (_server > 0) {
            ::kill(_server, SIGKILL);
            ::waitpid(_server, nullptr, 0);
        }
        cWindowedRun::TearDown();
    }
    // The server's port, once it printed it.
    std::string serve() {
        const std::string command = "exec '" + (_folder / "netchat").string() + "' serve 0 > '" +
                                    (_folder / "server.out").string() + "' 2> '" + (_folder / "server.log").string() + "'";
        _server = ::fork();
        if (_server == 0) {
            if (::chdir("/") != 0) ::_exit(127);
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        const std::string prefix = "netchat: serving on port ";
        std::string out;
        eventually([&] { return (out = read_text(_folder / "server.out")).find('\n') != std::string::npos; });
        if (out.rfind(prefix, 0) != 0) return "";
        return out.substr(prefix.size(), out.find('\n') - prefix.size());
    }

    pid_t _server = -1;
};

TEST_F(NetchatWindowTest, AClientsWindowShowsItsTextAndRoll) {
    const std::string port = serve();
    ASSERT_FALSE(port.empty()) << read_text(_folder / "server.log");
    start_program("netchat", {"join", "127.0.0.1:" + port, "Alice", "hello", "--prefermodules", "sdl", "net"});
    // The two lines, 20 and 36 pixels above the origin 24 above the bottom middle; nothing
    // else is drawn.
    const std::vector<cZone> lines = {{"the chat lines", 300, 530, 500, 566, 0.02},
                                      {"above the lines", 0, 0, 800, 520, 0}};
    EXPECT_TRUE(eventually([&] { return x_display("window ivraquen").has_value(); })) << read_text(_folder / "log");
    std::string why;
    EXPECT_TRUE(eventually([&] { return screen_shows(lines); }, std::chrono::seconds(30)))
        << (screen() && !shows(*screen(), lines, &why) ? why : "") << "\n" << read_text(_folder / "log");
    EXPECT_EQ(wait_for_exit(std::chrono::seconds(30)), 0) << read_text(_folder / "log");
    const std::string printed = read_text(_folder / "log");
    EXPECT_NE(printed.find("Alice: hello\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("Alice: rolled 5\n"), std::string::npos) << printed;
    const std::optional<cPixels> last = read_png(shot());
    ASSERT_TRUE(last) << "no screenshot at " << shot();
    EXPECT_TRUE(shows(*last, lines, &why)) << why;
}

// examples/tilewalk: the world in a window of the sdl plug-in; its last frame shows the hero at
// the centre, where the camera that follows it puts it, and the tiles and rocks around it in their
// colours: at the start zone a's grass, pond and rocks and zone b's sand beyond the gate; after
// Right is held until the hero crosses into b and stops at its rock, b's tiles.
class TilewalkWindowTest : public cWindowedRun {
protected:
    void SetUp() override {
        cWindowedRun::SetUp();
        if (IsSkipped()) return;
        Ivra::test::link_or_copy(fs::path(IVRAQUEN_PROGRAM).parent_path() / "tilewalk", _folder / "tilewalk");
        fs::create_directories(_folder / "data" / "tilewalk");
        for (const auto& entry : fs::directory_iterator(example("tilewalk") / "data"))
            fs::copy_file(entry.path(), _folder / "data" / "tilewalk" / entry.path().filename());
    }
    struct cTileAt {
        const char* what;
        int x, y;
        unsigned char r, g, b;
    };
    // The hero's cell (hx, hy) at the screen's centre: cell (x, y) has its middle at
    // (400 + (x - hx) 32, 300 + (y - hy) 32); spirits are drawn centred on their spots.
    static void expect_tiles(const cPixels& last, const std::vector<cTileAt>& tiles) {
        for (const cTileAt& tile : tiles) {
            const unsigned char* p = &last.rgb[(static_cast<std::size_t>(tile.y) * last.width + tile.x) * 3];
            EXPECT_TRUE(std::abs(p[0] - tile.r) < 16 && std::abs(p[1] - tile.g) < 16 && std::abs(p[2] - tile.b) < 16)
                << tile.what << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
        }
    }
};

TEST_F(TilewalkWindowTest, TheLastFrameShowsTheTiles) {
    start_program("tilewalk", {"--frames", "30"});
    EXPECT_EQ(wait_for_exit(std::chrono::seconds(60)), 0) << read_text(_folder / "log");
    const std::optional<cPixels> last = read_png(shot());
    ASSERT_TRUE(last) << "no screenshot at " << shot() << "\n" << read_text(_folder / "log");
    ASSERT_EQ(last->width, screen_width);
    // The hero in cell (36, 13) of zone a; zone b's column 0 lies on a's column 39.
    expect_tiles(*last, {{"the hero, at the centre", 400, 300, 220, 40, 40},
                         {"grass, cell (28, 10)", 144, 204, 60, 170, 60},
                         {"the pond, cell (30, 20)", 208, 524, 50, 90, 210},
                         {"the rock of cell (30, 6)", 208, 76, 120, 80, 40},
                         {"zone b's sand, its cell (3, 13)", 592, 300, 220, 190, 110}});
    for (const char* zone : {"a.zone", "b.zone"})
        EXPECT_TRUE(fs::exists(_folder / "data" / "tilewalk" / zone)) << zone;
}

TEST_F(TilewalkWindowTest, HoldingRightCrossesIntoZoneB) {
    start_program("tilewalk", {});
    ASSERT_TRUE(eventually([&] { return x_display("window ivraquen").has_value(); })) << read_text(_folder / "log");
    ASSERT_TRUE(x_display("key Right down")) << "no XTEST";
    // The camera is logged each second: once it rests on the hero stopped by b's rock.
    const bool stopped = eventually([&] {
        const std::string log = read_text(_folder / "log");
        return log.find("tilewalk: entered zone b") != std::string::npos &&
               log.find("tilewalk: camera 3.5 13.5") != std::string::npos;
    });
    x_display("key Right up");
    EXPECT_TRUE(stopped) << read_text(_folder / "log");
    EXPECT_EQ(stop(), 0) << read_text(_folder / "log");
    EXPECT_NE(read_text(_folder / "log").find("tilewalk: hero cell 3 13 of zone b"), std::string::npos)
        << read_text(_folder / "log");
    const std::optional<cPixels> last = read_png(shot());
    ASSERT_TRUE(last) << "no screenshot at " << shot() << "\n" << read_text(_folder / "log");
    // The hero in cell (3, 13) of zone b; zone a's column 39 lies on b's column 0.
    expect_tiles(*last, {{"the hero, at the centre", 400, 300, 220, 40, 40},
                         {"sand, cell (1, 13)", 336, 300, 220, 190, 110},
                         {"sand, cell (3, 16)", 400, 396, 220, 190, 110},
                         {"b's rock, cell (4, 13)", 432, 300, 120, 80, 40},
                         {"b's pond, cell (9, 5)", 592, 44, 50, 90, 210},
                         {"b's wall at the gate's side, cell (0, 17)", 304, 428, 150, 150, 150},
                         {"zone a's grass, its cell (37, 13)", 240, 300, 60, 170, 60}});
}

// The editor in the window: E opens it over zone a, a click on the palette's third row picks stone,
// a click on the map paints the cell under the pointer, F2 saves a.zone, F10 resets the zone (the
// hero stays), Escape ends the run (exit code 0). The last frame shows the
// palette strip over its orange panel and the white title; the saved zone, read into a fresh
// zone, holds the stone and the hero's spawn point, and saves to the same bytes again.
TEST_F(TilewalkWindowTest, TheEditorPaintsAndSavesTheZone) {
    start_program("tilewalk", {});
    ASSERT_TRUE(eventually([&] { return x_display("window ivraquen").has_value(); })) << read_text(_folder / "log");
    ASSERT_TRUE(x_display("key E down")) << "no XTEST";
    x_display("key E up");
    ASSERT_TRUE(eventually([&] {
        return read_text(_folder / "log").find("tilewalk: editing zone a") != std::string::npos;
    })) << read_text(_folder / "log");
    // The camera rests at (28.5, 13.5), held left of the object palette: cell (28, 13) is the
    // screen's middle.
    x_display("click 16 80");
    x_display("click 400 300");
    x_display("key F2 down");
    x_display("key F2 up");
    const fs::path zone_file = _folder / "data" / "tilewalk" / "a.zone";
    EXPECT_TRUE(eventually([&] {
        return read_text(_folder / "log").find("Saving file data/tilewalk/a.zone") != std::string::npos;
    })) << read_text(_folder / "log");
    // F10 makes the zone's spirits again; the hero comes back where it stood.
    x_display("key F10 down");
    x_display("key F10 up");
    EXPECT_TRUE(eventually([&] {
        return read_text(_folder / "log").find("tilewalk: zone a reset") != std::string::npos;
    })) << read_text(_folder / "log");
    x_display("key Escape down");
    EXPECT_EQ(wait_for_exit(std::chrono::seconds(30)), 0) << read_text(_folder / "log");
    EXPECT_NE(read_text(_folder / "log").find("tilewalk: hero cell 36 13 of zone a"), std::string::npos)
        << read_text(_folder / "log");
    const std::optional<cPixels> last = read_png(shot());
    ASSERT_TRUE(last) << "no screenshot at " << shot() << "\n" << read_text(_folder / "log");
    std::size_t white = 0;
    for (int y = 4; y < 30; ++y)
        for (int x = 200; x < 600; ++x) {
            const unsigned char* p = &last->rgb[(static_cast<std::size_t>(y) * last->width + x) * 3];
            white += p[0] > 230 && p[1] > 230 && p[2] > 230;
        }
    EXPECT_GT(white, 20u) << "the title's white text";
    const unsigned char* strip = &last->rgb[(16u * last->width + 16) * 3];
    EXPECT_TRUE(strip[0] >= 100 && strip[0] - strip[2] >= 70)
        << "the clear tile over the orange panel: " << int(strip[0]) << " " << int(strip[1]) << " " << int(strip[2]);

    const std::string bytes = read_text(zone_file);
    const std::string tiles = (_folder / "data" / "tilewalk" / "tiles.tst").string();
    Ivra::Nira::cnSimulationTiled fresh(nullptr, nullptr, nullptr, {tiles, 32, 2, 0, {40, 30}, 0});
    fresh.load_file(zone_file.string(), 0);
    EXPECT_EQ(fresh.get_map().get_layer(0).at(28, 13), 2u) << "the painted stone";
    EXPECT_EQ(fresh.get_map().get_layer(0).at(27, 13), 1u) << "grass beside it";
    ASSERT_EQ(fresh.get_spawn_point_count(), 1u);
    EXPECT_EQ(std::get<0>(fresh.get_spawn_point(0)), Ivra::cVector2D<double>(36, 13));
    std::ostringstream again(std::ios::binary);
    fresh.save(again);
    EXPECT_EQ(again.str(), bytes) << "save, load and save give the same bytes";
}

// examples/shapes3d turns its shapes 45 degrees a second: two screens a second apart differ
// over the cube and the torus; the empty corner stays alike.
class Shapes3dWindowTest : public cWindowedRun {};

TEST_F(Shapes3dWindowTest, TheShapesTurnVisiblyInASecond) {
    start(example("shapes3d"));
    ASSERT_TRUE(eventually([&] { return x_display("window ivraquen").has_value(); })) << read_text(_folder / "log");
    const std::vector<cZone> cube = {{"the cube", 110, 130, 180, 200, 0.95}};
    ASSERT_TRUE(eventually([&] { return screen_shows(cube); })) << read_text(_folder / "log");
    const std::optional<cPixels> before = screen();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::optional<cPixels> after = screen();
    ASSERT_TRUE(before && after);
    ASSERT_EQ(before->rgb.size(), after->rgb.size());
    // The share of a zone's pixels whose colour changed by more than a little.
    const auto changed = [&](int x0, int y0, int x1, int y1) {
        int differ = 0, all = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++all) {
                const std::size_t i = (static_cast<std::size_t>(y) * before->width + x) * 3;
                differ += std::abs(before->rgb[i] - after->rgb[i]) + std::abs(before->rgb[i + 1] - after->rgb[i + 1]) +
                              std::abs(before->rgb[i + 2] - after->rgb[i + 2]) > 24;
            }
        return static_cast<double>(differ) / all;
    };
    EXPECT_GT(changed(90, 110, 200, 220), 0.05) << "the cube";
    EXPECT_GT(changed(580, 100, 700, 220), 0.05) << "the torus";
    EXPECT_EQ(changed(0, 520, 80, 600), 0) << "the bottom left corner";
    EXPECT_EQ(stop(), 0) << read_text(_folder / "log");
}

}  // namespace
