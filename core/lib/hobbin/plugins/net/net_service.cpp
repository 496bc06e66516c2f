// cNetService: hosting, connecting, the per-update poll and the bounded flushes, over one
// io_context that runs only on the calling thread.
#include "net_service.h"

#include <glog/logging.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/ip/v6_only.hpp>

#include <algorithm>
#include <exception>
#include <string>

namespace Ivra::net {

using boost::asio::ip::tcp;

// Runs a TCP server and a TCP client connection on one io_context, whose handlers run only while a
// method here drives it, so the state needs no lock. poll posts the accept and the socket
// operations, runs what is ready and then reaps. A socket leaves _clients or _connection for
// _closing and is destroyed there once its close is complete and no operation is in flight.
// Handlers of a connection attempt share ownership of it, because they may run after connect has
// returned; one that timed out waits in _abandoned.
struct cNetService::cConnectAttempt {
    explicit cConnectAttempt(boost::asio::io_context& io) : resolver(io), socket(io) {}
    tcp::resolver resolver;
    tcp::socket socket;
    tcp::resolver::results_type found;
    boost::system::error_code error;
    // Set by the handler of the stage in flight.
    bool done = false;
};

cNetService::cNetService(const cNetSettings& settings) : _settings(settings), _acceptor(_io) {}

cNetService::~cNetService() {
    try {
        stop_hosting();
        disconnect();
        // Takes in what already arrived, so that closing answers no unread bytes with a reset.
        _io.restart();
        _io.poll();
        // The wait for the peers ends here: closing cancels the pending operations, whose handlers
        // then run in the loop below.
        for (const auto& socket : _closing) socket->close();
        for (const auto& attempt : _abandoned) {
            attempt->resolver.cancel();
            boost::system::error_code ignored;
            attempt->socket.close(ignored);
        }
        // Everything is cancelled: the handlers are ready, and run before what they touch goes.
        while (has_work_in_flight()) {
            _io.restart();
            if (_io.run_one() == 0) break;  // nothing left that could run
        }
    } catch (const std::exception& error) {
        LOG(ERROR) << "net: shutting down failed: " << error.what();
    }
}

// _clients and _connection are not looked at: the destructor calls this after stop_hosting and
// disconnect have moved their sockets to _closing.
bool cNetService::has_work_in_flight() const {
    if (_accepting) return true;
    for (const auto& socket : _closing)
        if (socket->is_busy()) return true;
    for (const auto& attempt : _abandoned)
        if (!attempt->done) return true;
    return false;
}

bool cNetService::poll() {
    try {
        start_accept();
        for (const auto& [id, socket] : _clients) socket->start_io();
        if (_connection) _connection->start_io();
        for (const auto& socket : _closing) socket->start_io();
        // An io_context that ran out of work stays stopped, and polling it would run nothing until
        // it is restarted.
        _io.restart();
        boost::system::error_code error;
        _io.poll(error);
        if (error) {
            LOG(ERROR) << "net: polling failed: " << error.message();
            return false;
        }
        // Comes after the handlers, so that a socket they leave gone is moved in the same update.
        reap();
        return true;
    } catch (const std::exception& error) {
        LOG(ERROR) << "net: polling failed: " << error.what();
        return false;
    }
}

void cNetService::reap() {
    for (auto client = _clients.begin(); client != _clients.end();) {
        if (!client->second->is_gone()) {
            ++client;
            continue;
        }
        client->second->close();
        _closing.push_back(std::move(client->second));
        client = _clients.erase(client);
    }
    if (_connection && _connection->is_gone()) {
        _connection->close();
        _closing.push_back(std::move(_connection));
    }
    const tClock::time_point now = tClock::now();
    // advance_close stands first so that it runs for busy sockets too; a socket with an operation
    // in flight stays, since its handler may still use it.
    std::erase_if(_closing, [&](const auto& socket) { return socket->advance_close(now) && !socket->is_busy(); });
    std::erase_if(_abandoned, [](const auto& attempt) { return attempt->done; });
}

// `done` is a reference to a flag that a handler sets. At most one handler runs per round, so the
// flag and the deadline are checked again after each.
void cNetService::run_until(const bool& done, tClock::time_point deadline) {
    _io.restart();
    while (!done && tClock::now() < deadline) {
        _io.run_one_until(deadline);
        if (_io.stopped()) _io.restart();
    }
}

// ---- Server ------------------------------------------------------------------------------

std::int32_t cNetService::start_hosting() {
    if (is_hosting()) return 0;
    boost::system::error_code error;
    const bool every_address = _settings.bind.empty();
    tcp::endpoint endpoint(tcp::v6(), _settings.port);
    // A bind text that is no address sets error, which skips each step below down to the failure
    // exit.
    if (!every_address) endpoint.address(boost::asio::ip::make_address(_settings.bind, error));
    if (!error) _acceptor.open(endpoint.protocol(), error);
    if (error && every_address) {
        // A machine without IPv6 hosts on every IPv4 address.
        error.clear();
        endpoint = tcp::endpoint(tcp::v4(), _settings.port);
        _acceptor.open(endpoint.protocol(), error);
    } else if (!error && every_address) {
        // With this option off, the one IPv6 socket takes IPv4 peers as well. It has to be set
        // before bind.
        _acceptor.set_option(boost::asio::ip::v6_only(false), error);
    }
    // Lets the port be bound again while old connections on it are still in TIME_WAIT.
    if (!error) _acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error) _acceptor.bind(endpoint, error);
    if (!error) _acceptor.listen(tcp::acceptor::max_listen_connections, error);
    if (error) {
        // Closing the half-prepared acceptor makes is_hosting false again, so a later
        // start_hosting can retry.
        boost::system::error_code ignored;
        _acceptor.close(ignored);
        LOG(WARNING) << "net: could not host on port " << _settings.port << ": " << error.message();
        return error.value();
    }
    start_accept();
    return 0;
}

