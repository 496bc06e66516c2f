// cNetPacketManager: one socket's packet stream. Frames packets out (marker, type, length,
// payload, little-endian) and cuts the received bytes back into packets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "network/net_packet.h"

namespace Ivra {

class iNetIO;

class cNetPacketManager {
public:
    static constexpr std::size_t header_size = 16;
    // A length above this (or below 0) cannot come from a sender of ours: the stream is corrupt.
    static constexpr std::int32_t max_payload = 4 * 1024 * 1024;

    cNetPacketManager(iNetIO* io, std::uint32_t marker, std::uint32_t socket);
    cNetPacketManager(const cNetPacketManager&) = delete;
    cNetPacketManager& operator=(const cNetPacketManager&) = delete;

    // False when the socket is not open, the payload is over max_payload or the send fell short.
    bool write_packet(const cNetPacket& packet);
    // Takes what waits on the socket and returns every complete packet, in arrival order.
    std::vector<std::shared_ptr<cNetPacket>> read_packets();

    std::uint32_t get_socket_id() const { return _socket; }
    // Set once a header carried an impossible length; its pending bytes were dropped.
    bool is_corrupt() const { return _corrupt; }
    std::size_t get_pending_size() const { return _pending.size(); }

private:
    void receive();
    void cut(std::vector<std::shared_ptr<cNetPacket>>& packets);
    void report_garbage();

    iNetIO* _io;
    std::uint32_t _marker;
    std::uint32_t _socket;
    std::string _pending;
    // Garbage bytes already dropped and not yet logged.
    std::size_t _garbage = 0;
    bool _corrupt = false;
};

}  // namespace Ivra
