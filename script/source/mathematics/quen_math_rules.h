// The fixed conversions and text forms of the mathematics library, over the
// engine's value classes: every narrowing is defined for every input.
#pragma once

#include <string>

#include "classes/vector.h"

namespace Ivra {

class cMatrix3D;
class cQuaternion;
class cQuenContextStated;

// pi as a single-precision value, widened: every angle conversion uses it.
inline constexpr float quen_math_pi_float = 3.14159265358979f;
inline constexpr double quen_math_pi = static_cast<double>(quen_math_pi_float);
// The Real equality tolerance, the single-precision 1e-5 widened.
inline constexpr double quen_math_tolerance = static_cast<double>(1e-5f);

// An Integer's low 32 bits as a signed 32-bit value, widened.
inline long long quen_math_low32(long long value) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(value)));
}
// Truncation toward zero to 32 bits, widened; NaN and values whose truncation
// lies outside the 32-bit range give -2^31.
long long quen_math_truncate32(double value);
// Truncation toward zero to 64 bits; NaN and values outside give -2^63.
long long quen_math_truncate64(double value);
// The nearest float, also for doubles beyond the float range (infinity there).
float quen_math_to_float(double value);

// Integer sqrt: the double root of X + 1e-8, truncated to 64 bits.
long long quen_math_integer_sqrt(long long value);

// Integer-vector division: a zero divisor, or -1 with a component at the
// smallest Integer, raises exQuenOutOfBounds instead of trapping.
void quen_math_check_divisor(cQuenContextStated& context, long long divisor, long long x, long long y,
                             long long z = 0);

// Component conversions between integer and real vectors.
cVector2D<long long> quen_math_truncate32(const cVector2D<double>& v);
cVector3D<long long> quen_math_truncate32(const cVector3D<double>& v);
cVector2D<long long> quen_math_truncate64(const cVector2D<double>& v);
cVector3D<long long> quen_math_truncate64(const cVector3D<double>& v);
cVector2D<double> quen_math_to_real(const cVector2D<long long>& v);
cVector3D<double> quen_math_to_real(const cVector3D<long long>& v);

// Fixed notation with two decimals in the "C" locale.
std::string quen_math_fixed2(double value);
// The text forms: "( x, y )" and the like; matrices group their rows as
// "( e0,e1,e2, e3,e4,e5, e6,e7,e8 )".
std::string quen_math_text(const cVector2D<long long>& v);
std::string quen_math_text(const cVector3D<long long>& v);
std::string quen_math_text(const cVector2D<double>& v);
std::string quen_math_text(const cVector3D<double>& v);
std::string quen_math_text(const cQuaternion& q);
std::string quen_math_text(const cMatrix3D& m);

// Rotations about one axis from a negated angle in radians, and the Euler
// quaternion of three such angles (the engine's set_from_euler).
cQuaternion quen_math_quaternion_from_x_angle(double angle);
cQuaternion quen_math_quaternion_from_y_angle(double angle);
cQuaternion quen_math_quaternion_from_z_angle(double angle);
cQuaternion quen_math_quaternion_from_euler(const cVector3D<double>& angles);
// An angle in degrees as the negated radians: a Real in double precision, an
// Integer of math.euler in single precision.
inline double quen_math_negated_radians(double degrees) { return -degrees * quen_math_pi / 180.0; }
double quen_math_negated_radians(long long degrees);
float quen_math_negated_radians_float(long long degrees);

// Clears the console with an ANSI sequence; runs no shell.
void quen_math_console_clear();

}  // namespace Ivra
