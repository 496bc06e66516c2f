// cNetPacket: one packet, a 64-bit type and a payload of little-endian numbers, strings with a
// 32-bit length and serialisable objects, written at the end and read from a position of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "util/binary_stream.h"

namespace Ivra {

class cNetPacket {
public:
    // A string length at or above this marks the packet as corrupted.
    static constexpr std::uint32_t max_string_length = 1000000;

    explicit cNetPacket(std::uint64_t type);
    // A 32-bit type is sign-extended: -1 gives every bit set.
    explicit cNetPacket(std::int32_t type);
    cNetPacket(std::uint64_t type, const void* data, std::size_t length);
    // The same type and the whole payload, to be read from the start.
    cNetPacket(const cNetPacket& other);
    cNetPacket& operator=(const cNetPacket& other);

    std::uint64_t get_type() const { return _type; }
    // Every byte written, whatever has been read.
    std::string get_payload() const { return _payload.str(); }
    // The same bytes without a copy, valid until the next write.
    std::string_view get_payload_view() const { return _payload.view(); }
    std::size_t get_size() const;

    void write(const void* data, std::size_t size);
    // False, with data untouched and the packet marked failed, when fewer bytes remain.
    bool read(void* data, std::size_t size);

    // The read position; the payload's end once a read has failed.
    std::size_t tell_read();
    // Back to a position from tell_read; clears a failed read.
    void seek_read(std::size_t position);
    // True once a read ran past the end of the payload.
    bool read_failed() const { return _failed; }

    template <class T>
        requires std::is_arithmetic_v<T>
    cNetPacket& operator<<(T value) {
        write_binary(_payload, value);
        return *this;
    }
    template <class T>
        requires std::is_arithmetic_v<T>
    cNetPacket& operator>>(T& value) {
        if (!_failed && !read_binary(_payload, value)) fail();
        return *this;
    }
    cNetPacket& operator<<(const std::string& text);
    // Appends to text. A length of max_string_length or more throws std::runtime_error before
    // any byte is read; a string running past the end appends nothing and marks the packet failed.
    cNetPacket& operator>>(std::string& text);
    cNetPacket& operator<<(const iSerializeable& object);
    cNetPacket& operator>>(iSerializeable& object);

    std::ostream& get_output_stream() { return _payload; }
    std::istream& get_input_stream() { return _payload; }

private:
    void fail();

    std::uint64_t _type;
    std::stringstream _payload;
    bool _failed = false;
};

}  // namespace Ivra
