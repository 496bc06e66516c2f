// cMatrix3D: the 3x3 rotation-and-basis matrix, built for row vectors (v' = v * M).
#pragma once

#include <iosfwd>

#include "classes/vector.h"

namespace Ivra {

class cQuaternion;

// Nine doubles in row-major order: element index = row * 3 + column.
class cMatrix3D : public iSerializeable {
public:
    cMatrix3D() { set_identity(); }
    cMatrix3D(const cMatrix3D&) = default;
    cMatrix3D(double m00, double m01, double m02, double m10, double m11, double m12, double m20, double m21,
              double m22);
    explicit cMatrix3D(const cQuaternion& q);
    cMatrix3D& operator=(const cMatrix3D&) = default;
    virtual ~cMatrix3D() = default;

    // Nine 32-bit floats: the binary form keeps single precision only.
    void serialize(std::ostream& out) const override;
    void deserialize(std::istream& in) override;

    void set_identity();
    void set(double m00, double m01, double m02, double m10, double m11, double m12, double m20, double m21,
             double m22);
    void set_columns(const cVector3D<double>& a, const cVector3D<double>& b, const cVector3D<double>& c);
    void set_orientation(const cVector3D<double>& forward, const cVector3D<double>& up);
    void set_axis_angle(const cVector3D<double>& axis, double angle);
    void set_euler(double x_angle, double y_angle, double z_angle);
    void set_euler(const cVector3D<double>& angles) { set_euler(angles.x, angles.y, angles.z); }
    void set_rotation(const cQuaternion& q);

    // Indices outside 0..8 give a scratch element (reset to 0 on each such call), never a fault.
    double& element(int index);
    double get_element(int index) const { return index >= 0 && index < 9 ? _m[index] : 0.0; }

    void normalize_columns();
    cMatrix3D normalized_columns() const;
    double determinant() const;
    cMatrix3D transposed() const;
    // q * this * transposed(q).
    cMatrix3D change_basis(const cMatrix3D& q) const;
    // Right-multiply by the rotation about the axis; the angle goes through the lookup tables.
    void rotate_x(double angle);
    void rotate_y(double angle);
    void rotate_z(double angle);
    void interpolate(const cMatrix3D& other, double t);
    bool is_identity() const;

    cMatrix3D& operator+=(const cMatrix3D& b);
    cMatrix3D& operator-=(const cMatrix3D& b);
    cMatrix3D& operator*=(const cMatrix3D& b);
    cMatrix3D& operator*=(double factor);
    cMatrix3D& operator/=(double divisor) { return *this *= 1.0 / divisor; }
    cMatrix3D operator+(const cMatrix3D& b) const { return cMatrix3D(*this) += b; }
    cMatrix3D operator-(const cMatrix3D& b) const { return cMatrix3D(*this) -= b; }
    cMatrix3D operator*(const cMatrix3D& b) const { return cMatrix3D(*this) *= b; }
    cMatrix3D operator*(double factor) const { return cMatrix3D(*this) *= factor; }
    cMatrix3D operator/(double divisor) const { return cMatrix3D(*this) /= divisor; }
    cMatrix3D operator-() const;
    // Within 1e-5 (single precision, widened) per element.
    bool operator==(const cMatrix3D& b) const;
    bool operator!=(const cMatrix3D& b) const { return !(*this == b); }

private:
    void rotate_columns(int p, int q, double angle);

    double _m[9];
};

// M times the column vector (x, y, z); applies the inverse of a rotation matrix.
void transform_column_vector(const cMatrix3D& m, double& x, double& y, double& z);
// The row vector (x, y, z) times M; applies a rotation matrix.
void transform_row_vector(const cMatrix3D& m, double& x, double& y, double& z);

void get_column_0(const cMatrix3D& m, double& a, double& b, double& c);
void get_column_1(const cMatrix3D& m, double& a, double& b, double& c);
void get_column_2(const cMatrix3D& m, double& a, double& b, double& c);
cVector3D<double> column0(const cMatrix3D& m);
cVector3D<double> column1(const cMatrix3D& m);
cVector3D<double> column2(const cMatrix3D& m);

cMatrix3D random_rotation();

std::ostream& operator<<(std::ostream& out, const cMatrix3D& m);

}  // namespace Ivra
