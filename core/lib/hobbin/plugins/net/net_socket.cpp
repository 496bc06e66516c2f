// cNetSocket: the bounded inbox and outbox of one connection, its reads and writes, and its
// lingering close.
#include "net_socket.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <ostream>

namespace Ivra::net {

namespace {
// What one read asks the system for at most.
constexpr std::size_t chunk_bytes = 64 * 1024;
}  // namespace

cNetSocket::cNetSocket(boost::asio::ip::tcp::socket socket, std::uint32_t id, std::size_t limit)
    : _socket(std::move(socket)), _id(id), _limit(limit), _chunk(std::min(chunk_bytes, limit)) {
    boost::system::error_code ignored;
    _socket.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
}

std::int32_t cNetSocket::queue(const std::uint8_t* bytes, std::int32_t count) {
    if (_closing || _peer_closed || !_socket.is_open() || bytes == nullptr || count <= 0) return 0;
    const std::size_t queued = _outbox.size() + _sending.size();
    if (static_cast<std::size_t>(count) > _limit - std::min(queued, _limit)) return 0;
    _outbox.insert(_outbox.end(), bytes, bytes + count);
    return count;
}

void cNetSocket::read_into(std::ostream& out) {
    out.write(reinterpret_cast<const char*>(_inbox.data()), static_cast<std::streamsize>(_inbox.size()));
    _inbox.clear();
}

void cNetSocket::start_io() {
    start_read();
    start_write();
}

void cNetSocket::start_read() {
    if (_reading || _peer_closed || !_socket.is_open()) return;
    // A full inbox is not refilled until the table drains it; a closing socket only discards.
    const std::size_t room = _closing ? _chunk.size() : std::min(_chunk.size(), _limit - _inbox.size());
    if (room == 0) return;
    _reading = true;
    _socket.async_read_some(boost::asio::buffer(_chunk.data(), room),
                            [this](const boost::system::error_code& error, std::size_t count) { on_read(error, count); });
}

void cNetSocket::on_read(const boost::system::error_code& error, std::size_t count) {
    _reading = false;
    if (error) {
        // End of stream, reset or any other failure: the peer is gone. A cancel is ours.
        if (error != boost::asio::error::operation_aborted) _peer_closed = true;
        return;
    }
    if (_closing) return;  // discarded; the next update reads again, so a flood cannot hold the poll
    _inbox.insert(_inbox.end(), _chunk.begin(), _chunk.begin() + static_cast<std::ptrdiff_t>(count));
    start_read();
}

void cNetSocket::start_write() {
    if (_writing || _outbox.empty() || _send_shut || !_socket.is_open()) return;
    _sending.swap(_outbox);
    _outbox.clear();
    _writing = true;
    boost::asio::async_write(_socket, boost::asio::buffer(_sending),
                             [this](const boost::system::error_code& error, std::size_t) {
                                 _writing = false;
                                 _sending.clear();
                                 if (!error) return;
                                 // Unsent bytes of a broken or cancelled connection are dropped.
                                 _outbox.clear();
                                 if (error != boost::asio::error::operation_aborted) _peer_closed = true;
                             });
}

void cNetSocket::begin_close(tClock::time_point deadline) {
    _closing = true;
    _deadline = deadline;
    _inbox.clear();
}

bool cNetSocket::advance_close(tClock::time_point now) {
    if (!_socket.is_open()) return true;
    if (!_send_shut && is_flushed() && !_writing) {
        boost::system::error_code ignored;
        _socket.shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
        _send_shut = true;
    }
    // Closing before the peer's FIN would answer its late bytes with a reset, which can
    // destroy what it has not read yet; waiting for it is bounded by the deadline.
    if ((_send_shut && _peer_closed) || now >= _deadline) {
        close();
        return true;
    }
    return false;
}

void cNetSocket::close() {
    boost::system::error_code ignored;
    _socket.close(ignored);
    _outbox.clear();
    _inbox.clear();
}

}  // namespace Ivra::net
