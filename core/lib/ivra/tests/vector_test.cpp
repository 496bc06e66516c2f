// Tests of the 2D and 3D vectors: tolerances, casts, index and division faults, binary and text forms.
#include "classes/vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace Ivra {
namespace {

using cReal3 = cVector3D<double>;
using cReal2 = cVector2D<double>;
using cInt3 = cVector3D<long long>;
using cInt2 = cVector2D<long long>;

// The lowest value has no positive counterpart, so negating it or dividing it by -1 overflows. The
// division and wrapping tests rest on this.
constexpr long long lowest = std::numeric_limits<long long>::min();
constexpr long long highest = std::numeric_limits<long long>::max();

// Returns the message so that a test can compare it. Without a throw the text returned matches no
// expected message; an exception of another type passes through and fails the test.
template <typename F>
std::string runtime_error_text(F f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no exception";
}

TEST(Vector, EqualityTolerances) {
    struct Case {
        cReal3 other;
        bool equal;
    };
    // The tolerance applies to each component by itself and lies between 5e-9 and 2e-8.
    const Case cases[] = {
        {{1 + 5e-9, 2, 3}, true},
        {{1, 2 - 5e-9, 3 + 5e-9}, true},
        {{1 + 2e-8, 2, 3}, false},
        {{1, 2, 3 - 2e-8}, false},
    };
    const cReal3 base(1, 2, 3);
    for (const Case& c : cases) {
        EXPECT_EQ(base == c.other, c.equal) << c.other;
        EXPECT_EQ(base != c.other, !c.equal) << c.other;
    }
    // The 2D real vector and the integer vectors compare exactly.
    EXPECT_NE(cReal2(1, 2), cReal2(1 + 5e-9, 2));
    // Exact means the comparison of doubles, not of bits: the two zeros are equal and NaN differs
    // even from itself.
    EXPECT_EQ(cReal2(0.0, 1), cReal2(-0.0, 1));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(cReal2(nan, 1), cReal2(nan, 1));
    EXPECT_NE(cInt3(1, 2, 3), cInt3(1, 2, 4));

    EXPECT_TRUE(cReal3(1e-9, -1e-9, 0).is_zero());
    EXPECT_FALSE(cReal3(2e-8, 0, 0).is_zero());
    // The 2D test for zero has no tolerance either, so the tiniest component counts.
    EXPECT_FALSE(cReal2(1e-300, 0).is_zero());
    EXPECT_TRUE(cInt2().is_zero());
}

TEST(Vector, RealOperations) {
    // A zero vector has no direction and comes back as zero instead of dividing by its length,
    // which would give NaN.
    EXPECT_EQ(cReal3().normalized(), cReal3(0, 0, 0));
    const cReal2 n = cReal2(3, 4).normalized();
    EXPECT_DOUBLE_EQ(n.x, 0.6);
    EXPECT_DOUBLE_EQ(n.y, 0.8);
    // A vector of squared length exactly 1 comes back bit for bit.
    const cReal3 unit(0.6, 0.8, 0);
    // Asserted first, since the bitwise check below only holds if 0.36 + 0.64 rounds to exactly 1.
    ASSERT_EQ(unit.magnitude_squared(), 1.0);
    const cReal3 same = unit.normalized();
    // Compares bytes because the 3D equality would forgive small differences. It relies on x, y
    // and z lying next to each other.
    EXPECT_EQ(std::memcmp(&same.x, &unit.x, sizeof(double) * 3), 0);

    EXPECT_EQ(cReal3(1, 0, 0).cross(cReal3(0, 1, 0)), cReal3(0, 0, 1));
    EXPECT_DOUBLE_EQ(cReal3(1, 2, 3).dot(cReal3(4, 5, 6)), 32);
    EXPECT_DOUBLE_EQ(cReal3(2, 3, 6).magnitude(), 7);
    // The length of the target cancels out: the dot product 2 over the squared length 4, times (2,
    // 0, 0), is (1, 0, 0). A zero target would make that 0/0, so it gives zero.
    EXPECT_EQ(cReal3(1, 1, 0).project_onto(cReal3(2, 0, 0)), cReal3(1, 0, 0));
    EXPECT_EQ(cReal3(1, 1, 0).project_onto(cReal3()), cReal3());
    EXPECT_EQ(cReal3().project_onto(cReal3(1, 0, 0)), cReal3());

    cReal3 v(1, 2, 3);
    v.scale(cReal3(2, 3, 4));
    EXPECT_EQ(v, cReal3(2, 6, 12));
    EXPECT_EQ(-v + v * 2 - v / 2, cReal3(1, 3, 6));
}

TEST(Vector, ComponentMinMaxTakeTheOtherOnTieOrNan) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A comparison with NaN is false, and then the argument's component wins. That makes the
    // result depend on which vector is asked: a gives 1 against b, but b gives NaN against a.
    const cReal2 a(nan, 5), b(1, 5);
    EXPECT_EQ(a.component_max(b).x, 1);
    EXPECT_EQ(a.component_min(b).x, 1);
    EXPECT_TRUE(std::isnan(b.component_max(a).x));
    EXPECT_EQ(cInt3(1, 9, 3).component_max(cInt3(4, 2, 3)), cInt3(4, 9, 3));
    EXPECT_EQ(cInt3(1, 9, 3).component_min(cInt3(4, 2, 3)), cInt3(1, 2, 3));
}

