// cKvsServer: runs kvs_server.py (HTTPS on 127.0.0.1) for a test and speaks its control lines.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "util/files.h"

extern char** environ;

namespace Ivra::test {

class cKvsServer {
public:
    // Makes its certificate in folder; throws when the server does not come up.
    explicit cKvsServer(const std::string& folder) {
        // A server that has stopped makes a write fail instead of ending the test program.
        ::signal(SIGPIPE, SIG_IGN);
        const std::string python = find_program("python3", {"/usr/bin"});
        if (python.empty()) throw std::runtime_error("python3 is not installed");
        int to_server[2], from_server[2];
        if (::pipe(to_server) != 0 || ::pipe(from_server) != 0) throw std::runtime_error("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, to_server[0], 0);
        posix_spawn_file_actions_adddup2(&actions, from_server[1], 1);
        for (const int fd : {to_server[0], to_server[1], from_server[0], from_server[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        const std::string script = std::string(IVRAQUEN_TESTS_DIR) + "/kvs_server.py";
        std::vector<std::string> words = {python, script, folder, "--lifetime", "60"};
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        const int spawned = ::posix_spawn(&_pid, python.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(to_server[0]);
        ::close(from_server[1]);
        _in = ::fdopen(to_server[1], "w");
        _out = ::fdopen(from_server[0], "r");
        if (spawned != 0) _pid = -1;
        char first[4096] = {}, cert[4096] = {};
        if (_pid < 0 || !std::fgets(first, sizeof first, _out) ||
            std::sscanf(first, "port %d cert %4095s", &_port, cert) != 2) {
            stop();
            throw std::runtime_error("the key-value server did not start");
        }
        _certificate = cert;
    }

    ~cKvsServer() { stop(); }
    cKvsServer(const cKvsServer&) = delete;
    cKvsServer& operator=(const cKvsServer&) = delete;

    int get_port() const { return _port; }
    const std::string& get_certificate() const { return _certificate; }
    std::string get_host() const { return "127.0.0.1:" + std::to_string(_port); }

    // Sends one control line; the lines it answered before its "ok".
    std::vector<std::string> command(const std::string& line) {
        std::fputs((line + "\n").c_str(), _in);
        std::fflush(_in);
        std::vector<std::string> answer;
        char buffer[65536];
        while (std::fgets(buffer, sizeof buffer, _out)) {
            std::string text(buffer);
            if (!text.empty() && text.back() == '\n') text.pop_back();
            if (text == "ok") return answer;
            answer.push_back(text);
        }
        throw std::runtime_error("the key-value server stopped");
    }

private:
    // Ends its input, which stops it, and reaps it; killed when it has not stopped in 3 s.
    void stop() {
        if (_in) std::fclose(_in);
        if (_pid > 0) {
            int status = 0;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (::waitpid(_pid, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > end) {
                    ::kill(_pid, SIGKILL);
                    ::waitpid(_pid, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        if (_out) std::fclose(_out);
        _in = _out = nullptr;
        _pid = -1;
    }

    pid_t _pid = -1;
    std::FILE* _in = nullptr;
    std::FILE* _out = nullptr;
    int _port = 0;
    std::string _certificate;
};

}  // namespace Ivra::test
