// Tests of the numeric helpers: tie and NaN rules, clamping, absolute and powers.
#include "util/numeric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace Ivra {
namespace {

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

TEST(Numeric, MinimumMaximum) {
    EXPECT_EQ(maximum(1, 2, 3), 3);
    EXPECT_EQ(minimum(3, 1, 2), 1);
    EXPECT_EQ(maximum(short{4}, short{9}), 9);
    EXPECT_EQ(minimum(5LL, 7LL, -2LL), -2);
    // Mixed argument types are compared in their common type, so an int beside a double gives a
    // double.
    EXPECT_EQ(maximum(1.5, 2), 2.0);
    EXPECT_EQ(minimum(2.5f, 1), 1.0f);
    EXPECT_EQ(maximum(1.0, 3.0f, 2), 3.0);
    // A tie or NaN goes to the later operand.
    EXPECT_EQ(maximum(nan_value, 1.0), 1.0);
    EXPECT_TRUE(std::isnan(maximum(1.0, nan_value)));
    EXPECT_TRUE(std::signbit(maximum(0.0, -0.0)));
    EXPECT_TRUE(std::signbit(minimum(0.0, -0.0)));
    static_assert(maximum(1, 7, 3) == 7);
}

TEST(Numeric, Clamp) {
    EXPECT_EQ(clamp(5, 0, 3), 3);
    EXPECT_EQ(clamp(-1, 0, 3), 0);
    // With crossed bounds the upper one wins: 2 is below 3 and above 1, and the result is 1.
    EXPECT_EQ(clamp(2.0, 3.0, 1.0), 1.0);
    EXPECT_EQ(clamp(0.5f, 0, 1), 0.5f);
    EXPECT_EQ(clamp(1.5f, 0, 1), 1.0f);
    EXPECT_EQ(clamp(7LL, 0, 5), 5LL);
    // NaN comes out as the lower bound, in line with the rule that a comparison with NaN goes to
    // the later operand.
    EXPECT_EQ(clamp(nan_value, 0, 1), 0.0);
}

TEST(Numeric, AbsoluteAndSign) {
    EXPECT_EQ(absolute(-3), 3);
    EXPECT_EQ(absolute(-3LL), 3LL);
    EXPECT_EQ(absolute(-2.5f), 2.5f);
    // The most negative integer stays itself, without overflow.
    EXPECT_EQ(absolute(std::numeric_limits<int>::min()), std::numeric_limits<int>::min());
    EXPECT_EQ(absolute(std::numeric_limits<long long>::min()), std::numeric_limits<long long>::min());
    EXPECT_EQ(absolute(std::numeric_limits<int>::max()), std::numeric_limits<int>::max());
    // Negative zero is not below zero, so it is returned unchanged with its sign bit, while NaN
    // fails the comparison and is negated. This fits a test of the form x >= 0 ? x : -x.
    EXPECT_TRUE(std::signbit(absolute(-0.0f)));
    EXPECT_TRUE(std::signbit(absolute(-0.0)));
    EXPECT_FALSE(std::signbit(absolute(-nan_value)));
    // sign has no zero result: both zeros count as positive, and NaN falls to -1.
    EXPECT_EQ(sign(0.0), 1);
    EXPECT_EQ(sign(-0.0), 1);
    EXPECT_EQ(sign(-1e-300), -1);
    EXPECT_EQ(sign(nan_value), -1);
}

// In the short case the product is formed in int and narrowed after each step: 32767 * 32767 =
// 1073676289 narrows to 1, and 1 * 32767 gives 32767.
TEST(Numeric, Powers) {
    EXPECT_EQ(cube(2.0f), 8.0f);
    EXPECT_EQ(square(-3.0), 9.0);
    EXPECT_EQ(power<0>(5.0), 1.0);
    EXPECT_EQ(power<1>(short{-7}), -7);
    EXPECT_EQ(power<3>(short{-3}), -27);
    // Each step wraps back into short, never overflowing int.
    EXPECT_EQ(power<3>(short{32767}), static_cast<short>(static_cast<short>(32767 * 32767) * 32767));
    static_assert(power<3>(2) == 8);
}

}  // namespace
}  // namespace Ivra
