// The material preset table: every preset's colours and shininess, exactly, in
// table order, and the lookup by name in any case.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "classes/material.h"
#include "util/strings.h"

namespace Ivra {
namespace {

// Holds a second, independent copy of the material presets and compares the library's table with
// it. Each row gives a name, four colours as red, green, blue and alpha, and a shininess. The
// first test walks the rows and looks each one up by name; the other two start mainly from the
// library's own name list to check alpha values and name matching. A changed, added or reordered
// preset therefore has to be changed here as well.
struct cPresetRow {
    const char* name;
    std::array<float, 4> ambient, diffuse, specular, emission;
    float shininess;
};

// The row order matters, because the collected names are compared with get_preset_names as a
// sequence. Some specular values lie outside 0 to 1, such as -1 in PEARLESCENT_ORANGE_AZURE and
// 1.3 in PEARLESCENT_PURPLE; they must come back unclamped.
const cPresetRow preset_rows[] = {
        {"DIFFUSE", {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 0},
        {"PURE_BRIGHT", {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, 15},
        {"BLACK_PLASTIC", {0, 0, 0, 1}, {0.01f, 0.01f, 0.01f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}, 32},
        {"BRASS", {0.329412f, 0.223529f, 0.027451f, 1}, {0.780392f, 0.568627f, 0.113725f, 1}, {0.992157f, 0.941176f, 0.807843f, 1}, {0, 0, 0, 1}, 27.8974f},
        {"BRONZE", {0.2125f, 0.1275f, 0.054f, 1}, {0.714f, 0.4284f, 0.18144f, 1}, {0.393548f, 0.271906f, 0.166721f, 1}, {0, 0, 0, 1}, 25.6f},
        {"BRONZE_POLISHED", {0.25f, 0.148f, 0.06475f, 1}, {0.4f, 0.2368f, 0.1036f, 1}, {0.774597f, 0.458561f, 0.200621f, 1}, {0, 0, 0, 1}, 76.8f},
        {"CHROME", {0.25f, 0.25f, 0.25f, 1}, {0.4f, 0.4f, 0.4f, 1}, {0.774597f, 0.774597f, 0.774597f, 1}, {0, 0, 0, 1}, 76.8f},
        {"COPPER", {0.19125f, 0.0735f, 0.0275f, 1}, {0.7038f, 0.27048f, 0.0828f, 1}, {0.256777f, 0.137622f, 0.086014f, 1}, {0, 0, 0, 1}, 12.8f},
        {"COPPER_POLISHED", {0.2295f, 0.08825f, 0.0275f, 1}, {0.5508f, 0.2118f, 0.066f, 1}, {0.580594f, 0.223257f, 0.0695701f, 1}, {0, 0, 0, 1}, 51.2f},
        {"EMERALD", {0.0215f, 0.1745f, 0.0215f, 0.55f}, {0.07568f, 0.61424f, 0.07568f, 0.55f}, {0.633f, 0.727811f, 0.633f, 0.55f}, {0, 0, 0, 0.55f}, 76.8f},
        {"GLASS", {0.234118f, 0.267059f, 0.244706f, 1}, {0.546275f, 0.623137f, 0.57098f, 1}, {0.546275f, 0.623137f, 0.57098f, 1}, {0, 0, 0, 1}, 32},
        {"GOLD", {0.24725f, 0.1995f, 0.0745f, 1}, {0.75164f, 0.60648f, 0.22648f, 1}, {0.628281f, 0.555802f, 0.366065f, 1}, {0, 0, 0, 1}, 51.2f},
        {"GOLD_POLISHED", {0.24725f, 0.2245f, 0.0645f, 1}, {0.34615f, 0.3143f, 0.0903f, 1}, {0.797357f, 0.723991f, 0.208006f, 1}, {0, 0, 0, 1}, 83.2f},
        {"JADE", {0.135f, 0.2225f, 0.1575f, 0.95f}, {0.54f, 0.89f, 0.63f, 0.95f}, {0.316228f, 0.316228f, 0.316228f, 0.95f}, {0, 0, 0, 0.95f}, 12.8f},
        {"OBSIDIAN", {0.05375f, 0.05f, 0.06625f, 0.82f}, {0.18275f, 0.17f, 0.22525f, 0.82f}, {0.332741f, 0.328634f, 0.346435f, 0.82f}, {0, 0, 0, 0.82f}, 38.4f},
        {"PEARL", {0.25f, 0.20725f, 0.20725f, 0.922f}, {1, 0.829f, 0.829f, 0.922f}, {0.296648f, 0.296648f, 0.296648f, 0.922f}, {0, 0, 0, 0.922f}, 11.264f},
        {"PEARLESCENT_ORANGE_AZURE", {1, 0.5f, 0, 1}, {1, 0.5f, 0, 1}, {-1, 0, 1, 1}, {0, 0, 0, 1}, 8},
        {"PEARLESCENT_PURPLE", {0.35f, 0.15f, 0.3f, 1}, {0.35f, 0.15f, 0.3f, 1}, {-0.35f, 1, 1.3f, 1}, {0, 0, 0, 1}, 8},
        {"PEARLESCENT_TURQUOISE", {0, 0.8f, 0, 1}, {0, 0.8f, 0, 1}, {0, -1, 0.8f, 1}, {0, 0, 0, 1}, 8},
        {"PEARLESCENT_SUNBURST", {1, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 0, 1}, 8},
        {"PEWTER", {0.105882f, 0.058824f, 0.113725f, 1}, {0.427451f, 0.470558f, 0.541176f, 1}, {0.333333f, 0.333333f, 0.521569f, 1}, {0, 0, 0, 1}, 9.84615f},
        {"RUBBER", {0.02f, 0.02f, 0.02f, 1}, {0.01f, 0.01f, 0.01f, 1}, {0.4f, 0.4f, 0.4f, 1}, {0, 0, 0, 1}, 10},
        {"RUBY", {0.1745f, 0.01175f, 0.01175f, 0.55f}, {0.61424f, 0.04136f, 0.04136f, 0.55f}, {0.727811f, 0.626959f, 0.626959f, 0.55f}, {0, 0, 0, 0.55f}, 76.8f},
        {"SAPPHIRE", {0.01175f, 0.01175f, 0.1745f, 0.55f}, {0.04136f, 0.04136f, 0.61424f, 0.55f}, {0.626959f, 0.626959f, 0.727811f, 0.55f}, {0, 0, 0, 0.55f}, 76.8f},
        {"SILVER", {0.19225f, 0.19225f, 0.19225f, 1}, {0.50754f, 0.50754f, 0.50754f, 1}, {0.508273f, 0.508273f, 0.508273f, 1}, {0, 0, 0, 1}, 51.2f},
        {"SILVER_POLISHED", {0.23125f, 0.23125f, 0.23125f, 1}, {0.2775f, 0.2775f, 0.2775f, 1}, {0.773911f, 0.773911f, 0.773911f, 1}, {0, 0, 0, 1}, 89.6f},
        {"TOPAZ", {0.1745f, 0.1745f, 0.01175f, 0.55f}, {0.61424f, 0.61424f, 0.04136f, 0.55f}, {0.727811f, 0.727811f, 0.626959f, 0.55f}, {0, 0, 0, 0.55f}, 76.8f},
        {"TURQUOISE", {0.1f, 0.18725f, 0.1745f, 0.8f}, {0.396f, 0.74151f, 0.69102f, 0.8f}, {0.297254f, 0.30829f, 0.306678f, 0.8f}, {0, 0, 0, 0.8f}, 12.8f},
};

// Exact: the presets are single-precision constants, not results of arithmetic.
void expect_color(const cColor& actual, const std::array<float, 4>& expected, const char* which) {
    // Adds the colour's name to each failure below, next to the row name set by the caller, since
    // the four checks look alike for all colours.
    SCOPED_TRACE(which);
    EXPECT_EQ(actual.r, expected[0]);
    EXPECT_EQ(actual.g, expected[1]);
    EXPECT_EQ(actual.b, expected[2]);
    EXPECT_EQ(actual.a, expected[3]);
}

TEST(MaterialPresets, TwentyEightPresetsInTableOrderWithTheirValues) {
    std::vector<std::string> names;
    for (const auto& row : preset_rows) {
        SCOPED_TRACE(row.name);
        // Collected before the lookup, in row order, for the comparison after the loop.
        names.emplace_back(row.name);
        const cMaterial* preset = cMaterial::get_named(row.name);
        // Must be an ASSERT: it ends the test on a null pointer, which the next lines would
        // otherwise dereference. The rows after a missing preset are then not checked.
        ASSERT_NE(preset, nullptr);
        expect_color(preset->get_ambient(), row.ambient, "ambient");
        expect_color(preset->get_diffuse(), row.diffuse, "diffuse");
        expect_color(preset->get_specular(), row.specular, "specular");
        expect_color(preset->get_emission(), row.emission, "emission");
        EXPECT_EQ(preset->get_shininess(), row.shininess);
    }
    EXPECT_EQ(names.size(), 28u);
    // Looking up the rows can't reveal a preset that exists only in the library. Comparing the
    // full lists does, and it also catches a different order.
    EXPECT_EQ(cMaterial::get_preset_names(), names);
}

TEST(MaterialPresets, TranslucentPresetsCarryTheirAlphaInAllFourColours) {
    // Only presets with an alpha other than 1 are listed. A new translucent preset must be added
    // here too, or the test below expects 1 and fails.
    const std::pair<const char*, float> translucent[] = {
        {"EMERALD", 0.55f}, {"RUBY", 0.55f},      {"SAPPHIRE", 0.55f}, {"TOPAZ", 0.55f},
        {"JADE", 0.95f},    {"OBSIDIAN", 0.82f}, {"PEARL", 0.922f},   {"TURQUOISE", 0.8f}};
    // Walks the library's names rather than the list above, so opaque presets are checked as well.
    for (const std::string& name : cMaterial::get_preset_names()) {
        // Stays 1 unless the name is found in the list: GOLD expects 1, JADE 0.95.
        float alpha = 1;
        for (const auto& [translucent_name, value] : translucent)
            if (name == translucent_name) alpha = value;
        const cMaterial& preset = *cMaterial::get_named(name);
        // Taking these addresses works only while the getters return references; returning by
        // value would not compile. Emission counts too, although it is black in the translucent
        // presets: EMERALD has 0, 0, 0 with alpha 0.55.
        for (const cColor* color : {&preset.get_ambient(), &preset.get_diffuse(), &preset.get_specular(),
                                    &preset.get_emission()})
            EXPECT_EQ(color->a, alpha) << name;
    }
}

TEST(MaterialPresets, NamesMatchInAnyCaseAndOnlyWhole) {
    // Kept as a pointer because the checks below compare addresses, not values.
    const cMaterial* gold = cMaterial::get_named("GOLD");
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->get_shininess(), 51.2f);
    for (const char* name : {"gold", "Gold", "GOLD"}) {
        EXPECT_TRUE(cMaterial::is_named(name)) << name;
        // Every spelling must lead to the very same object, not to an equal copy.
        EXPECT_EQ(cMaterial::get_named(name), gold) << name;
    }
    for (const std::string& name : cMaterial::get_preset_names()) {
        // Repeats the lower-case lookup for the whole table, including names with underscores such
        // as gold_polished. If both lookups failed they would compare equal as null, so this
        // relies on the first test to prove that the names are found.
        EXPECT_EQ(cMaterial::get_named(to_lower(name)), cMaterial::get_named(name)) << name;
    }
    // Near misses: a longer name, a shortened one, the empty string, and a space or underscore too
    // many. Nothing is trimmed, and a space does not stand for an underscore, so "BRONZE POLISHED"
    // does not find BRONZE_POLISHED.
    for (const char* name : {"GOLDEN", "GOL", "", " GOLD", "GOLD_", "BRONZE POLISHED"}) {
        EXPECT_FALSE(cMaterial::is_named(name)) << name;
        // An unknown name gives null, not a default material, so callers must test the pointer or
        // ask is_named first.
        EXPECT_EQ(cMaterial::get_named(name), nullptr) << name;
    }
}

}  // namespace
}  // namespace Ivra
