// The arithmetic of the built-in scalar operators over two numbers, shared by the
// operator kernels and the frames.
#pragma once

#include <cmath>
#include <limits>

#include "language/solvers/quen_scalar.h"
#include "values/quen_core_math.h"

namespace Ivra::quen_scalar_ops {

inline bool set_boolean(cQuenScalar& out, bool value) {
  out.type = quen_type_boolean;
  out.boolean = value;
  return true;
}
inline bool set_integer(cQuenScalar& out, long long value) {
  out.type = quen_type_integer;
  out.integer = value;
  return true;
}
inline bool set_real(cQuenScalar& out, double value) {
  out.type = quen_type_real;
  out.real = value;
  return true;
}

inline double as_real(const cQuenScalar& value) {
  return value.type == quen_type_real ? value.real : static_cast<double>(value.integer);
}

// The operator without its assignment: "+=" is "+", "=" keeps the right operand.
inline DOV_BINARY_OPERATION plain_operator(DOV_BINARY_OPERATION op) {
  switch (op) {
    case DBO_OR_ASSIGN: return DBO_OR;
    case DBO_AND_ASSIGN: return DBO_AND;
    case DBO_POWER_ASSIGN: return DBO_POWER;
    case DBO_DIVIDE_ASSIGN: return DBO_DIVIDE;
    case DBO_MULTIPLY_ASSIGN: return DBO_MULTIPLY;
    case DBO_ADD_ASSIGN: return DBO_ADD;
    case DBO_SUBTRACT_ASSIGN: return DBO_SUBTRACT;
    case DBO_MODULUS_ASSIGN: return DBO_MODULUS;
    default: return DBO_COUNT;
  }
}

// Inlined into each caller: it is the whole work of most operator sites. False for
// an operator the pair has none of, and where the bound body raises.
[[gnu::always_inline]] inline bool integer_op(DOV_BINARY_OPERATION op, long long a, long long b, cQuenScalar& out) {
  switch (op) {
    case DBO_POWER: return set_integer(out, quen_integer_power(a, b));
    case DBO_DIVIDE:
      if (b == 0 || (b == -1 && a == std::numeric_limits<long long>::min())) return false;
      return set_integer(out, a / b);
    case DBO_MODULUS:
      if (b == 0) return false;
      return set_integer(out, b == -1 ? 0 : a % b);
    case DBO_MULTIPLY: return set_integer(out, quen_wrapping_multiply(a, b));
    case DBO_ADD: return set_integer(out, quen_wrapping_add(a, b));
    case DBO_SUBTRACT: return set_integer(out, quen_wrapping_subtract(a, b));
    case DBO_LESS_THAN: return set_boolean(out, a < b);
    case DBO_GREATER_THAN: return set_boolean(out, a > b);
    case DBO_LESS_OR_EQUAL: return set_boolean(out, a <= b);
    case DBO_GREATER_OR_EQUAL: return set_boolean(out, a >= b);
    case DBO_EQUAL: return set_boolean(out, a == b);
    case DBO_NOT_EQUAL: return set_boolean(out, a != b);
    default: return false;
  }
}

[[gnu::always_inline]] inline bool real_op(DOV_BINARY_OPERATION op, double a, double b, cQuenScalar& out) {
  switch (op) {
    case DBO_POWER: return set_real(out, std::pow(a, b));
    case DBO_DIVIDE: return set_real(out, a / b);
    case DBO_MULTIPLY: return set_real(out, a * b);
    case DBO_ADD: return set_real(out, a + b);
    case DBO_SUBTRACT: return set_real(out, a - b);
    case DBO_LESS_THAN: return set_boolean(out, a < b);
    case DBO_GREATER_THAN: return set_boolean(out, a > b);
    case DBO_LESS_OR_EQUAL: return set_boolean(out, a <= b);
    case DBO_GREATER_OR_EQUAL: return set_boolean(out, a >= b);
    default: return false;
  }
}

}  // namespace Ivra::quen_scalar_ops