// Keeps one accept in flight at most. poll calls this on every update, which also renews an accept
// that failed.
void cNetService::start_accept() {
    if (_accepting || !_acceptor.is_open()) return;
    _accepting = true;
    _acceptor.async_accept([this](const boost::system::error_code& error, tcp::socket peer) {
        // Cleared before start_accept below, which would otherwise return at once.
        _accepting = false;
        if (error) {
            // Tried again next update (not at once: a lack of descriptors would spin the poll).
            if (error != boost::asio::error::operation_aborted) {
                LOG_EVERY_N(WARNING, 600) << "net: accepting failed: " << error.message();
            }
            return;
        }
        admit(std::move(peer));
        // Posting the next accept from the handler lets one poll take in several waiting peers.
        start_accept();
    });
}

void cNetService::admit(tcp::socket peer) {
    // Sockets still closing hold memory too.
    if (_clients.size() + _closing.size() >= _settings.max_sockets) {
        boost::system::error_code ignored;
        peer.close(ignored);
        return;
    }
    // connect draws from the same counter, so a client's id never equals that of the outgoing
    // connection at the same time.
    const std::uint32_t id = _next_id++;
    _clients.emplace(id, std::make_unique<cNetSocket>(std::move(peer), id, _settings.queue_bytes, _settings.read_bytes));
}

void cNetService::stop_hosting() {
    boost::system::error_code ignored;
    _acceptor.close(ignored);
    std::vector<std::unique_ptr<cNetSocket>> sockets;
    for (auto& [id, socket] : _clients) sockets.push_back(std::move(socket));
    _clients.clear();
    // All clients share one deadline, so stopping waits for one close_wait at most, not one per
    // client.
    flush_and_close(std::move(sockets));
}

// Asks the socket itself, so if the port setting is 0 this gives the port the system chose; 0 when
// not hosting.
std::uint16_t cNetService::hosted_port() const {
    boost::system::error_code error;
    const tcp::endpoint endpoint = _acceptor.local_endpoint(error);
    return error ? 0 : endpoint.port();
}

// Does not wait, unlike stop_hosting: later polls send what is left. An unknown id is ignored.
void cNetService::close_client(std::uint32_t id) {
    const auto found = _clients.find(id);
    if (found == _clients.end()) return;
    found->second->begin_close(tClock::now() + _settings.close_wait);
    _closing.push_back(std::move(found->second));
    _clients.erase(found);
}

std::vector<std::uint32_t> cNetService::client_ids() const {
    std::vector<std::uint32_t> ids;
    for (const auto& [id, socket] : _clients)
        if (!socket->is_gone()) ids.push_back(id);
    return ids;
}

