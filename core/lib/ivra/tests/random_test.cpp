// Tests of the random draws, the curve helpers and the call-stack text.
#include "app/call_stack.h"
#include "classes/vector.h"
#include "util/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace
{
TEST(Random, DrawsStayInsideSwappedBounds)
{
    std::set<std::int64_t> seen;
    for (int i = 0; i < 2000; ++i)
    {
        // The larger bound comes first on purpose: the draw has to put the bounds in order itself.
        const std::int64_t n = Ivra::random_integer(5, -2);
        EXPECT_GE(n, -2);
        EXPECT_LE(n, 5);
        seen.insert(n);
        const double r = Ivra::random_real(3.0, -1.0);
        EXPECT_GE(r, -1.0);
        EXPECT_LE(r, 3.0);
        const float u = Ivra::random_unit();
        EXPECT_GE(u, 0.0f);
        EXPECT_LE(u, 1.0f);
        const float f = Ivra::random_float(2.0f, 2.5f);
        EXPECT_GE(f, 2.0f);
        EXPECT_LE(f, 2.5f);
    }
    // From -2 to 5 there are 8 integers. With 2000 draws, the chance of missing one is negligible.
    EXPECT_EQ(seen.size(), 8u) << "both ends are drawn";
    EXPECT_EQ(Ivra::random_integer(7, 7), 7);
    EXPECT_EQ(Ivra::random_real(1.5, 1.5), 1.5);
    EXPECT_EQ(&Ivra::get_random_engine(), &Ivra::get_random_engine());
}

TEST(Random, NextPowerOfTwo)
{
    // Zero stays 0 and exact powers stay themselves. Above 0x80000000 the next power would be
    // 2^32, which does not fit in 32 bits, so the result is 0.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 0}, {1, 1}, {2, 2}, {3, 4}, {5, 8}, {8, 8}, {9, 16}, {0x80000000u, 0x80000000u}, {0x80000001u, 0},
    };
    for (const auto& [n, expected] : cases)
        EXPECT_EQ(Ivra::next_power_of_two(n), expected) << n;
}

TEST(Random, GaussianSeriesAndEaseCurve)
{
    // The peak is exactly 1 whatever the width, so there is no normalising factor as in a
    // probability density.
    EXPECT_EQ(Ivra::gaussian(0, 3), 1.0);
    EXPECT_NEAR(Ivra::gaussian(1, 1), std::exp(-0.5), 1e-6) << "x is not squared";
    EXPECT_DOUBLE_EQ(Ivra::ease_curve(0.5, 0), 0.5);
    // With 0 as second argument the curve is a straight line. The value here fits 1 - sqrt(1 -
    // 0.75) = 0.5; at 3 that would be the root of -2, which is NaN, and the result is 0.
    EXPECT_DOUBLE_EQ(Ivra::ease_curve(0.75, 0.5), 0.5);
    EXPECT_EQ(Ivra::ease_curve(1, 0), 1.0);
    EXPECT_EQ(Ivra::ease_curve(-1, 0), 0.0) << "clamped below";
    EXPECT_EQ(Ivra::ease_curve(3, 0), 1.0) << "clamped above";
    EXPECT_EQ(Ivra::ease_curve(3, 0.5), 0.0) << "undefined power";
}

TEST(Random, UnitBallPointsStayInsideAndSpread)
{
    // A fixed seed makes the sample repeatable. It also resets the shared engine for draws made
    // later in the same run.
    Ivra::get_random_engine().seed(84);
    double largest = 0;
    bool negative_x = false;
    for (int i = 0; i < 2000; ++i)
    {
        const Ivra::cVector3D<double> p = Ivra::random_in_unit_ball();
        EXPECT_LE(p.magnitude(), 1.0);
        largest = std::max(largest, p.magnitude());
        negative_x = negative_x || p.x < 0;
    }
    // In a uniformly filled ball about 27 percent of the points lie beyond radius 0.9 (1 - 0.729),
    // so 2000 draws must reach there.
    EXPECT_GT(largest, 0.9);
    EXPECT_TRUE(negative_x);
}
}  // namespace

// Outside the anonymous namespace and never inlined, so its name is exported and on the stack.
__attribute__((noinline)) std::string ivra_call_stack_probe()
{
    std::string text = Ivra::get_call_stack();
    // The barrier after the call keeps it from becoming a tail jump, which would take this
    // function's frame off the stack before the trace is made.
    asm volatile("" ::: "memory");
    return text;
}

TEST(CallStack, NamesTheCallingFunctionInnermostFirst)
{
    const std::string text = ivra_call_stack_probe();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with the name.
    EXPECT_EQ(text.rfind("Ivra::get_call_stack", 0), 0u) << text;
    const std::size_t probe = text.find("ivra_call_stack_probe");
    ASSERT_NE(probe, std::string::npos) << text;
    // Being less than npos means the name was found. It must then come after the probe, because
    // callers follow the functions they called.
    EXPECT_LT(text.find("CallStack_NamesTheCallingFunctionInnermostFirst_Test::TestBody"), std::string::npos) << text;
    EXPECT_GT(text.find("CallStack_NamesTheCallingFunctionInnermostFirst_Test::TestBody"), probe) << text;
    EXPECT_EQ(text.find("\n\n"), std::string::npos) << "one non-empty line per frame";
}
