// Tests of the lookup tables' index rules and their contents.
#include "util/trig_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace
{
using Ivra::cTrigTables;

// Uses pi in float precision, matching the float 1/pi with which the reference loop further down
// turns radians back into degrees.
double radians(double degrees)
{
    return degrees * static_cast<double>(std::numbers::pi_v<float>) / 180;
}

TEST(TrigTables, AngleIndexRules)
{
    struct Case
    {
        double degrees;
        int cos_index, tan_index;
    };
    // The index is degrees times steps per degree plus 0.5, truncated toward zero and then wrapped
    // into the table. 90 gives 18000.5 and so 18000. -90 gives -17999.5, truncated to -17999, and
    // adding 72000 makes 54001, one above the mirrored 54000. The tangent works alike with 10
    // steps per degree and 3600 entries.
    const Case cases[] = {
        {90, 18000, 900}, {-90, 54001, 2701}, {360, 0, 0}, {0, 0, 0}, {-0.001, 0, 0},
        {720.0025, 0, 0}, {-359.999, 1, 1}, {45, 9000, 450}, {-3600 * 7, 1, 1},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(cTrigTables::angle_index(radians(c.degrees), 200, cTrigTables::cos_entries), c.cos_index)
            << c.degrees;
        EXPECT_EQ(cTrigTables::angle_index(radians(c.degrees), 10, cTrigTables::tan_entries), c.tan_index)
            << c.degrees;
    }
    const cTrigTables& tables = cTrigTables::get();
    EXPECT_EQ(Ivra::cos_degrees(90), tables.cosine(18000));
    // Neighbouring entries differ, so the equality above proves the exact index and not just a
    // near one.
    EXPECT_NE(tables.cosine(18000), tables.cosine(18001));
    EXPECT_EQ(Ivra::sin_degrees(90), tables.sine(18000));
    EXPECT_EQ(Ivra::cos_degrees(-90), tables.cosine(54001));
    EXPECT_EQ(Ivra::cos_degrees(360), 1.0);
    EXPECT_EQ(Ivra::tan_degrees(45), tables.tangent(450));
}

TEST(TrigTables, HugeAndNonFiniteAnglesStayInTheTable)
{
    // Converting such values to an integer directly is undefined, so they must be dealt with
    // before the cast. Only the range is checked, as no particular entry is right for them.
    for (double x : {1e12, -1e12, 1e300, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
    {
        const int n = cTrigTables::angle_index(x, 200, cTrigTables::cos_entries);
        EXPECT_GE(n, 0) << x;
        EXPECT_LT(n, cTrigTables::cos_entries) << x;
    }
    // Large angles wrap as truncating and then stepping back one turn at a time would.
    for (double x : {1e5, -1e5, 12345.678, -9876.54321})
    {
        // The plain reference: 1e5 radians make about 1.146e9 steps, so the loop below takes off
        // some 15,900 turns. The angles have to stay moderate for the cast and the loops to work.
        long long n = static_cast<long long>(((x * static_cast<double>(std::numbers::inv_pi_v<float>)) * 180) * 200 + 0.5);
        while (n < 0)
            n += cTrigTables::cos_entries;
        while (n > cTrigTables::cos_entries - 1)
            n -= cTrigTables::cos_entries;
        EXPECT_EQ(cTrigTables::angle_index(x, 200, cTrigTables::cos_entries), n) << x;
    }
}

TEST(TrigTables, ArcLookupsClampTheirIndex)
{
    // The arc cosine has 10000 steps per unit, shifted so that -1 lands on 0. Arguments beyond
    // either end take the end entry.
    EXPECT_EQ(cTrigTables::acos_index(-1), 0);
    EXPECT_EQ(cTrigTables::acos_index(1), 20000);
    EXPECT_EQ(cTrigTables::acos_index(5), 20000);
    EXPECT_EQ(cTrigTables::acos_index(-5), 0);
    EXPECT_EQ(cTrigTables::acos_index(0), 10000);
    EXPECT_EQ(cTrigTables::atan_index(-100), 0);
    EXPECT_EQ(cTrigTables::atan_index(100), 2000000);
    EXPECT_EQ(cTrigTables::atan_index(0), 1000000);
    EXPECT_EQ(cTrigTables::atan_index(-0.00003), 999999) << "truncation toward zero, then the offset";
    EXPECT_FLOAT_EQ(cTrigTables::acos_lookup(-1), std::numbers::pi_v<float>);
    EXPECT_FLOAT_EQ(cTrigTables::asin_lookup(1), std::numbers::pi_v<float> / 2);
    EXPECT_FLOAT_EQ(cTrigTables::atan_lookup(1), std::numbers::pi_v<float> / 4);
    // An index cannot carry NaN, so the lookup has to pass it through itself instead of returning
    // a clamped entry.
    EXPECT_TRUE(std::isnan(cTrigTables::acos_lookup(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE(std::isnan(cTrigTables::atan_lookup(std::numeric_limits<double>::quiet_NaN())));
}

TEST(TrigTables, TablesApproximateTheFunctions)
{
    // Negative angles truncate toward zero after the half-step, so they can be one step off.
    for (double x = -7; x < 7; x += 0.37)
    {
        // One step is 1/200 degree, about 8.7e-5 radians, so the bound leaves room for being a
        // whole step off. The range covers more than a full turn on both sides.
        EXPECT_NEAR(Ivra::fast_sin(x), std::sin(x), 2e-4) << x;
        EXPECT_NEAR(Ivra::fast_cos(x), std::cos(x), 2e-4) << x;
        EXPECT_NEAR(cTrigTables::atan_lookup(x), std::atan(x), 1e-4) << x;
    }
    for (double x = -1; x <= 1; x += 0.125)
        EXPECT_NEAR(cTrigTables::acos_lookup(x), std::acos(x), 2e-2) << x;
    // With 0.1 degree per step, half a step is about 8.7e-4 radians, which the slope at 0.5 raises
    // to about 1.1e-3.
    EXPECT_NEAR(Ivra::fast_tan(0.5), std::tan(0.5), 2e-3);
}
}  // namespace
