// Numbers handed to a call from native code, and the result such a call gives back:
// a callback's arguments need no value object each when the body takes them as numbers.
#pragma once

#include "language/solvers/quen_scalar.h"
#include "values/quen_var.h"

namespace Ivra {

inline cQuenScalar quen_real_number(double real) {
  cQuenScalar number;
  number.type = quen_type_real;
  number.real = real;
  return number;
}

inline cQuenScalar quen_integer_number(long long integer) {
  cQuenScalar number;
  number.type = quen_type_integer;
  number.integer = integer;
  return number;
}

inline cQuenScalar quen_boolean_number(bool boolean) {
  cQuenScalar number;
  number.type = quen_type_boolean;
  number.boolean = boolean;
  return number;
}

// The result of cQuenFunction::call_with_numbers: its number, or (number type 0)
// its value.
struct cQuenNumberResult {
  cQuenScalar number;
  tQuenVarPtr value;

  bool is_number() const { return number.type != 0; }
  // The result as a value object: a number becomes a new temporary.
  tQuenVarPtr to_value(cQuenContextStated& context) const {
    return value ? value : quen_make_scalar_value(context, number);
  }
};

}  // namespace Ivra
