// Frames: the numbers of Boolean, Integer and Real variables read and stored in
// place, and the commonest Integer assignments computed inline, as the built-in
// scalar operators compute them.
#pragma once

#include "language/solvers/quen_scalar.h"
#include "values/quen_core_math.h"
#include "values/quen_var_scalar.h"

namespace Ivra {

// The number a variable of the scalar type given holds; false for a null reference.
[[gnu::always_inline]] inline bool quen_frame_read_number(const cQuenVar& variable, uint32_t type, cQuenScalar& out) {
  out.type = type;
  switch (type) {
    case quen_type_integer: {
      const long long* held = static_cast<const cQuenVarInteger&>(variable).get_value_or_null();
      if (held) out.integer = *held;
      return held != nullptr;
    }
    case quen_type_real: {
      const double* held = static_cast<const cQuenVarReal&>(variable).get_value_or_null();
      if (held) out.real = *held;
      return held != nullptr;
    }
    case quen_type_boolean: {
      const bool* held = static_cast<const cQuenVarBoolean&>(variable).get_value_or_null();
      if (held) out.boolean = *held;
      return held != nullptr;
    }
    default: return false;
  }
}

// Stores a number of the variable's own type into its storage, as the bound
// assignment does; the storage is known to be there.
[[gnu::always_inline]] inline void quen_frame_write_number(cQuenVar& variable, const cQuenScalar& value) {
  switch (value.type) {
    case quen_type_integer: *static_cast<cQuenVarInteger&>(variable).get_value_or_null() = value.integer; break;
    case quen_type_real: *static_cast<cQuenVarReal&>(variable).get_value_or_null() = value.real; break;
    default: *static_cast<cQuenVarBoolean&>(variable).get_value_or_null() = value.boolean; break;
  }
}

// quen_assigned_scalar, with "=", "+=" and "-=" of two Integers, the common
// assignments into a Real and "=" of two Booleans, tested first.
[[gnu::always_inline]] inline bool quen_frame_assigned(DOV_BINARY_OPERATION op, const cQuenScalar& a,
                                                       const cQuenScalar& b, cQuenScalar& stored) {
  if (a.type == quen_type_integer && b.type == quen_type_integer) {
    stored.type = quen_type_integer;
    if (op == DBO_ASSIGN) {
      stored.integer = b.integer;
      return true;
    }
    if (op == DBO_ADD_ASSIGN) {
      stored.integer = quen_wrapping_add(a.integer, b.integer);
      return true;
    }
    if (op == DBO_SUBTRACT_ASSIGN) {
      stored.integer = quen_wrapping_subtract(a.integer, b.integer);
      return true;
    }
  }
  if (a.type == quen_type_real && (b.type == quen_type_real || b.type == quen_type_integer)) {
    const double by = b.type == quen_type_real ? b.real : static_cast<double>(b.integer);
    stored.type = quen_type_real;
    switch (op) {
      case DBO_ASSIGN: stored.real = by; return true;
      case DBO_ADD_ASSIGN: stored.real = a.real + by; return true;
      case DBO_SUBTRACT_ASSIGN: stored.real = a.real - by; return true;
      case DBO_MULTIPLY_ASSIGN: stored.real = a.real * by; return true;
      case DBO_DIVIDE_ASSIGN: stored.real = a.real / by; return true;
      default: break;
    }
  }
  if (op == DBO_ASSIGN && a.type == quen_type_boolean && b.type == quen_type_boolean) {
    stored = b;
    return true;
  }
  return quen_assigned_scalar(op, a, b, stored);
}

// An assigning built-in scalar operator into a variable of the scalar type given,
// from a number (read from `right_value` when given); false, with nothing done,
// where the bound body is needed: an immutable target, a null reference, a
// reference "=" from a scoped value, whose storage it takes.
[[gnu::always_inline]] inline bool quen_frame_assign(DOV_BINARY_OPERATION op, uint32_t type, cQuenVar& target,
                                                     const cQuenScalar& right, const cQuenVar* right_value) {
  if (!target.is_mutable()) return false;
  if (op == DBO_ASSIGN && type == right.type && target.is_reference() && !target.is_external() && right_value &&
      right_value->get_scope_depth() != -1) {
    return false;
  }
  cQuenScalar current, stored;
  if (!quen_frame_read_number(target, type, current) || !quen_frame_assigned(op, current, right, stored)) return false;
  quen_frame_write_number(target, stored);
  return true;
}

}  // namespace Ivra
