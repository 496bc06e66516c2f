// cColor: the four-channel float colour value, its hex and inline-code forms and named colours.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "util/binary_stream.h"

namespace Ivra {

// Holds a colour as four plain floats that the inline code here never clamps, so sums, differences
// and negation may leave the range 0 to 1. Each binary operator copies its left operand and
// applies the matching compound operator, so a change to a compound form changes both. Chroma and
// lightness are likewise built from get_value and get_min_value and follow any change to those
// two.
class cColor : public iSerializeable {
public:
    float r;
    float g;
    float b;
    float a;

    cColor(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    cColor(const cColor& other) = default;
    // Explicit, as is the integer form below, so a string or a number never turns into a colour
    // unnoticed in a call.
    explicit cColor(const std::string& hex_code);
    explicit cColor(uint32_t rgba32);
    virtual ~cColor() = default;

    cColor& operator=(const cColor& other) = default;

    void serialize(std::ostream& out) const override;
    void deserialize(std::istream& in) override;

    float& channel(int index);
    float get_channel(int index) const;

    cColor& operator+=(const cColor& other);
    cColor& operator-=(const cColor& other);
    cColor& operator*=(const cColor& other);
    cColor& operator*=(float factor);
    cColor& operator/=(float divisor);
    // The temporary copy takes the change and is copied out as the result, so neither operand is
    // altered.
    cColor operator+(const cColor& other) const { return cColor(*this) += other; }
    cColor operator-(const cColor& other) const { return cColor(*this) -= other; }
    cColor operator*(const cColor& other) const { return cColor(*this) *= other; }
    cColor operator*(float factor) const { return cColor(*this) *= factor; }
    cColor operator/(float divisor) const { return cColor(*this) /= divisor; }
    // Alpha keeps its sign: (0.2, 0.5, 1, 0.8) becomes (-0.2, -0.5, -1, 0.8).
    cColor operator-() const { return cColor(-r, -g, -b, a); }
    bool operator==(const cColor& other) const;
    bool operator!=(const cColor& other) const { return !(*this == other); }

    // The average of the three channels weighted by alpha: white at alpha 0.5 gives 3 * (0.5 / 3)
    // = 0.5.
    float get_intensity() const { return (r + g + b) * (a / 3); }
    float get_value() const;
    float get_min_value() const;
    float get_chroma() const { return get_value() - get_min_value(); }
    float get_lightness() const { return get_min_value() * 0.5f + get_value() * 0.5f; }
    float get_saturation_hsv() const;
    float get_saturation_hsl() const;
    float get_hue() const;

    std::string to_code() const;
    std::string to_hex() const;
    uint32_t to_rgba32() const;
    void from_rgba32(uint32_t value);

    static cColor from_hex(const std::string& code);
    static cColor from_hsv(float h, float s, float v);
    static cColor white(float alpha) { return cColor(1, 1, 1, alpha); }
    // The table's own colour (WHITE for an unknown name); callers copy it.
    static const cColor& get_named(const std::string& name);
    static bool is_named(const std::string& name);
    // The names of the table, in its order.
    static std::vector<std::string> get_names();
};

std::ostream& operator<<(std::ostream& out, const cColor& color);

}  // namespace Ivra
