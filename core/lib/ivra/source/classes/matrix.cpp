// cMatrix3D bodies, the matrix free functions and the vector members that take a matrix.
#include "classes/matrix.h"

#include <cmath>
#include <ostream>

#include "classes/quaternion.h"
#include "util/random.h"
#include "util/trig_tables.h"

namespace Ivra {

namespace {

// Single-precision constants widened to double, as the rotation code has always used them.
constexpr double single_two_pi = static_cast<double>(6.2831854820251465f);
// Single precision like the arguments of random_float in random_rotation, the code that uses it.
constexpr float matrix_single_pi = 3.1415927f;
// The limit for operator==; is_identity uses its own, much tighter one.
constexpr double matrix_tolerance = static_cast<double>(1e-5f);

}  // namespace

cMatrix3D::cMatrix3D(double m00, double m01, double m02, double m10, double m11, double m12, double m20,
                     double m21, double m22) {
    set(m00, m01, m02, m10, m11, m12, m20, m21, m22);
}

cMatrix3D::cMatrix3D(const cQuaternion& q) { set_rotation(q); }

void cMatrix3D::serialize(std::ostream& out) const {
    // Elements go out row by row, narrowed to float, so a saved matrix keeps only about seven
    // significant digits.
    for (double value : _m) write_pod(out, static_cast<float>(value));
}

void cMatrix3D::deserialize(std::istream& in) {
    // A short stream changes only the elements it holds.
    for (double& value : _m) {
        // Read as a float because serialize writes floats; reading straight into the double would
        // take the bytes of two elements.
        float stored = 0.0f;
        if (!read_pod(in, stored)) return;
        value = stored;
    }
}

void cMatrix3D::set_identity() { set(1, 0, 0, 0, 1, 0, 0, 0, 1); }

void cMatrix3D::set(double m00, double m01, double m02, double m10, double m11, double m12, double m20,
                    double m21, double m22) {
    // Storage is row by row: the element at a row and column sits at row * 3 + column, so m12 is
    // at 5. The index arithmetic in the rest of the code depends on this.
    _m[0] = m00;
    _m[1] = m01;
    _m[2] = m02;
    _m[3] = m10;
    _m[4] = m11;
    _m[5] = m12;
    _m[6] = m20;
    _m[7] = m21;
    _m[8] = m22;
}

void cMatrix3D::set_columns(const cVector3D<double>& a, const cVector3D<double>& b,
                            const cVector3D<double>& c) {
    set(a.x, b.x, c.x, a.y, b.y, c.y, a.z, b.z, c.z);
}

// Makes forward the third column and the part of up at right angles to it the second; their cross
// product fills the first. Up must not be parallel to forward, or nothing remains to set the
// second column.
void cMatrix3D::set_orientation(const cVector3D<double>& forward, const cVector3D<double>& up) {
    const cVector3D<double> f = forward.normalized();
    cVector3D<double> u = up.normalized();
    // Removes the part of up that lies along forward: with f = (0, 0, 1), an up of (0, 0.6, 0.8)
    // loses 0.8 * f and leaves (0, 0.6, 0), which the next step stretches to (0, 1, 0).
    u = u - f * u.dot(f);
    u.normalize();
    set_columns(u.cross(f), u, f);
}

void cMatrix3D::set_axis_angle(const cVector3D<double>& axis, double angle) {
    // The axis may have any length but zero: (0, 0, 2) and (0, 0, 1) build the same matrix.
    const cVector3D<double> a = axis.normalized();
    const double c = fast_cos(angle);
    const double s = fast_sin(angle);
    const double g = 1.0 - c;
    const double x = a.x, y = a.y, z = a.z;
    set(g * x * x + c, g * x * y - z * s, g * z * x - y * s,  //
        g * x * y + z * s, g * y * y + c, g * y * z - x * s,  //
        g * z * x + y * s, g * y * z + x * s, g * z * z + c);
}

// The product y * x * z means a column vector is turned about z first, then x, then y. The result
// matches calling rotate_y, rotate_x and rotate_z in that order on an identity matrix.
void cMatrix3D::set_euler(double x_angle, double y_angle, double z_angle) {
    const double ca = fast_cos(x_angle), sa = fast_sin(x_angle);
    const double cb = fast_cos(y_angle), sb = fast_sin(y_angle);
    const double cc = fast_cos(z_angle), sc = fast_sin(z_angle);
    const cMatrix3D y(cb, 0, -sb, 0, 1, 0, sb, 0, cb);
    const cMatrix3D x(1, 0, 0, 0, ca, -sa, 0, sa, ca);
    const cMatrix3D z(cc, -sc, 0, sc, cc, 0, 0, 0, 1);
    *this = (y * x) * z;
}

// Expects a unit quaternion, since the diagonal takes the squares away from 1. Each other term is
// a product of two components, so q and -q give the same matrix.
void cMatrix3D::set_rotation(const cQuaternion& q) {
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    set(1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * z * w, 2 * x * z - 2 * y * w,  //
        2 * x * y - 2 * z * w, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * x * w,  //
        2 * x * z + 2 * y * w, 2 * y * z - 2 * x * w, 1 - 2 * x * x - 2 * y * y);
}

// An index outside 0 to 8 yields a spare per-thread value, so a write through it never reaches the
// matrix.
double& cMatrix3D::element(int index) {
    if (index >= 0 && index < 9) return _m[index];
    static thread_local double scratch = 0.0;
    // Cleared on each call, or an earlier stray write would be read back as an element.
    scratch = 0.0;
    return scratch;
}

void cMatrix3D::normalize_columns() {
    for (int column = 0; column < 3; ++column) {
        double& a = _m[column];
        double& b = _m[3 + column];
        double& c = _m[6 + column];
        const double length = std::sqrt(a * a + b * b + c * c);
        // A zero column stays zero; dividing it by its length would fill it with NaN.
        if (length == 0.0) continue;
        a /= length;
        b /= length;
        c /= length;
    }
}

cMatrix3D cMatrix3D::normalized_columns() const {
    cMatrix3D result(*this);
    result.normalize_columns();
    return result;
}

// Three products along the falling diagonals minus three along the rising ones: a diagonal of 2,
// 3, 4 gives 24.
double cMatrix3D::determinant() const {
    const double* m = _m;
    return m[0] * m[4] * m[8] + m[1] * m[5] * m[6] + m[2] * m[3] * m[7] - m[0] * m[5] * m[7] -
           m[1] * m[3] * m[8] - m[2] * m[4] * m[6];
}

cMatrix3D cMatrix3D::transposed() const {
    const double* m = _m;
    return {m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]};
}

