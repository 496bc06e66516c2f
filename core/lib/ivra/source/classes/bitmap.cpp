// cBitmap: pixel access, whole-image operations and the binary form.
#include "classes/bitmap.h"

#include <cmath>
#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>

#include "util/numeric.h"
#include "util/random.h"
#include "util/strings.h"
#include "classes/vector.h"

namespace Ivra {

namespace {

// (int)(channel * 255) keeping the low 8 bits; NaN and channels beyond the int range saturate
// first, so no colour can make the conversion undefined.
unsigned char channel_to_byte(float channel) {
    // Channels outside 0 to 1 wrap instead of saturating: 1.5 scales to 382.5, truncates to 382
    // and keeps 126.
    const float scaled = channel * 255;
    if (std::isnan(scaled)) return 0;
    // The bounds are applied in double, which holds the largest int exactly; as a float it would
    // round up to a value outside the int range.
    const double bounded =
        clamp(static_cast<double>(scaled), std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return static_cast<unsigned char>(static_cast<int>(bounded));
}

// The byte count of a width x height image, or -1 when it is negative or does not fit in memory.
long long byte_count(long long width, long long height) {
    // A zero side is allowed and gives 0 bytes. Dividing the limit by the width tests the product
    // without computing it, so the test itself cannot overflow.
    if (width < 0 || height < 0) return -1;
    const long long limit = std::numeric_limits<long long>::max() / 4;
    if (width != 0 && height > limit / width) return -1;
    return width * height * 4;
}

size_t checked_byte_count(long long width, long long height) {
    const long long count = byte_count(width, height);
    if (count < 0)
        throw std::invalid_argument(build_string("Bitmap dimensions out of range: ", width, " x ", height));
    return static_cast<size_t>(count);
}

}  // namespace

cBitmap::cBitmap(long long width, long long height) {
    resize(width, height);
    // resize has zeroed every byte, so only the alpha bytes, at offsets 3, 7, 11 and so on, still
    // need setting.
    for (size_t i = 3; i < _pixels.size(); i += 4) _pixels[i] = 255;
}

cBitmap::cBitmap(long long width, long long height, const cColor& color) {
    resize(width, height);
    const unsigned char bytes[4] = {channel_to_byte(color.r), channel_to_byte(color.g),
                                    channel_to_byte(color.b), channel_to_byte(color.a)};
    // Pixels are four interleaved bytes in the order red, green, blue, alpha, so the low two bits
    // of the index select the channel.
    for (size_t i = 0; i < _pixels.size(); ++i) _pixels[i] = bytes[i & 3];
}

void cBitmap::resize(long long width, long long height) {
    // Runs before any member changes, so refused dimensions leave the image as it was.
    const size_t count = checked_byte_count(width, height);
    _pixels.assign(count, 0);
    _width = width;
    _height = height;
}

void cBitmap::serialize(std::ostream& out) const {
    write_binary<long long>(out, _width);
    write_binary<long long>(out, _height);
    out.write(reinterpret_cast<const char*>(_pixels.data()), static_cast<std::streamsize>(_pixels.size()));
}

void cBitmap::deserialize(std::istream& in) {
    long long width = -1, height = -1;
    read_binary<long long>(in, width);
    read_binary<long long>(in, height);
    if (!in) throw std::runtime_error("Truncated bitmap: the dimensions could not be read");
    const long long count = byte_count(width, height);
    if (count < 0)
        throw std::runtime_error(build_string("Bitmap dimensions out of range: ", width, " x ", height));
    // Checked before the buffer is allocated, so a corrupt header cannot ask for an arbitrarily
    // large block.
    check_length(static_cast<uint64_t>(count));
    // Reading into a local buffer keeps the members untouched until all the bytes have arrived.
    std::vector<unsigned char> pixels(static_cast<size_t>(count));
    in.read(reinterpret_cast<char*>(pixels.data()), static_cast<std::streamsize>(count));
    // A 2 x 2 image needs exactly 16 bytes; fewer means the stream ended early, and the old image
    // is kept.
    if (in.gcount() != count)
        throw std::runtime_error(
            build_string("Truncated bitmap: ", in.gcount(), " of ", count, " pixel bytes"));
    _width = width;
    _height = height;
    _pixels = std::move(pixels);
}

size_t cBitmap::_offset(long long x, long long y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height)
        throw std::out_of_range(build_string("Bitmap pixel (", x, ", ", y, ") is outside the ", _width, " x ",
                                             _height, " image"));
    // Rows are stored top to bottom without padding: in an image 10 wide, pixel (3, 2) starts at
    // (2 * 10 + 3) * 4 = 92.
    return static_cast<size_t>((y * _width + x) * 4);
}

cColor cBitmap::get_pixel(long long x, long long y) const {
    const unsigned char* p = &_pixels[_offset(x, y)];
    return cColor(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

void cBitmap::set_pixel(long long x, long long y, const cColor& color) {
    unsigned char* p = &_pixels[_offset(x, y)];
    p[0] = channel_to_byte(color.r);
    p[1] = channel_to_byte(color.g);
    p[2] = channel_to_byte(color.b);
    p[3] = channel_to_byte(color.a);
}

void cBitmap::blend_pixel(long long x, long long y, const cColor& color) {
    cColor blended = get_pixel(x, y) + color;
    // A sum may exceed 1, and set_pixel wraps such values: 1.5 would be stored as 126 instead of
    // 255.
    for (int i = 0; i < 4; ++i) blended.channel(i) = clamp(blended.get_channel(i), 0, 1);
    set_pixel(x, y, blended);
}

void cBitmap::make_mask(const cColor& key) {
    const unsigned char r = channel_to_byte(key.r), g = channel_to_byte(key.g), b = channel_to_byte(key.b);
    for (size_t i = 0; i < _pixels.size(); i += 4) {
        // All three channels are compared before the next line overwrites them. The pixel's alpha
        // and the key's alpha play no part.
        const bool keyed = _pixels[i] == r && _pixels[i + 1] == g && _pixels[i + 2] == b;
        // Matching pixels turn black and the rest white, and the line below makes both opaque.
        _pixels[i] = _pixels[i + 1] = _pixels[i + 2] = keyed ? 0 : 255;
        _pixels[i + 3] = 255;
    }
}

void cBitmap::alpha_to_grey() {
    channel_to_grey(3);
}

void cBitmap::channel_to_grey(int channel) {
    if (channel < 0 || channel > 3)
        throw std::out_of_range(build_string("Bitmap channel ", channel, " is not 0 to 3"));
    for (size_t i = 0; i < _pixels.size(); i += 4) {
        // The source channel is read before anything is written, so it may be one of the channels
        // being replaced. Alpha has to be overwritten afterwards, or channel 3 would yield 255
        // everywhere.
        _pixels[i] = _pixels[i + 1] = _pixels[i + 2] = _pixels[i + channel];
        _pixels[i + 3] = 255;
    }
}

void cBitmap::darken(unsigned char amount) {
    for (size_t i = 0; i < _pixels.size(); i += 4)
        for (size_t c = i; c < i + 3; ++c) _pixels[c] = _pixels[c] > amount ? _pixels[c] - amount : 0;
}

void cBitmap::brighten(unsigned char amount) {
    for (size_t i = 0; i < _pixels.size(); i += 4)
        for (size_t c = i; c < i + 3; ++c)
            _pixels[c] = static_cast<unsigned char>(minimum(_pixels[c] + amount, 255));
}

void cBitmap::multiply(float factor) {
    for (size_t i = 0; i < _pixels.size(); i += 4)
        for (size_t c = i; c < i + 3; ++c)
            _pixels[c] = static_cast<unsigned char>(clamp(_pixels[c] * factor, 0, 255));
}

cColor cBitmap::average_colour() const {
    cColor average(0, 0, 0, 1);
    // An empty image has no mean; returning opaque black here avoids dividing by zero below.
    if (_width == 0 || _height == 0) return average;
    const size_t row_bytes = static_cast<size_t>(_width) * 4;
    for (size_t row = 0; row < _pixels.size(); row += row_bytes) {
        long long sums[3] = {0, 0, 0};
        for (size_t i = row; i < row + row_bytes; i += 4)
            for (int c = 0; c < 3; ++c) sums[c] += _pixels[i + c];
        // Each row's mean is an integer division, so a row holding 10 and 11 contributes 10. The
        // row means are then averaged over the height, still on the 0 to 255 scale. Alpha is not
        // averaged; the result is opaque.
        for (int c = 0; c < 3; ++c) average.channel(c) += static_cast<float>(sums[c] / _width) / _height;
    }
    return cColor(average.r / 255, average.g / 255, average.b / 255, 1);
}

void cBitmap::add_soft_circle(long long centre_x, long long centre_y, const cColor& color, float radius,
                              float softness) {
    // Four times the squared softness, compared with squared distances. At softness 0 it is 0, so
    // the circle gets a hard edge and gaussian is never called.
    const float threshold = ((softness * softness) * 2) * 2;
    // Differences wrap as 64-bit integers do, without the undefined signed overflow.
    auto difference = [](long long a, long long b) {
        return static_cast<float>(
            static_cast<long long>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)));
    };
    for (long long y = 0; y < _height; ++y) {
        for (long long x = 0; x < _width; ++x) {
            // Squared distance from the centre minus the squared radius: 0 or less is inside. With
            // radius 3 and softness 1 the threshold is 4, so a pixel 3 across and 1 down has d = 1
            // and is faded, while 3 across and 2 down has d = 4 and gets nothing.
            const float d =
                square(difference(x, centre_x)) + square(difference(y, centre_y)) - square(radius);
            const float weight = d <= 0          ? 1.0f
                                 : d < threshold ? static_cast<float>(gaussian(d, softness))
                                                 : 0.0f;
            unsigned char* p = &_pixels[static_cast<size_t>((y * _width + x) * 4)];
            for (int c = 0; c < 4; ++c)
                p[c] = static_cast<unsigned char>(clamp(color.get_channel(c) * weight * 255 + p[c], 0, 255));
        }
    }
}

void cBitmap::to_normal_map(float strength) {
    const size_t count = static_cast<size_t>(pixel_count());
    // Heights are taken from the whole image first, because the loop below overwrites the pixels
    // that later neighbours would need.
    std::vector<double> heights(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = &_pixels[i * 4];
        // Height is the mean of the colour channels scaled by alpha, so transparent pixels lie at
        // 0 and opaque white at about 0.99.
        heights[i] = (p[3] / 65536.0) * ((p[0] + p[1] + p[2]) / 3.0);
    }
    auto h = [&](long long x, long long y) { return heights[static_cast<size_t>(y * _width + x)]; };
    for (long long y = 0; y < _height; ++y) {
        // Neighbours wrap round the edges, so the map tiles without a seam: above row 0 is the
        // last row. In an image one pixel high, a row is its own neighbour.
        const long long up = (y + _height - 1) % _height, down = (y + 1) % _height;
        for (long long x = 0; x < _width; ++x) {
            const long long left = (x + _width - 1) % _width, right = (x + 1) % _width;
            const double al = h(left, up), a = h(x, up), ar = h(right, up);
            const double l = h(left, y), c = h(x, y), r = h(right, y);
            const double bl = h(left, down), b = h(x, down), br = h(right, down);
            // The differences weigh the middle row twice as much as the outer ones and add up to
            // the slope per pixel: heights rising 0.1 per column give 0.1. The minus sign tilts
            // the normal away from the rise.
            const double u =
                -((a - al) / 8 + (ar - a) / 8 + (c - l) / 4 + (r - c) / 4 + (b - bl) / 8 + (br - b) / 8) *
                strength;
            // The same sum down the columns, with positive meaning down the image.
            const double v =
                -((l - al) / 8 + (bl - l) / 8 + (c - a) / 4 + (b - c) / 4 + (r - ar) / 8 + (br - r) / 8) *
                strength;
            // The fixed third component of 1 keeps the vector from being zero, so it can be
            // normalized even on flat ground.
            cVector3D<double> normal(u, v, 1);
            normal.normalize();
            unsigned char* p = &_pixels[static_cast<size_t>((y * _width + x) * 4)];
            // Maps -1 to 1 onto the byte range. A flat pixel gives 128, 128 and 256, the last
            // clamped to 255.
            p[0] = static_cast<unsigned char>(clamp((normal.x + 1) * 128, 0, 255));
            p[1] = static_cast<unsigned char>(clamp((normal.y + 1) * 128, 0, 255));
            p[2] = static_cast<unsigned char>(clamp((normal.z + 1) * 128, 0, 255));
            p[3] = 255;
        }
    }
}

}  // namespace Ivra
