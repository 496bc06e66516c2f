// Runs the built program from a fresh copy of the runnable tree and looks at what it leaves.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct cRun {
    int exit_code = -1;
    std::string output;  // standard output, standard error and the log files
};

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = fs::temp_directory_path() / ("ivraquen_run_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        fs::copy_file(IVRAQUEN_PROGRAM, _folder / "ivraquen");
        fs::copy(IVRAQUEN_DATA_DIR, _folder / "data", fs::copy_options::recursive);
        fs::copy(IVRAQUEN_PLUGIN_DIR, _folder / "plugin", fs::copy_options::recursive);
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

TEST_F(ProgramTest, WithoutArgumentsItMakesLogsAndExitsCleanly) {
    ASSERT_FALSE(fs::exists(_folder / "logs"));
    cRun result = run("");
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_TRUE(fs::is_directory(_folder / "logs"));
    EXPECT_NE(result.output.find("Quen harness: no project folder given"), std::string::npos) << result.output;

    const std::string settings = read_text(_folder / "local" / "ivraquen.dov");
    EXPECT_NE(settings.find("api"), std::string::npos) << settings;
    EXPECT_NE(settings.find("maxframerate 60"), std::string::npos) << settings;
    EXPECT_NE(settings.find("app"), std::string::npos) << settings;
}

TEST_F(ProgramTest, TheFirstArgumentReachesTheHarnessUnchanged) {
    cRun result = run("demo --maxframerate 30");
    EXPECT_EQ(result.exit_code, 0) << result.output;
    EXPECT_NE(result.output.find("Quen harness: project folder `demo`"), std::string::npos) << result.output;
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

}  // namespace
