// Tests of cColor: hex codes, inline codes, arithmetic, names, hue and the binary form.
#include "classes/color.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace Ivra {
namespace {

// Checks cColor by comparing channels, texts and bytes with worked values, mostly from tables of
// cases. This helper compares with float precision, while the == of cColor allows a wider
// tolerance, so exact results go through here. Arithmetic leaves channels unclamped; the
// conversions to hex text, inline codes and serialized bytes clamp them. Going to bytes cuts
// fractions off, so 0.5 comes back as 127/255.
void expect_channels(const cColor& c, float r, float g, float b, float a) {
    EXPECT_FLOAT_EQ(c.r, r);
    EXPECT_FLOAT_EQ(c.g, g);
    EXPECT_FLOAT_EQ(c.b, b);
    EXPECT_FLOAT_EQ(c.a, a);
}

TEST(Color, FromHexCodes) {
    struct Case {
        // Three or four digits give one digit per channel, divided by 15; six or eight give two,
        // divided by 255. A code without alpha is opaque, and the case of the letters does not
        // matter.
        const char* code;
        float r, g, b, a;
    } cases[] = {
        {"F00", 1, 0, 0, 1},
        {"F008", 1, 0, 0, 8 / 15.0f},
        {"FF000080", 1, 0, 0, 128 / 255.0f},
        {"ff8000", 1, 128 / 255.0f, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        expect_channels(cColor(std::string(c.code)), c.r, c.g, c.b, c.a);
    }
}

TEST(Color, FromHexRefusals) {
    // The length is judged before the digits: "#FF0000" has seven characters and fails on its
    // length, while "GG0000" has a valid length and fails on its letters.
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"#FF0000", "invalid hexcode length for hexcode: #FF0000"},
        {"GG0000", "Invalid color hex code: GG0000"},
        {"", "invalid hexcode length for hexcode: "},
        {"12345", "invalid hexcode length for hexcode: 12345"},
        {"FFFFFFFZ", "Invalid color hex code: FFFFFFFZ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        try {
            cColor::from_hex(c.code);
            // Reached only if from_hex accepted the code, which would otherwise pass unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(Color, HexAndCodeText) {
    // Hex text scales a channel to 255 and the inline code to 8, both cutting fractions: 0.25
    // gives 63, or 3F, and the digit 2. The last case shows 2 and -1 clamped to the ends of the
    // range.
    struct Case {
        cColor color;
        const char* hex;
        const char* code;
    } cases[] = {
        {{1, 0.5f, 0, 1}, "FF7F00FF", "#C8408"},
        {{0.5f, 0.25f, 0, 1}, "7F3F00FF", "#C4208"},
        {{1, 1, 1, 1}, "FFFFFFFF", "#C8888"},
        {{2, -1, 0, 1}, "FF0000FF", "#C8008"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(c.color.to_hex(), c.hex);
        EXPECT_EQ(c.color.to_code(), c.code);
    }
}

TEST(Color, ArithmeticAveragesAlphaAndDoesNotClamp) {
    // Colour channels add up, but alpha becomes the mean of the two: (1 + 0) / 2.
    expect_channels(cColor(1, 0, 0, 1) + cColor(0, 1, 0, 0), 1, 1, 0, 0.5f);
    expect_channels(cColor(1, 1, 0, 1) - cColor(0, 1, 0, 0), 1, 0, 0, 0.5f);
    // Scaling skips alpha, and 0.6 * 2 stays at 1.2.
    expect_channels(cColor(0.2f, 0.4f, 0.6f, 0.5f) * 2, 0.4f, 0.8f, 1.2f, 0.5f);
    expect_channels(-cColor(0.2f, 0.4f, 0.6f, 0.5f), -0.2f, -0.4f, -0.6f, 0.5f);
}

TEST(Color, EqualityTolerance) {
    // A difference of about 0.000009 still counts as equal and one of 0.00002 does not, so the
    // limit lies between them.
    EXPECT_EQ(cColor(0.5f, 0.5f, 0.5f, 1), cColor(0.500009f, 0.5f, 0.5f, 1));
    EXPECT_NE(cColor(0.5f, 0.5f, 0.5f, 1), cColor(0.5f, 0.5f, 0.50002f, 1));
}

TEST(Color, NamedColours) {
    for (const char* name : {"white", "White", "WHITE"}) {
        SCOPED_TRACE(name);
        expect_channels(cColor::get_named(name), 1, 1, 1, 1);
        EXPECT_TRUE(cColor::is_named(name));
    }
    // An unknown name yields white, the same as a real entry, so only is_named can tell the two
    // apart.
    expect_channels(cColor::get_named("no such colour"), 1, 1, 1, 1);
    EXPECT_FALSE(cColor::is_named("no such colour"));
    expect_channels(cColor::get_named("Gold"), 212 / 255.0f, 175 / 255.0f, 55 / 255.0f, 1);
    expect_channels(cColor::get_named("invisible"), 1, 1, 1, 0);
    // The list of names is the table: each one is named, in table order, and only those.
    const std::vector<std::string> names = cColor::get_names();
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "WHITE");
    EXPECT_EQ(names[1], "GREY");
    for (const std::string& name : names) EXPECT_TRUE(cColor::is_named(name)) << name;
    // The list spells it GREY; the other spelling must not appear as an entry of its own.
    EXPECT_EQ(std::count(names.begin(), names.end(), "GRAY"), 0);
}

TEST(Color, Hue) {
    // Hue is a fraction of a full turn, so green lies at a third. A grey has no hue and gives 0.
    // Orange sits half a sector from red, close to 0.5 / 6.
    struct Case {
        cColor color;
        float hue;
    } cases[] = {
        {{1, 0, 0, 1}, 0},
        {{0, 1, 0, 1}, 1 / 3.0f},
        {{0, 0, 1, 1}, 2 / 3.0f},
        {{0.5f, 0.5f, 0.5f, 1}, 0},
        {{1, 0.5f, 0, 0.5f}, 0.08333337306976318f},  // alpha cancels out
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(c.color.get_hue(), c.hue) << c.color;
}

TEST(Color, FromHsvRoundsTheCircle) {
    EXPECT_EQ(cColor::from_hsv(0, 1, 1), cColor(1, 0, 0, 1));
    EXPECT_EQ(cColor::from_hsv(1 / 3.0f, 1, 1), cColor(0, 1, 0, 1));
    EXPECT_EQ(cColor::from_hsv(2 / 3.0f, 1, 1), cColor(0, 0, 1, 1));
    // With no saturation the hue has no effect, and all three channels equal the value.
    EXPECT_EQ(cColor::from_hsv(0.5f, 0, 0.5f), cColor(0.5f, 0.5f, 0.5f, 1));
    // The last sector starts at five single-precision sixths.
    EXPECT_EQ(cColor::from_hsv(1, 1, 1).b, 2.384185791015625e-07f);
    // A hue past 1 is not wrapped; the last sector simply continues. Blue falls by 6 per turn
    // there, so half a turn too far gives about -3. The comparison is exact on purpose, unlike the
    // tolerant ones above.
    EXPECT_EQ(cColor::from_hsv(1.5f, 1, 1).b, -2.999999761581421f);
}

TEST(Color, ChannelIndexOutsideRangeIsHarmless) {
    cColor c(0.1f, 0.2f, 0.3f, 0.4f);
    // The write through a bad index lands outside the colour, and the reads below still give 0 and
    // not 5.
    c.channel(7) = 5;
    EXPECT_EQ(c.channel(-1), 0);
    EXPECT_EQ(c.get_channel(4), 0);
    EXPECT_EQ(c, cColor(0.1f, 0.2f, 0.3f, 0.4f));
}

TEST(Color, BinaryFormIsFourClampedBytes) {
    std::stringstream stream;
    cColor(1.5f, 0.5f, -1, 1).serialize(stream);
    // 1.5 and -1 are clamped to FF and 00 before they are stored, so the original values cannot be
    // recovered.
    EXPECT_EQ(stream.str(), std::string("\xFF\x7F\x00\xFF", 4));
    cColor back(0, 0, 0, 0);
    back.deserialize(stream);
    expect_channels(back, 1, 127 / 255.0f, 0, 1);
}

TEST(Color, PackedValue) {
    const cColor c(1, 0.5f, 0, 1);
    // Red sits in the lowest byte and alpha in the highest: FF, 7F, 00, FF from the bottom up.
    EXPECT_EQ(c.to_rgba32(), 0xFF007FFFu);
    expect_channels(cColor(0xFF007FFFu), 1, 127 / 255.0f, 0, 1);
}

TEST(Color, TextForm) {
    std::ostringstream out;
    out << cColor(1, 0.5f, 0, 1);
    // The leading space is part of the format.
    EXPECT_EQ(out.str(), " <1, 0.5, 0, 1>");
}

}  // namespace
}  // namespace Ivra
