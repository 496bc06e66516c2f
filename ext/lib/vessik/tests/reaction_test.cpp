// Reactions: ranges, reactants and the strict catalyst amounts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "reaction.h"
#include "vessik_test_support.h"

namespace Ivra::Vessik {
namespace {

using test::count_lines;
using test::definition;

// Supplies the name and enthalpy that each reaction needs, so a test states only the part it is
// about. Tests that leave out the name build the reaction themselves.
cReaction reaction(const std::string& text) {
    return cReaction("RCTN", definition("name Burn enthalpy -2.5 " + text), "g");
}

TEST(Reaction, RangesDefaultEntryByEntry) {
    const cReaction open = reaction("inputs { ABC 2 }");
    // With no ranges given, the lowest temperature lies above -274 and the pressure may not be
    // negative, while neither has an upper limit.
    EXPECT_TRUE(open.is_in_range(-273.16f, 0));
    EXPECT_FALSE(open.is_in_range(-274, 0));
    EXPECT_FALSE(open.is_in_range(20, -1));
    EXPECT_TRUE(open.is_in_range(1e30f, std::numeric_limits<float>::infinity()));
    EXPECT_EQ(open.get_name(), "Burn");
    EXPECT_FLOAT_EQ(open.get_enthalpy(), -2.5f);
    ASSERT_EQ(open.get_input_count(), 1u);
    EXPECT_EQ(open.get_input(0)->key, string_to_fourcc("ABC"));
    EXPECT_EQ(open.get_input(0)->amount, 2);
    EXPECT_EQ(open.get_output_count(), 0u);
    const cReaction bounded = reaction("temperatureRange < 20 > pressureRange < 1 5 > inputs { A 1 }");
    // Both ends of a range belong to it, as 20 and 5 show. The one-entry temperature range sets
    // the lower end and leaves the upper one open, so 1e30 passes.
    EXPECT_TRUE(bounded.is_in_range(20, 5));
    EXPECT_TRUE(bounded.is_in_range(1e30f, 1));
    EXPECT_FALSE(bounded.is_in_range(19.9f, 3));
    EXPECT_FALSE(bounded.is_in_range(30, 5.1f));
}

TEST(Reaction, StrictAmounts) {
    // A fractional amount becomes the smallest float above it, so 1.5 moves up one step. The whole
    // number 3 is kept, but 0 becomes the smallest positive float.
    EXPECT_EQ(read_strict_amount(cDovValue(1.5)), std::nextafter(1.5f, 2.0f));
    EXPECT_EQ(read_strict_amount(cDovValue(3)), 3);
    EXPECT_EQ(read_strict_amount(cDovValue(0)), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(read_strict_amount(cDovValue(0.1)), 0.1f);  // the float nearest 0.1 lies above it
    EXPECT_THROW(read_strict_amount(cDovValue("3")), std::invalid_argument);
    const cReaction read = reaction("inputs { A 1 } catalysts { B 1.5 C 3 }");
    EXPECT_EQ(read.get_catalyst(0)->amount, std::nextafter(1.5f, 2.0f));
    EXPECT_EQ(read.get_catalyst(1)->amount, 3);
    try {
        reaction("inputs { A 1 } catalysts { B lots }");
        FAIL() << "a text catalyst amount read";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "value is not a float or integer");
    }
}

TEST(Reaction, InputsRequired) {
    cDovLogCapture log;
    // An empty inputs block is reported and the reaction is still built; a missing block throws.
    const cReaction empty = reaction("inputs { }");
    EXPECT_EQ(count_lines(log, "ASSERT: A reaction is defined with no inputs: Burn"), 1);
    EXPECT_EQ(empty.get_input_count(), 0u);
    EXPECT_THROW(reaction("outputs { A 1 }"), std::out_of_range);
    EXPECT_THROW(cReaction("R", definition("enthalpy 1 inputs { A 1 }"), "g"), std::out_of_range);
    EXPECT_THROW(reaction("inputs { A < 1 > }"), std::invalid_argument);
}

}  // namespace
}  // namespace Ivra::Vessik
