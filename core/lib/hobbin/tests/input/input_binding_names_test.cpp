// Tests of the bindings' names, descriptions and stream forms.
#include <gtest/gtest.h>

#include <sstream>

#include "input/input_analog.h"
#include "input/input_digital.h"

namespace Ivra {
namespace {

using D = cInputDigital;

TEST(InputDigitalNames, Descriptions) {
    struct Case {
        cInputDigital binding;
        const char* description;
    };
    // The longer constructor takes input, pad, input, pad, masking. A pad's inputs fill 45 ids
    // from 108 on, so input 1 of pad 1 is 108 + 45 + 1 = 154, the same "Pad 2 Btn 1" as the plain
    // id 154. An unset side (-1) is dropped together with the masking word, whereas a set but
    // invalid one keeps its place as "[NONE]".
    const Case cases[] = {
        {D(87, 55, D::INPUT_DIGITAL_MASKING_AND), "Left Alt And F4"},
        {D(-1, 55, D::INPUT_DIGITAL_MASKING_OR), "F4"},
        {D(34, -1, D::INPUT_DIGITAL_MASKING_NOT), "S"},
        {D(-1, -1, D::INPUT_DIGITAL_MASKING_OR), "[NONE]"},
        {D(1, 1, -1, -1, D::INPUT_DIGITAL_MASKING_OR), "Pad 2 Btn 1"},
        {D(154, -1, -1, -1, D::INPUT_DIGITAL_MASKING_OR), "Pad 2 Btn 1"},
        {D(34, -1, 85, -1, D::INPUT_DIGITAL_MASKING_NOT), "S Not Left Control"},
        {D(0, 3, 44, 3, D::INPUT_DIGITAL_MASKING_OR), "Pad 4 Any Or Pad 4 Hat 2 Down"},
        // What a stream may carry: inputs outside the id spaces show "[NONE]", an unknown
        // masking no word.
        {D(300, -1, 5, -1, D::INPUT_DIGITAL_MASKING_OR), "[NONE] Or Space"},
        {D(45, 0, 7, 4, D::INPUT_DIGITAL_MASKING_OR), "[NONE] Or [NONE]"},
        {D(16, -2, -1, -1, 0), "[NONE]"},
        {D(16, 19, D::NUM_INPUT_DIGITAL_MASKINGS), "A  D"},
        {D(16, 19, 200), "A  D"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.binding.get_description(), c.description) << c.description;
    // Asked for by itself, an unset side does show "[NONE]", though the description leaves it out.
    // One set side is enough for the binding to count as bound.
    EXPECT_EQ(D(-1, 55, 0).get_primary_name(), "[NONE]");
    EXPECT_EQ(D(-1, 55, 0).get_secondary_name(), "F4");
    EXPECT_TRUE(D(-1, 55, 0).is_bound());
    EXPECT_FALSE(D(-1, -1, 1).is_bound());
}

TEST(InputAnalogNames, Names) {
    EXPECT_EQ(cInputAnalog(-1, -1, 0, 0).get_name(), "[NONE]");
    EXPECT_EQ(cInputAnalog(1, -1, 0, 0).get_name(), "Mouse Y");
    // A pad's axes come after the two mouse axes, four to a pad: axis 1 of pad 3 is 2 + 4 * 3 + 1
    // = 15. Id 18 is one past the end, and the last two cases have an axis and a pad outside 0 to
    // 3.
    EXPECT_EQ(cInputAnalog(1, 3, 0, 0).get_name(), "Pad 4 Axis 2");
    EXPECT_EQ(cInputAnalog(18, -1, 0, 0).get_name(), "[NONE]");
    EXPECT_EQ(cInputAnalog(4, 0, 0, 0).get_name(), "[NONE]");
    EXPECT_EQ(cInputAnalog(0, 4, 0, 0).get_name(), "[NONE]");
}

TEST(InputDigitalStream, NineBytesRoundTrip) {
    const D binding(3, 2, 88, -1, D::INPUT_DIGITAL_MASKING_NOT);
    std::stringstream stream;
    binding.write(stream);
    const std::string bytes = stream.str();
    // Each side is stored pad first, then input, as 16-bit little-endian numbers: 02 00 is pad 2,
    // 03 00 input 3, ff ff pad -1 and 58 00 input 88. The masking is the single last byte. The
    // length 9 must be given, or the string would end at its first zero byte.
    EXPECT_EQ(bytes, std::string("\x02\x00\x03\x00\xff\xff\x58\x00\x02", 9));
    D back;
    ASSERT_TRUE(back.read(stream));
    EXPECT_EQ(back.primary, 3);
    EXPECT_EQ(back.primary_pad, 2);
    EXPECT_EQ(back.secondary, 88);
    EXPECT_EQ(back.secondary_pad, -1);
    EXPECT_EQ(back.masking, D::INPUT_DIGITAL_MASKING_NOT);
    // The masking byte widens unsigned.
    std::stringstream high(std::string("\xff\xff\x01\x00\xff\xff\x02\x00\xc8", 9));
    // The last byte, c8, must come back as 200; widened as a signed byte it would be -56.
    ASSERT_TRUE(back.read(high));
    EXPECT_EQ(back.masking, 200);
    // A short stream leaves the binding as it was.
    std::stringstream short_stream(bytes.substr(0, 8));
    // One byte short, the read must fail without storing the sides it could still decode: primary
    // stays 1 from the read before instead of becoming 3.
    EXPECT_FALSE(back.read(short_stream));
    EXPECT_EQ(back.primary, 1);
    EXPECT_EQ(back.masking, 200);
}

TEST(InputAnalogStream, ThirteenBytesRoundTrip) {
    const cInputAnalog binding(2, 1, 0.25f, 0.5f, true);
    std::stringstream stream;
    binding.write(stream);
    const std::string bytes = stream.str();
    // Pad and id take two bytes each, the dead zone and saturation four each as little-endian
    // floats (0.25 is 00 00 80 3e), and the invert flag one: 2 + 2 + 4 + 4 + 1 = 13.
    EXPECT_EQ(bytes, std::string("\x01\x00\x02\x00\x00\x00\x80\x3e\x00\x00\x00\x3f\x01", 13));
    cInputAnalog back;
    ASSERT_TRUE(back.read(stream));
    EXPECT_EQ(back.id, 2);
    EXPECT_EQ(back.pad, 1);
    EXPECT_EQ(back.dead_zone, 0.25f);
    EXPECT_EQ(back.saturation, 0.5f);
    EXPECT_TRUE(back.invert);
    std::stringstream short_stream(bytes.substr(0, 12));
    // Its id differs from the 2 in the stream, so a partly stored binding would show. Only the
    // final invert byte is missing.
    cInputAnalog untouched(5, -1, 0.1f, 0);
    EXPECT_FALSE(untouched.read(short_stream));
    EXPECT_EQ(untouched.id, 5);
    EXPECT_FALSE(untouched.invert);
}

}  // namespace
}  // namespace Ivra