TEST(Vector, CastTruncatesTowardZero) {
    EXPECT_EQ(vector_cast<cInt2>(cReal2(2.9, -2.9)), cInt2(2, -2));
    EXPECT_EQ(vector_cast<cInt3>(cReal3(0.5, -0.5, 7)), cInt3(0, 0, 7));
    EXPECT_EQ(vector_cast<cReal3>(cInt3(1, -2, 3)), cReal3(1, -2, 3));
    // 2^63 - 1 has no double of its own; both the cast and the literal round to 2^63.
    EXPECT_EQ(vector_cast<cReal2>(cInt2(highest, 0)).x, 9223372036854775807.0);
    // Values no integer holds saturate and NaN gives 0, never undefined behaviour.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(vector_cast<cInt3>(cReal3(1e300, -1e300, nan)), cInt3(highest, lowest, 0));
}

TEST(Vector, BadIndexThrows) {
    cReal3 v3;
    const cInt3 c3;
    cInt2 v2;
    const cReal2 c2;
    // All four forms, const or not and 2D or 3D, must throw the same text, for a negative index as
    // well as for one past the end.
    const std::string text = "Bad index sent to [] operator";
    EXPECT_EQ(runtime_error_text([&] { v3[3] = 1; }), text);
    EXPECT_EQ(runtime_error_text([&] { (void)c3[-1]; }), text);
    EXPECT_EQ(runtime_error_text([&] { v2[2] = 1; }), text);
    EXPECT_EQ(runtime_error_text([&] { (void)c2[2]; }), text);
    v3[2] = 5;
    EXPECT_EQ(v3.z, 5);
    EXPECT_EQ(v3.size(), 3);
    EXPECT_EQ(v2.size(), 2);
}

TEST(Vector, IntegerDivision) {
    // The quotient truncates toward zero: -7 / 2 is -3, and 1 / -2 is 0.
    EXPECT_EQ(cInt2(7, -7) / 2, cInt2(3, -3));
    EXPECT_EQ(cInt3(7, -7, 1) / -2, cInt3(-3, 3, 0));
    EXPECT_EQ(cInt3(lowest, 0, 0) / 1, cInt3(lowest, 0, 0));

    // Each fault throws before anything is divided, so the vector is left as it was.
    cInt3 v3(lowest, 4, 6);
    EXPECT_THROW(v3 /= 0, std::runtime_error);
    EXPECT_THROW(v3 /= -1, std::runtime_error);
    EXPECT_EQ(v3, cInt3(lowest, 4, 6));
    // The lowest value sits in the second component here, so a check of x alone would miss the
    // overflow.
    cInt2 v2(5, lowest);
    EXPECT_THROW(v2 / 0, std::runtime_error);
    EXPECT_THROW(v2 / -1, std::runtime_error);
    EXPECT_THROW(cVector2D<unsigned long long>(1, 2) / 0ull, std::runtime_error);
    // Dividing by -1 is refused only when a component holds the lowest value.
    EXPECT_EQ(cInt2(-4, 4) / -1, cInt2(4, -4));
}

TEST(Vector, IntegerArithmeticWraps) {
    // Plain signed overflow is undefined in C++, so the operators must get the two's complement
    // result another way. Doubling the highest value gives 2^64 - 2, which reads as -2.
    EXPECT_EQ(cInt2(highest, lowest) + cInt2(1, -1), cInt2(lowest, highest));
    EXPECT_EQ(-cInt3(lowest, 1, 0), cInt3(lowest, -1, 0));
    EXPECT_EQ(cInt3(highest, 2, 3) * 2, cInt3(-2, 4, 6));
    EXPECT_EQ(cInt2(lowest, 0) - cInt2(1, 0), cInt2(highest, 0));
}

template <typename V>
std::string serialized(const V& v) {
    std::ostringstream out;
    v.serialize(out);
    return out.str();
}

TEST(Vector, BinaryForm) {
    // The form is the bare components without header or padding: 3 * 8, 3 * 4 and 2 * 8 bytes.
    EXPECT_EQ(serialized(cReal3(1, 2, 3)).size(), 24u);
    EXPECT_EQ(serialized(cVector3D<unsigned int>(1, 2, 3)).size(), 12u);
    EXPECT_EQ(serialized(cInt2(1, 2)).size(), 16u);
    // -2 as a 64-bit number with its lowest byte first.
    EXPECT_EQ(serialized(cInt3(-2, 0, 0)).substr(0, 8), std::string("\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 8));

    const double inf = std::numeric_limits<double>::infinity();
    std::stringstream io;
    // Two vectors of different types share one stream, so each must read exactly the bytes it
    // wrote or the second one comes out shifted.
    cReal2(-0.0, inf).serialize(io);
    cVector3D<unsigned int>(7, 0xFFFFFFFFu, 9).serialize(io);
    cReal2 back2(5, 5);
    cVector3D<unsigned int> back3;
    back2.deserialize(io);
    back3.deserialize(io);
    // Negative zero equals zero, so only the sign bit shows that it survived.
    EXPECT_TRUE(std::signbit(back2.x));
    EXPECT_EQ(back2.y, inf);
    EXPECT_EQ(back3, cVector3D<unsigned int>(7, 0xFFFFFFFFu, 9));
}

TEST(Vector, TextForm) {
    std::ostringstream out;
    out << cReal2(1.5, -2) << cInt3(1, 2, 3);
    // Each vector writes a space before itself, hence the leading one.
    EXPECT_EQ(out.str(), " <1.5, -2> <1, 2, 3>");
}

}  // namespace
}  // namespace Ivra
