// The sides that JPEG, BMP, GIF and TIFF files state before their pixels, read without decoding.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "plugin_image.h"

namespace Ivra::plugin_image {

namespace {

// Finds an image's width and height by walking its header bytes. read_header_sides() picks the
// format from the leading signature and hands a cBytes view to that format's reader. The view owns
// nothing and its u16() and u32() do not check bounds, so a reader must ask has() first or rely on
// the 8 bytes already checked. Byte order is little-endian unless a reader sets it on its own
// copy.
struct cBytes {
    const std::uint8_t* data;
    std::size_t size;
    bool big_endian = false;

    bool has(std::size_t offset, std::size_t count) const { return offset <= size && count <= size - offset; }
    std::uint32_t u16(std::size_t at) const {
        return big_endian ? (data[at] << 8) | data[at + 1] : data[at] | (data[at + 1] << 8);
    }
    std::uint32_t u32(std::size_t at) const {
        return big_endian ? (u16(at) << 16) | u16(at + 2) : u16(at) | (u16(at + 2) << 16);
    }
};

bool jpeg_sides(const cBytes& in, std::uint32_t& width, std::uint32_t& height) {
    cBytes bytes = in;
    bytes.big_endian = true;
    // The walk starts behind the two-byte start marker that the caller has matched.
    std::size_t at = 2;
    while (bytes.has(at, 4)) {
        if (bytes.data[at] != 0xff) return false;
        const std::uint8_t marker = bytes.data[at + 1];
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        // These markers stand alone, with no length field to skip by.
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {
            at += 2;
            continue;
        }
        const std::uint32_t length = bytes.u16(at + 2);
        // Frame headers share the range c0 to cf with three other markers: c4 defines Huffman
        // tables, c8 is reserved and cc sets arithmetic coding.
        const bool frame = marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
        if (frame) {
            // After marker and length come one byte of sample precision, then height before width.
            if (!bytes.has(at + 4, 5)) return false;
            height = bytes.u16(at + 5);
            width = bytes.u16(at + 7);
            return true;
        }
        if (length < 2) return false;
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
        // followed by one at 20.
        at += 2 + length;
    }
    return false;
}

bool bmp_sides(const cBytes& bytes, std::uint32_t& width, std::uint32_t& height) {
    if (!bytes.has(14, 4)) return false;
    // The 12-byte header stores its sides as unsigned 16-bit numbers; the others are read as
    // signed 32-bit ones.
    if (bytes.u32(14) == 12) {
        if (!bytes.has(18, 4)) return false;
        width = bytes.u16(18);
        height = bytes.u16(20);
        return true;
    }
    if (!bytes.has(18, 8)) return false;
    // Top-down bitmaps state a negative height.
    width = static_cast<std::uint32_t>(std::abs(static_cast<long long>(static_cast<std::int32_t>(bytes.u32(18)))));
    // Widened before abs(), since the lowest 32-bit value has no positive counterpart in 32 bits.
    // Stored 0xffffff38 is -200 and gives 200.
    height = static_cast<std::uint32_t>(std::abs(static_cast<long long>(static_cast<std::int32_t>(bytes.u32(22)))));
    return true;
}

// Skips a run of sub-blocks; false when it runs past the end.
bool skip_sub_blocks(const cBytes& bytes, std::size_t& at) {
    while (bytes.has(at, 1)) {
        const std::uint8_t length = bytes.data[at];
        // Steps over the length byte and its data; a zero length ends the run, with at just behind
        // it.
        at += 1 + length;
        if (length == 0) return true;
    }
    return false;
}

// The largest of the logical screen and every frame: each frame is decoded at its own size.
bool gif_sides(const cBytes& bytes, std::uint32_t& width, std::uint32_t& height) {
    if (!bytes.has(0, 13)) return false;
    width = bytes.u16(6);
    height = bytes.u16(8);
    std::size_t at = 13;
    // The top bit announces a colour table of 2^(n+1) three-byte entries, n being the low three
    // bits: n = 7 skips 3 << 8 = 768 bytes.
    if (bytes.data[10] & 0x80) at += 3u << ((bytes.data[10] & 7) + 1);
    while (bytes.has(at, 1)) {
        const std::uint8_t kind = bytes.data[at];
        if (kind == 0x3b) break;
        if (kind == 0x21) {
            // Skips the introducer and the label, which leaves at on the first sub-block.
            at += 2;
            if (!skip_sub_blocks(bytes, at)) break;
        } else if (kind == 0x2c) {
            if (!bytes.has(at, 10)) break;
            width = std::max(width, bytes.u16(at + 5));
            height = std::max(height, bytes.u16(at + 7));
            const std::uint8_t flags = bytes.data[at + 9];
            at += 10;
            if (flags & 0x80) at += 3u << ((flags & 7) + 1);
            at += 1;  // the code size
            if (!skip_sub_blocks(bytes, at)) break;
        } else {
            break;
        }
    }
    // A file cut short or holding an unknown block still succeeds, with the largest sides seen so
    // far.
    return true;
}

// The first directory's ImageWidth and ImageLength, the image a reader decodes.
bool tiff_sides(const cBytes& in, std::uint32_t& width, std::uint32_t& height) {
    cBytes bytes = in;
    bytes.big_endian = bytes.data[0] == 'M';
    const std::size_t directory = bytes.u32(4);
    if (!bytes.has(directory, 2)) return false;
    const std::uint32_t count = bytes.u16(directory);
    bool found_width = false, found_height = false;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Entries are 12 bytes each behind the two-byte count: with the directory at 8, entry 1
        // starts at 22.
        const std::size_t entry = directory + 2 + static_cast<std::size_t>(i) * 12;
        if (!bytes.has(entry, 12)) return false;
        const std::uint32_t tag = bytes.u16(entry);
        const std::uint32_t type = bytes.u16(entry + 2);
        if (tag != 256 && tag != 257) continue;
        // Type 3 is a 16-bit value at the start of the four-byte field. Read as 32 bits in a
        // big-endian file, 640 would come out as 41943040.
        const std::uint32_t value = type == 3 ? bytes.u16(entry + 8) : bytes.u32(entry + 8);
        (tag == 256 ? width : height) = value;
        (tag == 256 ? found_width : found_height) = true;
    }
    return found_width && found_height;
}

}  // namespace

bool read_header_sides(const std::uint8_t* data, std::size_t size, std::uint32_t& width, std::uint32_t& height) {
    const cBytes bytes{data, size};
    // Covers the signature comparisons below and the directory offset that tiff_sides() reads at
    // bytes 4 to 7. On false the sides may be partly written, so use them only on true.
    if (size < 8) return false;
    if (data[0] == 0xff && data[1] == 0xd8) return jpeg_sides(bytes, width, height);
    if (data[0] == 'B' && data[1] == 'M') return bmp_sides(bytes, width, height);
    if (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0)
        return gif_sides(bytes, width, height);
    if (std::memcmp(data, "II*\0", 4) == 0 || std::memcmp(data, "MM\0*", 4) == 0)
        return tiff_sides(bytes, width, height);
    return false;
}

}  // namespace Ivra::plugin_image
