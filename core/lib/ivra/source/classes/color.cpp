// cColor: arithmetic, conversions, the binary form and the named-colour table.
#include "classes/color.h"

#include <cstdio>
#include <map>
#include <ostream>
#include <stdexcept>

#include "util/numeric.h"
#include "util/strings.h"

namespace Ivra {

namespace {

// Implements arithmetic, comparison and conversions for float RGBA colours. Arithmetic leaves
// channels unclamped, while the byte and text forms clamp them on the way out, so values outside 0
// to 1 do not survive a round trip. Indexed access goes through channel(), which the serializers
// and packers use to handle the four channels in one loop. Named colours come from a constant
// table that is hashed into a map on first lookup.
constexpr float color_tolerance = 1e-5f;

// A channel as a byte for the packed and binary forms: clamped to 0..1 first.
unsigned char unit_to_byte(float channel) {
    // The fraction is dropped: 0.5 scales to 127.5 and becomes 127.
    return static_cast<unsigned char>(clamp(channel, 0, 1) * 255);
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    // Marks a character that is not a hex digit; from_hex turns it into an exception.
    return -1;
}

struct cNamedColorRow {
    const char* name;
    float r, g, b, a;
};

constexpr float k(int byte) {
    return static_cast<float>(byte) / 255.0f;
}

// Row order is the registration order of the table.
const cNamedColorRow named_color_rows[] = {
    {"WHITE", 1, 1, 1, 1},
    {"GREY", 0.5f, 0.5f, 0.5f, 1},
    {"SILVER", 0.75f, 0.75f, 0.75f, 1},
    {"CHARCOAL", 0.27f, 0.27f, 0.27f, 1},
    {"BLACK", 0, 0, 0, 1},
    {"RED", 1, 0, 0, 1},
    {"BLOOD", 0.5f, 0, 0, 1},
    {"MAGENTA", 1, 0, 1, 1},
    {"PURPLE", 0.5f, 0, 0.5f, 1},
    {"ORANGE", 1, 0.5f, 0, 1},
    {"ROSE", 1, 0, 0.5f, 1},
    {"AMARANTH", k(229), k(43), k(80), 1},
    {"CRIMSON", k(220), k(20), k(60), 1},
    {"SCARLET", 1, k(36), 0, 1},
    {"BURGUNDY", k(114), 0, k(32), 1},
    {"MAROON", k(128), 0, 0, 1},
    {"LIME", 0, 1, 0, 1},
    {"GREEN", 0, 0.5f, 0, 1},
    {"SEAGREEN", 0, 1, 0.5f, 1},
    {"CHARTREUSE", k(127), 1, 0, 1},
    {"JADE", 0, k(168), k(107), 1},
    {"FERNGREEN", k(79), k(121), k(66), 1},
    {"CELADON", k(172), 1, k(175), 1},
    {"BATTLESHIPGREY", k(130), k(143), k(114), 1},
    {"BLUE", 0, 0, 1, 1},
    {"NAVY", 0, 0, 0.5f, 1},
    {"CYAN", 0, 1, 1, 1},
    {"TEAL", 0, 0.5f, 0.5f, 1},
    {"AZURE", 0, 0.5f, 1, 1},
    {"VIOLET", 0.5f, 0, 1, 1},
    {"ALICEBLUE", k(240), k(248), 1, 1},
    {"DENIM", k(21), k(96), k(189), 1},
    {"SAPPHIRE", k(8), k(37), k(103), 1},
    {"ULTRAMARINE", k(18), k(10), k(143), 1},
    {"INDIGO", k(75), 0, k(130), 1},
    {"CORNFLOWERBLUE", k(100), k(149), k(237), 1},
    {"POWDERBLUE", k(176), k(224), k(230), 1},
    {"CERULEAN", 0, k(123), k(167), 1},
    {"STEELBLUE", k(70), k(130), k(180), 1},
    {"PAYNESGREY", k(64), k(64), k(72), 1},
    {"YELLOW", 1, 1, 0, 1},
    {"STRAW", 0.5f, 0.5f, 0, 1},
    {"GOLDEN", 1, 0.8f, 0, 1},
    {"GOLD", k(212), k(175), k(55), 1},
    {"BROWN", k(150), k(75), 0, 1},
    {"DARKSKIN", 1, 0.5f, 0.25f, 1},
    {"LIGHTSKIN", 1, 0.8f, 0.5f, 1},
    {"SEPIA", k(112), k(66), k(20), 1},
    {"BEIGE", k(245), k(245), k(220), 1},
    {"OCHRE", 0.8f, k(119), k(34), 1},
    {"MAHOGANY", k(192), k(64), 0, 1},
    {"COPPER", k(184), k(115), k(51), 1},
    {"INVISIBLE", 1, 1, 1, 0},
};

const std::map<uint64_t, cColor>& named_colors() {
    // Built on the first call, and initialised once even if several threads arrive together. It is
    // never changed afterwards, so references into it stay valid for as long as the table exists.
    static const std::map<uint64_t, cColor> table = [] {
        std::map<uint64_t, cColor> built;
        for (const auto& row : named_color_rows)
            built.emplace(hash64(row.name), cColor(row.r, row.g, row.b, row.a));
        return built;
    }();
    return table;
}

}  // namespace

cColor::cColor(const std::string& hex_code) : cColor(from_hex(hex_code)) {}

cColor::cColor(uint32_t rgba32) : r(0), g(0), b(0), a(0) {
    from_rgba32(rgba32);
}

void cColor::serialize(std::ostream& out) const {
    // Four bytes in the order red, green, blue, alpha; deserialize relies on the same order.
    for (int i = 0; i < 4; ++i) write_binary<unsigned char>(out, unit_to_byte(get_channel(i)));
}

void cColor::deserialize(std::istream& in) {
    for (int i = 0; i < 4; ++i) {
        unsigned char byte = 0;
        read_binary<unsigned char>(in, byte);
        channel(i) = byte / 255.0f;
    }
}

float& cColor::channel(int index) {
    switch (index) {
        case 0:
            return r;
        case 1:
            return g;
        case 2:
            return b;
        case 3:
            return a;
    }
    // Per thread so that a stray index never races another thread's write.
    thread_local float scratch;
    // Cleared on every call, so a value written through an earlier stray reference is not read
    // back.
    scratch = 0;
    return scratch;
}

float cColor::get_channel(int index) const {
    // channel() never writes a channel; a stray index reads its zeroed scratch value.
    return const_cast<cColor*>(this)->channel(index);
}

cColor& cColor::operator+=(const cColor& other) {
    r += other.r;
    g += other.g;
    b += other.b;
    // Colour adds up but alpha is averaged: 1 and 0.5 give 0.75. Summing several colours therefore
    // gives alphas that depend on the order.
    a = (a + other.a) / 2;
    return *this;
}

cColor& cColor::operator-=(const cColor& other) {
    r -= other.r;
    g -= other.g;
    b -= other.b;
    a = (a + other.a) / 2;
    return *this;
}

cColor& cColor::operator*=(const cColor& other) {
    r *= other.r;
    g *= other.g;
    b *= other.b;
    // Multiplying by a colour scales alpha as well, whereas the float overload leaves it alone.
    a *= other.a;
    return *this;
}

cColor& cColor::operator*=(float factor) {
    r *= factor;
    g *= factor;
    b *= factor;
    return *this;
}

cColor& cColor::operator/=(float divisor) {
    r /= divisor;
    g /= divisor;
    b /= divisor;
    return *this;
}

bool cColor::operator==(const cColor& other) const {
    // Differences must stay under the tolerance in all four channels, and a NaN channel equals
    // nothing, itself included. Closeness does not chain: a may equal b and b equal c while a
    // differs from c.
    return absolute(r - other.r) < color_tolerance && absolute(g - other.g) < color_tolerance &&
           absolute(b - other.b) < color_tolerance && absolute(a - other.a) < color_tolerance;
}

float cColor::get_value() const {
    // Scaled by alpha, so a half-transparent white has the value 0.5.
    return maximum(r, g, b) * a;
}

float cColor::get_min_value() const {
    return minimum(r, g, b) * a;
}

float cColor::get_saturation_hsv() const {
    const float chroma = get_chroma();
    // Greys leave here, which also keeps black from dividing by a value of 0.
    if (absolute(chroma) < color_tolerance) return 0;
    return chroma / get_value();
}

float cColor::get_saturation_hsl() const {
    const float chroma = get_chroma();
    // Black and white would make the divisor below 0; having no chroma, they return here.
    if (absolute(chroma) < color_tolerance) return 0;
    return chroma / (1 - absolute(2 * get_lightness() - 1));
}

float cColor::get_hue() const {
    const float chroma = get_chroma();
    if (absolute(chroma) < color_tolerance) return 0;
    // The chroma is alpha-scaled, so the channels are too: alpha cancels out.
    const float red = r * a, green = g * a, blue = b * a;
    if (red >= green && red >= blue) {
        // Hue is a fraction of a full turn, with red at 0. Adding 1 keeps the magenta side
        // positive: magenta gives -1/6 + 1 = 5/6, while pure red reaches 1 and wraps to 0.
        float h = (green - blue) / chroma / 6 + 1;
        if (h >= 1) h -= 1;
        return h;
    }
    // Green is centred on 1/3 and blue on 2/3, each reaching a sixth to either side. Cyan ties
    // green with blue, is taken here and gives 1/6 + 1/3 = 1/2.
    if (green >= red && green >= blue) return (blue - red) / chroma / 6 + 1.0f / 3;
    if (blue >= red && blue >= green) return (red - green) / chroma / 6 + 2.0f / 3;
    // Reached only when a NaN makes the comparisons fail.
    return 0;
}

std::string cColor::to_code() const {
    int digits[4];
    for (int i = 0; i < 4; ++i) {
        // Clamping before the truncation keeps huge and NaN channels defined; the result is the same.
        digits[i] = static_cast<int>(clamp(get_channel(i) * 8, 0, 8));
    }
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#C%i%i%i%i", digits[0], digits[1], digits[2], digits[3]);
    return buffer;
}

std::string cColor::to_hex() const {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(8);
    for (int i = 0; i < 4; ++i) {
        // The extra 0.1 stops a channel that float rounding left just under a whole byte from
        // truncating to the byte below. At 1.0 the result is clamped back to 255.
        const int byte = static_cast<int>(clamp(get_channel(i) * 255.1f, 0, 255));
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

uint32_t cColor::to_rgba32() const {
    uint32_t value = 0;
    // Red takes the lowest byte and alpha the highest, so opaque blue packs to 0xFFFF0000.
    // from_rgba32 unpacks in the same order.
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(unit_to_byte(get_channel(i))) << (8 * i);
    return value;
}

void cColor::from_rgba32(uint32_t value) {
    for (int i = 0; i < 4; ++i) channel(i) = ((value >> (8 * i)) & 0xFF) / 255.0f;
}

cColor cColor::from_hex(const std::string& code) {
    const size_t length = code.size();
    // Counts digits only, and no prefix is skipped: "#FFF" passes as four characters and then
    // throws on the '#'.
    if (length != 3 && length != 4 && length != 6 && length != 8)
        throw std::runtime_error("invalid hexcode length for hexcode: " + code);
    auto digit = [&code](size_t i) {
        const int value = hex_digit(code[i]);
        if (value < 0) throw std::runtime_error("Invalid color hex code: " + code);
        return value;
    };
    // Alpha starts at 1, so the forms with 3 or 6 digits are opaque.
    cColor color(1, 1, 1, 1);
    if (length <= 4) {
        // Dividing by 15 makes a short digit equal to the doubled one: A is 10/15, the same as AA,
        // 170/255.
        color.r = digit(0) / 15.0f;
        color.g = digit(1) / 15.0f;
        color.b = digit(2) / 15.0f;
        if (length == 4) color.a = digit(3) / 15.0f;
    } else {
        color.r = (digit(0) * 16 + digit(1)) / 255.0f;
        color.g = (digit(2) * 16 + digit(3)) / 255.0f;
        color.b = (digit(4) * 16 + digit(5)) / 255.0f;
        if (length == 8) color.a = (digit(6) * 16 + digit(7)) / 255.0f;
    }
    return color;
}

cColor cColor::from_hsv(float h, float s, float v) {
    // Five sixths as five single-precision sixths (0.8333334), not the float nearest 5/6.
    const float last_sector = 5 * (1.0f / 6);
    // The level of the weakest channel before v is applied. With s = 0 it is 1, so every sector
    // yields grey.
    const float e = 1 - s;
    float red, green, blue;
    // The hue is not wrapped: anything below 1/6, negatives included, takes this branch, and
    // everything from the last sector up takes the final one.
    if (h < 1.0f / 6) {
        // Runs from 0 to 1 across the sector as one channel moves between e and 1. With h = 1/12
        // and s = 1, t is 0.5 and the colour is (1, 0.5, 0).
        const float t = h * 6;
        red = 1, green = (1 - t) * e + t, blue = e;
    } else if (h < 1.0f / 3) {
        const float t = (h - 1.0f / 6) * 6;
        red = 1 - t + e * t, green = 1, blue = e;
    } else if (h < 1.0f / 2) {
        const float t = (h - 1.0f / 3) * 6;
        red = e, green = 1, blue = (1 - t) * e + t;
    } else if (h < 2.0f / 3) {
        const float t = (h - 1.0f / 2) * 6;
        red = e, green = 1 - t + e * t, blue = 1;
    } else if (h < last_sector) {
        const float t = (h - 2.0f / 3) * 6;
        red = (1 - t) * e + t, green = e, blue = 1;
    } else {
        const float t = (h - last_sector) * 6;
        red = 1, green = e, blue = 1 - t + e * t;
    }
    return cColor(red * v, green * v, blue * v, 1);
}

const cColor& cColor::get_named(const std::string& name) {
    const auto& table = named_colors();
    auto found = table.find(hash64(to_upper(name, true)));
    // Unknown names fall back to white. The result is dereferenced unchecked, so the WHITE row
    // must stay in the table.
    if (found == table.end()) found = table.find(hash64("WHITE"));
    return found->second;
}

bool cColor::is_named(const std::string& name) {
    // Tells a real entry from the white that get_named returns for unknown names.
    return named_colors().count(hash64(to_upper(name, true))) != 0;
}

std::vector<std::string> cColor::get_names() {
    std::vector<std::string> names;
    // Reads the rows, not the map, whose order follows the hashes.
    for (const cNamedColorRow& row : named_color_rows) names.emplace_back(row.name);
    return names;
}

std::ostream& operator<<(std::ostream& out, const cColor& color) {
    return out << " <" << color.r << ", " << color.g << ", " << color.b << ", " << color.a << ">";
}

}  // namespace Ivra
