// Tests of the compressed buffer: round trips, stream blocks and refused input.
#include "util/zip_buffer.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <sstream>

#include "util/binary_stream.h"

namespace Ivra {
namespace {

// Runs of repeats, text and noise: a mix that exercises both compressed and stored blocks.
std::string mixed_data(std::size_t size) {
    // The fixed seed gives the same data on every run, so a failure can be repeated.
    std::mt19937 engine(7);
    std::string out;
    while (out.size() < size) {
        switch (engine() % 3) {
            case 0: out.append(engine() % 500, static_cast<char>(engine())); break;
            case 1: out += "the quick brown fox jumps over the lazy dog "; break;
            default:
                for (int i = 0; i < 300; ++i) out += static_cast<char>(engine());
        }
    }
    // Pieces are added whole and may overshoot; this cuts to the exact size the tests count on.
    out.resize(size);
    return out;
}

// Reads raw bytes up to the end. The >> operator would skip whitespace and damage binary data.
std::string read_all(std::istream& in) {
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ZipBuffer, MebibyteRoundTrip) {
    const std::string data = mixed_data(1 << 20);
    cZipDeflator deflator;
    deflator.get_stream().write(data.data(), static_cast<std::streamsize>(data.size()));
    const cByteVector packed = deflator.zip_compress();
    // Stops the test here if the prefix is missing, because the bytes are indexed below.
    ASSERT_GT(packed.size(), 4u);
    EXPECT_LT(packed.size(), data.size());
    // The first four bytes hold the unpacked size, lowest byte first: 1048576 is 0, 0, 0x10, 0.
    EXPECT_EQ(packed[0] | packed[1] << 8 | packed[2] << 16 | packed[3] << 24, 1 << 20);
    cZipInflator inflator(packed);
    EXPECT_EQ(read_all(inflator.get_stream()), data);
}

TEST(ZipBuffer, StreamBlockAndRewind) {
    cZipDeflator deflator;
    write_string(deflator.get_stream(), "hello");
    write_binary(deflator.get_stream(), 2.5);
    std::stringstream file;
    deflator.write_to(file);
    write_binary(file, 99);  // whatever follows the block stays readable
    std::uint32_t block = 0;
    // Looks at a copy so that the read position of the file stays at the start of the block.
    std::istringstream peek(file.str());
    ASSERT_TRUE(read_binary(peek, block));
    // The file is a 4-byte length, the block and the 4-byte 99. Leaving out the 99 gives the
    // length field plus the block.
    EXPECT_EQ(block + 4, file.str().size() - 4);

    cZipInflator inflator(file);
    std::string text;
    double number = 0;
    ASSERT_TRUE(read_string(inflator.get_stream(), text));
    EXPECT_EQ(text, "hello");
    // Starts the unpacked data over without touching the file, which was read once in the
    // constructor. The text therefore has to be read again before the number.
    inflator.rewind();
    ASSERT_TRUE(read_string(inflator.get_stream(), text));
    ASSERT_TRUE(read_binary(inflator.get_stream(), number));
    EXPECT_EQ(number, 2.5);
    EXPECT_FALSE(read_binary(inflator.get_stream(), number));
    int after = 0;
    // Works only if the inflator took exactly the announced bytes from the file and no more.
    ASSERT_TRUE(read_binary(file, after));
    EXPECT_EQ(after, 99);
}

TEST(ZipBuffer, EmptyData) {
    cZipDeflator deflator;
    const cByteVector packed = deflator.zip_compress();
    EXPECT_EQ(packed[0] | packed[1] | packed[2] | packed[3], 0);
    cZipInflator inflator(packed);
    EXPECT_EQ(read_all(inflator.get_stream()), "");
    // Without any input the stream is there but at its end, so reading fails without throwing.
    cZipInflator none;
    char c;
    EXPECT_FALSE(none.get_stream().get(c));
}

TEST(ZipBuffer, RefusesBadInput) {
    cZipDeflator deflator;
    deflator.get_stream() << mixed_data(5000);
    const cByteVector good = deflator.zip_compress();

    const cByteVector too_short{1, 0, 0};
    // Braces are needed: with parentheses the statement would declare a new variable called
    // too_short instead of building from it.
    EXPECT_THROW(cZipInflator{too_short}, std::runtime_error);
    EXPECT_THROW(cZipInflator(good.data(), 0), std::runtime_error);

    // The size prefix is still intact; only the compressed stream breaks off.
    cByteVector truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    EXPECT_THROW(cZipInflator{truncated}, std::runtime_error);

    cByteVector oversized = good;
    // Claims almost 4 GiB, which must be refused on the number alone.
    oversized[0] = oversized[1] = oversized[2] = oversized[3] = 0xFF;
    EXPECT_THROW(cZipInflator{oversized}, std::runtime_error);

    // Under the cap but more than the zlib stream can hold: refused before allocating.
    cByteVector boasting = good;
    boasting[0] = 0;
    boasting[1] = 0;
    boasting[2] = 0;
    // Deflate shrinks data by a factor of about 1032 at best, so a stream made from 5000 bytes
    // cannot unpack to 3 * 2^24 bytes.
    boasting[3] = 0x03;  // 48 MiB from a few kilobytes
    EXPECT_THROW(cZipInflator{boasting}, std::runtime_error);

    // A stored length smaller than the data: the stream does not fit, nothing is handed out.
    cByteVector understated = good;
    // Claims 10 bytes where 5000 come out. Handing out the first 10 would hide the damage.
    understated[0] = 10;
    understated[1] = understated[2] = understated[3] = 0;
    EXPECT_THROW(cZipInflator{understated}, std::runtime_error);

    std::stringstream short_block;
    // The length field announces 1000 bytes but only three follow, so the constructor must notice
    // the short read.
    write_binary<std::uint32_t>(short_block, 1000);
    short_block << "abc";
    EXPECT_THROW(cZipInflator{short_block}, std::runtime_error);
}

}  // namespace
}  // namespace Ivra
