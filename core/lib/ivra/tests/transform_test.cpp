// Tests of the 2D and 3D transforms: equality rules, scaled copies and the turned axes.
#include "classes/transform.h"

#include <gtest/gtest.h>

namespace Ivra {
namespace {

using cReal2 = cVector2D<double>;
using cReal3 = cVector3D<double>;

// The 2D transform compares exactly: a difference of 1e-12 in the angle or 5e-9 in the position is
// enough to make two unequal.
TEST(Transform, TwoDimensionalEquality) {
    const cTransform2D a(cReal2(1, 2), 0.5);
    EXPECT_TRUE(a.equals(cTransform2D(cReal2(1, 2), 0.5)));
    EXPECT_FALSE(a.equals(cTransform2D(cReal2(1, 2), 0.5 + 1e-12)));
    EXPECT_FALSE(a.equals(cTransform2D(cReal2(1 + 5e-9, 2), 0.5)));

    const cTransform2DScaled s(cReal2(1, 2), 0.5, cReal2(2, 3));
    const cTransform2DScaled copy(s);
    EXPECT_TRUE(copy.equals(s));
    EXPECT_FALSE(s.equals(cTransform2DScaled(cReal2(1, 2), 0.5, cReal2(2, 3.5))));
    // Through the base the scale is not looked at.
    const cTransform2D& base = copy;
    // The scales here are (2, 3) and (9, 9), yet the two count as equal, so compare through the
    // scaled type when scale matters.
    EXPECT_TRUE(base.equals(cTransform2DScaled(cReal2(1, 2), 0.5, cReal2(9, 9))));
}

TEST(Transform, ThreeDimensionalEquality) {
    const cQuaternion identity(0, 0, 0, 1);
    const cTransform3D a(cReal3(1, 2, 3), identity);
    // In 3D both position and orientation have a tolerance: 5e-9 passes, while 2e-8 in one
    // quaternion component does not.
    EXPECT_TRUE(a.equals(cTransform3D(cReal3(1 + 5e-9, 2, 3), cQuaternion(5e-9, 0, 0, 1))));
    EXPECT_FALSE(a.equals(cTransform3D(cReal3(1, 2, 3), cQuaternion(0, 0, 2e-8, 1))));

    const cTransform3DScaled uniform(cReal3(1, 2, 3), identity, 2.0);
    // A single number as scale fills all three components.
    EXPECT_EQ(uniform.scale, cReal3(2, 2, 2));
    cTransform3DScaled copy(uniform);
    EXPECT_TRUE(copy.equals(uniform));
    EXPECT_FALSE(copy.equals(cTransform3DScaled(cReal3(1, 2, 3), identity, cReal3(2, 2, 2.5))));
    // Assigning takes over the whole transform, so the position returns to zero along with the new
    // scale.
    copy.assign(cTransform3DScaled(cReal3(), identity, 4.0));
    EXPECT_EQ(copy.scale, cReal3(4, 4, 4));
    EXPECT_EQ(copy.position, cReal3());
}

TEST(Transform, AxesFollowTheOrientation) {
    const cTransform3D plain(cReal3(), cQuaternion(0, 0, 0, 1));
    EXPECT_EQ(plain.get_x_axis(), cReal3(1, 0, 0));
    EXPECT_EQ(plain.get_y_axis(), cReal3(0, 1, 0));
    EXPECT_EQ(plain.get_z_axis(), cReal3(0, 0, 1));
    const cQuaternion turn(cReal3(0, 0, 1), 1.5707963267948966);
    const cTransform3D turned(cReal3(5, 5, 5), turn);
    // The position (5, 5, 5) must not leak into the axes, which are directions only.
    cReal3 expected(1, 0, 0);
    expected.rotate(turn);
    EXPECT_EQ(turned.get_x_axis(), expected);
    // Pins the turning sense: a quarter turn about z takes x to -y here, not to +y. The tolerant
    // comparison absorbs the rounding left by the quarter turn.
    EXPECT_EQ(turned.get_x_axis(), cReal3(0, -1, 0));
    EXPECT_EQ(turned.get_z_axis(), cReal3(0, 0, 1));
}

}  // namespace
}  // namespace Ivra
