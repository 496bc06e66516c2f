// Tests of the material and gradient presets and their operations.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "classes/gradient.h"
#include "classes/material.h"

namespace Ivra {
namespace {

TEST(Material, GoldPresetInAnyCase) {
    for (const char* name : {"gold", "Gold", "GOLD"}) {
        // The trace adds the spelling in use to a failure message, which otherwise would not tell
        // the three passes apart.
        SCOPED_TRACE(name);
        ASSERT_TRUE(cMaterial::is_named(name));
        const cMaterial* gold = cMaterial::get_named(name);
        ASSERT_NE(gold, nullptr);
        EXPECT_FLOAT_EQ(gold->get_shininess(), 51.2f);
        EXPECT_EQ(gold->get_diffuse(), cColor(0.75164f, 0.60648f, 0.22648f, 1));
    }
    EXPECT_FALSE(cMaterial::is_named("unobtainium"));
    // An unknown name gives null rather than an exception, so callers have to check before they
    // dereference.
    EXPECT_EQ(cMaterial::get_named("unobtainium"), nullptr);
}

TEST(Material, AlphaAndScaling) {
    cMaterial plain;
    plain.premultiply_alpha();
    EXPECT_EQ(plain, cMaterial());

    // The preset is reached through a pointer to const, so it is copied before being changed and
    // the shared one stays as it was.
    cMaterial emerald = *cMaterial::get_named("emerald");
    emerald.premultiply_alpha();
    // The colour channels are multiplied by the alpha of 0.55, and the stored alpha ends at 1.
    EXPECT_EQ(emerald.get_ambient(), cColor(0.0215f * 0.55f, 0.1745f * 0.55f, 0.0215f * 0.55f, 1));

    cMaterial pearl = *cMaterial::get_named("PEARLESCENT_ORANGE_AZURE");
    pearl *= 0.5f;
    // Scaling does not clamp negative channels, and alpha stays 1 rather than being halved.
    EXPECT_EQ(pearl.get_specular(), cColor(-0.5f, 0, 0.5f, 1));
}

TEST(Material, ShininessComparesExactly) {
    const cColor white(1, 1, 1, 1);
    EXPECT_NE(cMaterial(white, white, white, white, 32), cMaterial(white, white, white, white, 32.0001f));
}

TEST(Material, BinaryRoundTrip) {
    cMaterial glass = *cMaterial::get_named("glass");
    std::stringstream stream;
    glass.serialize(stream);
    // Four colours take four bytes each and the shininess is a four-byte float, 20 bytes in all.
    EXPECT_EQ(stream.str().size(), 4u * 4 + 4);
    cMaterial back;
    back.deserialize(stream);
    EXPECT_EQ(back.get_shininess(), 32.0f);
    // Channels are cut to whole bytes, not rounded: 0.623137 * 255 is about 158.9 and is stored as
    // 158. Shininess keeps its full float value.
    EXPECT_FLOAT_EQ(back.get_diffuse().g * 255, static_cast<float>(static_cast<int>(0.623137f * 255)));
}

TEST(Gradient, HealthGivesRedYellowGreen) {
    const auto health = cGradient::get_named("Health");
    ASSERT_NE(health, nullptr);
    // Green climbs over the first half while red stays 1, then red falls while green stays 1. So
    // 0.25 gives (1, 0.5, 0) and 0.75 gives (0.5, 1, 0).
    struct Case {
        float t;
        cColor expected;
    } cases[] = {
        {0, {1, 0, 0, 1}},        {0.25f, {1, 0.5f, 0, 1}}, {0.5f, {1, 1, 0, 1}},
        {0.75f, {0.5f, 1, 0, 1}}, {1, {0, 1, 0, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(health->get_color(c.t), c.expected) << "t = " << c.t;
}

TEST(Gradient, OtherPresets) {
    EXPECT_EQ(cGradient::get_named("skin")->get_color(0), cColor(0.2f, 0.1f, 0, 1));
    EXPECT_EQ(cGradient::get_named("SKIN")->get_color(1), cColor(1, 0.85f, 0.65f, 1));
    EXPECT_EQ(cGradient::get_named("hue")->get_color(0), cColor(1, 0, 0, 1));
    EXPECT_EQ(cGradient::get_named("hue")->get_color(1 / 3.0f), cColor(0, 1, 0, 1));
    // The position is not clamped to 0..1: at 2 the fade returns an alpha of 2.
    EXPECT_EQ(cGradient::get_named("fade")->get_color(2), cColor(1, 1, 1, 2));
}

TEST(Gradient, NamesAndEquality) {
    for (const char* name : {"mana", "MANA", "Mana"}) EXPECT_TRUE(cGradient::is_named(name)) << name;
    EXPECT_FALSE(cGradient::is_named("Stripes"));
    EXPECT_FALSE(cGradient::is_named(""));
    EXPECT_EQ(cGradient::get_named("Stripes"), nullptr);

    // Equality looks at the function and ignores the name, so a renamed gradient still equals its
    // source, while the text form shows its own name.
    cGradient renamed("Other", cGradient::get_named("Flame")->get_function());
    EXPECT_EQ(renamed, *cGradient::get_named("flame"));
    std::ostringstream text;
    text << renamed;
    EXPECT_EQ(text.str(), " <Gradient:Other>");
}

TEST(Gradient, RefusesBinaryFormAndEmptySampling) {
    cGradient gradient = *cGradient::get_named("Mana");
    std::stringstream stream;
    // A gradient is defined by a function, which has no binary form, so both directions throw.
    EXPECT_THROW(gradient.serialize(stream), std::runtime_error);
    EXPECT_THROW(gradient.deserialize(stream), std::runtime_error);
    // A default gradient has no function to sample, which must be reported as std::runtime_error.
    EXPECT_THROW(cGradient().get_color(0.5f), std::runtime_error);
}

}  // namespace
}  // namespace Ivra