// The transpose stands in for the inverse, which holds only when q is a pure rotation or
// reflection without scale.
cMatrix3D cMatrix3D::change_basis(const cMatrix3D& q) const { return q * *this * q.transposed(); }

// For each row: p' = c p + s q, q' = c q - s p, p and q being the elements in columns p and q.
void cMatrix3D::rotate_columns(int p, int q, double angle) {
    // Adding a full turn leaves the sine and cosine the same: -1 becomes about 5.283.
    if (angle < 0.0) angle += single_two_pi;
    const double c = fast_cos(angle);
    const double s = fast_sin(angle);
    for (int row = 0; row < 3; ++row) {
        double& a = _m[row * 3 + p];
        double& b = _m[row * 3 + q];
        // Both old values are saved because the second formula still needs the first element after
        // it is overwritten.
        const double old_a = a, old_b = b;
        a = c * old_a + s * old_b;
        b = c * old_b - s * old_a;
    }
}

// Mixing two columns equals multiplying by a rotation on the right, so the turn is about the
// matrix's own x axis and column 0 is untouched.
void cMatrix3D::rotate_x(double angle) { rotate_columns(1, 2, angle); }
// The pair is 0, 2 and not 2, 0, which gives a positive angle the same direction as the y matrix
// in set_euler.
void cMatrix3D::rotate_y(double angle) { rotate_columns(0, 2, angle); }
void cMatrix3D::rotate_z(double angle) { rotate_columns(0, 1, angle); }

// Goes through quaternions, because blending the elements one by one would not keep a rotation.
// Both matrices should be pure rotations, as a quaternion carries no separate scale per axis. At t
// = 0 the result is this rotation, at t = 1 the other.
void cMatrix3D::interpolate(const cMatrix3D& other, double t) {
    cQuaternion q1(*this);
    const cQuaternion q2(other);
    q1.slerp(q2, t);
    set_rotation(q1);
}

bool cMatrix3D::is_identity() const {
    static const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) {
        // Written as a negated "less than" so that a NaN element also fails the test.
        if (!(absolute(_m[i] - identity[i]) < 1e-8)) return false;
    }
    return true;
}

cMatrix3D& cMatrix3D::operator+=(const cMatrix3D& b) {
    for (int i = 0; i < 9; ++i) _m[i] += b._m[i];
    return *this;
}

cMatrix3D& cMatrix3D::operator-=(const cMatrix3D& b) {
    for (int i = 0; i < 9; ++i) _m[i] -= b._m[i];
    return *this;
}

cMatrix3D& cMatrix3D::operator*=(const cMatrix3D& b) {
    // Into a fresh result first, so m *= m works.
    double product[9];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Row of this matrix times column of b, so for column vectors a * b applies b first.
            product[row * 3 + column] = _m[row * 3] * b._m[column] + _m[row * 3 + 1] * b._m[3 + column] +
                                        _m[row * 3 + 2] * b._m[6 + column];
        }
    }
    for (int i = 0; i < 9; ++i) _m[i] = product[i];
    return *this;
}

