// Tests of cMatrix3D: identities, table rotations, element access, tolerance, binary and text forms.
#include "classes/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "classes/quaternion.h"

namespace Ivra {
namespace {

using cReal3 = cVector3D<double>;

constexpr double half_pi = 1.5707963267948966;

// The tolerance is absolute and chosen per call: 1e-12 is much stricter than operator==, which
// accepts a difference of 1e-6 in EqualityTolerance, while 1e-4 is looser, since operator==
// already refuses 2e-5.
void expect_near(const cMatrix3D& a, const cMatrix3D& b, double tolerance) {
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(a.get_element(i), b.get_element(i), tolerance) << "element " << i;
}

TEST(Matrix, IdentityCases) {
    cMatrix3D rotated_x, rotated_y, rotated_z, oriented, from_quaternion, euler;
    rotated_x.rotate_x(0);
    rotated_y.rotate_y(0);
    rotated_z.rotate_z(0);
    // Starting from twice the identity makes the check count: a default matrix already is the
    // identity and would pass even if set_orientation wrote nothing. The set before set_rotation
    // serves the same end.
    oriented.set(2, 0, 0, 0, 2, 0, 0, 0, 2);
    oriented.set_orientation(cReal3(0, 0, 1), cReal3(0, 1, 0));
    from_quaternion.set(0, 1, 2, 3, 4, 5, 6, 7, 8);
    from_quaternion.set_rotation(cQuaternion(0, 0, 0, 1));
    euler.set_euler(0, 0, 0);
    for (const cMatrix3D& m :
         {cMatrix3D(), rotated_x, rotated_y, rotated_z, oriented, from_quaternion, euler}) {
        EXPECT_TRUE(m.is_identity()) << m;
    }
    // A single off-diagonal 2e-8 is refused, so is_identity is far stricter than operator==, which
    // lets 1e-6 through.
    EXPECT_FALSE(cMatrix3D(1, 0, 0, 0, 1, 2e-8, 0, 0, 1).is_identity());
    EXPECT_DOUBLE_EQ(cMatrix3D().determinant(), 1);
}

TEST(Matrix, OrientationBuildsRightUpForwardColumns) {
    cMatrix3D m;
    // Up is made perpendicular to forward before the right vector is taken.
    m.set_orientation(cReal3(1, 0, 0), cReal3(1, 1, 0));
    // Column 2 is forward, column 1 up, column 0 right. Up (1, 1, 0) loses its part along forward
    // (1, 0, 0) and leaves (0, 1, 0); up cross forward then gives (0, 0, -1).
    EXPECT_EQ(column2(m), cReal3(1, 0, 0));
    EXPECT_EQ(column1(m), cReal3(0, 1, 0));
    EXPECT_EQ(column0(m), cReal3(0, 0, -1));
    double a, b, c;
    get_column_0(m, a, b, c);
    EXPECT_EQ(cReal3(a, b, c), cReal3(0, 0, -1));
}

TEST(Matrix, TableRotations) {
    // A negative angle goes once round the single-precision turn before the table lookup.
    cMatrix3D negative, wrapped;
    // The elements are compared exactly, since both angles, the second about 4.712, must end at
    // the same table entry. Adding the double value of a full turn instead of the float one could
    // shift the lookup.
    negative.rotate_y(-half_pi);
    wrapped.rotate_y(-half_pi + static_cast<double>(6.2831854820251465f));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(negative.get_element(i), wrapped.get_element(i));

    // Each rotate_* equals a right multiplication by the matching set_euler matrix.
    const cMatrix3D start(1, 2, 3, 4, 5, 6, 7, 8, 10);
    // The start matrix is neither symmetric nor orthogonal, so multiplying from the left or
    // turning the other way would give different elements.
    const double angle = 0.7;
    cMatrix3D ex, ey, ez;
    ex.set_euler(angle, 0, 0);
    ey.set_euler(0, angle, 0);
    ez.set_euler(0, 0, angle);
    cMatrix3D mx(start), my(start), mz(start);
    mx.rotate_x(angle);
    my.rotate_y(angle);
    mz.rotate_z(angle);
    expect_near(mx, start * ex, 1e-12);
    expect_near(my, start * ey, 1e-12);
    expect_near(mz, start * ez, 1e-12);

    // The table axis-angle matrix is the column-vector form: it turns the other way from set_rotation.
    cMatrix3D axis_angle, rotation;
    // The axis has length 3 while the expected rotation uses a unit axis, so set_axis_angle has to
    // normalise what it is given.
    axis_angle.set_axis_angle(cReal3(0, 0, 3), angle);
    rotation.set_rotation(cQuaternion(cReal3(0, 0, 1), -angle));
    expect_near(axis_angle, rotation, 1e-4);
}

TEST(Matrix, ElementAccess) {
    cMatrix3D m(0, 1, 2, 3, 4, 5, 6, 7, 8);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(m.get_element(i), i);
    // An index outside 0 to 8 reads as 0 instead of failing.
    EXPECT_EQ(m.get_element(9), 0);
    EXPECT_EQ(m.get_element(-1), 0);
    // element returns a writable reference even for a bad index. The 42 must not reach the matrix,
    // and the next out-of-range call must read 0 again, so the spare slot cannot keep what was
    // written.
    m.element(9) = 42;
    EXPECT_EQ(m.element(9), 0);
    EXPECT_EQ(m.element(-5), 0);
    EXPECT_EQ(m, cMatrix3D(0, 1, 2, 3, 4, 5, 6, 7, 8));
    m.element(4) = -1;
    EXPECT_EQ(m.get_element(4), -1);
}

TEST(Matrix, Arithmetic) {
    const cMatrix3D a(1, 2, 3, 4, 5, 6, 7, 8, 10);
    cMatrix3D squared(a);
    // Both operands are the same object, so the product must be finished before any element is
    // overwritten. The first element is 1*1 + 2*4 + 3*7 = 30.
    squared *= squared;
    EXPECT_EQ(squared, cMatrix3D(30, 36, 45, 66, 81, 102, 109, 134, 169));
    EXPECT_EQ(a * cMatrix3D(), a);
    EXPECT_EQ(a.transposed(), cMatrix3D(1, 4, 7, 2, 5, 8, 3, 6, 10));
    EXPECT_DOUBLE_EQ(a.determinant(), -3);
    EXPECT_EQ(a.change_basis(cMatrix3D()), a);
    EXPECT_EQ((a + a) / 2 - a, cMatrix3D(0, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(-a * 2, cMatrix3D(-2, -4, -6, -8, -10, -12, -14, -16, -20));

    // Column 0 is (3, 4, 0) with length 5 and becomes (0.6, 0.8, 0). Column 1 is all zero and
    // stays so, rather than being divided by its zero length.
    cMatrix3D columns(3, 0, 1, 4, 0, 0, 0, 0, 0);
    columns.normalize_columns();
    EXPECT_EQ(columns, cMatrix3D(0.6, 0, 1, 0.8, 0, 0, 0, 0, 0));
}

TEST(Matrix, EqualityTolerance) {
    const cMatrix3D a(1, 2, 3, 4, 5, 6, 7, 8, 9);
    cMatrix3D near(a), far(a);
    near.element(8) += 1e-6;
    far.element(0) -= 2e-5;
    EXPECT_EQ(a, near);
    EXPECT_NE(a, far);
}

TEST(Matrix, VectorProducts) {
    // 90 degrees about z: the row form turns x to y, the column form turns it back.
    const cMatrix3D m(cQuaternion(cReal3(0, 0, 1), half_pi));
    cReal3 v(1, 0, 0);
    v *= m;
    EXPECT_EQ(v, cReal3(0, 1, 0));
    v.transform(m);
    EXPECT_EQ(v, cReal3(1, 0, 0));
    double x = 1, y = 2, z = 3;
    // The vector is changed in place, so all three inputs must be read before the first is
    // written. Rows are dotted with (1, 2, 3): 0+2+6 = 8, 3+8+15 = 26, 6+14+24 = 44.
    transform_column_vector(cMatrix3D(0, 1, 2, 3, 4, 5, 6, 7, 8), x, y, z);
    EXPECT_EQ(cReal3(x, y, z), cReal3(8, 26, 44));
    // This continues from (8, 26, 44) and uses the columns instead: the first is 8*0 + 26*3 + 44*6
    // = 342.
    transform_row_vector(cMatrix3D(0, 1, 2, 3, 4, 5, 6, 7, 8), x, y, z);
    EXPECT_EQ(cReal3(x, y, z), cReal3(342, 420, 498));
}

TEST(Matrix, InterpolateHalfwayToAHalfTurn) {
    cMatrix3D m;
    // The default matrix is the identity and the target is a half turn about y, so halfway is a
    // quarter turn about y.
    m.interpolate(cMatrix3D(cQuaternion(0, 1, 0, 0)), 0.5);
    expect_near(m, cMatrix3D(cQuaternion(cReal3(0, 1, 0), half_pi)), 1e-4);
}

TEST(Matrix, RandomRotationIsARotation) {
    for (int i = 0; i < 20; ++i) {
        const cMatrix3D m = random_rotation();
        // Both checks are needed: a reflection passes the transpose test but has determinant -1,
        // and a shear can have determinant 1 but fails the transpose test.
        EXPECT_NEAR(m.determinant(), 1, 1e-6);
        expect_near(m * m.transposed(), cMatrix3D(), 1e-6);
    }
}

TEST(Matrix, BinaryFormIsSinglePrecision) {
    const cMatrix3D m(0.1, -2, 3.5, 1e-3, 5, 6, 7, 8, 1e30);
    std::stringstream io;
    m.serialize(io);
    EXPECT_EQ(io.str().size(), 36u);
    cMatrix3D back;
    back.deserialize(io);
    EXPECT_EQ(back.get_element(0), 0.10000000149011612);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(back.get_element(i), static_cast<double>(static_cast<float>(m.get_element(i)))) << i;
    }
    // A short stream changes only the elements it holds.
    std::stringstream truncated(std::string("\0\0\0\x40", 4));
    // Element 5 starts as 0.1 because a float cannot hold it: if deserialize passed untouched
    // elements through single precision, it would come back as 0.10000000149011612.
    cMatrix3D partial(1, 2, 3, 4, 5, 0.1, 7, 8, 9);
    partial.deserialize(truncated);
    EXPECT_EQ(partial.get_element(0), 2);
    EXPECT_EQ(partial.get_element(5), 0.1);
}

TEST(Matrix, TextForm) {
    std::ostringstream out;
    out << cMatrix3D(1, 2, 3, 4, 5, 6, 7, 8, 9.5);
    EXPECT_EQ(out.str(), " <[1, 2, 3], [4, 5, 6], [7, 8, 9.5]>");
}

}  // namespace
}  // namespace Ivra
