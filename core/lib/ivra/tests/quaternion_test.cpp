// Tests of cQuaternion: construction, the matrix round trip, products, slerp, binary and text forms.
#include "classes/quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "classes/matrix.h"

namespace Ivra {
namespace {

using cReal3 = cVector3D<double>;

constexpr double right_angle = 1.5707963267948966;
// Sine and cosine of 45 degrees, the half angle that a quarter turn puts into a quaternion.
const double root_half = std::sqrt(0.5);

// The comparison is sensitive to sign: q and -q describe the same rotation but do not pass as
// near.
void expect_near(const cQuaternion& a, const cQuaternion& b, double tolerance) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a.get_component(i), b.get_component(i), tolerance) << "component " << i;
}

TEST(Quaternion, Construction) {
    // The default value is all zeros, not the identity rotation. Normalising it must leave it
    // alone rather than divide by a zero length.
    cQuaternion zero;
    EXPECT_EQ(zero, cQuaternion(0, 0, 0, 0));
    EXPECT_TRUE(zero.is_zero());
    zero.normalize();
    EXPECT_EQ(zero, cQuaternion(0, 0, 0, 0));

    // Three numbers are read as Euler angles, and three zeros give the identity.
    EXPECT_EQ(cQuaternion(0.0, 0.0, 0.0), cQuaternion(0, 0, 0, 1));
    // A zero axis has no direction, so the vector part stays zero and only w = cos(0.5) is set.
    // The result is finite but not a unit quaternion.
    EXPECT_EQ(cQuaternion(cReal3(), 1.0), cQuaternion(0, 0, 0, std::cos(0.5)));
    expect_near(cQuaternion(cReal3(0, 0, 1), right_angle), cQuaternion(0, 0, root_half, root_half), 1e-15);
    // Single-axis Euler angles: X and Z enter with negative half angles, Y with a positive one.
    expect_near(cQuaternion(right_angle, 0.0, 0.0), cQuaternion(-root_half, 0, 0, root_half), 1e-15);
    expect_near(cQuaternion(0.0, right_angle, 0.0), cQuaternion(0, root_half, 0, root_half), 1e-15);
    expect_near(cQuaternion(0.0, 0.0, right_angle), cQuaternion(0, 0, -root_half, root_half), 1e-15);

    // The starting values are neither unit nor identity, so all four components must be replaced.
    cQuaternion oriented(1, 2, 3, 4);
    oriented.set_orientation(cReal3(0, 0, 1), cReal3(0, 1, 0));
    EXPECT_EQ(oriented, cQuaternion(0, 0, 0, 1));
}

TEST(Quaternion, MatrixRoundTripInEveryBranch) {
    // Identity takes the positive-trace branch; the half turns take the three diagonal branches.
    const cQuaternion cases[] = {
        {0, 0, 0, 1},
        {1, 0, 0, 0},
        {0, 1, 0, 0},
        {0, 0, 1, 0},
        cQuaternion(0.3, -1.2, 2.0).normalized(),
        cQuaternion(2.5, 0.4, -3.0).normalized(),
    };
    for (const cQuaternion& q : cases) {
        const cQuaternion back{cMatrix3D(q)};
        // Matrix elements are built from products of two components, so q and -q give the same
        // matrix and the sign cannot be recovered. Either one is a correct answer.
        EXPECT_TRUE(back == q || back == -q) << q << " came back as" << back;
    }
}

TEST(Quaternion, HamiltonProduct) {
    const cQuaternion i(1, 0, 0, 0), j(0, 1, 0, 0), k(0, 0, 1, 0), one(0, 0, 0, 1);
    EXPECT_EQ(i * j, k);
    EXPECT_EQ(j * i, -k);
    EXPECT_EQ(k * k, -one);
    cQuaternion q(1, 2, 3, 4);
    // Both operands are the same object, so no component may be overwritten before all four are
    // computed. Here w = 16 - (1 + 4 + 9) = 2 and the vector part is 2 * 4 * (1, 2, 3).
    q *= q;
    EXPECT_EQ(q, cQuaternion(8, 16, 24, 2));
    EXPECT_EQ(cQuaternion(1, 2, 3, 4).conjugate(), cQuaternion(-1, -2, -3, 4));
    EXPECT_DOUBLE_EQ(cQuaternion(1, 2, 3, 4).squared_magnitude(), 30);
    EXPECT_EQ((cQuaternion(1, 2, 3, 4) + one - one) * 2 / 4, cQuaternion(0.5, 1, 1.5, 2));
}

