// The shapes3d example through the built program, headless: the 3D script library draws its
// shapes and the gem each frame, every one uploaded once, and Escape ends the run.
#include <string>
#include <vector>

#include "harness_run_support.h"

namespace Ivra::test {
namespace {

using cHarnessShapes3DTest = cHarnessRunTest;

// The journal lines of one frame's command (a line starts with its frame).
std::size_t shapes_in_frame(const cHarnessRun& run, int frame, const std::string& command) {
    const std::string start = std::to_string(frame) + " graphics." + command + " ";
    std::size_t count = 0;
    for (const std::string& line : run.lines_with(start))
        count += line.rfind(start, 0) == 0;
    return count;
}

TEST_F(cHarnessShapes3DTest, DrawsEveryShapeInBothPassesAndEndsOnEscape) {
    const fs::path example = fs::path(IVRAQUEN_TESTS_DIR) / ".." / ".." / ".." / "examples" / "shapes3d";
    const cHarnessRun result = run("'" + example.string() + "/'", "{ update 30 down < Escape > }");
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_FALSE(result.has("ASSERT")) << result.output;
    EXPECT_FALSE(result.has("Error")) << result.output;
    // Sphere, torus, capsule, spine and the gem from vertex buffers, the cube and the quad from
    // caches: each solid shape in a base and a light pass, the additive quad once.
    for (int frame : {3, 29}) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(shapes_in_frame(result, frame, "draw_vertex_buffer"), 10u) << result.journal;
        EXPECT_EQ(shapes_in_frame(result, frame, "draw_cache"), 3u);
        EXPECT_EQ(shapes_in_frame(result, frame, "push_transform_3d"), 7u);
        EXPECT_EQ(shapes_in_frame(result, frame, "upload_vertex_buffer"), 0u);
    }
    // The gem's 16 triangles go up once; the shapes' uploads are done in the first two frames.
    EXPECT_EQ(result.lines_with("graphics.upload_vertex_buffer 16 3").size(), 1u);
    std::size_t uploads = 0;
    for (int frame : {1, 2})
        uploads += shapes_in_frame(result, frame, "upload_vertex_buffer");
    EXPECT_EQ(uploads, result.lines_with("graphics.upload_vertex_buffer").size());
    EXPECT_EQ(result.lines_with("graphics.push").size(), result.lines_with("graphics.pop").size());
    EXPECT_TRUE(result.lines_with("31 graphics.").empty()) << "ran past the Escape frame";
}

}  // namespace
}  // namespace Ivra::test
