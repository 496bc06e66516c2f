// The program tests' fixture: the built program run from a fresh copy of the runnable tree.
#pragma once

#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ivraquen_test_support.h"

namespace Ivra::test {

namespace fs = std::filesystem;

struct cRun {
    int exit_code = -1;
    std::string output;  // standard output, standard error and the log files
};

// A program started with its output in a pipe, to be read while it runs.
class cRunningProgram {
public:
    cRunningProgram(const fs::path& program, const std::vector<std::string>& arguments) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) return;
        _pid = ::fork();
        if (_pid == 0) {
            ::dup2(ends[1], 1);
            ::dup2(ends[1], 2);
            std::vector<char*> argv{const_cast<char*>(program.c_str())};
            for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::chdir("/");
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(ends[1]);
        _output = ends[0];
    }
    ~cRunningProgram() {
        if (_pid > 0 && _exit_code == -2) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, nullptr, 0);
        }
        if (_output >= 0) ::close(_output);
    }
    cRunningProgram(const cRunningProgram&) = delete;
    cRunningProgram& operator=(const cRunningProgram&) = delete;

    // Reads output until it holds `text` or the time is up; false then.
    bool wait_for_output(const std::string& text, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (_text.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !read_some(static_cast<int>(left.count()))) return false;
        }
        return true;
    }
    void send(int signal) const { ::kill(_pid, signal); }
    pid_t pid() const { return _pid; }
    // The exit code once the program has ended within the limit; -1 when it did not.
    int wait_for_exit(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(_pid, &status, WNOHANG) == _pid) {
                while (read_some(100)) {
                }
                _exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return _exit_code;
            }
            read_some(10);
        }
        return -1;
    }
    const std::string& output() const { return _text; }

private:
    // False at the end of the output or when nothing came within the time.
    bool read_some(int milliseconds) {
        pollfd waiting{_output, POLLIN, 0};
        if (::poll(&waiting, 1, milliseconds) <= 0) return false;
        char buffer[4096];
        const ssize_t n = ::read(_output, buffer, sizeof buffer);
        if (n <= 0) return false;
        _text.append(buffer, static_cast<size_t>(n));
        return true;
    }

    pid_t _pid = -1;
    int _output = -1;
    int _exit_code = -2;
    std::string _text;
};

class ProgramTest : public ::testing::Test {
protected:
    // The tree sits in the build folder so that the program and its plug-ins can be hard
    // links: a sanitized program is some 400 MB, and the tests run side by side.
    void SetUp() override {
        _folder = fs::path(IVRA_TEST_ARTIFACT_DIR).parent_path() / "test_runs" /
                  ("ivraquen_run_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_folder);
        fs::create_directories(_folder);
        make_program_tree(_folder);
    }
    void TearDown() override { fs::remove_all(_folder); }

    // Started from another working folder: the program must find its own.
    cRun run(const std::string& arguments) { return run_program("ivraquen", arguments); }
    // Another program of the tree (a sample's) the same way.
    cRun run_program(const std::string& program, const std::string& arguments) {
        const std::string command = "cd / && '" + (_folder / program).string() + "' " + arguments + " 2>&1";
        cRun result;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
            const int status = ::pclose(pipe);
            result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        result.output += log_text();
        return result;
    }

    std::string log_text() const {
        std::string text;
        if (fs::is_directory(_folder / "logs"))
            for (const auto& entry : fs::directory_iterator(_folder / "logs"))
                if (entry.is_regular_file()) text += read_text(entry.path());
        return text;
    }

    fs::path _folder;
};

// Headless options whose input script presses Alt+F4 in frame `frame`: without a project the
// program waits for one until the user ends it.
inline std::string quitting_headless(const fs::path& folder, int frame = 3) {
    std::ofstream(folder / "quit.dov") << "input { script < { update " << frame
                                       << " down < \"Left Alt\" F4 > } > }\n";
    return " --prefermodules headless --headless '" + (folder / "quit.dov").string() + "'";
}

}  // namespace Ivra::test