// The service keeps ownership, and a later poll may destroy the socket, so the pointer should not
// be kept across updates.
cNetSocket* cNetService::find_client(std::uint32_t id) const {
    const auto found = _clients.find(id);
    return found == _clients.end() || found->second->is_gone() ? nullptr : found->second.get();
}

void cNetService::flush_and_close(std::vector<std::unique_ptr<cNetSocket>> sockets) {
    const tClock::time_point deadline = tClock::now() + _settings.close_wait;
    for (const auto& socket : sockets) socket->begin_close(deadline);
    _io.restart();
    for (;;) {
        bool pending = false;
        for (const auto& socket : sockets) {
            // Called again each round, as a finished write may leave more to send.
            socket->start_io();
            pending = pending || !socket->is_flushed();
        }
        if (!pending || tClock::now() >= deadline) break;
        _io.run_one_until(deadline);
        if (_io.stopped()) _io.restart();
    }
    // The FIN goes now; the peer's is awaited over later updates.
    const tClock::time_point now = tClock::now();
    for (auto& socket : sockets) {
        socket->advance_close(now);
        _closing.push_back(std::move(socket));
    }
}

// ---- Client ------------------------------------------------------------------------------

std::int32_t cNetService::connect(const char* host, std::uint16_t port) {
    // Runs before the arguments are checked, so even a null host ends the old connection. Its
    // flush does not count against the time-out below.
    disconnect();
    if (host == nullptr) return boost::asio::error::invalid_argument;
    if (port == 0) port = _settings.port;
    // One deadline covers both stages: of 5 seconds, a look-up that takes 2 leaves 3 for
    // connecting.
    const tClock::time_point deadline = tClock::now() + _settings.connect_timeout;
    const auto attempt = std::make_shared<cConnectAttempt>(_io);

    std::vector<tcp::endpoint> endpoints;
    boost::system::error_code error;
    const boost::asio::ip::address numeric = boost::asio::ip::make_address(host, error);
    if (!error) {
        endpoints.emplace_back(numeric, port);
    } else {
        attempt->resolver.async_resolve(host, std::to_string(port), tcp::resolver::numeric_service,
                                        [attempt](const boost::system::error_code& failure,
                                                  tcp::resolver::results_type found) {
                                            attempt->error = failure;
                                            attempt->found = std::move(found);
                                            attempt->done = true;
                                        });
        run_until(attempt->done, deadline);
        if (!attempt->done) {
            attempt->resolver.cancel();
            _abandoned.push_back(attempt);
            return boost::asio::error::timed_out;
        }
        if (attempt->error) return attempt->error.value();
        for (const auto& entry : attempt->found) endpoints.push_back(entry.endpoint());
        // The second stage waits on the same flag; left set, run_until would return before the
        // connection was made.
        attempt->done = false;
    }

    // Each address in turn, within what is left of the time-out.
    boost::asio::async_connect(attempt->socket, endpoints,
                               [attempt](const boost::system::error_code& failure, const tcp::endpoint&) {
                                   attempt->error = failure;
                                   attempt->done = true;
                               });
    run_until(attempt->done, deadline);
    if (!attempt->done) {
        boost::system::error_code ignored;
        // Closing aborts the connect, but its handler still has to run; a later poll runs it and
        // reap then drops the attempt.
        attempt->socket.close(ignored);
        _abandoned.push_back(attempt);
        return boost::asio::error::timed_out;
    }
    if (attempt->error) return attempt->error.value();
    const std::uint32_t id = _next_id++;
    _connection = std::make_unique<cNetSocket>(std::move(attempt->socket), id, _settings.queue_bytes, _settings.read_bytes);
    return 0;
}

void cNetService::disconnect() {
    if (!_connection) return;
    std::vector<std::unique_ptr<cNetSocket>> sockets;
    // The move leaves _connection null, so connection() gives null even while the flush runs
    // handlers.
    sockets.push_back(std::move(_connection));
    flush_and_close(std::move(sockets));
}

// Also null for a connection that is gone but not yet reaped.
cNetSocket* cNetService::connection() const {
    return _connection && !_connection->is_gone() ? _connection.get() : nullptr;
}

}  // namespace Ivra::net
