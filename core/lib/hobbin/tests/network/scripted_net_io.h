// Test support: an iNetIO that hands out scripted receptions per socket, records every send
// and close, and answers sends from a script; and the wire frame of a packet built by hand.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "network/net_io.h"

namespace Ivra::test {

// Plays the network's part in memory, so a test decides what arrives and can look at what left.
// Tests fill the public members beforehand: has_data and read work on the per-socket queues in
// receptions, and connect, send and get_sockets answer from the scripted values. What the code
// under test does is kept in connects, sent, closed and closes for checking afterwards. A string
// built by frame can be queued as a reception or compared with a recorded send.
class cScriptedNetIO : public iNetIO {
public:
    int host() override { return host_code; }
    int connect(const std::string& address) override {
        connects.push_back(address);
        return connect_code;
    }
    void close() override { ++closes; }
    // Indexing the map adds an empty queue for a socket without a script, so such a socket simply
    // has no data.
    bool has_data(std::uint32_t socket) override { return !receptions[socket].empty(); }
    int read(std::uint32_t socket, std::ostream& out) override {
        std::deque<std::string>& queue = receptions[socket];
        if (queue.empty()) return 0;
        // One call delivers one queued string, so a packet queued as two strings arrives in two
        // reads.
        out << queue.front();
        queue.pop_front();
        return 1;
    }
    bool is_open(std::uint32_t) override { return open; }
    bool send(std::uint32_t socket, const std::uint8_t* data, std::int32_t count) override {
        // Copying by count keeps zero bytes inside the data. The record is made before the failure
        // check, so refused sends appear in sent too.
        sent.emplace_back(socket, std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(count)));
        if (failing_sockets.empty()) return true;
        for (const std::uint32_t failing : failing_sockets)
            if (failing == socket) return false;
        return true;
    }
    bool socket_has_data(std::uint32_t socket) override { return has_data(socket); }
    std::vector<std::uint32_t> get_sockets() override { return sockets; }
    int close_socket(std::uint32_t socket) override {
        closed.push_back(socket);
        // get_sockets stops listing the socket, but its queued receptions stay readable.
        std::erase(sockets, socket);
        return 0;
    }

    // The bytes of each send to socket, in order.
    std::vector<std::string> sent_to(std::uint32_t socket) const {
        std::vector<std::string> bytes;
        for (const auto& [to, data] : sent)
            if (to == socket) bytes.push_back(data);
        return bytes;
    }

    int host_code = 0;
    int connect_code = 0;
    bool open = true;
    int closes = 0;
    std::vector<std::string> connects;
    std::map<std::uint32_t, std::deque<std::string>> receptions;
    std::vector<std::uint32_t> sockets;
    std::vector<std::uint32_t> failing_sockets;
    std::vector<std::pair<std::uint32_t, std::string>> sent;
    std::vector<std::uint32_t> closed;
};

inline void append_little_endian(std::string& out, std::uint64_t value, int size) {
    // The lowest byte goes first whatever the host's byte order: 0x0102 with size 4 becomes 02 01
    // 00 00.
    for (int i = 0; i < size; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 16-byte header with the given length field, then the payload.
inline std::string frame(std::uint32_t marker, std::uint64_t type, const std::string& payload,
                         std::optional<std::int64_t> length_field = std::nullopt) {
    std::string out;
    append_little_endian(out, marker, 4);
    append_little_endian(out, type, 8);
    // A given length may contradict the payload, to build malformed frames; -1 is written as FF FF
    // FF FF.
    append_little_endian(out, static_cast<std::uint64_t>(length_field.value_or(std::ssize(payload))), 4);
    return out + payload;
}

}  // namespace Ivra::test
