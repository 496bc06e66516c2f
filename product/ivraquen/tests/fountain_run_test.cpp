// examples/fountain run headless from a fresh copy of the runnable tree: its particles in the
// journal although its frames are shorter than a millisecond, Escape ending the run, and the
// files it cannot use named in its error.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "program_test_support.h"

namespace fs = std::filesystem;
using namespace Ivra::test;

namespace {

class FountainRunTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        link_or_copy(fs::path(IVRAQUEN_PROGRAM).parent_path() / "fountain", _folder / "fountain");
        // Where the build puts the sample's file, which a run without a folder reads.
        fs::create_directories(_folder / "examples" / "fountain");
        fs::copy_file(fs::path(IVRAQUEN_TESTS_DIR) / ".." / ".." / ".." / "examples" / "fountain" / "fountain.ptc",
                      _folder / "examples" / "fountain" / "fountain.ptc");
    }
    // The fountain headless, Escape pressed in frame 60 (frame 90 ends it with Alt+F4 otherwise).
    cRun run_fountain(const std::string& folder_argument) {
        std::ofstream(_folder / "headless.dov")
            << "journal \"" << journal().string() << "\"\ninput { script < { update 60 down < Escape > } "
            << "{ update 90 down < \"Left Alt\" F4 > } > }\n";
        return run_program("fountain", folder_argument + " --prefermodules headless --maxframerate 0 --headless '" +
                                           (_folder / "headless.dov").string() + "'");
    }
    fs::path journal() const { return _folder / "journal.txt"; }
};

// The journal's triangles: their count, the mean height of their vertices and the frames they
// were drawn in.
struct cTriangles {
    int count = 0;
    double height_sum = 0;
    int first_frame = -1, last_frame = -1;
    std::set<int> frames;
    double mean_height() const { return count ? height_sum / (3.0 * count) : 0; }
};

cTriangles triangles_of(const std::string& journal) {
    cTriangles found;
    std::istringstream lines(journal);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        int frame = 0;
        std::string command;
        if (!(words >> frame >> command) || command != "graphics.draw_triangle_3d") continue;
        ++found.count;
        if (found.first_frame < 0) found.first_frame = frame;
        found.last_frame = std::max(found.last_frame, frame);
        found.frames.insert(frame);
        // Each vertex: x y z, the normal ("null"), u v, r g b a.
        for (int vertex = 0; vertex < 3; ++vertex) {
            double x, y, z, u, v, r, g, b, a;
            std::string normal;
            if (!(words >> x >> y >> z >> normal >> u >> v >> r >> g >> b >> a)) break;
            found.height_sum += y;
        }
    }
    return found;
}

// The tree's own copy of the sample's file (the screenshot test names the sample's folder). A
// headless frame takes well under a millisecond: the time of such frames still adds up, so
// particles are born within the first frames and drawn in every frame after, in a fast build
// as in a slow one.
TEST_F(FountainRunTest, EscapeEndsAHeadlessRunWhoseShortFramesDrawRisingAdditiveParticles) {
    const cRun result = run_fountain("");
    EXPECT_EQ(result.exit_code, 0) << result.output;
    const std::string lines = read_text(journal());
    const cTriangles drawn = triangles_of(lines);
    ASSERT_GT(drawn.count, 0) << result.output;
    EXPECT_LE(drawn.first_frame, 40);
    // Escape in frame 60 ends the run before frame 61 is drawn.
    EXPECT_LE(drawn.last_frame, 60);
    EXPECT_GE(drawn.last_frame, 55);
    EXPECT_EQ(int(drawn.frames.size()), drawn.last_frame - drawn.first_frame + 1) << "a frame without particles";
    // The emitter at the origin points up: the particles are born and rise above it.
    EXPECT_GT(drawn.mean_height(), 0.05);
    EXPECT_NE(lines.find("graphics.set_blend_mode 3"), std::string::npos);
}

TEST_F(FountainRunTest, AFolderItCannotUseIsNamedInItsError) {
    const fs::path empty = _folder / "empty";
    const fs::path bad = _folder / "bad";
    fs::create_directories(empty);
    fs::create_directories(bad);
    write_text(bad / "fountain.ptc", "colors < < 1 0 0 1 > >\n");
    struct Case {
        fs::path folder;
        int exit_code;
        std::string message;
    };
    const Case cases[] = {
        {empty, 2, "fountain: no fountain.ptc in " + empty.string()},
        {bad, 1, "fountain: " + (bad / "fountain.ptc").string() + ": key does not exist"},
    };
    for (const Case& c : cases) {
        const cRun result = run_fountain("'" + c.folder.string() + "'");
        EXPECT_EQ(result.exit_code, c.exit_code) << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    }
}

}  // namespace
