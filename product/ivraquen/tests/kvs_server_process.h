// cKvsServer: runs kvs_server.py (HTTPS on 127.0.0.1) for a test and speaks its control lines.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "test_server_process.h"

namespace Ivra::test {

class cKvsServer {
public:
    // Makes its certificate in folder; throws when the server does not come up.
    explicit cKvsServer(const std::string& folder)
        : _process(std::string(IVRAQUEN_TESTS_DIR) + "/kvs_server.py", {folder, "--lifetime", "60"}) {
        std::string first;
        char cert[4096] = {};
        if (!_process.read_line(first) || std::sscanf(first.c_str(), "port %d cert %4095s", &_port, cert) != 2)
            throw std::runtime_error("the key-value server did not start");
        _certificate = cert;
    }

    int get_port() const { return _port; }
    const std::string& get_certificate() const { return _certificate; }
    std::string get_host() const { return "127.0.0.1:" + std::to_string(_port); }

    // Sends one control line; the lines it answered before its "ok".
    std::vector<std::string> command(const std::string& line) {
        std::vector<std::string> answer;
        std::string text;
        if (!_process.write_line(line)) throw std::runtime_error("the key-value server stopped");
        while (_process.read_line(text)) {
            if (text == "ok") return answer;
            answer.push_back(text);
        }
        throw std::runtime_error("the key-value server stopped");
    }

private:
    cTestServerProcess _process;
    int _port = 0;
    std::string _certificate;
};

}  // namespace Ivra::test
