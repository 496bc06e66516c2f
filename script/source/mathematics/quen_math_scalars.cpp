// Mathematics library rows 1-52: Integer and Real scalar functions, the tolerant
// Real equality, trigonometry in degrees, case conversion, number parsing and
// console_clear.
#include <cmath>

#include "util/numeric.h"
#include "values/quen_core_math.h"
#include "mathematics/quen_math_registrar.h"
#include "mathematics/quen_math_rules.h"
#include "util/strings.h"
#include "util/trig_tables.h"

namespace Ivra {
namespace {

// The library converts an Integer operand to the nearest double.
template <class T>
double real(T value) {
  // Above 2^53 neighbouring Integers can share a double: 9007199254740993 becomes
  // 9007199254740992.
  return static_cast<double>(value);
}

template <class A, class B>
void register_equality(cQuenMathRegistrar& r) {
  // The bound is strict and the next row uses its complement, so 1.0 equals 1.000005 but not
  // 1.00002. A NaN difference satisfies neither row. Equality within a tolerance is not
  // transitive, so a chain of equal neighbours may have unequal ends.
  r.binary(DBO_EQUAL, "operator.equal_to", quen_math_params_ab(),
           [](A a, B b) { return std::fabs(real(a) - real(b)) < quen_math_tolerance; });
  r.binary(DBO_NOT_EQUAL, "operator.not_equal_to", quen_math_params_ab(),
           [](A a, B b) { return std::fabs(real(a) - real(b)) >= quen_math_tolerance; });
}

void register_integer_math(cQuenMathRegistrar& r) {
  const auto& x = quen_math_params_x();
  const auto& ab = quen_math_params_ab();
  r.pure("abs", x, [](long long v) { return absolute(v); });
  // The explicit return type makes the lambda yield an Integer whatever type sign returns.
  r.pure("sign", x, [](long long v) -> long long { return sign(v); });
  r.pure("sqrt", x, [](long long v) { return quen_math_integer_sqrt(v); });
  // The division truncates toward zero: 2 and 5 give 3, and -3 and 0 give -1. The Real rows of the
  // same name keep the fraction.
  r.pure("average", ab, [](long long a, long long b) { return quen_wrapping_add(a, b) / 2; });
  r.pure("max", ab, [](long long a, long long b) { return maximum(a, b); });
  r.pure("min", ab, [](long long a, long long b) { return minimum(a, b); });
  r.pure("clamp", quen_math_params_clamp(),
             [](long long v, long long low, long long high) { return clamp(v, low, high); });
}

// The six trigonometric functions of an angle or value of native type T.
template <class T>
void register_trigonometry(cQuenMathRegistrar& r) {
  const auto& angle = quen_math_params_angle();
  const auto& x = quen_math_params_x();
  // The inverse functions multiply by this and then divide by pi, turning a looked-up angle in
  // radians into degrees: pi / 2 becomes 90.
  constexpr double to_degrees = 180.0;
  // The forward functions take degrees as they are, and real() lets Integer and Real angles share
  // one path.
  r.pure("math.cos", angle, [](T a) { return cos_degrees(real(a)); });
  r.pure("math.sin", angle, [](T a) { return sin_degrees(real(a)); });
  r.pure("math.tan", angle, [](T a) { return tan_degrees(real(a)); });
  r.pure("math.arccos", x, [](T v) { return cTrigTables::acos_lookup(real(v)) * to_degrees / quen_math_pi; });
  r.pure("math.arcsin", x, [](T v) { return cTrigTables::asin_lookup(real(v)) * to_degrees / quen_math_pi; });
  r.pure("math.arctan", x, [](T v) { return cTrigTables::atan_lookup(real(v)) * to_degrees / quen_math_pi; });
}

// The operation is a type rather than a function so that register_real_pairs can take it as F and
// create it inside lambdas that capture nothing. Here 2 and 5 give 3.5.
struct cAverage {
  double operator()(double a, double b) const { return (a + b) / 2; }
};
struct cMaximum {
  double operator()(double a, double b) const { return maximum(a, b); }
};
struct cMinimum {
  double operator()(double a, double b) const { return minimum(a, b); }
};

// The three Real overloads of a two-operand function: (Real, Real), (Integer,
// Real), (Real, Integer).
template <class F>
void register_real_pairs(cQuenMathRegistrar& r, const char* name) {
  // The (Integer, Integer) pair is left out because register_integer_math registers it under the
  // same name with an Integer result.
  const auto& ab = quen_math_params_ab();
  r.pure(name, ab, [](double a, double b) { return F{}(a, b); });
  r.pure(name, ab, [](long long a, double b) { return F{}(real(a), b); });
  r.pure(name, ab, [](double a, long long b) { return F{}(a, real(b)); });
}

template <class X, class L, class H>
void register_real_clamp(cQuenMathRegistrar& r) {
  // All three operands are widened first, so the result is a Real even for an Integer v: 5 clamped
  // between 0.5 and 2 gives 2.0.
  r.pure("clamp", quen_math_params_clamp(),
             [](X v, L low, H high) { return clamp(real(v), real(low), real(high)); });
}

void register_real_math(cQuenMathRegistrar& r) {
  using I = long long;
  using R = double;
  const auto& x = quen_math_params_x();
  r.pure("abs", x, [](R v) { return absolute(v); });
  r.pure("sign", x, [](R v) -> R { return sign(v); });
  // Nothing is raised outside the domain: the logarithm of 0 is minus infinity, and a negative
  // operand gives NaN here and in the Real sqrt below.
  r.pure("ln", x, [](R v) { return std::log(v); });
  r.pure("sqrt", x, [](R v) { return std::sqrt(v); });
  register_trigonometry<R>(r);
  register_trigonometry<I>(r);
  // Both conversions use the widened single-precision pi, so 180 degrees gives about 3.14159274
  // rather than the double closest to pi.
  r.pure("math.degrees_to_radians", quen_math_params_angle(), [](R a) { return a * quen_math_pi / 180; });
  r.pure("math.radians_to_degrees", quen_math_params_angle(), [](R a) { return a * 180 / quen_math_pi; });
  register_real_pairs<cAverage>(r, "average");
  register_real_pairs<cMaximum>(r, "max");
  register_real_pairs<cMinimum>(r, "min");
  // These are the seven mixes of Integer and Real for value, low and high that contain at least
  // one Real; the all-Integer clamp belongs to register_integer_math.
  register_real_clamp<R, R, R>(r);
  register_real_clamp<I, R, R>(r);
  register_real_clamp<R, I, R>(r);
  register_real_clamp<R, R, I>(r);
  register_real_clamp<I, I, R>(r);
  register_real_clamp<R, I, I>(r);
  register_real_clamp<I, R, I>(r);
}

}  // namespace

void register_math_scalars(cQuenMathRegistrar& r) {
  register_integer_math(r);
  // Only pairs with at least one Real get the tolerant comparison; a mixed pair is compared after
  // its Integer is widened.
  register_equality<double, double>(r);
  register_equality<long long, double>(r);
  register_equality<double, long long>(r);
  register_real_math(r);
}

void register_math_texts(cQuenMathRegistrar& r) {
  using tText = const std::string&;
  r.pure("lower", quen_math_params_x(), [](tText v) { return to_lower(v); });
  r.pure("upper", quen_math_params_x(), [](tText v) { return to_upper(v); });
  // The declared return type converts the parsed number to the library's 64-bit Integer.
  r.pure("to_integer", quen_math_params_source(), [](tText v) -> long long { return to_integer(v); });
  r.pure("to_real", quen_math_params_source(), [](tText v) { return to_real(v); });
  // Unlike the other rows here, this one takes no operand and returns nothing; its whole effect is
  // output to the console.
  r.function("console_clear", quen_math_params_none(), [] { quen_math_console_clear(); });
}

}  // namespace Ivra
