// Runs the built program from a fresh copy of the runnable tree and looks at what it leaves.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "program_test_support.h"

namespace fs = std::filesystem;
using namespace Ivra::test;

namespace {

TEST_F(ProgramTest, WithoutAProjectItMakesLogsAndExitsCleanly) {
    ASSERT_FALSE(fs::exists(_folder / "logs"));
    cRun result = run("''" + quitting_headless(_folder));
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_TRUE(fs::is_directory(_folder / "logs"));

    const std::string settings = read_text(_folder / "local" / "ivraquen.dov");
    EXPECT_NE(settings.find("api"), std::string::npos) << settings;
    EXPECT_NE(settings.find("maxframerate 60"), std::string::npos) << settings;
    EXPECT_NE(settings.find("app"), std::string::npos) << settings;
}

TEST_F(ProgramTest, TheCommandLineSetsTheFrameRateForOneRun) {
    cRun result = run("demo --maxframerate 30" + quitting_headless(_folder));
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find("Target frame rate: 30"), std::string::npos) << result.output;
    // The command line holds for the run; the saved value stays the default.
    EXPECT_NE(read_text(_folder / "local" / "ivraquen.dov").find("maxframerate 60"), std::string::npos);
}

TEST_F(ProgramTest, AFailedStartLeavesTheUserFileAlone) {
    fs::create_directories(_folder / "local");
    const std::string original = "api { maxframerate 30 } app { lastRunProject demo }\n";
    std::ofstream(_folder / "local" / "ivraquen.dov", std::ios::binary) << original;
    cRun result = run("demo --maxframerate");
    EXPECT_NE(result.exit_code, 0);
    EXPECT_NE(result.output.find("Expected parameters to be supplied to this argument"), std::string::npos)
        << result.output;
    EXPECT_EQ(read_text(_folder / "local" / "ivraquen.dov"), original);
}

// The last frame a headless run reached: the highest frame of an input update in its journal.
int last_input_frame(const std::string& journal) {
    int last = -1;
    std::istringstream lines(journal);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" input.update ") != std::string::npos) last = std::max(last, std::stoi(line));
    return last;
}

TEST_F(ProgramTest, AltF4EndsAHeadlessRunInItsFrame) {
    struct Case {
        const char* steps;
        int last_frame;
    };
    const Case cases[] = {
        {"{ update 3 down < \"Left Alt\" > } { update 5 down < F4 > }", 5},
        // F4 alone does not end it; Right Alt pressed while F4 is held does.
        {"{ update 5 down < F4 > } { update 9 down < \"Right Alt\" > }", 9},
        // Alt alone, then F4 after Alt was let go, then Alt again while F4 is held.
        {"{ update 3 down < \"Left Alt\" > } { update 4 up < \"Left Alt\" > } { update 6 down < F4 > } "
         "{ update 8 down < \"Left Alt\" > }", 8},
    };
    for (const Case& c : cases) {
        const fs::path options = _folder / "headless.dov";
        const fs::path journal = _folder / "journal.txt";
        // Frame 40 ends any run that the steps did not end.
        std::ofstream(options) << "journal \"" << journal.string() << "\"\ninput { script < " << c.steps
                               << " { update 40 down < \"Right Alt\" F4 > } > }\n";
        cRun result = run("demo --maxframerate 0 --prefermodules headless --headless '" + options.string() + "'");
        EXPECT_EQ(result.exit_code, 0) << result.output;
        EXPECT_EQ(last_input_frame(read_text(journal)), c.last_frame) << c.steps;
    }
}

}  // namespace

// The 2D asset kinds are known in every run: sprite and tileset files become assets whose
// globals load them; the tileset loads its image on a loader thread.
TEST_F(ProgramTest, SpriteAndTilesetFilesLoadInAHeadlessRun) {
    const fs::path game = _folder / "game";
    fs::create_directories(game);
    const std::string sprite = "textures { Tintable grass } gridData { 0 \"\" }";
    write_text(game / "hero.spt", "tileSize < 16 16 > displayAngles 1 " + sprite);
    write_text(game / "bad.spt", "tileSize < 16 16 > displayAngles 3 " + sprite);
    write_text(game / "tiles.tst", "meadow { image grass.png }\n");
    fs::copy_file(fs::path(IVRAQUEN_DATA_DIR) / "+ivra/ui/assets/bauble.png", game / "grass.png");
    const fs::path options = _folder / "headless.dov";
    const fs::path journal = _folder / "journal.txt";
    std::ofstream(options) << "journal \"" << journal.string()
                           << "\"\ninput { script < { update 20 down < \"Left Alt\" F4 > } > }\n";
    const cRun result = run("'" + game.string() + "' --prefermodules headless --headless '" + options.string() + "'");
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find("Invalid number of display angles: 3"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("Could not load asset"), std::string::npos) << result.output;
    // The tileset's own texture: loaded without a creation callback (the texture asset's has one).
    const std::string lines = read_text(journal);
    EXPECT_NE(lines.find("graphics.load_bitmap \"" + (game / "grass.png").string() + "\""), std::string::npos);
    EXPECT_NE(lines.find("graphics.create_texture 16 16 0 0 0 -1 false"), std::string::npos) << lines;
}