cMatrix3D& cMatrix3D::operator*=(double factor) {
    for (double& value : _m) value *= factor;
    return *this;
}

cMatrix3D cMatrix3D::operator-() const {
    cMatrix3D result(*this);
    for (double& value : result._m) value = -value;
    return result;
}

// Equality within a tolerance does not chain: elements 0, 0.000008 and 0.000016 match their
// neighbours, but the first and last differ.
bool cMatrix3D::operator==(const cMatrix3D& b) const {
    for (int i = 0; i < 9; ++i) {
        if (!(absolute(_m[i] - b._m[i]) < matrix_tolerance)) return false;
    }
    return true;
}

void transform_column_vector(const cMatrix3D& m, double& x, double& y, double& z) {
    // The inputs are copied first because x is overwritten before y and z are worked out from it.
    const double a = x, b = y, c = z;
    x = a * m.get_element(0) + b * m.get_element(1) + c * m.get_element(2);
    y = a * m.get_element(3) + b * m.get_element(4) + c * m.get_element(5);
    z = a * m.get_element(6) + b * m.get_element(7) + c * m.get_element(8);
}

// Treats the vector as a row, which equals using the transposed matrix. For a pure rotation this
// undoes transform_column_vector: where that takes (1, 0, 0) to (0, 1, 0), this takes (0, 1, 0)
// back.
void transform_row_vector(const cMatrix3D& m, double& x, double& y, double& z) {
    const double a = x, b = y, c = z;
    x = a * m.get_element(0) + b * m.get_element(3) + c * m.get_element(6);
    y = a * m.get_element(1) + b * m.get_element(4) + c * m.get_element(7);
    z = a * m.get_element(2) + b * m.get_element(5) + c * m.get_element(8);
}

// Elements of one column lie three apart in the row-by-row storage, hence 0, 3, 6.
void get_column_0(const cMatrix3D& m, double& a, double& b, double& c) {
    a = m.get_element(0);
    b = m.get_element(3);
    c = m.get_element(6);
}

void get_column_1(const cMatrix3D& m, double& a, double& b, double& c) {
    a = m.get_element(1);
    b = m.get_element(4);
    c = m.get_element(7);
}

void get_column_2(const cMatrix3D& m, double& a, double& b, double& c) {
    a = m.get_element(2);
    b = m.get_element(5);
    c = m.get_element(8);
}

cVector3D<double> column0(const cMatrix3D& m) {
    cVector3D<double> v;
    get_column_0(m, v.x, v.y, v.z);
    return v;
}

cVector3D<double> column1(const cMatrix3D& m) {
    cVector3D<double> v;
    get_column_1(m, v.x, v.y, v.z);
    return v;
}

// After set_orientation this is the normalised forward vector, and column1 is the adjusted up.
cVector3D<double> column2(const cMatrix3D& m) {
    cVector3D<double> v;
    get_column_2(m, v.x, v.y, v.z);
    return v;
}

cMatrix3D random_rotation() {
    cMatrix3D m;
    m.rotate_y(random_float(0.0f, 2.0f * matrix_single_pi));
    // Comes after the y turn and so acts about the x axis that turn has already moved; no turn
    // about z is added.
    m.rotate_x(random_float(-matrix_single_pi, matrix_single_pi));
    return m;
}

// An identity matrix prints as " <[1, 0, 0], [0, 1, 0], [0, 0, 1]>", with the leading space.
std::ostream& operator<<(std::ostream& out, const cMatrix3D& m) {
    out << " <";
    for (int row = 0; row < 3; ++row) {
        if (row > 0) out << ", ";
        out << "[" << m.get_element(row * 3) << ", " << m.get_element(row * 3 + 1) << ", "
            << m.get_element(row * 3 + 2) << "]";
    }
    return out << ">";
}

// Multiplies the matrix by the vector as a column, whereas operator*= below treats it as a row, so
// the two are not interchangeable.
template <typename T, typename C>
void cVector3D<T, C>::transform(const cMatrix3D& m) requires std::floating_point<T> {
    transform_column_vector(m, x, y, z);
}

template <typename T, typename C>
cVector3D<T, C>& cVector3D<T, C>::operator*=(const cMatrix3D& m) requires std::floating_point<T> {
    transform_row_vector(m, x, y, z);
    return *this;
}

// The bodies are in this source and not in a header, so other sources can link only to the types
// instantiated here. Using another floating type needs its own pair of lines.
template void cVector3D<double>::transform(const cMatrix3D&);
template cVector3D<double>& cVector3D<double>::operator*=(const cMatrix3D&);

}  // namespace Ivra
