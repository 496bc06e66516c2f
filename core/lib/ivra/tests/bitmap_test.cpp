// Tests of cBitmap: pixel bytes, blending, whole-image operations, bounds and the binary form.
#include "classes/bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>

#include "util/binary_stream.h"

namespace Ivra {
namespace {

// Checks cBitmap mainly through its raw bytes, four per pixel in the order red, green, blue,
// alpha, row after row. This helper copies the whole image and pixel_bytes cuts one pixel out of
// it, so the tests see stored values without going through get_pixel. Expected strings carry an
// explicit length, because zero bytes would otherwise end the literal. The later tests cover
// whole-image operations and the binary form with its refusals.
std::string bytes_of(const cBitmap& bitmap) {
    return std::string(reinterpret_cast<const char*>(bitmap.get_pixels()),
                       static_cast<size_t>(bitmap.pixel_count() * 4));
}

// The pixel starts at (y * width + x) * 4: in a 2 by 2 image, pixel (1, 1) starts at byte 12. The
// coordinates are not checked here.
std::string pixel_bytes(const cBitmap& bitmap, long long x, long long y) {
    return bytes_of(bitmap).substr(static_cast<size_t>((y * bitmap.get_width() + x) * 4), 4);
}

TEST(Bitmap, NewBitmapIsOpaqueBlack) {
    EXPECT_EQ(bytes_of(cBitmap(2, 1)), std::string("\0\0\0\xFF\0\0\0\xFF", 8));
}

TEST(Bitmap, SetAndGetPixel) {
    cBitmap bitmap(2, 2);
    bitmap.set_pixel(1, 1, cColor(0.5f, 1, 0, 1));
    // 0.5 * 255 is 127.5, which is cut to 127, or 0x7F, not rounded up. Reading it back therefore
    // gives 127/255 and not 0.5.
    EXPECT_EQ(pixel_bytes(bitmap, 1, 1), std::string("\x7F\xFF\x00\xFF", 4));
    const cColor back = bitmap.get_pixel(1, 1);
    EXPECT_FLOAT_EQ(back.r, 127 / 255.0f);
    EXPECT_FLOAT_EQ(back.g, 1);
    // Out-of-range channels keep the low 8 bits, and never make the conversion undefined.
    bitmap.set_pixel(0, 0, cColor(1.5f, -1, 1e30f, 0));
    // 1.5 * 255 is cut to 382, or 0x17E, whose low byte is 0x7E.
    EXPECT_EQ(pixel_bytes(bitmap, 0, 0)[0], static_cast<char>(382 & 0xFF));
}

TEST(Bitmap, BlendTransparentWhiteOnBlack) {
    cBitmap bitmap(1, 1);
    bitmap.blend_pixel(0, 0, cColor(1, 1, 1, 0));
    // The white comes through in full although its alpha is 0, and the stored alpha lies halfway
    // between 0 and 1, cut to 127.
    EXPECT_EQ(pixel_bytes(bitmap, 0, 0), std::string("\xFF\xFF\xFF\x7F", 4));
}

TEST(Bitmap, OutOfRangePixelsThrow) {
    cBitmap bitmap(3, 2);
    // Each coordinate needs its own check: (3, 0) would compute to index 3, which lies inside the
    // six pixels but is really (0, 1). The last entry would wrap to offset 0 when multiplied by 4
    // in 64 bits.
    const long long bad[][2] = {{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {3, 2}, {1LL << 62, 0}};
    for (const auto& xy : bad) {
        SCOPED_TRACE(testing::Message() << xy[0] << ", " << xy[1]);
        EXPECT_THROW(bitmap.get_pixel(xy[0], xy[1]), std::out_of_range);
        EXPECT_THROW(bitmap.set_pixel(xy[0], xy[1], cColor(1, 1, 1, 1)), std::out_of_range);
        EXPECT_THROW(bitmap.blend_pixel(xy[0], xy[1], cColor(1, 1, 1, 1)), std::out_of_range);
    }
    EXPECT_THROW(cBitmap(-1, 4), std::invalid_argument);
    // The product is 2 to the 80th, too large for 64 bits, so multiplying first and checking
    // afterwards would not catch it.
    EXPECT_THROW(cBitmap(1LL << 40, 1LL << 40), std::invalid_argument);
}

TEST(Bitmap, NormalMapOfUniformOpaqueImage) {
    cBitmap bitmap(4, 3, cColor(0.3f, 0.6f, 0.9f, 1));
    // A uniform image has no slope, so the normal points straight out whatever the strength: x and
    // y at the middle value 0x80, z at 0xFF.
    bitmap.to_normal_map(2.0f);
    for (long long y = 0; y < 3; ++y)
        for (long long x = 0; x < 4; ++x)
            EXPECT_EQ(pixel_bytes(bitmap, x, y), std::string("\x80\x80\xFF\xFF", 4));
}

TEST(Bitmap, NormalMapLeansAwayFromABrightColumn) {
    cBitmap bitmap(3, 1, cColor(0, 0, 0, 1));
    bitmap.set_pixel(1, 0, cColor(1, 1, 1, 1));
    bitmap.to_normal_map(100.0f);
    // Left of the bright column the surface rises to the right, so x leans negative.
    EXPECT_LT(static_cast<unsigned char>(pixel_bytes(bitmap, 0, 0)[0]), 128);
    // The mirror image: right of the column the surface falls, so x leans positive.
    EXPECT_GT(static_cast<unsigned char>(pixel_bytes(bitmap, 2, 0)[0]), 128);
}

TEST(Bitmap, ByteOperations) {
    cBitmap bitmap(3, 1);
    // Chosen to reach both limits: 5 drops below 0 when darkened by 10, 250 passes 255 when
    // brightened, and 200 stays within range. Alpha, 127, must not change.
    const unsigned char first[4] = {5, 200, 250, 127};
    std::copy(first, first + 4, bitmap.get_pixels());
    cBitmap darker = bitmap, brighter = bitmap;
    darker.darken(10);
    brighter.brighten(10);
    EXPECT_EQ(pixel_bytes(darker, 0, 0), std::string("\x00\xBE\xF0\x7F", 4));
    EXPECT_EQ(pixel_bytes(brighter, 0, 0), std::string("\x0F\xD2\xFF\x7F", 4));

    cBitmap doubled = bitmap;
    doubled.multiply(2);
    // 5 becomes 10, while 400 and 500 both stop at 255.
    EXPECT_EQ(pixel_bytes(doubled, 0, 0), std::string("\x0A\xFF\xFF\x7F", 4));

    cBitmap grey = bitmap;
    grey.alpha_to_grey();
    // The alpha value moves into the three colour channels, and the pixel itself becomes opaque.
    EXPECT_EQ(pixel_bytes(grey, 0, 0), std::string("\x7F\x7F\x7F\xFF", 4));
    EXPECT_THROW(grey.channel_to_grey(4), std::out_of_range);

    cBitmap mask = bitmap;
    // Pixels of the given colour turn black and the others white. Pixel 1 still has the initial
    // black, so it matches.
    mask.make_mask(cColor(0, 0, 0, 1));
    EXPECT_EQ(pixel_bytes(mask, 0, 0), std::string("\xFF\xFF\xFF\xFF", 4));
    EXPECT_EQ(pixel_bytes(mask, 1, 0), std::string("\x00\x00\x00\xFF", 4));
}

TEST(Bitmap, AverageColour) {
    cBitmap bitmap(2, 2, cColor(0, 0, 0, 1));
    bitmap.set_pixel(0, 0, cColor(1, 1, 1, 1));
    const cColor average = bitmap.average_colour();
    // Row 0 averages 127 (integer division of 255 by 2), row 1 averages 0.
    EXPECT_FLOAT_EQ(average.r, 63.5f / 255);
    EXPECT_FLOAT_EQ(average.a, 1);
    // An image without pixels yields opaque black, with no division by zero.
    EXPECT_EQ(cBitmap(0, 0).average_colour(), cColor(0, 0, 0, 1));
}

TEST(Bitmap, SoftCircleFillsItsCentre) {
    cBitmap bitmap(5, 5, cColor(0, 0, 0, 0));
    bitmap.add_soft_circle(2, 2, cColor(1, 0, 0, 1), 1.0f, 1.0f);
    EXPECT_EQ(pixel_bytes(bitmap, 2, 2), std::string("\xFF\x00\x00\xFF", 4));
    EXPECT_EQ(pixel_bytes(bitmap, 0, 0), std::string("\x00\x00\x00\x00", 4));
}

TEST(Bitmap, BinaryRoundTrip) {
    cBitmap bitmap(2, 2);
    bitmap.set_pixel(1, 0, cColor(1, 0.5f, 0, 1));
    std::stringstream stream;
    bitmap.serialize(stream);
    // Two eight-byte dimensions, then four pixels of four bytes.
    EXPECT_EQ(stream.str().size(), 16u + 16u);
    // Starts with another size, to show that reading replaces the dimensions too.
    cBitmap back(1, 1);
    back.deserialize(stream);
    EXPECT_EQ(back.get_width(), 2);
    EXPECT_EQ(back.get_height(), 2);
    EXPECT_EQ(bytes_of(back), bytes_of(bitmap));
}

TEST(Bitmap, BinaryFormRefusesBadDimensions) {
    // Writes only the two dimensions, so the refusals can be tested without pixel data.
    auto header = [](long long width, long long height) {
        std::stringstream stream;
        write_binary<long long>(stream, width);
        write_binary<long long>(stream, height);
        return stream;
    };
    // Negative sizes, products that overflow 64 bits, and one of 2 to the 40th pixels that fits
    // the arithmetic but is still too large.
    const long long cases[][2] = {
        {-1, 2}, {2, -1}, {1LL << 40, 1LL << 40}, {1 << 20, 1 << 20}, {1LL << 62, 4}};
    for (const auto& dims : cases) {
        SCOPED_TRACE(testing::Message() << dims[0] << " x " << dims[1]);
        auto stream = header(dims[0], dims[1]);
        cBitmap bitmap(1, 1);
        EXPECT_THROW(bitmap.deserialize(stream), std::runtime_error);
        // A refused header leaves the bitmap as it was.
        EXPECT_EQ(bitmap.get_width(), 1);
    }
    auto truncated = header(4, 4);
    // Acceptable dimensions, but only 3 of the 64 pixel bytes follow.
    truncated << "abc";
    cBitmap bitmap(1, 1);
    EXPECT_THROW(bitmap.deserialize(truncated), std::runtime_error);
    std::stringstream empty;
    EXPECT_THROW(bitmap.deserialize(empty), std::runtime_error);
}

}  // namespace
}  // namespace Ivra
