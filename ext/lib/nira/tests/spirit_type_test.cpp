// Spirit types: flags and radius from the definition, views and behaviours made from the
// prototypes; the cardinal directions and integer vectors.
#include <gtest/gtest.h>

#include <stdexcept>

#include "dov_reader.h"
#include "nira_fixture.h"
#include "spirit/direction.h"
#include "spirit/spirit_type.h"
#include "spirit_fixture.h"

namespace Ivra::Nira::test {
namespace {

// Parses a definition text into a type named "t" that has neither a view nor a behaviour
// prototype, which is enough to query flags and radius. The test of views and behaviours builds
// its main type directly, because it has to pass prototypes in. Those prototypes write to a shared
// log, so the test can tell which calls reached them. The direction test needs no type at all.
cnSpiritType type(const std::string& definition) {
    return cnSpiritType("t", dov_parse_string(definition), nullptr, nullptr);
}

TEST(SpiritType, BuiltInFlagsAreBitsAndOtherWordsCustomFlags) {
    // Built-in names match in any case, so "nocollide" sets bit value 2, while custom words keep
    // their case: "Shiny" is found and "shiny" is not. A built-in word is not stored as a custom
    // flag as well.
    const cnSpiritType t = type("flags < nocollide Shiny >");
    EXPECT_EQ(t.get_flags(), 2u);
    EXPECT_TRUE(t.has_flag(cnSpiritType::NO_COLLIDE));
    EXPECT_FALSE(t.has_flag(cnSpiritType::UNPLACEABLE));
    EXPECT_TRUE(t.has_custom_flag("Shiny"));
    EXPECT_FALSE(t.has_custom_flag("shiny"));
    EXPECT_FALSE(t.has_custom_flag("NoCollide"));
    EXPECT_EQ(type("flags UNPLACEABLE").get_flags(), 1u);  // one word alone
    EXPECT_EQ(type("").get_flags(), 0u);
    // The name table is indexed by bit position, so index 1 names the flag with value 1 << 1 = 2.
    EXPECT_EQ(std::string(SPIRIT_TYPE_FLAG_NAMES[1]), "NoCollide");
}

TEST(SpiritType, RadiusIsANumberOrAPair) {
    struct Case {
        const char* definition;
        cVector2D<double> radius;
    };
    // One number fills both axes. Three numbers or a block quietly give a zero radius, whereas a
    // word throws.
    for (const Case& c : {Case{"radius 5", {5, 5}}, Case{"radius < 3 4 >", {3, 4}}, Case{"radius < 3 4 5 >", {0, 0}},
                          Case{"radius { a 1 }", {0, 0}}, Case{"", {0, 0}}})
        EXPECT_EQ(type(c.definition).get_radius(), c.radius) << c.definition;
    EXPECT_ANY_THROW(type("radius word"));
}

TEST(SpiritDirection, CardinalDirectionsAndTruncatedVectors) {
    const cVector2D<double> expected[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (int d = 0; d < 4; ++d)
        EXPECT_EQ(cardinal_direction_vector2d(d), expected[d]);
    // These are the nearest values outside the valid range 0 to 3. A call that returns normally
    // has to be failed by hand, or the loop would pass without any exception.
    for (const int d : {4, -1}) {
        try {
            cardinal_direction_vector2d(d);
            ADD_FAILURE() << d;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "Vector2D Cardinal_Direction not supported: " + std::to_string(d));
        }
    }
    // Conversion cuts toward zero: -1.7 becomes -1, where rounding down would give -2.
    EXPECT_EQ(make_integer_vector2d(-1.7, 2.9), cVector2D<long long>(-1, 2));
}

class SpiritTypeViews : public cNiraTest {};

TEST_F(SpiritTypeViews, EachViewIsANewCloneAndNoPrototypeMeansNone) {
    std::vector<std::string> log;
    auto prototype = std::make_shared<cStubView>(*application, &log);
    const cnSpiritType shown("t", dov_parse_string(""), prototype, std::make_shared<cRecordingAi>(&log, "a"));
    const auto first = shown.create_view();
    const auto second = shown.create_view();
    EXPECT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first.get(), prototype.get());
    // Both results live until the comparison ends, so a reused address cannot make two separate
    // objects look equal.
    EXPECT_NE(shown.create_behaviour(), shown.create_behaviour());
    shown.draw_view({1, 2}, cColor(1, 1, 1, 1));
    shown.draw_view_sized({0, 0}, {64, 64}, cColor(1, 1, 1, 1));
    shown.draw_view_sized_neutral({0, 0}, {64, 64}, cColor(1, 1, 1, 1));
    // The whole log is compared, so making views and behaviours must leave no entry in it.
    EXPECT_EQ(log, (std::vector<std::string>{"view draw 1 2", "view draw_sized", "view draw_sized_neutral"}));

    // Without prototypes: nothing is made and drawing draws nothing.
    const cnSpiritType bare = type("");
    EXPECT_EQ(bare.create_view(), nullptr);
    EXPECT_EQ(bare.create_behaviour(), nullptr);
    const std::size_t before = journal().size();
    bare.draw_view({0, 0}, cColor(1, 1, 1, 1));
    bare.draw_view_sized({0, 0}, {64, 64}, cColor(1, 1, 1, 1));
    bare.draw_view_sized_neutral({0, 0}, {64, 64}, cColor(1, 1, 1, 1));
    EXPECT_EQ(journal().size(), before);
}

}  // namespace
}  // namespace Ivra::Nira::test
