// Compressed buffers: zlib's one-call compress and uncompress behind stream interfaces.
#include "util/zip_buffer.h"

#include <glog/logging.h>
#include <zlib.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "util/binary_stream.h"
#include "util/strings.h"

namespace Ivra {

namespace {

// Turns bytes into a zlib stream prefixed with its uncompressed length, and back again.
// cZipDeflator gathers writes in a string buffer and passes a copy of them to compress_text.
// cZipInflator runs the opposite path: zip_inflate fills _data, then attach points the stream
// buffer at that memory. Because the buffer holds raw pointers into _data, attach has to come
// after the last change to the vector.
constexpr std::size_t length_field = 4;
// Deflate cannot shrink data by more than this factor; a larger stored length is a lie.
constexpr std::uint64_t max_deflate_ratio = 1032;

// Assembles the bytes lowest first, so the result does not depend on the machine's byte order: 2C
// 01 00 00 gives 0x012C, which is 300.
std::uint32_t read_length_field(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// U followed by the zlib bytes of text.
cByteVector compress_text(const std::string& text) {
    // zip_inflate applies the same limit to the stored length, so a text that passes here is not
    // refused for its size when read back.
    check_length(text.size());
    // The worst-case size for this input. compress takes it as the room available and overwrites
    // it with the bytes actually used, which the resize below relies on.
    uLongf capacity = compressBound(static_cast<uLong>(text.size()));
    cByteVector out(length_field + capacity);
    const int result = compress(out.data() + length_field, &capacity,
                                reinterpret_cast<const Bytef*>(text.data()), static_cast<uLong>(text.size()));
    if (result != Z_OK) {
        LOG(ERROR) << "ASSERT: " << "Compression error: " << result << std::endl;
        throw std::runtime_error(build_string("Compression error: ", result));
    }
    const auto length = static_cast<std::uint32_t>(text.size());
    for (std::size_t i = 0; i < length_field; ++i) out[i] = static_cast<std::uint8_t>(length >> (8 * i));
    out.resize(length_field + capacity);
    return out;
}

}  // namespace

void zip_inflate(cByteVector& out, const void* src, std::size_t size) {
    // Must come before read_length_field, which reads four bytes without a check of its own.
    if (size < length_field) throw std::runtime_error(build_string("Compressed buffer too short: ", size, " bytes"));
    const auto* bytes = static_cast<const std::uint8_t*>(src);
    const std::uint32_t length = read_length_field(bytes);
    const std::size_t packed = size - length_field;
    check_length(length);
    // Checked before the allocation, so a short input cannot demand a huge vector: 10 packed bytes
    // may claim at most 10320.
    if (length > packed * max_deflate_ratio) {
        throw std::runtime_error(build_string("Compressed buffer claims ", length, " bytes from ", packed));
    }
    // Inflating into a separate vector leaves out as it was if anything below throws.
    cByteVector inflated(length);
    uLongf produced = length;
    const int result = uncompress(inflated.data(), &produced, bytes + length_field, static_cast<uLong>(packed));
    if (result != Z_OK) {
        LOG(ERROR) << "ASSERT: " << "Inflation error: " << result << std::endl;
        throw std::runtime_error(build_string("Inflation error: ", result));
    }
    // Appends after whatever out already holds, and takes only the bytes uncompress reported in
    // produced.
    out.insert(out.end(), inflated.begin(), inflated.begin() + static_cast<std::ptrdiff_t>(produced));
}

cZipDeflator::cZipDeflator() : _buffer(std::ios_base::out), _stream(&_buffer) {}

// str() copies the buffer without emptying it, so a later call compresses everything written so
// far, not just the new part.
cByteVector cZipDeflator::zip_compress() { return compress_text(_buffer.str()); }

void cZipDeflator::write_to(std::ostream& out) {
    const cByteVector packed = compress_text(_buffer.str());
    // The block length counts the four-byte length field as well as the zlib bytes.
    write_length(out, packed.size());
    out.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
}

// Only borrows the vector: it must outlive the buffer and not reallocate. An empty vector gives an
// empty get area, so the first read meets the end.
void cZipInflator::modBuffer::set_buffer(cByteVector& data) {
    char* begin = reinterpret_cast<char*>(data.data());
    setg(begin, begin, begin + data.size());
}

// The base class refuses all seeks, so this override is what makes seekg and tellg work. The end
// itself is a valid target: with 10 bytes, -3 from the end gives 7, while 11 from the start fails
// and leaves the position alone.
cZipInflator::modBuffer::pos_type cZipInflator::modBuffer::seekoff(off_type offset, std::ios_base::seekdir dir,
                                                                   std::ios_base::openmode which) {
    if (!(which & std::ios_base::in)) return pos_type(off_type(-1));
    off_type base = 0;
    if (dir == std::ios_base::cur) base = gptr() - eback();
    if (dir == std::ios_base::end) base = egptr() - eback();
    const off_type target = base + offset;
    if (target < 0 || target > egptr() - eback()) return pos_type(off_type(-1));
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
}

cZipInflator::modBuffer::pos_type cZipInflator::modBuffer::seekpos(pos_type position, std::ios_base::openmode which) {
    return seekoff(off_type(position), std::ios_base::beg, which);
}

cZipInflator::cZipInflator() : _stream(&_buffer) { attach(); }

cZipInflator::cZipInflator(const void* data, std::size_t size) : _stream(&_buffer) {
    zip_inflate(_data, data, size);
    attach();
}

cZipInflator::cZipInflator(const cByteVector& data) : cZipInflator(data.data(), data.size()) {}

// Consumes exactly the length and the block, leaving in at whatever follows.
cZipInflator::cZipInflator(std::istream& in) : _stream(&_buffer) {
    std::uint32_t block = 0;
    if (!read_length(in, block)) throw std::runtime_error("Compressed block: missing length");
    std::string packed;
    if (read_bytes(in, packed, block) != block) {
        throw std::runtime_error(build_string("Compressed block truncated: ", packed.size(), " of ", block, " bytes"));
    }
    zip_inflate(_data, packed.data(), packed.size());
    attach();
}

void cZipInflator::attach() { _buffer.set_buffer(_data); }

void cZipInflator::rewind() {
    // Has to come first: after a read past the end the fail bit is set, and seekg would then do
    // nothing.
    _stream.clear();
    _stream.seekg(0);
}

}  // namespace Ivra
