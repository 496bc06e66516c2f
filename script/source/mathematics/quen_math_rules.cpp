// The fixed conversions and text forms of the mathematics library.
#include "mathematics/quen_math_rules.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>

#include "classes/matrix.h"
#include "classes/quaternion.h"
#include "context/quen_context.h"
#include "values/quen_core_math.h"
#include "values/quen_exception.h"
#include "util/strings.h"

namespace Ivra {

// Narrows doubles and prepares text, divisors and angles for the rows that the mathematics library
// registers. The scalar truncations and the float conversion test the range before casting,
// because a C++ cast of an out-of-range double is undefined; the vector overloads apply them to
// each component. The text forms all pass through two append helpers, so numbers look alike in
// vectors, quaternions and matrices. Nothing here keeps state between calls.
long long quen_math_truncate32(double value) {
  // The truncation fits exactly when the value lies strictly between these.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return std::numeric_limits<int32_t>::min();
  // The check above makes this cast defined: 2147483647.9 becomes 2147483647 and -2147483648.9
  // becomes -2147483648. NaN fails both comparisons, so the negated test has already returned the
  // minimum for it.
  return static_cast<int32_t>(value);
}

long long quen_math_truncate64(double value) {
  constexpr double limit = 9223372036854775808.0;  // 2^63, exact as a double
  // The lower bound is inclusive because -2^63 is a valid result, while 2^63 is one past the
  // largest. The test is negated so that NaN also takes the early return.
  if (!(value >= -limit && value < limit)) return std::numeric_limits<long long>::min();
  return static_cast<long long>(value);
}

float quen_math_to_float(double value) {
  constexpr double largest = std::numeric_limits<float>::max();
  // Only finite values beyond the float range need the manual choice; infinities and NaN skip it
  // and survive the plain cast below.
  if (std::isfinite(value) && std::fabs(value) > largest) {
    // Past the largest float by half a step or more, the nearest float is infinity.
    constexpr double rounds_to_infinity = largest + 0x1p103;
    // The largest float is 2^128 - 2^104, so the halfway point to the next step is 2^128 - 2^103.
    // A value exactly there goes to infinity, and one just below it stays at the largest float.
    const float magnitude =
        std::fabs(value) >= rounds_to_infinity ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::max();
    return value < 0 ? -magnitude : magnitude;
  }
  return static_cast<float>(value);
}

long long quen_math_integer_sqrt(long long value) {
  // The root of 15 is about 3.87 and gives 3. A negative value gives a NaN root, which
  // quen_math_truncate64 turns into -2^63.
  return quen_math_truncate64(std::sqrt(static_cast<double>(value) + 0.00000001));
}

void quen_math_check_divisor(cQuenContextStated& context, long long divisor, long long x, long long y, long long z) {
  if (divisor == 0) throw exQuenOutOfBounds(context, "Integer vector divided by zero");
  constexpr long long lowest = std::numeric_limits<long long>::min();
  // Negating -2^63 would need 2^63, which does not fit. Two-component callers leave z at its
  // default of 0, which can never match.
  if (divisor == -1 && (x == lowest || y == lowest || z == lowest)) {
    throw exQuenOutOfBounds(context, "Integer vector division overflows: the minimum integer divided by -1");
  }
}

cVector2D<long long> quen_math_truncate32(const cVector2D<double>& v) {
  // Each component is judged alone, so (NaN, 5.9) becomes (-2147483648, 5).
  return {quen_math_truncate32(v.x), quen_math_truncate32(v.y)};
}
cVector3D<long long> quen_math_truncate32(const cVector3D<double>& v) {
  return {quen_math_truncate32(v.x), quen_math_truncate32(v.y), quen_math_truncate32(v.z)};
}
cVector2D<long long> quen_math_truncate64(const cVector2D<double>& v) {
  return {quen_math_truncate64(v.x), quen_math_truncate64(v.y)};
}
cVector3D<long long> quen_math_truncate64(const cVector3D<double>& v) {
  return {quen_math_truncate64(v.x), quen_math_truncate64(v.y), quen_math_truncate64(v.z)};
}
cVector2D<double> quen_math_to_real(const cVector2D<long long>& v) {
  return {static_cast<double>(v.x), static_cast<double>(v.y)};
}
cVector3D<double> quen_math_to_real(const cVector3D<long long>& v) {
  return {static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z)};
}

