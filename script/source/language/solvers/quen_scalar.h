// cQuenScalar: a Boolean, Integer or Real result carried between solvers as a
// plain number, and the operator fast paths that make and read them.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>

#include "language/solvers/quen_operators.h"
#include "values/quen_types.h"

namespace Ivra {

class exQuenSolverError;
class cQuenVar;

// type 0: no scalar (the solver gave a value object instead).
struct cQuenScalar {
  uint32_t type = 0;
  union {
    bool boolean;
    long long integer;
    double real;
    // A query's argument that is no number (type: the value's type), handed as the
    // value itself: only a frame's member_number makes these, for query bodies.
    const cQuenVar* object;
  };
  cQuenScalar() : integer(0) {}
  // Copied field by field: producers store the type and the number apart, and one
  // 16-byte load of both right after would stall on them.
  cQuenScalar(const cQuenScalar& other) : type(other.type), integer(other.integer) {}
  cQuenScalar& operator=(const cQuenScalar& other) {
    type = other.type;
    integer = other.integer;
    return *this;
  }
};

// The number of a Boolean, Integer or Real scalar as a list of numbers keeps it
// (a Real's bits, a Boolean as 0/1).
inline int64_t quen_scalar_word(const cQuenScalar& scalar) {
  switch (scalar.type) {
    case quen_type_boolean: return scalar.boolean ? 1 : 0;
    case quen_type_integer: return scalar.integer;
    default: return std::bit_cast<int64_t>(scalar.real);
  }
}

// One solved operand: a value object, or (value empty) a scalar.
struct cQuenOperand {
  tQuenVarPtr value;
  cQuenScalar scalar;
  // Set by a consumer that drops the result: an assigning fast path may then leave
  // both empty.
  bool discard = false;
  // Set by a consumer that reads only a Boolean result's number (a condition): an
  // element kept as a variable's number may then come as that number.
  bool number_only = false;
  // Set by the executor for a call that is a whole statement of a try body: a call
  // by name that finds no function stores its error here and returns no value, so
  // the try catches it without a C++ throw. Other failures still throw.
  std::optional<exQuenSolverError>* failure = nullptr;
  uint32_t type_id() const;
};

// The scalar as a new temporary value, as a bound operator returns it.
tQuenVarPtr quen_make_scalar_value(cQuenContextStated& context, const cQuenScalar& scalar);
// The operand as a value object (a scalar becomes a new temporary).
const tQuenVarPtr& quen_operand_value(cQuenContextStated& context, cQuenOperand& operand);

// Computes a built-in operator of scalar operands in place of its bound body.
// True with `result` a scalar, or with `assigned` set to the left operand for an
// assigning operator; false when the case needs the bound body (a null or
// immutable operand, a rebinding reference, an integer division that raises).
bool quen_binary_kernel(DOV_BINARY_OPERATION op, const cQuenOperand& left, const cQuenOperand& right,
                        cQuenScalar& result, bool& assigned);
// The same over two values read in place, of the type ids given.
bool quen_binary_kernel(DOV_BINARY_OPERATION op, const uint32_t (&types)[2], cQuenVar& left, const cQuenVar& right,
                        cQuenScalar& result, bool& assigned);
// The same with only the left operand read in place.
bool quen_binary_kernel(DOV_BINARY_OPERATION op, uint32_t left_type, cQuenVar& left, const cQuenOperand& right,
                        cQuenScalar& result, bool& assigned);
bool quen_unary_kernel(DOV_UNARY_OPERATION op, const cQuenOperand& operand, cQuenScalar& result);

// The number a Boolean, Integer or Real value holds; false for a null reference or
// a value of another type.
bool quen_read_scalar(const cQuenVar& value, cQuenScalar& out);

// The value an assigning operator over scalars stores into a target holding `a`,
// of the target's type; false where the bound body is needed (as for the kernels).
bool quen_assigned_scalar(DOV_BINARY_OPERATION op, const cQuenScalar& a, const cQuenScalar& b, cQuenScalar& stored);
// Stores a scalar into a value of its type, as the bound assignment does.
bool quen_store_scalar(cQuenVar& target, const cQuenScalar& value);

// Copies the value of `source` into `target`, both of the scalar type given, as
// set_from_variable does for values that are no references; false (nothing done)
// for another type of source or a null reference.
bool quen_copy_scalar(uint32_t type, cQuenVar& target, const cQuenVar& source);

// The kernel above for operands known to be of one pair of types, chosen once by a
// site that has checked them: it skips the type dispatch.
using tQuenTypedKernel = bool (*)(DOV_BINARY_OPERATION op, cQuenVar& left, const cQuenVar& right,
                                  cQuenScalar& result, bool& assigned);
// Null for types the kernels do not compute.
tQuenTypedKernel quen_typed_kernel(DOV_BINARY_OPERATION op, uint32_t left, uint32_t right);

// The Integer kernel over the numbers' storage, for a caller that has made its
// checks of the variables (not null; for an assigning operator, what lets it store).
using tQuenIntegerKernel = bool (*)(long long* left, const long long* right, cQuenScalar& result);
// Null where quen_typed_kernel gives none for two Integers.
tQuenIntegerKernel quen_integer_kernel(DOV_BINARY_OPERATION op);

// The same over two scalars known to be of one pair of types.
using tQuenScalarKernel = bool (*)(DOV_BINARY_OPERATION op, const cQuenScalar& left, const cQuenScalar& right,
                                   cQuenScalar& result);
// Null for assigning operators and for types the kernels do not compute.
tQuenScalarKernel quen_scalar_kernel_for(DOV_BINARY_OPERATION op, uint32_t left, uint32_t right);

// Marks the core library's scalar operators as computable by the kernels above;
// run right after they are bound, so an operator bound later over the same types
// is never mistaken for them.
void quen_mark_scalar_kernels(cQuenContextStated& context);

}  // namespace Ivra
