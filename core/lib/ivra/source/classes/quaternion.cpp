// cQuaternion bodies, the quaternion free functions and the vector members that take a quaternion.
#include "classes/quaternion.h"

#include <cmath>
#include <ostream>

#include "classes/matrix.h"
#include "util/random.h"
#include "util/trig_tables.h"

namespace Ivra {

namespace {

// Builds orientations from matrices, axis-angle pairs, Euler angles and forward/up vectors, then
// composes, blends and applies them. Vectors are turned by expanding the quaternion into a
// cMatrix3D, so they follow that class's row-vector convention. Numbered access goes through
// find_component, whose order x, y, z, w must match both the matrix constructor and the order
// serialize writes. Products and sums do not restore unit length; normalize and the final step of
// slerp do.
constexpr float quaternion_single_pi = 3.1415927f;

}  // namespace

// Inverts the layout of cMatrix3D::set_rotation: the largest diagonal term picks the formula.
cQuaternion::cQuaternion(const cMatrix3D& m) {
    const double m00 = m.get_element(0), m01 = m.get_element(1), m02 = m.get_element(2);
    const double m10 = m.get_element(3), m11 = m.get_element(4), m12 = m.get_element(5);
    const double m20 = m.get_element(6), m21 = m.get_element(7), m22 = m.get_element(8);
    double d, e, f;
    int g, h, l, k;
    // With a positive trace w is large enough to divide by; otherwise the largest of x, y and z is
    // used. k is that component's index, and d, e and f are its formula's signs.
    if (m00 + m11 + m22 > 0) {
        d = 1, e = 1, f = 1;
        g = 0, h = 1, l = 2, k = 3;
    } else if (m00 > m11 && m00 > m22) {
        d = 1, e = -1, f = -1;
        g = 3, h = 2, l = 1, k = 0;
    } else if (m11 > m22) {
        d = -1, e = 1, f = -1;
        g = 2, h = 3, l = 0, k = 1;
    } else {
        d = -1, e = -1, f = 1;
        g = 1, h = 0, l = 3, k = 2;
    }
    // For a rotation matrix t is four times the square of component k and at least 1, so the root
    // and division hold. The identity gives t = 4, s = 0.25 and w = 1; a half turn about X
    // (diagonal 1, -1, -1) also gives t = 4, but x = 1.
    const double t = d * m00 + e * m11 + f * m22 + 1;
    const double s = 0.5 * std::sqrt(1 / t);
    component(k) = s * t;
    component(l) = (m01 - f * m10) * s;
    component(h) = (m20 - e * m02) * s;
    component(g) = (m12 - d * m21) * s;
}

void cQuaternion::serialize(std::ostream& out) const {
    write_pod(out, static_cast<float>(x));
    write_pod(out, static_cast<float>(y));
    write_pod(out, static_cast<float>(z));
    write_pod(out, static_cast<float>(w));
}

void cQuaternion::deserialize(std::istream& in) {
    for (int i = 0; i < 4; ++i) {
        float stored = 0.0f;
        // On a short stream the components already read stay overwritten and the rest keep their
        // old values.
        if (!read_pod(in, stored)) return;
        component(i) = stored;
    }
}

void cQuaternion::set_axis_angle(const cVector3D<double>& axis, double angle) {
    // Half the angle, because a quaternion acts on a vector from both sides; the result has unit
    // length only if the axis has.
    const double s = std::sin(angle / 2);
    set(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2));
}

void cQuaternion::set_from_euler(double x_angle, double y_angle, double z_angle) {
    // X and Z are negated but Y is not; these signs go with the Z, Y, X product below, which does
    // not commute.
    const double half_z = -z_angle * 0.5, half_x = -x_angle * 0.5, half_y = y_angle * 0.5;
    const cQuaternion about_z(0, 0, std::sin(half_z), std::cos(half_z));
    const cQuaternion about_x(std::sin(half_x), 0, 0, std::cos(half_x));
    const cQuaternion about_y(0, std::sin(half_y), 0, std::cos(half_y));
    *this = (about_z * about_y) * about_x;
}

void cQuaternion::set_orientation(const cVector3D<double>& forward, const cVector3D<double>& up) {
    cMatrix3D m;
    m.set_orientation(forward, up);
    *this = cQuaternion(m);
}

const double* cQuaternion::find_component(int index) const {
    const double* components[] = {&x, &y, &z, &w};
    return index >= 0 && index < 4 ? components[index] : nullptr;
}

double& cQuaternion::component(int index) {
    if (const double* found = find_component(index)) return *const_cast<double*>(found);
    // One scratch per thread, so bad indices on different threads do not race.
    static thread_local double scratch = 0.0;
    scratch = 0.0;
    return scratch;
}

