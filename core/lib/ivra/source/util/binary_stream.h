// Binary stream helpers: little-endian numbers, length-prefixed strings and the serialisable interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <type_traits>

namespace Ivra {

// Objects that write themselves to a byte stream and read themselves back in the same order.
class iSerializeable {
public:
    virtual void serialize(std::ostream& out) const = 0;
    virtual void deserialize(std::istream& in) = 0;
    virtual ~iSerializeable() = default;

protected:
    iSerializeable() = default;
    iSerializeable(const iSerializeable&) = default;
    iSerializeable& operator=(const iSerializeable&) = default;
};

// The largest length any length-prefixed item may carry unless a caller asks for less.
inline constexpr std::uint64_t max_binary_length = 64 * 1024 * 1024;

// Throws std::runtime_error when length exceeds cap: no stream can make us allocate gigabytes.
void check_length(std::uint64_t length, std::uint64_t cap = max_binary_length);

// Raw little-endian bytes whatever the host order; reads return false (and leave the
// destination alone) when the stream fails.
void write_little_endian(std::ostream& out, const void* value, std::size_t size);
bool read_little_endian(std::istream& in, void* value, std::size_t size);

template <typename T>
void write_binary(std::ostream& out, T value) {
    static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>, "write_binary takes numbers");
    write_little_endian(out, &value, sizeof(T));
}

template <typename T>
bool read_binary(std::istream& in, T& value) {
    static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T>, "read_binary takes numbers");
    return read_little_endian(in, &value, sizeof(T));
}

void write_pod(std::ostream& out, float value);
bool read_pod(std::istream& in, float& value);

// A count or length as an unsigned 32-bit number, checked against the cap either way.
void write_length(std::ostream& out, std::uint64_t length);
bool read_length(std::istream& in, std::uint32_t& length, std::uint64_t cap = max_binary_length);

// Appends up to count bytes read from in; returns how many arrived before the stream failed.
std::size_t read_bytes(std::istream& in, std::string& out, std::size_t count);

void write_string(std::ostream& out, const std::string& text);
// On a failed stream the string holds the bytes read so far and false comes back.
bool read_string(std::istream& in, std::string& text);

}  // namespace Ivra
