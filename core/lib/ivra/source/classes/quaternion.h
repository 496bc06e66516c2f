// cQuaternion: orientations as (x, y, z, w), composed by the Hamilton product.
#pragma once

#include <iosfwd>

#include "classes/vector.h"

namespace Ivra {

class cMatrix3D;

// A default quaternion is all zero, not the identity (0, 0, 0, 1); nothing normalises implicitly
// except slerp.
class cQuaternion : public iSerializeable {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double w = 0.0;

    cQuaternion() = default;
    cQuaternion(const cQuaternion&) = default;
    cQuaternion(double x_value, double y_value, double z_value, double w_value)
        : x(x_value), y(y_value), z(z_value), w(w_value) {}
    // Inverts cMatrix3D::set_rotation.
    explicit cQuaternion(const cMatrix3D& m);
    cQuaternion(const cVector3D<double>& axis, double angle) { set_axis_angle(axis, angle); }
    // From Euler angles about X, Y and Z.
    cQuaternion(double x_angle, double y_angle, double z_angle) { set_from_euler(x_angle, y_angle, z_angle); }
    cQuaternion& operator=(const cQuaternion&) = default;
    virtual ~cQuaternion() = default;

    // Four 32-bit floats: the binary form keeps single precision only.
    void serialize(std::ostream& out) const override;
    void deserialize(std::istream& in) override;

    void set(double x_value, double y_value, double z_value, double w_value) {
        x = x_value;
        y = y_value;
        z = z_value;
        w = w_value;
    }
    // Exact sine and cosine; the axis is used as given.
    void set_axis_angle(const cVector3D<double>& axis, double angle);
    void set_from_euler(double x_angle, double y_angle, double z_angle);
    void set_from_euler(const cVector3D<double>& angles) { set_from_euler(angles.x, angles.y, angles.z); }
    void set_orientation(const cVector3D<double>& forward, const cVector3D<double>& up);

    // Indices outside 0..3 give a scratch component (reset to 0 on each such call), never a fault.
    double& component(int index);
    double get_component(int index) const;

    cQuaternion conjugate() const { return {-x, -y, -z, w}; }
    double squared_magnitude() const { return x * x + y * y + z * z + w * w; }
    double magnitude() const;
    void normalize();
    cQuaternion normalized() const;
    bool is_zero() const;

    // Turn about this quaternion's own axes (the world axis rotated by it).
    void rotate_x(double angle);
    void rotate_y(double angle);
    void rotate_z(double angle);
    // Moves this quaternion towards other by the fraction t, with the table sine.
    void slerp(const cQuaternion& other, double t);

    cQuaternion& operator+=(const cQuaternion& b) {
        x += b.x;
        y += b.y;
        z += b.z;
        w += b.w;
        return *this;
    }
    cQuaternion& operator-=(const cQuaternion& b) {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        w -= b.w;
        return *this;
    }
    // this = this * b.
    cQuaternion& operator*=(const cQuaternion& b);
    cQuaternion& operator*=(double factor) {
        x *= factor;
        y *= factor;
        z *= factor;
        w *= factor;
        return *this;
    }
    cQuaternion& operator/=(double divisor) {
        x /= divisor;
        y /= divisor;
        z /= divisor;
        w /= divisor;
        return *this;
    }
    cQuaternion operator+(const cQuaternion& b) const { return cQuaternion(*this) += b; }
    cQuaternion operator-(const cQuaternion& b) const { return cQuaternion(*this) -= b; }
    cQuaternion operator*(const cQuaternion& b) const { return cQuaternion(*this) *= b; }
    cQuaternion operator*(double factor) const { return cQuaternion(*this) *= factor; }
    cQuaternion operator/(double divisor) const { return cQuaternion(*this) /= divisor; }
    cQuaternion operator-() const { return {-x, -y, -z, -w}; }
    // Within 1e-8 per component.
    bool operator==(const cQuaternion& b) const;
    bool operator!=(const cQuaternion& b) const { return !(*this == b); }

private:
    const double* find_component(int index) const;
    void rotate_about_turned_axis(const cVector3D<double>& world_axis, double angle);
};

// The identity orientation (0, 0, 0, 1), shared program-wide.
extern const cQuaternion identity_quaternion;

cQuaternion random_orientation();
// Through the quaternion's matrix (set_rotation): M times the column vector, or the row vector times M.
void rotate_column_vector(const cQuaternion& q, double& x, double& y, double& z);
void rotate_row_vector(const cQuaternion& q, double& x, double& y, double& z);

std::ostream& operator<<(std::ostream& out, const cQuaternion& q);

}  // namespace Ivra
