// The web requests of read_remote through the harness, against the key-value test service:
// callbacks in request order, none after a reload.
#include <chrono>
#include <memory>

#include "harness_run_support.h"
#include "kvs_server_process.h"

namespace Ivra::test {
namespace {

class cHarnessRequestTest : public cHarnessRunTest {
protected:
    void SetUp() override {
        if (!fs::exists(fs::path(IVRAQUEN_PLUGIN_DIR) / "debug" / "web.so")) GTEST_SKIP() << "web.so is not built";
        cHarnessRunTest::SetUp();
        _server = std::make_unique<cKvsServer>(_folder.string());
        _server->command("delay slow 400");
        write("main.quen",
              "mutable Scene game_scene = create_scene(\"game\");\n"
              "mutable Integer answers = 0;\n"
              "Function took_slow(String v) { answers += 1; console_print(\"answer slow \" + v); };\n"
              "Function took_fast(String v) { answers += 1; console_print(\"answer fast \" + v); };\n"
              // The run ends once both answers came.
              "game_scene.on_update = Function<Boolean>() { return answers < 2; };\n"
              "Function on_load() {\n"
              "  read_remote(\"slow\", \"none\", took_slow, 5.0);\n"
              "  read_remote(\"fast\", \"none\", took_fast, 5.0);\n"
              "};\n");
    }
    cHarnessRun run_with_server(const std::string& input, int last_frame) {
        return run("'" + project().string() + "' --kvshost " + _server->get_host() + " --webpemfile '" +
                       _server->get_certificate() + "'",
                   input, last_frame, "web");
    }
    std::unique_ptr<cKvsServer> _server;
};

// Frames run without a cap; the script ends the run long before this frame's Alt+F4.
constexpr int many_frames = 200000;

TEST_F(cHarnessRequestTest, AnswersAreDeliveredInRequestOrder) {
    const auto started = std::chrono::steady_clock::now();
    const cHarnessRun result = run_with_server("", many_frames);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    const size_t slow = result.output.find("answer slow none");
    const size_t fast = result.output.find("answer fast none");
    ASSERT_NE(slow, std::string::npos) << result.output;
    ASSERT_NE(fast, std::string::npos) << result.output;
    EXPECT_LT(slow, fast) << "the fast answer waits for the slow one before it";
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
}

TEST_F(cHarnessRequestTest, AReloadDropsPendingRequestsUnanswered) {
    // F12 in frame 3, long before the slow answer; the reloaded project asks again.
    const cHarnessRun result = run_with_server("{ update 3 down < F12 > }", many_frames);
    EXPECT_EQ(result.exit_code, 0) << result.output;
    size_t answers = 0;
    for (size_t at = result.output.find("answer slow"); at != std::string::npos;
         at = result.output.find("answer slow", at + 1))
        ++answers;
    EXPECT_EQ(answers, 1u) << "only the reloaded project's request calls back\n" << result.output;
}

}  // namespace
}  // namespace Ivra::test