TEST(Quaternion, RotationsAboutOwnAxes) {
    cQuaternion q(0, 0, 0, 1);
    q.rotate_x(0.8);
    expect_near(q, cQuaternion(cReal3(1, 0, 0), 0.8), 1e-15);
    // The second turn is about the world axis as the first one turned it.
    const cQuaternion first(cReal3(0, 0, 1), right_angle);
    cQuaternion turned(first);
    turned.rotate_y(0.5);
    // The expected value is built by hand: the y axis is carried along by the first turn, and the
    // second turn is then multiplied on the right.
    cReal3 axis(0, 1, 0);
    axis.rotate(first);
    expect_near(turned, first * cQuaternion(axis, 0.5), 1e-15);

    cReal3 v(1, 2, 3);
    v.rotate(cQuaternion(cReal3(1, 1, 0).normalized(), 1.1));
    v.rotate_backwards(cQuaternion(cReal3(1, 1, 0).normalized(), 1.1));
    EXPECT_EQ(v, cReal3(1, 2, 3));
}

TEST(Quaternion, Slerp) {
    const cQuaternion q = cQuaternion(0.4, 0.2, -0.1).normalized();
    // -q is the same rotation as q, so slerp must flip its sign and stay in place. A plain blend
    // at 0.3 would shrink to 0.7q - 0.3q = 0.4q.
    for (const cQuaternion& other : {q, -q}) {
        cQuaternion moved(q);
        moved.slerp(other, 0.3);
        EXPECT_EQ(moved, q);
    }
    // Identity towards the half turn about Y takes the general branch (cos = 0).
    cQuaternion halfway(0, 0, 0, 1);
    halfway.slerp(cQuaternion(0, 1, 0, 0), 0.5);
    expect_near(halfway, cQuaternion(0, root_half, 0, root_half), 1e-4);
    // The length is held to 1e-12 although the components may be off by 1e-4.
    EXPECT_NEAR(halfway.magnitude(), 1, 1e-12);
    // Nearly equal quaternions are averaged, not normalised.
    cQuaternion close(0, 0, 0, 1);
    const cQuaternion target = cQuaternion(cReal3(0, 0, 1), 1e-4);
    // The amount 0.9 has no effect in this branch: the result is the midpoint of the two, not nine
    // tenths of the way.
    close.slerp(target, 0.9);
    expect_near(close, (cQuaternion(0, 0, 0, 1) + target) * 0.5, 1e-15);
}

TEST(Quaternion, ToleranceAndComponents) {
    const cQuaternion a(0.1, 0.2, 0.3, 0.4);
    // A difference of 5e-9 is equal and 2e-8 is not, a much tighter tolerance than that of
    // cMatrix3D.
    EXPECT_EQ(a, cQuaternion(0.1 + 5e-9, 0.2, 0.3, 0.4));
    EXPECT_NE(a, cQuaternion(0.1, 0.2, 0.3, 0.4 + 2e-8));
    cQuaternion b(a);
    // A write to a bad index is swallowed, and the next read of it gives 0 again.
    b.component(7) = 9;
    EXPECT_EQ(b.component(7), 0);
    EXPECT_EQ(b.get_component(-1), 0);
    EXPECT_EQ(b, a);
    b.component(3) = 1;
    EXPECT_EQ(b.w, 1);
}

TEST(Quaternion, RandomOrientationIsAUnitQuaternion) {
    for (int i = 0; i < 20; ++i) EXPECT_NEAR(random_orientation().magnitude(), 1, 1e-12);
}

TEST(Quaternion, BinaryAndTextForms) {
    std::stringstream io;
    cQuaternion(0.1, -2, 0.5, 1).serialize(io);
    EXPECT_EQ(io.str().size(), 16u);
    cQuaternion back;
    back.deserialize(io);
    // Components are stored as floats, so 0.1 returns as the nearest float, while -2 and 1 survive
    // exactly.
    EXPECT_EQ(back.x, 0.10000000149011612);
    EXPECT_EQ(back.y, -2);
    EXPECT_EQ(back.w, 1);

    std::ostringstream out;
    out << cQuaternion(0, 0, 0, 1);
    EXPECT_EQ(out.str(), " <0, 0, 0, 1>");
}

}  // namespace
}  // namespace Ivra
