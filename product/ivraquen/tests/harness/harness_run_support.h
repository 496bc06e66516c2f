// cHarnessRunTest: the built program run headless from a fresh runnable tree on a project
// folder of the test's own, with scripted input; its log, journal and files read back.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ivraquen_test_support.h"

namespace Ivra::test {

namespace fs = std::filesystem;

struct cHarnessRun {
    int exit_code = -1;
    std::string output;   // standard output and error
    std::string journal;  // the headless plug-in's journal
    bool has(const std::string& text) const { return output.find(text) != std::string::npos; }
    // The journal's lines holding text.
    std::vector<std::string> lines_with(const std::string& text) const {
        std::vector<std::string> found;
        std::istringstream lines(journal);
        for (std::string line; std::getline(lines, line);)
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }
};

class cHarnessRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = fs::temp_directory_path() / ("ivraquen_harness_" + std::to_string(::getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_folder);
        fs::create_directories(_folder / "project");
        // The program makes its own folder the working one: a copy, so that each run has its
        // own local/ and logs/ (a hard link where the file system allows).
        std::error_code error;
        fs::create_hard_link(IVRAQUEN_PROGRAM, _folder / "ivraquen", error);
        if (error) fs::copy_file(IVRAQUEN_PROGRAM, _folder / "ivraquen");
        fs::create_directory_symlink(IVRAQUEN_DATA_DIR, _folder / "data");
        fs::create_directory_symlink(IVRAQUEN_PLUGIN_DIR, _folder / "plugin");
    }
    void TearDown() override { fs::remove_all(_folder); }

public:
    fs::path project() const { return _folder / "project"; }
    void write(const std::string& relative, const std::string& text) {
        const fs::path path = project() / relative;
        fs::create_directories(path.parent_path());
        write_text(path, text);
    }

    // Runs the program on arguments with the headless plug-in; input: the steps of its input
    // script. Frame `last_frame` presses Alt+F4, so that every run ends.
    // prefer: the plug-in loaded first (the headless one answers every service it is asked;
    // with "web", the web plug-in takes the web service and the headless one the rest).
    cHarnessRun run(const std::string& arguments, const std::string& input = "", int last_frame = 60,
                    const std::string& prefer = "headless") {
        const fs::path options = _folder / "headless.dov";
        const fs::path journal = _folder / "journal.txt";
        fs::remove(journal);
        write_text(options, "journal \"" + journal.string() + "\"\ninput { script < " + input + " { update " +
                                std::to_string(last_frame) + " down < \"Left Alt\" F4 > } > }\n");
        // Bounded: a run that hangs (a project file that never ends) fails instead.
        const std::string command = "cd / && timeout -s KILL 60 '" + (_folder / "ivraquen").string() + "' " + arguments +
                                    " --maxframerate 0 --prefermodules " + prefer + " --headless '" + options.string() +
                                    "' 2>&1";
        cHarnessRun result;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
            const int status = ::pclose(pipe);
            result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        result.journal = read_text(journal);
        return result;
    }
    cHarnessRun run_project(const std::string& input = "", int last_frame = 60) {
        return run("'" + project().string() + "'", input, last_frame);
    }

protected:
    fs::path _folder;
};

}  // namespace Ivra::test
