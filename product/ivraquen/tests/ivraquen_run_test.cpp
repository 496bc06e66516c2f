// Runs the built program from a fresh copy of the runnable tree and looks at what it leaves.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ivraquen_test_support.h"

namespace fs = std::filesystem;

namespace {

using Ivra::test::read_text;

struct cRun {
    int exit_code = -1;
    std::string output;  // standard output, standard error and the log files
};

class ProgramTest : public ::testing::Test {
protected:
    // The tree sits in the build folder so that the program and its plug-ins can be hard links.
    void SetUp() override {
        _folder = fs::path(IVRA_TEST_ARTIFACT_DIR).parent_path() / "test_runs" /
                  ("ivraquen_run_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        Ivra::test::make_program_tree(_folder);
    }
    void TearDown() override { fs::remove_all(_folder); }

    // Started from another working folder: the program must find its own.
    cRun run(const std::string& arguments) {
        const std::string command = "cd / && '" + (_folder / "ivraquen").string() + "' " + arguments + " 2>&1";
        cRun result;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
            const int status = ::pclose(pipe);
            result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (fs::is_directory(_folder / "logs"))
            for (const auto& entry : fs::directory_iterator(_folder / "logs"))
                if (entry.is_regular_file()) result.output += read_text(entry.path());
        return result;
    }

    fs::path _folder;
};

// Headless options whose input script presses Alt+F4 in frame 3: without a project the
// program waits for one until the user ends it.
std::string quitting_headless(const fs::path& folder) {
    std::ofstream(folder / "quit.dov") << "input { script < { update 3 down < \"Left Alt\" F4 > } > }\n";
    return " --prefermodules headless --headless '" + (folder / "quit.dov").string() + "'";
}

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
