// Binary stream helpers: byte order, length checks and string items.
#include "util/binary_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <istream>
#include <ostream>
#include <stdexcept>

#include "util/strings.h"

namespace Ivra {

namespace {

// Turns numbers and strings into a byte stream with a fixed little-endian layout and back. Numbers
// pass through a small stack buffer where the byte order is settled; lengths are such numbers with
// a cap check added, and strings are a length followed by raw bytes. A stream that runs dry makes
// a reader return false, whereas a length over its cap throws.
constexpr std::size_t largest_number = 16;
constexpr std::size_t stream_read_chunk = 16 * 1024;

// The bytes are reversed only on a big-endian host, so 0x01020304 leaves as 04 03 02 01
// everywhere. The swap undoes itself, which is why reading can use it too.
void to_stream_order(const void* from, char* to, std::size_t size) {
    std::memcpy(to, from, size);
    if constexpr (std::endian::native == std::endian::big) std::reverse(to, to + size);
}

}  // namespace

// A length equal to the cap still passes.
void check_length(std::uint64_t length, std::uint64_t cap) {
    if (length > cap) {
        throw std::runtime_error(build_string("Binary length ", length, " exceeds the limit of ", cap, " bytes"));
    }
}

void write_little_endian(std::ostream& out, const void* value, std::size_t size) {
    char bytes[largest_number];
    if (size > largest_number) throw std::invalid_argument("write_little_endian: number too wide");
    to_stream_order(value, bytes, size);
    out.write(bytes, static_cast<std::streamsize>(size));
}

bool read_little_endian(std::istream& in, void* value, std::size_t size) {
    char bytes[largest_number];
    if (size > largest_number) throw std::invalid_argument("read_little_endian: number too wide");
    // Returning here, before value is touched, is what keeps the destination unchanged after a
    // short read.
    if (!in.read(bytes, static_cast<std::streamsize>(size))) return false;
    // Same swap both ways: stream order back to host order.
    char host[largest_number];
    to_stream_order(bytes, host, size);
    std::memcpy(value, host, size);
    return true;
}

void write_pod(std::ostream& out, float value) { write_binary(out, value); }

bool read_pod(std::istream& in, float& value) { return read_binary(in, value); }

void write_length(std::ostream& out, std::uint64_t length) {
    // Must come before the cast: a length of 2^32 + 5 would otherwise be narrowed to 5 and written
    // as if valid.
    check_length(length);
    write_binary(out, static_cast<std::uint32_t>(length));
}

bool read_length(std::istream& in, std::uint32_t& length, std::uint64_t cap) {
    std::uint32_t value = 0;
    if (!read_binary(in, value)) return false;
    check_length(value, cap);
    // Assigned last, so the caller's length changes only when the value was both read and within
    // the cap.
    length = value;
    return true;
}

std::size_t read_bytes(std::istream& in, std::string& out, std::size_t count) {
    // In chunks, so a length that promises more than the stream holds costs no more than it holds.
    std::size_t done = 0;
    char chunk[stream_read_chunk];
    while (done < count && in) {
        // A count of 40000 is asked for as 16384, 16384 and 7232 bytes.
        const std::size_t want = std::min(stream_read_chunk, count - done);
        in.read(chunk, static_cast<std::streamsize>(want));
        const auto got = static_cast<std::size_t>(in.gcount());
        out.append(chunk, got);
        done += got;
        if (got < want) break;
    }
    return done;
}

void write_string(std::ostream& out, const std::string& text) {
    write_length(out, text.size());
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

bool read_string(std::istream& in, std::string& text) {
    std::uint32_t length = 0;
    if (!read_length(in, length)) return false;
    // Needed because read_bytes appends. It runs after the length is read, so a stream that fails
    // on the length leaves the old text in place.
    text.clear();
    return read_bytes(in, text, length) == length;
}

}  // namespace Ivra
