// cNetSocket: one TCP connection of the net plug-in. What async_read_some received waits in an
// inbox until the table reads it; sends wait in an outbox for the update's one async_write.
// Both hold at most the queue limit, so a peer can make neither grow without bound.
#pragma once

#include <boost/asio/ip/tcp.hpp>

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <vector>

namespace Ivra::net {

using tClock = std::chrono::steady_clock;

class cNetSocket {
public:
    cNetSocket(boost::asio::ip::tcp::socket socket, std::uint32_t id, std::size_t limit);
    cNetSocket(const cNetSocket&) = delete;
    cNetSocket& operator=(const cNetSocket&) = delete;

    std::uint32_t get_id() const { return _id; }
    // Takes all count bytes into the outbox, or none (0) when they do not fit or the socket
    // takes no more sends (closing, or its peer gone).
    std::int32_t queue(const std::uint8_t* bytes, std::int32_t count);
    bool has_data() const { return !_inbox.empty(); }
    // Hands every received byte over and empties the inbox.
    void read_into(std::ostream& out);
    // The peer closed (or the connection broke) and nothing received is left to read.
    bool is_gone() const { return _peer_closed && _inbox.empty(); }

    // Starts the one read and the one write a socket may have in flight, when there is room
    // to receive and bytes to send.
    void start_io();
    bool is_flushed() const { return _outbox.empty() && _sending.empty(); }
    // An operation is in flight: the socket must outlive its handler.
    bool is_busy() const { return _reading || _writing; }

    // Takes no more sends and drops what is received; the queued bytes still go out, then a
    // FIN, and the socket closes when the peer's FIN comes or the deadline passes.
    void begin_close(tClock::time_point deadline);
    // One step of a close begun: true when the socket is shut and may go once not busy.
    bool advance_close(tClock::time_point now);
    // Cancels what is in flight; the handlers still run, with operation_aborted.
    void close();

private:
    void start_read();
    void start_write();
    void on_read(const boost::system::error_code& error, std::size_t count);

    boost::asio::ip::tcp::socket _socket;
    std::uint32_t _id;
    std::size_t _limit;
    std::vector<std::uint8_t> _inbox;
    std::vector<std::uint8_t> _chunk;
    std::vector<std::uint8_t> _outbox;
    std::vector<std::uint8_t> _sending;
    bool _reading = false;
    bool _writing = false;
    bool _peer_closed = false;
    bool _closing = false;
    bool _send_shut = false;
    tClock::time_point _deadline{};
};

}  // namespace Ivra::net