double cQuaternion::get_component(int index) const {
    const double* found = find_component(index);
    return found ? *found : 0.0;
}

double cQuaternion::magnitude() const { return std::sqrt(squared_magnitude()); }

void cQuaternion::normalize() {
    const double m = magnitude();
    // An all-zero quaternion stays zero instead of turning into NaN.
    if (m == 0.0) return;
    *this /= m;
}

cQuaternion cQuaternion::normalized() const {
    cQuaternion result(*this);
    result.normalize();
    return result;
}

bool cQuaternion::is_zero() const {
    return absolute(x) < 1e-8 && absolute(y) < 1e-8 && absolute(z) < 1e-8 && absolute(w) < 1e-8;
}

void cQuaternion::rotate_about_turned_axis(const cVector3D<double>& world_axis, double angle) {
    cVector3D<double> axis = world_axis;
    // The column form applies the inverse rotation to the axis. For a unit quaternion q and a turn
    // r, the product below is therefore q * (inverse(q) * r * q) = r * q.
    rotate_column_vector(*this, axis.x, axis.y, axis.z);
    *this *= cQuaternion(axis, angle);
}

void cQuaternion::rotate_x(double angle) { rotate_about_turned_axis({1, 0, 0}, angle); }
void cQuaternion::rotate_y(double angle) { rotate_about_turned_axis({0, 1, 0}, angle); }
void cQuaternion::rotate_z(double angle) { rotate_about_turned_axis({0, 0, 1}, angle); }

void cQuaternion::slerp(const cQuaternion& other, double t) {
    cQuaternion target(other);
    double cosine = w * target.w + x * target.x + y * target.y + z * target.z;
    if (cosine < 0) {
        // q and -q are the same orientation, so flipping takes the shorter arc: a cosine of -0.5
        // becomes 0.5.
        target = -target;
        cosine = -cosine;
    }
    // Also keeps a cosine rounded to just above 1 away from acos, which would return NaN.
    if (absolute(cosine) >= 1) return;
    const double theta = std::acos(cosine);
    const double s = std::sqrt(1 - cosine * cosine);
    if (absolute(s) < 0.001) {
        *this = *this * 0.5 + target * 0.5;
        return;
    }
    const double a = fast_sin((1 - t) * theta) / s;
    const double b = fast_sin(t * theta) / s;
    *this = *this * a + target * b;
    // The table sine makes both weights approximate, so unit length is restored here.
    normalize();
}

cQuaternion& cQuaternion::operator*=(const cQuaternion& b) {
    // Both copied first, so q *= q works.
    const double x1 = x, y1 = y, z1 = z, w1 = w;
    const double x2 = b.x, y2 = b.y, z2 = b.z, w2 = b.w;
    x = x1 * w2 + y1 * z2 - z1 * y2 + w1 * x2;
    y = -x1 * z2 + y1 * w2 + z1 * x2 + w1 * y2;
    z = x1 * y2 - y1 * x2 + z1 * w2 + w1 * z2;
    w = -x1 * x2 - y1 * y2 - z1 * z2 + w1 * w2;
    return *this;
}

bool cQuaternion::operator==(const cQuaternion& b) const {
    // Compares components, not orientations: q and -q turn vectors alike but are unequal here.
    return absolute(x - b.x) < 1e-8 && absolute(y - b.y) < 1e-8 && absolute(z - b.z) < 1e-8 &&
           absolute(w - b.w) < 1e-8;
}

cQuaternion random_orientation() {
    const double b = random_float(0.0f, 2.0f * quaternion_single_pi);
    const double a = random_float(0.0f, quaternion_single_pi);
    cQuaternion q;
    q.set_from_euler(a, b, 0);
    return q;
}

void rotate_column_vector(const cQuaternion& q, double& x, double& y, double& z) {
    transform_column_vector(cMatrix3D(q), x, y, z);
}

void rotate_row_vector(const cQuaternion& q, double& x, double& y, double& z) {
    transform_row_vector(cMatrix3D(q), x, y, z);
}

const cQuaternion identity_quaternion(0, 0, 0, 1);

std::ostream& operator<<(std::ostream& out, const cQuaternion& q) {
    return out << " <" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ">";
}

template <typename T, typename C>
void cVector3D<T, C>::rotate(const cQuaternion& q) requires std::floating_point<T> {
    transform(cMatrix3D(q));
}

template <typename T, typename C>
void cVector3D<T, C>::rotate_backwards(const cQuaternion& q) requires std::floating_point<T> {
    *this *= cMatrix3D(q);
}

// The template bodies live in this source file, so other files can link only to the element types
// instantiated here.
template void cVector3D<double>::rotate(const cQuaternion&);
template void cVector3D<double>::rotate_backwards(const cQuaternion&);

}  // namespace Ivra
