// The plug-ins' shared image reader: PNG files of every colour type decoded to RGBA, hostile
// headers refused before anything large is allocated, and the sides of other formats.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plugin_image.h"

using namespace Ivra;
using namespace Ivra::plugin_image;

namespace {

using tBytes = std::vector<std::uint8_t>;

// Writes the high byte first, as PNG stores its numbers: 0x01020304 becomes 1, 2, 3, 4.
void put32(tBytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk whose length field may claim more than it holds.
void chunk(tBytes& out, const char* type, const tBytes& data, std::uint32_t claimed = ~0u) {
    // The value ~0u stands for the true size, so it cannot itself be used as a false claim.
    put32(out, claimed == ~0u ? static_cast<std::uint32_t>(data.size()) : claimed);
    tBytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    // The checksum covers the type and the data but not the length. A chunk with a false length
    // therefore still has a correct checksum, and only the length can be the reason for its
    // refusal.
    put32(out, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// The signature and the IHDR chunk, 33 bytes in all. Used alone it gives a file that states any
// size without holding image data.
tBytes header(std::uint32_t width, std::uint32_t height, std::uint8_t depth, std::uint8_t colour) {
    tBytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    tBytes ihdr;
    put32(ihdr, width);
    put32(ihdr, height);
    // The three zeros are the compression method, the filter method and no interlacing.
    ihdr.insert(ihdr.end(), {depth, colour, 0, 0, 0});
    chunk(out, "IHDR", ihdr);
    return out;
}

// A whole PNG: rows are the raw bytes of each row, without their filter byte.
tBytes png(std::uint32_t width, std::uint8_t depth, std::uint8_t colour, const std::vector<tBytes>& rows,
           const std::vector<std::pair<const char*, tBytes>>& before_data = {}) {
    // The height is the number of rows. Each row must already have the length that the width,
    // depth and colour type call for, as nothing here checks it.
    tBytes out = header(width, static_cast<std::uint32_t>(rows.size()), depth, colour);
    // These go before the image data because a decoder needs the palette and its transparency
    // before the first pixel.
    for (const auto& [type, data] : before_data) chunk(out, type, data);
    tBytes raw;
    for (const tBytes& row : rows) {
        // Filter type 0 means that the row's bytes are stored unchanged, so the tests can state
        // pixels directly.
        raw.push_back(0);
        raw.insert(raw.end(), row.begin(), row.end());
    }
    // compressBound gives the largest size the result can have. compress then sets size to the
    // real length, and the buffer is cut to it so that no padding enters the chunk.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    tBytes packed(size);
    compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(size);
    chunk(out, "IDAT", packed);
    chunk(out, "IEND", {});
    return out;
}

// The peak resident memory of this process in kB, read from Linux's status file, or 0 where that
// line does not exist. It is a high-water mark, so it never falls during a run.
long peak_kb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

TEST(PluginImage, EveryColourTypeDecodesToRgba) {
    struct Case {
        const char* name;
        tBytes file;
        tBytes pixels;  // both pixels of the one row
    };
    // Formats without alpha get 255. One-bit grey stretches to the full range, so 0x80 gives a
    // white and then a black pixel, and 16-bit samples keep their high byte. In the palette case
    // index 1 comes first; tRNS has an entry for index 0 only, so that one gets alpha 128 and
    // index 1 stays opaque.
    const Case cases[] = {
        {"rgba", png(2, 8, 6, {{1, 2, 3, 4, 5, 6, 7, 8}}), {1, 2, 3, 4, 5, 6, 7, 8}},
        {"rgb", png(2, 8, 2, {{1, 2, 3, 4, 5, 6}}), {1, 2, 3, 255, 4, 5, 6, 255}},
        {"grey", png(2, 8, 0, {{9, 200}}), {9, 9, 9, 255, 200, 200, 200, 255}},
        {"grey and alpha", png(2, 8, 4, {{9, 7, 200, 0}}), {9, 9, 9, 7, 200, 200, 200, 0}},
        {"one-bit grey", png(2, 1, 0, {{0x80}}), {255, 255, 255, 255, 0, 0, 0, 255}},
        {"16-bit rgb", png(2, 16, 2, {{1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0}}), {1, 2, 3, 255, 4, 5, 6, 255}},
        {"palette with transparency", png(2, 8, 3, {{1, 0}}, {{"PLTE", {10, 20, 30, 40, 50, 60}}, {"tRNS", {128}}}),
         {40, 50, 60, 255, 10, 20, 30, 128}},
    };
    for (const Case& test : cases) {
        std::string error;
        const auto bitmap = decode_png(test.file.data(), test.file.size(), 16384, error);
        ASSERT_NE(bitmap, nullptr) << test.name << ": " << error;
        EXPECT_EQ(bitmap->get_width(), 2) << test.name;
        EXPECT_EQ(bitmap->get_height(), 1) << test.name;
        EXPECT_EQ(tBytes(bitmap->get_pixels(), bitmap->get_pixels() + 8), test.pixels) << test.name;
    }
}

// Every refusal must name its reason, so that a file is known to fail at the intended check and
// not at an earlier one.
TEST(PluginImage, HostileOrBrokenFilesAreRefusedWithoutLargeAllocations) {
    // A text chunk that claims 1.6 GB, before the image data and after it.
    tBytes text_first = header(1, 1, 8, 6);
    // Three bytes of data under a claim of 0x60000000, which is the 1610612736 in the expected
    // message.
    chunk(text_first, "tEXt", {'k', 0, 'v'}, 0x60000000);
    tBytes valid = png(1, 8, 6, {{1, 2, 3, 4}});
    // The last 12 bytes are the empty IEND chunk: length, type and checksum. Without them a
    // further chunk can follow the image data.
    tBytes text_last(valid.begin(), valid.end() - 12);
    chunk(text_last, "zTXt", {'k', 0, 0, 0x78}, 0x78000000);
    // Takes off IEND, the checksum of IDAT and 4 bytes of its data, so IDAT still claims 13 bytes
    // and only 9 are left.
    tBytes truncated(valid.begin(), valid.end() - 20);
    tBytes no_end(valid.begin(), valid.end() - 12);
    tBytes large_profile = header(1, 1, 8, 6);
    // Nine megabytes that are really present, so the length is honest and the chunk is refused for
    // its size alone.
    chunk(large_profile, "iCCP", tBytes(9u << 20, 0));
    tBytes bad_crc = valid;
    // IHDR's checksum fills bytes 29 to 32: 8 of signature, 4 of length, 4 of type and 13 of data
    // come before it. The flipped bit leaves the header's values as they were.
    bad_crc[30] ^= 1;
    struct Case {
        const char* name;
        tBytes file;
        const char* error;  // part of the reason given
    };
    // The bare headers have no image data at all, yet the expected reason is the size, so the
    // sides must be checked before the data is looked for. 16385 is the smallest width over the
    // limit.
    const Case cases[] = {
        {"65535 on a side", header(65535, 65535, 8, 6), "65535 x 65535, more than 16384 on a side"},
        {"20000 on a side", header(20000, 20000, 8, 6), "20000 x 20000, more than 16384 on a side"},
        {"one pixel too wide", header(16385, 1, 8, 6), "more than 16384 on a side"},
        {"no pixels", header(0, 5, 8, 6), "no pixels"},
        {"a huge text chunk first", text_first, "the chunk tEXt claims 1610612736 bytes, more than the file holds"},
        {"a huge text chunk last", text_last, "the chunk zTXt claims"},
        {"a large profile", large_profile, "the chunk iCCP is larger than"},
        {"truncated data", truncated, "the chunk IDAT claims 13 bytes, more than the file holds"},
        {"no end", no_end, "the file ends early"},
        {"a broken checksum", bad_crc, "CRC"},
        {"no signature", tBytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}, "not a PNG file"},
        {"empty", tBytes{}, "not a PNG file"},
    };
    // Taken after the files are built, so their own memory, including the nine megabytes, is not
    // counted against the decoder.
    const long before = peak_kb();
    for (const Case& test : cases) {
        std::string error;
        EXPECT_EQ(decode_png(test.file.data(), test.file.size(), 16384, error), nullptr) << test.name;
        EXPECT_NE(error.find(test.error), std::string::npos) << test.name << ": " << error;
        EXPECT_FALSE(error.empty()) << test.name;
    }
    // The bound is 256 MB over all cases together, far below the 1.6 GB that one chunk claims.
    EXPECT_LT(peak_kb() - before, 256 * 1024) << "kB of peak memory";
}

TEST(PluginImage, OnlyRegularFilesWithinTheSizeAreRead) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("plugin_image_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The stream is a temporary, so the file is closed and its 8 bytes are written by the end of
    // the statement.
    std::ofstream(folder / "small.png", std::ios::binary) << "12345678";
    ASSERT_EQ(::mkfifo((folder / "fifo.png").c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::uint64_t max;
        bool read;
        const char* error;
    };
    // The limit is inclusive: 8 bytes pass with 8 and fail with 7. The empty name leads to the
    // folder itself, which exists but is not a regular file.
    const Case cases[] = {
        {"small.png", 8, true, ""},
        {"small.png", 7, false, "larger than 7 bytes"},
        // A FIFO nobody writes to would block a reader for ever.
        {"fifo.png", 100, false, "not a regular file"},
        {"", 100, false, "not a regular file"},
        {"missing.png", 100, false, "No such file"},
    };
    for (const Case& test : cases) {
        tBytes bytes;
        std::string error;
        EXPECT_EQ(read_image_file((folder / test.name).string(), test.max, bytes, error), test.read) << test.name;
        // An empty expected text is found in any string, so for the file that is read this checks
        // nothing about the message.
        EXPECT_NE(error.find(test.error), std::string::npos) << test.name << ": " << error;
    }
    std::filesystem::remove_all(folder);
}

// Low byte first, as GIF and little-endian TIFF store their numbers: 640 becomes 0x80, 2.
tBytes le16(std::uint32_t value) { return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)}; }
tBytes joined(std::initializer_list<tBytes> parts) {
    tBytes out;
    for (const tBytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST(PluginImage, OtherFormatsStateTheirSidesInTheirHeaders) {
    // An APP0 segment has to be skipped by its length, and the extra 0xff before 0xc0 is a fill
    // byte. The frame header gives the height first: 0x4e20 is 20000 and 0x012c is 300.
    const tBytes jpeg = {0xff, 0xd8, 0xff, 0xe0, 0, 4, 0, 0, 0xff, 0xff, 0xc0, 0, 11, 8, 0x4e, 0x20, 0x01, 0x2c, 3, 0, 0};
    // The height field is -200 in two's complement, which marks a bitmap stored from the top row
    // down. The reader has to return 200, not a huge unsigned number.
    const tBytes bmp = joined({{'B', 'M'}, tBytes(12, 0), {40, 0, 0, 0}, {0x20, 0x4e, 0, 0}, {0x38, 0xff, 0xff, 0xff},
                               tBytes(8, 0)});
    // A small screen whose one frame is large: frames are decoded at their own size.
    const tBytes gif = joined({{'G', 'I', 'F', '8', '9', 'a'}, le16(2), le16(2), {0, 0, 0}, {0x21, 0xf9, 1, 0, 0},
                               {0x2c, 0, 0, 0, 0}, le16(30000), le16(3), {0, 2, 0}, {0x3b}});
    // Little-endian with two directory entries. Tag 256, the width, is a 16-bit value and tag 257,
    // the height, a 32-bit one (0x1e0 is 480), so the reader has to respect the type of each
    // entry.
    const tBytes tiff = joined({{'I', 'I', '*', 0, 8, 0, 0, 0, 2, 0}, le16(256), le16(3), {1, 0, 0, 0}, le16(640), {0, 0},
                                le16(257), le16(4), {1, 0, 0, 0}, {0xe0, 1, 0, 0}});
    struct Case {
        const char* name;
        tBytes file;
        std::uint32_t width, height;
    };
    // For the GIF the sides of the frame are expected, 30000 x 3, and not the 2 x 2 of its screen.
    const Case cases[] = {
        {"jpeg", jpeg, 300, 20000}, {"bmp", bmp, 20000, 200}, {"gif", gif, 30000, 3}, {"tiff", tiff, 640, 480}};
    for (const Case& test : cases) {
        std::uint32_t width = 0, height = 0;
        ASSERT_TRUE(read_header_sides(test.file.data(), test.file.size(), width, height)) << test.name;
        EXPECT_EQ(width, test.width) << test.name;
        EXPECT_EQ(height, test.height) << test.name;
    }
    // No size to check: such a file is not decoded.
    for (const tBytes& unknown : {tBytes{'P', '6', '\n', '1', ' ', '1', '\n', '2'}, tBytes(jpeg.begin(), jpeg.begin() + 12)}) {
        // The second file is the JPEG cut off after 12 bytes, inside the frame header and before
        // its sides.
        std::uint32_t width = 0, height = 0;
        EXPECT_FALSE(read_header_sides(unknown.data(), unknown.size(), width, height));
    }
}

}  // namespace
