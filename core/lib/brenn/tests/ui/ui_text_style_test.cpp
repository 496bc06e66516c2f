// Colours, vector pairs and text styles read from definitions.
#include <gtest/gtest.h>

#include <stdexcept>

#include "dov_reader.h"
#include "ui/module/ui_text_style.h"
#include "ui/widget/ui_widget.h"

namespace Ivra {
namespace {

// Reads colours, integer pairs and text styles out of small parsed definitions and compares them
// with the expected values. The index passed to a reader picks a whole colour or a whole pair, not
// a single number. A value that is missing or too short gives the caller's fallback, while one
// that cannot be understood throws. The colour comparison is exact on the four channels, which
// suits values that are passed through without arithmetic.
bool same(const cColor& a, const cColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// With four numbers to a colour, index 1 of the eight-number list covers elements 4 to 7 and gives
// (0, 1, 0, 0.5). In a list of names the index counts names, and a lone name or code answers to
// index 0.
TEST(UITextStyle, ColoursReadFromNamesCodesAndQuadruples) {
    const cColor fallback(0.1f, 0.2f, 0.3f, 0.4f);
    struct {
        const char* dov;
        int index;
        cColor expected;
    } cases[] = {
        {"v < 1 0 0 1 >", 0, cColor(1, 0, 0, 1)},
        {"v < 1 0 0 1 0 1 0 0.5 >", 1, cColor(0, 1, 0, 0.5f)},
        {"v < CRIMSON BLUE >", 1, cColor::get_named("BLUE")},
        {"v blue", 0, cColor::get_named("BLUE")},
        {"v FF0000FF", 0, cColor(1, 0, 0, 1)},
        {"v < 0.5 >", 0, fallback},
        {"v < CRIMSON >", 1, fallback},
        {"v < >", 0, fallback},
        {"v 3", 0, fallback},
        {"v { 0 RED }", 0, cColor::get_named("RED")},
    };
    for (const auto& c : cases) {
        const auto colour = read_dov_color(dov_parse_string(c.dov).get("v", cDovValue()), c.index, fallback);
        ASSERT_TRUE(colour.has_value()) << c.dov;
        EXPECT_TRUE(same(*colour, c.expected)) << c.dov << " gave " << *colour;
    }
    // With no fallback to give, a missing value comes back as an empty optional.
    EXPECT_FALSE(read_dov_color(cDovValue(), 0, std::nullopt).has_value());
    EXPECT_ANY_THROW(read_dov_color(cDovValue("#zz"), 0, fallback));
}

TEST(UITextStyle, VectorPairsReadByPairIndex) {
    const cDovValue list = dov_parse_string("v < 1 2 3 4 5 >").get("v", cDovValue());
    EXPECT_EQ(read_dov_int_vector2(list, 1, {9, 9}), cVector2D<long long>(3, 4));
    // Pair 2 needs elements 4 and 5, but the list ends at element 4; the whole fallback is taken,
    // never a half-read pair.
    EXPECT_EQ(read_dov_int_vector2(list, 2, {9, 9}), cVector2D<long long>(9, 9));
    // A lone number is an error here, unlike in the colour reader, which answers it with the
    // fallback.
    EXPECT_THROW(read_dov_int_vector2(cDovValue(5), 0, {9, 9}), std::invalid_argument);
}

TEST(UITextStyle, StylesReadFromDefinitionsWithDefaults) {
    const cUITextStyle plain(cDovValue{});
    EXPECT_EQ(plain.size, 16);
    EXPECT_TRUE(same(plain.tint, cColor(1, 1, 1, 1)));
    EXPECT_TRUE(plain.font.is_empty());
    const cDovValue definition = dov_parse_string("Style { Texture font.png Size 24 Tint < 1 0 0 1 > }");
    const cUITextStyle read = read_text_style(definition, "Style", iUI::default_text_style());
    EXPECT_EQ(read.texture_name, "font.png");
    EXPECT_EQ(read.size, 24);
    EXPECT_TRUE(same(read.tint, cColor(1, 0, 0, 1)));
    // A style name the definition lacks gives the passed default, not the neighbouring "Style"
    // with its 24.
    EXPECT_EQ(read_text_style(definition, "Other", iUI::default_text_style()).size, 16);
    // A key that is present with the wrong type throws; the default size only stands in for an
    // absent one.
    EXPECT_ANY_THROW(cUITextStyle(dov_parse_string("Size big")));
}

}  // namespace
}  // namespace Ivra
