// Test support: self-signed certificates made with openssl, and the Python HTTPS server of
// tests/data on 127.0.0.1, started for one test (or benchmark) and stopped with it.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "test_server_process.h"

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
    cHttpsTestServer(const std::string& script, const std::string& base, int lifetime = 30)
        : _process(script, {base + ".pem", base + ".key", std::to_string(lifetime)}) {
        std::string line;
        if (_process.read_line(line) && !line.empty() && line.size() < 8 &&
            line.find_first_not_of("0123456789") == std::string::npos)
            _port = std::stoi(line);
        if (_port == 0) throw std::runtime_error("the test server did not start");
    }

    int port() const { return _port; }
    // "https://localhost:PORT" followed by path.
    std::string address(const std::string& path, const std::string& host = "localhost") const {
        return "https://" + host + ":" + std::to_string(_port) + path;
    }

private:
    cTestServerProcess _process;
    int _port = 0;
};

}  // namespace Ivra::test