namespace {

// Appends a number: to_chars writes the "C" locale's form whatever the global
// locale is (the largest double in fixed notation takes 309 digits).
void append_fixed2(std::string& text, double value) {
  // The longest result is a sign, 309 digits, the point and two decimals, 313 characters, so the
  // conversion cannot run out of room.
  char buffer[400];
  const auto end = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 2).ptr;
  // to_chars writes no terminating null, so the end pointer must delimit the text.
  text.append(buffer, end);
}

void append_integer(std::string& text, long long value) {
  // The longest value, -9223372036854775808, takes 20 characters.
  char buffer[24];
  const auto end = std::to_chars(buffer, buffer + sizeof(buffer), value).ptr;
  text.append(buffer, end);
}

// "( a, b, ... )" from the components.
template <class T, size_t N>
std::string framed(const T (&components)[N]) {
  std::string text = "( ";
  for (size_t i = 0; i < N; ++i) {
    if (i) text += ", ";
    // The choice is made at compile time from the component type: integers 1 and -2 give "( 1, -2
    // )", reals give "( 1.00, -2.00 )".
    if constexpr (std::is_integral_v<T>) {
      append_integer(text, components[i]);
    } else {
      append_fixed2(text, components[i]);
    }
  }
  text += " )";
  return text;
}

}  // namespace

std::string quen_math_fixed2(double value) {
  std::string text;
  append_fixed2(text, value);
  return text;
}

std::string quen_math_text(const cVector2D<long long>& v) { return framed({v.x, v.y}); }
std::string quen_math_text(const cVector3D<long long>& v) { return framed({v.x, v.y, v.z}); }
std::string quen_math_text(const cVector2D<double>& v) { return framed({v.x, v.y}); }
std::string quen_math_text(const cVector3D<double>& v) { return framed({v.x, v.y, v.z}); }
std::string quen_math_text(const cQuaternion& q) { return framed({q.x, q.y, q.z, q.w}); }

std::string quen_math_text(const cMatrix3D& m) {
  std::string text = "( ";
  for (int i = 0; i < 9; ++i) {
    // Indices 3 and 6 start a new row and get the wider separator.
    if (i) text += i % 3 == 0 ? ", " : ",";
    append_fixed2(text, m.get_element(i));
  }
  text += " )";
  return text;
}

cQuaternion quen_math_quaternion_from_x_angle(double angle) {
  cQuaternion q;
  // The angle is passed on unchanged, so the caller must already have negated it and converted it
  // to radians.
  q.set_from_euler(angle, 0, 0);
  return q;
}
cQuaternion quen_math_quaternion_from_y_angle(double angle) {
  cQuaternion q;
  q.set_from_euler(0, angle, 0);
  return q;
}
cQuaternion quen_math_quaternion_from_z_angle(double angle) {
  cQuaternion q;
  q.set_from_euler(0, 0, angle);
  return q;
}
cQuaternion quen_math_quaternion_from_euler(const cVector3D<double>& angles) {
  cQuaternion q;
  q.set_from_euler(angles);
  return q;
}

double quen_math_negated_radians(long long degrees) {
  // Negation happens on the integer, so 0 gives +0.0 where the Real overload gives -0.0. 90
  // degrees gives about -1.5708.
  return static_cast<double>(quen_wrapping_negate(degrees)) * quen_math_pi / 180.0;
}

float quen_math_negated_radians_float(long long degrees) {
  // The value is rounded to double first and then to float; all later arithmetic stays in single
  // precision.
  const float angle = static_cast<float>(static_cast<double>(quen_wrapping_negate(degrees)));
  return angle * quen_math_pi_float / 180.0f;
}

void quen_math_console_clear() {
  // Clear the screen and put the cursor home.
  std::cout << "\x1b[2J\x1b[H" << std::flush;
}

}  // namespace Ivra
