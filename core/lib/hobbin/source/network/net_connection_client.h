// cNetConnectionClient: a connection to one server, made at construction; its link has
// socket id 0 and user id 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "network/net_connection.h"

namespace Ivra {

class cNetConnectionClient : public iNetConnection {
public:
    // Connects at once; is_connected tells how it went.
    cNetConnectionClient(iNetIO* io, std::uint32_t marker, std::string address);
    ~cNetConnectionClient() override;
    cNetConnectionClient(const cNetConnectionClient&) = delete;
    cNetConnectionClient& operator=(const cNetConnectionClient&) = delete;

    int get_type() const override { return client; }
    bool post_packet(cNetPacket& packet) override;
    // A client has no users: always refused.
    bool post_packet(cNetPacket& packet, std::uint64_t user) override;
    std::vector<std::shared_ptr<cNetPacket>> read_packets();

    bool is_connected() const { return _connected; }
    // The server's address while connected, else empty.
    const std::string& get_address() const { return _address; }
    const cNetLink* get_link() const { return _link.get(); }
    // Set by the client module when the server's welcome arrives.
    bool is_handshake_complete() const { return _handshake_complete; }
    void set_handshake_complete(bool complete) { _handshake_complete = complete; }

private:
    void _connect(const std::string& address);
    void _disconnect();

    std::string _address;
    bool _connected = false;
    bool _handshake_complete = false;
    iNetIO* _io;
    std::uint32_t _marker;
    std::unique_ptr<cNetLink> _link;
};

}  // namespace Ivra
