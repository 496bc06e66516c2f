// cNetPacketManager: framing a packet for the socket, receiving without copying the pending
// bytes, and cutting them into packets in one pass.
#include "network/net_packet_manager.h"

#include <glog/logging.h>

#include <cstring>
#include <ostream>
#include <streambuf>

#include "network/net_io.h"

namespace Ivra {

namespace {

// Appends what is written to a string: the plug-in's read lands after the pending bytes.
class cAppendBuffer : public std::streambuf {
public:
    explicit cAppendBuffer(std::string& target) : _target(target) {}

protected:
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof())) _target.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* data, std::streamsize count) override {
        _target.append(data, static_cast<std::size_t>(count));
        return count;
    }

private:
    std::string& _target;
};

template <class T>
void put_little_endian(std::string& out, T value) {
    for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((static_cast<std::uint64_t>(value) >> (8 * i)) & 0xFF));
}

template <class T>
T get_little_endian(const char* data) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) value |= std::uint64_t{static_cast<unsigned char>(data[i])} << (8 * i);
    return static_cast<T>(value);
}

}  // namespace

cNetPacketManager::cNetPacketManager(iNetIO* io, std::uint32_t marker, std::uint32_t socket)
    : _io(io), _marker(marker), _socket(socket) {}

bool cNetPacketManager::write_packet(const cNetPacket& packet) {
    if (!_io->is_open(_socket)) return false;
    const std::string_view payload = packet.get_payload_view();
    if (payload.size() > static_cast<std::size_t>(max_payload)) {
        LOG(ERROR) << "Packet of type " << packet.get_type() << " not sent: its payload of " << payload.size()
                   << " bytes is over the limit of " << max_payload;
        return false;
    }
    std::string frame;
    frame.reserve(header_size + payload.size());
    put_little_endian(frame, _marker);
    put_little_endian(frame, packet.get_type());
    put_little_endian(frame, static_cast<std::int32_t>(payload.size()));
    frame.append(payload);
    return _io->send(_socket, reinterpret_cast<const std::uint8_t*>(frame.data()),
                     static_cast<std::int32_t>(frame.size()));
}

std::vector<std::shared_ptr<cNetPacket>> cNetPacketManager::read_packets() {
    receive();
    std::vector<std::shared_ptr<cNetPacket>> packets;
    cut(packets);
    return packets;
}

void cNetPacketManager::receive() {
    if (!_io->has_data(_socket)) return;
    cAppendBuffer buffer(_pending);
    std::ostream out(&buffer);
    _io->read(_socket, out);
}

void cNetPacketManager::report_garbage() {
    if (_garbage == 0) return;
    LOG(INFO) << "Garbage found in packet stream: skipping " << _garbage << " bytes";
    _garbage = 0;
}

// One pass from the front; what was consumed is erased once at the end, so a long backlog
// costs the same per byte as a short one.
void cNetPacketManager::cut(std::vector<std::shared_ptr<cNetPacket>>& packets) {
    const char* data = _pending.data();
    const std::size_t size = _pending.size();
    std::size_t at = 0;
    while (size - at >= header_size) {
        std::size_t found = at;
        const std::size_t last = size - header_size;
        while (found <= last && get_little_endian<std::uint32_t>(data + found) != _marker) ++found;
        if (found > last) {
            // None of these can begin a marker with its header any more.
            _garbage += found - at;
            at = found;
            break;
        }
        _garbage += found - at;
        report_garbage();
        const std::uint64_t type = get_little_endian<std::uint64_t>(data + found + 4);
        const std::int32_t length = get_little_endian<std::int32_t>(data + found + 12);
        if (length < 0 || length > max_payload) {
            LOG(ERROR) << "Corrupt packet stream on socket " << _socket << ": payload length " << length
                       << "; dropping " << size - found << " pending bytes";
            _corrupt = true;
            at = size;
            break;
        }
        const std::size_t body = found + header_size;
        if (size - body < static_cast<std::size_t>(length)) {
            // A partial payload waits for the rest, header and all.
            at = found;
            break;
        }
        packets.push_back(std::make_shared<cNetPacket>(type, data + body, static_cast<std::size_t>(length)));
        at = body + static_cast<std::size_t>(length);
    }
    _pending.erase(0, at);
}

}  // namespace Ivra
