// cNetSocket: the bounded inbox and outbox of one connection, its reads, its writes at once
// and its lingering close.
#include "net_socket.h"

#include <boost/asio/buffer.hpp>
#include <boost/asio/error.hpp>

#include <algorithm>
#include <ostream>

namespace Ivra::net {

namespace {
// What one read asks the system for at most.
constexpr std::size_t chunk_bytes = 64 * 1024;
// An outbox that grew past this gives its memory back once it has gone out.
constexpr std::size_t kept_outbox_bytes = 64 * 1024;
}  // namespace

cNetSocket::cNetSocket(boost::asio::ip::tcp::socket socket, std::uint32_t id, std::size_t limit, std::size_t read_limit)
    : _socket(std::move(socket)),
      _id(id),
      _limit(limit),
      _read_limit(read_limit),
      _chunk(std::min(chunk_bytes, read_limit)) {
    boost::system::error_code ignored;
    _socket.set_option(boost::asio::ip::tcp::no_delay(true), ignored);
    // Writes are tried at once and must never block the caller's frame.
    _socket.non_blocking(true, ignored);
}

std::int32_t cNetSocket::queue(const std::uint8_t* bytes, std::int32_t count) {
    if (_closing || _peer_closed || !_socket.is_open() || bytes == nullptr || count <= 0) return 0;
    const std::size_t queued = _outbox.size() - _sent;
    if (static_cast<std::size_t>(count) > _limit - std::min(queued, _limit)) return 0;
    _outbox.insert(_outbox.end(), bytes, bytes + count);
    // What a frame sends leaves in that frame, not at the next update.
    flush();
    return count;
}

void cNetSocket::read_into(std::ostream& out) {
    out.write(reinterpret_cast<const char*>(_inbox.data()), static_cast<std::streamsize>(_inbox.size()));
    std::vector<std::uint8_t>().swap(_inbox);
}

void cNetSocket::start_io() {
    start_read();
    flush();
}

void cNetSocket::start_read() {
    if (_reading || _peer_closed || !_socket.is_open()) return;
    // A full inbox is not refilled until the table drains it; a closing socket only discards.
    const std::size_t room =
        _closing ? _chunk.size() : std::min(_chunk.size(), _read_limit - std::min(_inbox.size(), _read_limit));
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

void cNetSocket::flush() {
    if (_waiting_write || _send_shut || !_socket.is_open()) return;
    while (_sent < _outbox.size()) {
        boost::system::error_code error;
        const std::size_t wrote =
            _socket.write_some(boost::asio::buffer(_outbox.data() + _sent, _outbox.size() - _sent), error);
        if (error == boost::asio::error::would_block || error == boost::asio::error::try_again) {
            // The front that went out is dropped once, not at every partial write.
            _outbox.erase(_outbox.begin(), _outbox.begin() + static_cast<std::ptrdiff_t>(_sent));
            _sent = 0;
            _waiting_write = true;
            _socket.async_wait(boost::asio::ip::tcp::socket::wait_write, [this](const boost::system::error_code& failure) {
                _waiting_write = false;
                if (!failure) {
                    flush();
                    return;
                }
                drop_outbox();
                if (failure != boost::asio::error::operation_aborted) _peer_closed = true;
            });
            return;
        }
        if (error) {
            // Unsent bytes of a broken connection are dropped.
            drop_outbox();
            _peer_closed = true;
            return;
        }
        _sent += wrote;
    }
    if (_outbox.capacity() > kept_outbox_bytes) {
        drop_outbox();
        return;
    }
    _outbox.clear();
    _sent = 0;
}

void cNetSocket::drop_outbox() {
    std::vector<std::uint8_t>().swap(_outbox);
    _sent = 0;
}

void cNetSocket::begin_close(tClock::time_point deadline) {
    _closing = true;
    _deadline = deadline;
    std::vector<std::uint8_t>().swap(_inbox);
}

bool cNetSocket::advance_close(tClock::time_point now) {
    if (!_socket.is_open()) return true;
    if (!_send_shut && is_flushed() && !_waiting_write) {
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
    drop_outbox();
    std::vector<std::uint8_t>().swap(_inbox);
}

}  // namespace Ivra::net
