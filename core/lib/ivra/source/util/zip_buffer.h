// Compressed buffers: a 32-bit uncompressed length followed by a zlib stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <vector>

namespace Ivra {

using cByteVector = std::vector<std::uint8_t>;

// Collects uncompressed data through get_stream(), then hands it out compressed.
class cZipDeflator {
public:
    cZipDeflator();
    cZipDeflator(const cZipDeflator&) = delete;
    cZipDeflator& operator=(const cZipDeflator&) = delete;

    std::ostream& get_stream() { return _stream; }
    // The compressed buffer: U, then the zlib bytes.
    cByteVector zip_compress();
    // A stream block: N (the bytes that follow), U, then the zlib bytes.
    void write_to(std::ostream& out);

private:
    std::stringbuf _buffer;
    std::ostream _stream;
};

// Inflates a compressed buffer and presents the data as an input stream. Damaged or
// oversized input throws std::runtime_error; no partly filled data is ever handed out.
class cZipInflator {
public:
    // A stream buffer reading straight from a byte vector.
    class modBuffer : public std::streambuf {
    public:
        void set_buffer(cByteVector& data);

    protected:
        pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
        pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
    };

    cZipInflator();
    cZipInflator(const void* data, std::size_t size);
    explicit cZipInflator(const cByteVector& data);
    // Reads a stream block (N, then N bytes of compressed buffer).
    explicit cZipInflator(std::istream& in);
    cZipInflator(const cZipInflator&) = delete;
    cZipInflator& operator=(const cZipInflator&) = delete;

    std::istream& get_stream() { return _stream; }
    void rewind();

private:
    void attach();

    cByteVector _data;
    modBuffer _buffer;
    std::istream _stream;
};

// Appends the inflated bytes of a compressed buffer of size bytes at src to out.
void zip_inflate(cByteVector& out, const void* src, std::size_t size);

}  // namespace Ivra
