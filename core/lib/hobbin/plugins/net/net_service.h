// cNetService: the state of one loaded copy of the net plug-in: its io_context, the server's
// acceptor and sockets, the client's connection, and the sockets still closing. The
// io_context runs only inside the table's entries, on the calling thread; only connect
// blocks, and the flushes of stop, disconnect and shutdown, each for a bounded time.
//
// Files: net_plugin.cpp (entry points), net_table.* (the table), net_service.* (this),
// net_socket.* (one connection), net_settings.* (the settings), net_local.* (login name and
// addresses).
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net_settings.h"
#include "net_socket.h"

namespace Ivra::net {

class cNetService {
public:
    explicit cNetService(const cNetSettings& settings);
    // Flushes and closes everything, runs every handler out, then the io_context goes.
    ~cNetService();

    const cNetSettings& settings() const { return _settings; }
    // Accepts, reads, writes and closes what is ready, without waiting; false when polling failed.
    bool poll();

    bool is_hosting() const { return _acceptor.is_open(); }
    // 0, or the error's value.
    std::int32_t start_hosting();
    void stop_hosting();
    std::uint16_t hosted_port() const;
    void close_client(std::uint32_t id);
    // The ids of the server's connections, ascending; a closed peer's stays until drained.
    std::vector<std::uint32_t> client_ids() const;
    // A server connection still listed, or null.
    cNetSocket* find_client(std::uint32_t id) const;

    // 0, or the error's value (ETIMEDOUT when the time-out passed).
    std::int32_t connect(const char* host, std::uint16_t port);
    void disconnect();
    // The client's connection while it is listed, or null.
    cNetSocket* connection() const;

private:
    struct cConnectAttempt;

    void start_accept();
    void admit(boost::asio::ip::tcp::socket peer);
    // Sends what the sockets hold within the close wait, then lets them linger.
    void flush_and_close(std::vector<std::unique_ptr<cNetSocket>> sockets);
    void reap();
    // Runs handlers until done is set or the deadline passes.
    void run_until(const bool& done, tClock::time_point deadline);
    bool has_work_in_flight() const;

    cNetSettings _settings;
    // First, so that it goes last: everything below holds operations on it.
    boost::asio::io_context _io;
    boost::asio::ip::tcp::acceptor _acceptor;
    bool _accepting = false;
    std::map<std::uint32_t, std::unique_ptr<cNetSocket>> _clients;
    std::unique_ptr<cNetSocket> _connection;
    std::vector<std::unique_ptr<cNetSocket>> _closing;
    // Resolves given up at their time-out: the system call cannot be stopped, so the attempt
    // stays until its handler has run.
    std::vector<std::shared_ptr<cConnectAttempt>> _abandoned;
    // Never reused.
    std::uint32_t _next_id = 1;
};

}  // namespace Ivra::net
