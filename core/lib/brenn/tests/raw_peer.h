// Test support of the hub's socket runs: cRawPeer, one TCP connection to 127.0.0.1 over Asio
// that is an iNetIO (socket 0), so a packet manager frames for it, and that also sends raw bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "network/net_io.h"

namespace Ivra::test {

class cRawPeer : public iNetIO {
public:
    explicit cRawPeer(std::uint16_t port);
    ~cRawPeer() override;
    cRawPeer(const cRawPeer&) = delete;
    cRawPeer& operator=(const cRawPeer&) = delete;

    int host() override { return -1; }
    int connect(const std::string&) override { return _open ? 0 : -1; }
    void close() override;
    // Polls without blocking; true while received bytes wait.
    bool has_data(std::uint32_t socket) override;
    int read(std::uint32_t socket, std::ostream& out) override;
    bool is_open(std::uint32_t) override { return _open && !_peer_closed; }
    bool send(std::uint32_t socket, const std::uint8_t* data, std::int32_t count) override;
    bool socket_has_data(std::uint32_t socket) override { return has_data(socket); }
    std::vector<std::uint32_t> get_sockets() override { return {0}; }
    int close_socket(std::uint32_t) override {
        close();
        return 0;
    }

    bool send_raw(const std::string& bytes);
    // Asks the system for a receive buffer of about this size: a peer that never reads fills
    // its sender's queue sooner.
    void set_receive_buffer(int bytes);
    // Sends what the system takes of bytes from offset on, without blocking; the count taken.
    std::size_t send_some(const std::string& bytes, std::size_t offset, std::size_t most);
    // True once the other side closed the connection (a read met its end).
    bool closed_by_peer() {
        poll();
        return _peer_closed;
    }

private:
    struct cState;
    void poll();

    std::unique_ptr<cState> _state;
    bool _open = false;
    bool _peer_closed = false;
    std::string _inbox;
};

}  // namespace Ivra::test
