// cNetSocket: one TCP connection of the net plug-in. What async_read_some received waits in an
// inbox until the table reads it; a send goes to the system at once, and only what the system
// does not take waits in an outbox until the socket can be written again. The inbox holds at
// most the read limit, the outbox the queue limit, so a peer can make neither grow without bound.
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
    // limit: what the outbox may hold; read_limit: what the inbox may hold.
    cNetSocket(boost::asio::ip::tcp::socket socket, std::uint32_t id, std::size_t limit, std::size_t read_limit);
    cNetSocket(const cNetSocket&) = delete;
    cNetSocket& operator=(const cNetSocket&) = delete;

    std::uint32_t get_id() const { return _id; }
    // Takes all count bytes and writes what the system takes of them at once, or takes none
    // (0) when they do not fit beside what waits or the socket takes no more sends (closing,
    // or its peer gone).
    std::int32_t queue(const std::uint8_t* bytes, std::int32_t count);
    bool has_data() const { return !_inbox.empty(); }
    // Hands every received byte over and empties the inbox, giving its memory back.
    void read_into(std::ostream& out);
    // The peer closed (or the connection broke) and nothing received is left to read.
    bool is_gone() const { return _peer_closed && _inbox.empty(); }

    // Starts the one read a socket may have in flight when there is room to receive, and
    // writes what waits unless the socket waits to be writable.
    void start_io();
    bool is_flushed() const { return _outbox.size() == _sent; }
    // An operation is in flight: the socket must outlive its handler.
    bool is_busy() const { return _reading || _waiting_write; }

    // Takes no more sends and drops what is received; the queued bytes still go out, then a
    // FIN, and the socket closes when the peer's FIN comes or the deadline passes.
    void begin_close(tClock::time_point deadline);
    // One step of a close begun: true when the socket is shut and may go once not busy.
    bool advance_close(tClock::time_point now);
    // Cancels what is in flight; the handlers still run, with operation_aborted.
    void close();

private:
    void start_read();
    void on_read(const boost::system::error_code& error, std::size_t count);
    // Writes without blocking until the outbox is empty or the system takes no more; then
    // waits for the socket to be writable.
    void flush();
    void drop_outbox();

    boost::asio::ip::tcp::socket _socket;
    std::uint32_t _id;
    std::size_t _limit;
    std::size_t _read_limit;
    std::vector<std::uint8_t> _inbox;
    std::vector<std::uint8_t> _chunk;
    std::vector<std::uint8_t> _outbox;
    // Bytes at the outbox's front that already went out.
    std::size_t _sent = 0;
    bool _reading = false;
    bool _waiting_write = false;
    bool _peer_closed = false;
    bool _closing = false;
    bool _send_shut = false;
    tClock::time_point _deadline{};
};

}  // namespace Ivra::net
