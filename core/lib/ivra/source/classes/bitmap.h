// cBitmap: an in-memory RGBA image with 8 bits per channel.
#pragma once

#include <iosfwd>
#include <vector>

#include "classes/color.h"

namespace Ivra {

class cBitmap : public iSerializeable {
public:
    // Every pixel opaque black. Negative or oversized dimensions throw std::invalid_argument.
    cBitmap(long long width, long long height);
    cBitmap(long long width, long long height, const cColor& color);
    cBitmap(const cBitmap& other) = default;
    cBitmap& operator=(const cBitmap& other) = default;
    virtual ~cBitmap() = default;

    // Width and height as 8-byte integers, then the pixel bytes. Reading refuses negative dimensions
    // and sizes over the binary length cap, and leaves the bitmap unchanged when it fails.
    void serialize(std::ostream& out) const override;
    void deserialize(std::istream& in) override;

    // Pixels are not kept: the new image is zero bytes.
    void resize(long long width, long long height);
    long long get_width() const { return _width; }
    long long get_height() const { return _height; }
    long long pixel_count() const { return _width * _height; }
    unsigned char* get_pixels() { return _pixels.data(); }
    const unsigned char* get_pixels() const { return _pixels.data(); }

    // Coordinates outside the image throw std::out_of_range.
    cColor get_pixel(long long x, long long y) const;
    void set_pixel(long long x, long long y, const cColor& color);
    void blend_pixel(long long x, long long y, const cColor& color);

    void make_mask(const cColor& key);
    void alpha_to_grey();
    void channel_to_grey(int channel);
    void darken(unsigned char amount);
    void brighten(unsigned char amount);
    void multiply(float factor);
    cColor average_colour() const;
    void add_soft_circle(long long centre_x, long long centre_y, const cColor& color, float radius,
                         float softness);
    void to_normal_map(float strength);

private:
    size_t _offset(long long x, long long y) const;

    long long _width = 0;
    long long _height = 0;
    std::vector<unsigned char> _pixels;
};

}  // namespace Ivra
