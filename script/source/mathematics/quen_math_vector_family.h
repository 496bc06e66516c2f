// The rows every vector family of the mathematics library has, as templates
// over the integer vector class IV and the real vector class V of one dimension.
#pragma once

#include "values/quen_core_math.h"
#include "mathematics/quen_math_parts.h"
#include "values/quen_var_scalar.h"
#include "engine/quen_var_vector.h"

namespace Ivra {

// to_string, the conversion from the other class, max, min, "!" and unary "-".
template <class Own, class Other, class Convert>
void quen_math_vector_basics(cQuenMathRegistrar& r, const char* conversion, Convert convert) {
  using T = typename Own::tValue;
  using O = typename Other::tValue;
  const auto& ab = quen_math_params_ab();
  r.function("to_string", quen_math_params_source(), [](const T& v) { return quen_math_text(v); });
  r.function(conversion, quen_math_params_source(), [convert](const O& v) -> T { return convert(v); });
  r.function("max", ab, [](const T& a, const T& b) { return a.component_max(b); });
  r.function("min", ab, [](const T& a, const T& b) { return a.component_min(b); });
  r.unary(DUO_NOT, "operator.non_zero", quen_math_params_x(), [](const T& v) { return v.is_zero(); });
  r.unary(DUO_NEGATIVE, "operator.negative", quen_math_params_x(), [](const T& v) { return -v; });
}

// "+" and "-" of two vectors.
template <class Own>
void quen_math_vector_sums(cQuenMathRegistrar& r) {
  using T = typename Own::tValue;
  const auto& ab = quen_math_params_ab();
  r.binary(DBO_ADD, "operator.add", ab, [](const T& a, const T& b) { return a + b; });
  r.binary(DBO_SUBTRACT, "operator.subtract", ab, [](const T& a, const T& b) { return a - b; });
}

// The integer vector quotient of v by s, refused for s = 0 and for -1 with a
// component at the smallest Integer.
template <class T>
T quen_math_integer_quotient(cQuenContextStated& context, const T& v, long long s) {
  if constexpr (requires { v.z; }) {
    quen_math_check_divisor(context, s, v.x, v.y, v.z);
  } else {
    quen_math_check_divisor(context, s, v.x, v.y);
  }
  return v / s;
}

// "/", "*", "+" and "-" of an integer vector and an Integer, whose low 32 bits
// are the scalar.
template <class Own>
void quen_math_integer_vector_scalars(cQuenMathRegistrar& r) {
  using T = typename Own::tValue;
  const auto& ab = quen_math_params_ab();
  r.binary(DBO_DIVIDE, "operator.divide", ab, [](cQuenContextStated* c, const T& a, long long b) {
    return quen_math_integer_quotient(*c, a, quen_math_low32(b));
  });
  r.binary(DBO_MULTIPLY, "operator.multiply", ab, [](const T& a, long long b) { return a * quen_math_low32(b); });
  r.binary(DBO_ADD, "operator.add", ab,
           [](const T& a, long long b) { return a + quen_math_splat<T>(quen_math_low32(b)); });
  r.binary(DBO_SUBTRACT, "operator.subtract", ab,
           [](const T& a, long long b) { return a - quen_math_splat<T>(quen_math_low32(b)); });
}

// "+=", "-=", "*=" and "/=" of an integer vector with a scalar of native type S,
// turned into the integer scalar by `scalar`.
template <class Own, class S, class Scalar>
void quen_math_integer_vector_compounds(cQuenMathRegistrar& r, Scalar scalar) {
  using T = typename Own::tValue;
  using C = cQuenContextStated;
  quen_math_compound<Own, S>(r, DBO_ADD_ASSIGN, "operator.add_assign",
                             [scalar](C&, const T& v, S b) { return v + quen_math_splat<T>(scalar(b)); });
  quen_math_compound<Own, S>(r, DBO_SUBTRACT_ASSIGN, "operator.subtract_assign",
                             [scalar](C&, const T& v, S b) { return v - quen_math_splat<T>(scalar(b)); });
  quen_math_compound<Own, S>(r, DBO_MULTIPLY_ASSIGN, "operator.multiply_assign",
                             [scalar](C&, const T& v, S b) { return v * scalar(b); });
  quen_math_compound<Own, S>(r, DBO_DIVIDE_ASSIGN, "operator.divide_assign",
                             [scalar](C& c, const T& v, S b) { return quen_math_integer_quotient(c, v, scalar(b)); });
}

// "/", "*", "+" and "-" of a real vector and a scalar of native type S (an
// Integer becomes the nearest double).
template <class Own, class S>
void quen_math_real_vector_scalars(cQuenMathRegistrar& r) {
  using T = typename Own::tValue;
  const auto& ab = quen_math_params_ab();
  r.binary(DBO_DIVIDE, "operator.divide", ab, [](const T& a, S b) { return a / static_cast<double>(b); });
  r.binary(DBO_MULTIPLY, "operator.multiply", ab, [](const T& a, S b) { return a * static_cast<double>(b); });
  r.binary(DBO_ADD, "operator.add", ab,
           [](const T& a, S b) { return a + quen_math_splat<T>(static_cast<double>(b)); });
  r.binary(DBO_SUBTRACT, "operator.subtract", ab,
           [](const T& a, S b) { return a - quen_math_splat<T>(static_cast<double>(b)); });
}

// "+=", "-=", "*=" and "/=" of a real vector with a scalar of native type S.
template <class Own, class S>
void quen_math_real_vector_compounds(cQuenMathRegistrar& r) {
  using T = typename Own::tValue;
  using C = cQuenContextStated;
  quen_math_compound<Own, S>(r, DBO_ADD_ASSIGN, "operator.add_assign",
                             [](C&, const T& v, S b) { return v + quen_math_splat<T>(static_cast<double>(b)); });
  quen_math_compound<Own, S>(r, DBO_SUBTRACT_ASSIGN, "operator.subtract_assign",
                             [](C&, const T& v, S b) { return v - quen_math_splat<T>(static_cast<double>(b)); });
  quen_math_compound<Own, S>(r, DBO_MULTIPLY_ASSIGN, "operator.multiply_assign",
                             [](C&, const T& v, S b) { return v * static_cast<double>(b); });
  quen_math_compound<Own, S>(r, DBO_DIVIDE_ASSIGN, "operator.divide_assign",
                             [](C&, const T& v, S b) { return v / static_cast<double>(b); });
}

// "+=" and "-=" of two vectors.
template <class Own>
void quen_math_vector_sum_compounds(cQuenMathRegistrar& r) {
  using T = typename Own::tValue;
  using C = cQuenContextStated;
  quen_math_compound<Own, T>(r, DBO_ADD_ASSIGN, "operator.add_assign", [](C&, const T& v, const T& b) { return v + b; });
  quen_math_compound<Own, T>(r, DBO_SUBTRACT_ASSIGN, "operator.subtract_assign",
                             [](C&, const T& v, const T& b) { return v - b; });
}

}  // namespace Ivra
