// cTestServerProcess: a Python test server run as a child for one test, spoken to in lines on
// its standard input and output; it ends when its input closes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace Ivra::test {

class cTestServerProcess {
public:
    // Runs python3 with script and arguments; throws when it cannot start.
    cTestServerProcess(const std::string& script, std::vector<std::string> arguments) {
        // A server that has stopped makes a write fail instead of ending the test program.
        ::signal(SIGPIPE, SIG_IGN);
        int input[2], output[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("no pipes");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        // Debian's interpreter when present: a version manager's shim on PATH takes seconds.
        const std::string python = ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
        arguments.insert(arguments.begin(), {python, script});
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const int failed = ::posix_spawnp(&_pid, python.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        _input = input[1];
        _output = output[0];
        if (failed != 0) {
            _pid = 0;
            stop();
            throw std::runtime_error("could not start python3 for " + script);
        }
    }
    ~cTestServerProcess() { stop(); }
    cTestServerProcess(const cTestServerProcess&) = delete;
    cTestServerProcess& operator=(const cTestServerProcess&) = delete;

    // The next line of its output without the newline; false when none came within timeout.
    bool read_line(std::string& line, int timeout_ms = 10000) {
        line.clear();
        pollfd ready{_output, POLLIN, 0};
        char c = 0;
        while (::poll(&ready, 1, timeout_ms) == 1 && ::read(_output, &c, 1) == 1) {
            if (c == '\n') return true;
            line += c;
        }
        return false;
    }
    bool write_line(const std::string& line) {
        const std::string text = line + "\n";
        return ::write(_input, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }

    // Ends its input, which stops it, and reaps it; killed when it has not stopped in 3 s.
    void stop() {
        if (_input >= 0) ::close(_input);
        _input = -1;
        if (_pid > 0) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (::waitpid(_pid, nullptr, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > end) {
                    ::kill(_pid, SIGKILL);
                    ::waitpid(_pid, nullptr, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        _pid = 0;
        if (_output >= 0) ::close(_output);
        _output = -1;
    }

private:
    pid_t _pid = 0;
    int _input = -1;
    int _output = -1;
};

}  // namespace Ivra::test
