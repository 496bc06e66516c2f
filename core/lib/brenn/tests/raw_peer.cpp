// cRawPeer: a non-blocking Asio socket to 127.0.0.1 behind the iNetIO interface.
#include "raw_peer.h"

// Boost 1.74 leaves std::exchange to its includer under C++20.
#include <utility>

#include <boost/asio.hpp>

#include <algorithm>
#include <ostream>

namespace Ivra::test {

using boost::asio::ip::tcp;

struct cRawPeer::cState {
    boost::asio::io_context context;
    tcp::socket socket{context};
};

cRawPeer::cRawPeer(std::uint16_t port) : _state(std::make_unique<cState>()) {
    boost::system::error_code error;
    _state->socket.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), port), error);
    if (error) return;
    // As the plug-in's own sockets: without it the kernel holds a small send back until the
    // previous one is acknowledged, and frames stepped without delay would miss it.
    _state->socket.set_option(tcp::no_delay(true), error);
    _state->socket.non_blocking(true, error);
    _open = !error;
}

cRawPeer::~cRawPeer() { close(); }

void cRawPeer::close() {
    if (!_open) return;
    boost::system::error_code ignored;
    _state->socket.close(ignored);
    _open = false;
}

void cRawPeer::poll() {
    while (_open && !_peer_closed) {
        char buffer[65536];
        boost::system::error_code error;
        const std::size_t got = _state->socket.read_some(boost::asio::buffer(buffer), error);
        if (error == boost::asio::error::would_block) return;
        if (error) {
            _peer_closed = true;
            return;
        }
        _inbox.append(buffer, got);
    }
}

bool cRawPeer::has_data(std::uint32_t) {
    poll();
    return !_inbox.empty();
}

int cRawPeer::read(std::uint32_t, std::ostream& out) {
    poll();
    out.write(_inbox.data(), static_cast<std::streamsize>(_inbox.size()));
    _inbox.clear();
    return 1;
}

bool cRawPeer::send(std::uint32_t, const std::uint8_t* data, std::int32_t count) {
    if (count < 0) return false;
    return send_raw(std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(count)));
}

void cRawPeer::set_receive_buffer(int bytes) {
    boost::system::error_code ignored;
    _state->socket.set_option(boost::asio::socket_base::receive_buffer_size(bytes), ignored);
}

std::size_t cRawPeer::send_some(const std::string& bytes, std::size_t offset, std::size_t most) {
    if (!is_open(0) || offset >= bytes.size()) return 0;
    boost::system::error_code error;
    const std::size_t size = std::min(most, bytes.size() - offset);
    const std::size_t sent = _state->socket.write_some(boost::asio::buffer(bytes.data() + offset, size), error);
    if (error && error != boost::asio::error::would_block) _peer_closed = true;
    return error ? 0 : sent;
}

// Blocking for the few bytes a test sends: a full send buffer waits instead of failing.
bool cRawPeer::send_raw(const std::string& bytes) {
    if (!is_open(0)) return false;
    boost::system::error_code error;
    _state->socket.non_blocking(false, error);
    boost::asio::write(_state->socket, boost::asio::buffer(bytes), error);
    boost::system::error_code ignored;
    _state->socket.non_blocking(true, ignored);
    if (error) _peer_closed = true;
    return !error;
}

}  // namespace Ivra::test
