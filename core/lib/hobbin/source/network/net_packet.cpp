// cNetPacket: the payload's raw bytes and strings, and the read position's failure state.
#include "network/net_packet.h"

#include <stdexcept>

namespace Ivra {

cNetPacket::cNetPacket(std::uint64_t type) : _type(type) {}

cNetPacket::cNetPacket(std::int32_t type) : _type(static_cast<std::uint64_t>(static_cast<std::int64_t>(type))) {}

// The payload is made at its size at once: no growing copies for a packet cut from a stream.
cNetPacket::cNetPacket(std::uint64_t type, const void* data, std::size_t length) : _type(type) {
    _payload.str(std::string(static_cast<const char*>(data), length));
    _payload.seekp(0, std::ios::end);
}

cNetPacket::cNetPacket(const cNetPacket& other) : _type(other._type) { _payload << other._payload.str(); }

cNetPacket& cNetPacket::operator=(const cNetPacket& other) {
    if (this == &other) return *this;
    _type = other._type;
    _payload.str(other._payload.str());
    _payload.clear();
    // str() leaves the write position at the start: later writes must append.
    _payload.seekp(0, std::ios::end);
    _payload.seekg(0);
    _failed = false;
    return *this;
}

std::size_t cNetPacket::get_size() const { return _payload.view().size(); }

void cNetPacket::write(const void* data, std::size_t size) {
    _payload.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

bool cNetPacket::read(void* data, std::size_t size) {
    if (_failed || size > get_size() - tell_read()) {
        fail();
        return false;
    }
    _payload.read(static_cast<char*>(data), static_cast<std::streamsize>(size));
    return true;
}

std::size_t cNetPacket::tell_read() {
    if (_failed) return get_size();
    const std::streamoff position = _payload.tellg();
    return position < 0 ? get_size() : static_cast<std::size_t>(position);
}

void cNetPacket::seek_read(std::size_t position) {
    _failed = false;
    _payload.clear();
    _payload.seekg(static_cast<std::streamoff>(position));
}

// The stream's own state is cleared at once: writes go on appending after a failed read.
void cNetPacket::fail() {
    _failed = true;
    _payload.clear();
}

cNetPacket& cNetPacket::operator<<(const std::string& text) {
    write_binary(_payload, static_cast<std::uint32_t>(text.size()));
    write(text.data(), text.size());
    return *this;
}

cNetPacket& cNetPacket::operator>>(std::string& text) {
    std::uint32_t length = 0;
    *this >> length;
    if (_failed) return *this;
    if (length >= max_string_length)
        throw std::runtime_error(
            "Reading string from network packet with over 1 million characters, assuming the packet is corrupted");
    std::string bytes(length, '\0');
    if (read(bytes.data(), length)) text += bytes;
    return *this;
}

cNetPacket& cNetPacket::operator<<(const iSerializeable& object) {
    object.serialize(_payload);
    return *this;
}

cNetPacket& cNetPacket::operator>>(iSerializeable& object) {
    if (_failed) return *this;
    object.deserialize(_payload);
    if (!_payload) fail();
    return *this;
}

}  // namespace Ivra
