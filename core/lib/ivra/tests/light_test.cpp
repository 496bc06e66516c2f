// Tests of cLight: kinds, equality, text and binary forms.
#include "classes/light.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Ivra {
namespace {

// Checks how a light's kind follows from its values, and how lights compare, print and pass
// through a binary stream. The helper here varies only cutoff and direction, the two inputs of the
// kind table, and holds the other properties fixed. In the table exactly one kind is true per row.
cLight light_with(float cutoff, const cVector3D<double>& direction) {
    cLight light;
    light.set_direction(direction);
    light.set_properties(cutoff, 0, 1, 0, 0, true);
    return light;
}

TEST(Light, Kinds) {
    struct Case {
        float cutoff;
        cVector3D<double> direction;
        bool spot, directional, point;
    } cases[] = {
        {180, {0, 0, 0}, false, true, false}, {45, {0, 0, 0}, true, false, false},
        {45, {0, 1, 0}, true, false, false},  {0, {0, 0, 0}, false, true, false},
        {180, {0, 0, 5}, false, false, true},
    };
    // A cutoff of 45 makes a spotlight with or without a direction. At 180 the direction decides:
    // zero means directional, anything else in the table a point light.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "cutoff " << c.cutoff);
        const cLight light = light_with(c.cutoff, c.direction);
        EXPECT_EQ(light.is_spotlight(), c.spot);
        EXPECT_EQ(light.is_directional(), c.directional);
        EXPECT_EQ(light.is_point(), c.point);
    }
    // The direction is stored at length 1, so (0, 0, 5) comes back as (0, 0, 1).
    EXPECT_EQ(light_with(180, {0, 0, 5}).get_direction(), cVector3D<double>(0, 0, 1));
    const cLight fresh;
    EXPECT_TRUE(fresh.is_directional());
}

TEST(Light, EqualityAndText) {
    cLight a, b;
    EXPECT_EQ(a, b);
    b.set_properties(180, 1, 1, 0, 0, true);
    EXPECT_NE(a, b);
    std::ostringstream text;
    text << a;
    EXPECT_EQ(text.str(),
              " <Ambient: <0, 0, 0, 1>, Diffuse: <1, 1, 1, 1>, Specular: <1, 1, 1, 1>, Intensity: 1>");
}

TEST(Light, BinaryRoundTrip) {
    cLight light(cColor(0.5f, 0.5f, 0.5f, 1), cColor(1, 0, 0, 1), cColor(0, 1, 0, 1), 2, {1, 2, 3}, {0, 0, 2},
                 45, 2, 1, 0.5f, 0.25f, false);
    std::stringstream stream;
    light.serialize(stream);
    // Three colours of 4 bytes, two vectors of three doubles, six 4-byte numbers and one byte for
    // the flag: 85 bytes.
    EXPECT_EQ(stream.str().size(), 3u * 4 + 2u * 24 + 6u * 4 + 1);
    cLight back;
    back.deserialize(stream);
    // Each colour channel is stored in one byte and rounded down: 0.5 * 255 = 127.5 becomes 127,
    // so colours don't come back exactly.
    EXPECT_FLOAT_EQ(back.get_ambient().r, 127 / 255.0f);
    EXPECT_EQ(back.get_position(), cVector3D<double>(1, 2, 3));
    EXPECT_EQ(back.get_spot_exponent(), 2);
    EXPECT_FALSE(back.get_enabled());
    EXPECT_EQ(make_default_lights()->size(), 1u);
}

}  // namespace
}  // namespace Ivra
