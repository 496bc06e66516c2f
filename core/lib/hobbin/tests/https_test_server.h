// Test support: self-signed certificates made with openssl, and the Python HTTPS server of
// tests/data on 127.0.0.1, started for one test (or benchmark) and stopped with it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace Ivra::test {

// Runs a program found on PATH with its output discarded; its exit status.
inline int run_quietly(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A self-signed certificate for the host name localhost alone: base + ".pem" and ".key".
inline void make_certificate(const std::string& base) {
    const int status = run_quietly({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                                    "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", base + ".key", "-out",
                                    base + ".pem", "-days", "2", "-subj", "/CN=localhost", "-addext",
                                    "subjectAltName=DNS:localhost"});
    if (status != 0) throw std::runtime_error("openssl could not make a certificate at " + base);
}

class cHttpsTestServer {
public:
    // Serves with base + ".pem" and ".key" for at most lifetime seconds.
    cHttpsTestServer(const std::string& script, const std::string& base, int lifetime = 30) {
        int input[2];
        int output[2];
        if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("no pipes");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], 0);
        posix_spawn_file_actions_adddup2(&actions, output[1], 1);
        // Debian's interpreter when present: a version manager's shim on PATH takes seconds.
        const std::string python = access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
        std::vector<std::string> arguments = {python, script, base + ".pem", base + ".key", std::to_string(lifetime)};
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        const int failed = posix_spawnp(&_pid, python.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(input[0]);
        close(output[1]);
        _input = input[1];
        if (failed == 0) _port = read_port(output[0]);
        close(output[0]);
        if (_port == 0) {
            stop();
            throw std::runtime_error("the test server did not start");
        }
    }
    ~cHttpsTestServer() { stop(); }
    cHttpsTestServer(const cHttpsTestServer&) = delete;
    cHttpsTestServer& operator=(const cHttpsTestServer&) = delete;

    int port() const { return _port; }
    // "https://localhost:PORT" followed by path.
    std::string address(const std::string& path, const std::string& host = "localhost") const {
        return "https://" + host + ":" + std::to_string(_port) + path;
    }

private:
    // The first line of the server's output, waited for at most 10 s.
    static int read_port(int from) {
        std::string line;
        pollfd ready{from, POLLIN, 0};
        char c = 0;
        while (line.size() < 8 && poll(&ready, 1, 10000) == 1 && read(from, &c, 1) == 1 && c != '\n') line += c;
        if (c != '\n' || line.empty() || line.find_first_not_of("0123456789") != std::string::npos) return 0;
        return std::stoi(line);
    }
    void stop() {
        if (_input >= 0) close(_input);  // the server ends on end of input
        _input = -1;
        if (_pid <= 0) return;
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
        _pid = 0;
    }

    pid_t _pid = 0;
    int _input = -1;
    int _port = 0;
};

}  // namespace Ivra::test
