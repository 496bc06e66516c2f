// The operator fast paths over Booleans, Integers and Reals: the same arithmetic
// as the core library's bound operators, without a call or a result object.
#include <array>
#include <cmath>
#include <utility>
#include <limits>

#include "context/quen_context.h"
#include "values/quen_core_math.h"
#include "binding/quen_result_pool.h"
#include "language/solvers/quen_scalar.h"
#include "language/solvers/quen_scalar_ops.h"
#include "values/quen_var_scalar.h"

namespace Ivra {

namespace {

// Computes built-in operators directly on Booleans, Integers and Reals, and returns false where
// the bound body has to take over. Operands are read into cQuenScalar, compute picks the
// arithmetic from the two types, and assigning operators go through assign to store into the left
// value. Two Integers held in values skip those steps and have kernels of their own. Callers that
// know their types can fetch a kernel pointer once; supported() decides which pairs have one and
// which bound binary operators are marked, so it has to agree with what compute and
// quen_assigned_scalar accept.
template <class V>
tQuenVarPtr make_value(cQuenContextStated& context, const typename V::tValue& native) {
  auto value = std::allocate_shared<V>(cQuenPoolAllocator<V>(), context, -1, VF_NONE, tQuenConstraints());
  *value->get_value_or_null() = native;
  return value;
}

// The cast is unchecked: V must be the value's real class, and `field` the union member that goes
// with V's type id.
template <class V>
bool read_held(const cQuenVar& value, cQuenScalar& out, typename V::tValue cQuenScalar::*field) {
  const auto* held = static_cast<const V&>(value).get_value_or_null();
  // A null reference leaves `out` as it was.
  if (!held) return false;
  out.type = V::VarTypeId;
  out.*field = *held;
  return true;
}

// The number a value of the given type id holds; false for a null reference.
bool read_typed(uint32_t type, const cQuenVar& value, cQuenScalar& out) {
  // The caller vouches for `type`; passing a known id spares the call to get_type_id.
  switch (type) {
    case quen_type_boolean: return read_held<cQuenVarBoolean>(value, out, &cQuenScalar::boolean);
    case quen_type_integer: return read_held<cQuenVarInteger>(value, out, &cQuenScalar::integer);
    case quen_type_real: return read_held<cQuenVarReal>(value, out, &cQuenScalar::real);
    default: return false;
  }
}

// The value's number; false for a null reference or another type.
bool read(const cQuenVar& value, cQuenScalar& out) { return read_typed(value.get_type_id(), value, out); }

bool read(const cQuenOperand& operand, cQuenScalar& out) {
  // A value object takes precedence. Without one the scalar is copied as it stands, and having no
  // null state it cannot fail here.
  if (operand.value) return read(*operand.value, out);
  out = operand.scalar;
  return true;
}

using quen_scalar_ops::as_real;
using quen_scalar_ops::integer_op;
using quen_scalar_ops::plain_operator;
using quen_scalar_ops::real_op;
using quen_scalar_ops::set_boolean;
using quen_scalar_ops::set_integer;
using quen_scalar_ops::set_real;

// Both operands are already solved, so || and && skip no script code here. Ordering and arithmetic
// have no Boolean form and return false.
bool boolean_op(DOV_BINARY_OPERATION op, bool a, bool b, cQuenScalar& out) {
  switch (op) {
    case DBO_OR: return set_boolean(out, a || b);
    case DBO_AND: return set_boolean(out, a && b);
    case DBO_EQUAL: return set_boolean(out, a == b);
    case DBO_NOT_EQUAL: return set_boolean(out, a != b);
    default: return false;
  }
}

bool compute(DOV_BINARY_OPERATION op, const cQuenScalar& a, const cQuenScalar& b, cQuenScalar& out) {
  // Tested before the Real path so that Integers stay Integers: 7 / 2 gives 3, while 7 / 2.0 falls
  // through to real_op and gives 3.5.
  if (a.type == quen_type_integer && b.type == quen_type_integer) return integer_op(op, a.integer, b.integer, out);
  if (a.type == quen_type_boolean && b.type == quen_type_boolean) return boolean_op(op, a.boolean, b.boolean, out);
  // A Boolean paired with a number has no operator here, so it must be turned away before as_real
  // would read it as an Integer.
  if (a.type == quen_type_boolean || b.type == quen_type_boolean) return false;
  // At least one side is Real now; as_real widens the other. real_op has no %, == or !=, so those
  // return false.
  return real_op(op, as_real(a), as_real(b), out);
}

// Stores into the left operand as the bound assigning operators do.
bool assign(DOV_BINARY_OPERATION op, cQuenVar& target, const cQuenScalar& a, const cQuenVar* right,
            const cQuenScalar& b) {
  // Leaves an immutable target to the bound body, before anything is computed or written.
  if (!target.is_mutable()) return false;
  // A reference takes the storage of a scoped right operand: the bound body does that.
  if (op == DBO_ASSIGN && a.type == b.type && target.is_reference() && !target.is_external() && right &&
      right->get_scope_depth() != -1) {
    return false;
  }
  cQuenScalar stored;
  // The value is computed in full before the store, so a case that fails, such as an Integer
  // divided by zero, leaves the target unchanged for the bound body to handle.
  return quen_assigned_scalar(op, a, b, stored) && quen_store_scalar(target, stored);
}

// The operators the kernels compute, by operand types, as the core library binds them.
bool supported(DOV_BINARY_OPERATION op, uint32_t left, uint32_t right) {
  const bool integers = left == quen_type_integer && right == quen_type_integer;
  const bool booleans = left == quen_type_boolean && right == quen_type_boolean;
  const auto numeric = [](uint32_t type) { return type == quen_type_integer || type == quen_type_real; };
  const bool numbers = numeric(left) && numeric(right);
  switch (op) {
    // Mixed pairs count too: Integer + Real is computed as Real.
    case DBO_POWER: case DBO_DIVIDE: case DBO_MULTIPLY: case DBO_ADD: case DBO_SUBTRACT:
    case DBO_LESS_THAN: case DBO_GREATER_THAN: case DBO_LESS_OR_EQUAL: case DBO_GREATER_OR_EQUAL:
      return numbers;
    case DBO_MODULUS: case DBO_MODULUS_ASSIGN: return integers;
    // Two Reals, or a Real and an Integer, have no equality kernel, in step with real_op.
    case DBO_EQUAL: case DBO_NOT_EQUAL: return integers || booleans;
    case DBO_OR: case DBO_AND: case DBO_OR_ASSIGN: case DBO_AND_ASSIGN: return booleans;
    case DBO_POWER_ASSIGN: case DBO_DIVIDE_ASSIGN: case DBO_MULTIPLY_ASSIGN: case DBO_ADD_ASSIGN:
    case DBO_SUBTRACT_ASSIGN:
      // An Integer target takes only an Integer, because 5 += 0.5 would make the Real 5.5, which
      // it cannot hold. A Real target takes either.
      return numbers && (left == quen_type_real || right == quen_type_integer);
    case DBO_ASSIGN: return integers || booleans || (left == quen_type_real && numeric(right));
    default: return false;
  }
}

// Two Integers, the most common case, without the general reads and dispatch.
[[gnu::always_inline]] inline bool integer_kernel(DOV_BINARY_OPERATION op, cQuenVar& left, const cQuenVar& right, cQuenScalar& result,
                    bool& assigned) {
  // The casts are unchecked, so both variables must already be known to be Integers.
  const long long* a = static_cast<const cQuenVarInteger&>(left).get_value_or_null();
  const long long* b = static_cast<const cQuenVarInteger&>(right).get_value_or_null();
  if (!a || !b) return false;
  // Plain operators only read, so mutability and references matter only past this line.
  if (!quen_is_assigning(op)) return integer_op(op, *a, *b, result);
  if (!left.is_mutable()) return false;
  cQuenScalar stored;
  if (op == DBO_ASSIGN) {
    // The same rebinding case that assign leaves to the bound body; the types need no comparing,
    // as both are Integers.
    if (left.is_reference() && !left.is_external() && right.get_scope_depth() != -1) return false;
    // Only the number is filled in, since the store below does not look at stored.type.
    stored.integer = *b;
  } else if (!integer_op(plain_operator(op), *a, *b, stored)) {
    // A zero divisor, or an operator Integers lack such as |=, ends here with the target still
    // holding its old number.
    return false;
  }
  // The qualified name calls the base class's set_value directly, without virtual dispatch.
  static_cast<cQuenVarInteger&>(left).cQuenVar_Basic<long long>::set_value(stored.integer);
  // For an assigning operator `result` is not written; this flag tells the caller that the outcome
  // is the left operand.
  assigned = true;
  return true;
}

// integer_kernel with the operator fixed, so its switches fold away.
template <int tOp>
bool integer_kernel_of(DOV_BINARY_OPERATION, cQuenVar& left, const cQuenVar& right, cQuenScalar& result,
                       bool& assigned) {
  return integer_kernel(static_cast<DOV_BINARY_OPERATION>(tOp), left, right, result, assigned);
}

// Expands 0 to DBO_COUNT - 1 into one instance for each code, so entry i serves operator i and the
// table can be indexed by the code itself.
template <int... tOps>
constexpr std::array<tQuenTypedKernel, DBO_COUNT> integer_kernels(std::integer_sequence<int, tOps...>) {
  return {&integer_kernel_of<tOps>...};
}

// integer_kernel past its checks of the variables, the operator fixed.
template <int tOp>
bool integer_storage_kernel_of(long long* left, const long long* right, cQuenScalar& result) {
  constexpr auto op = static_cast<DOV_BINARY_OPERATION>(tOp);
  // `op` is a constant here, so each instance keeps only its own branch.
  if (!quen_is_assigning(op)) return integer_op(op, *left, *right, result);
  if (op == DBO_ASSIGN) {
    *left = *right;
    // Returns true with `result` untouched. There is no `assigned` flag, so the caller has to know
    // from the operator that the outcome is in `left`.
    return true;
  }
  cQuenScalar stored;
  // On false `left` keeps its number, and the caller can still run the bound body on it.
  if (!integer_op(plain_operator(op), *left, *right, stored)) return false;
  *left = stored.integer;
  return true;
}

template <int... tOps>
constexpr std::array<tQuenIntegerKernel, DBO_COUNT> integer_storage_kernels(std::integer_sequence<int, tOps...>) {
  return {&integer_storage_kernel_of<tOps>...};
}

// Reads the integer members without looking at the types, which quen_scalar_kernel_for has checked
// before handing this out.
template <int tOp>
bool integer_scalar_kernel_of(DOV_BINARY_OPERATION, const cQuenScalar& left, const cQuenScalar& right,
                              cQuenScalar& result) {
  return integer_op(static_cast<DOV_BINARY_OPERATION>(tOp), left.integer, right.integer, result);
}

// Entries for assigning operators exist only to keep the index equal to the code;
// quen_scalar_kernel_for returns null before reaching them.
template <int... tOps>
constexpr std::array<tQuenScalarKernel, DBO_COUNT> integer_scalar_kernels(std::integer_sequence<int, tOps...>) {
  return {&integer_scalar_kernel_of<tOps>...};
}

// Serves Boolean, Real and mixed pairs; unlike the Integer table it still dispatches on operator
// and types at each call.
bool general_scalar_kernel(DOV_BINARY_OPERATION op, const cQuenScalar& left, const cQuenScalar& right,
                           cQuenScalar& result) {
  return compute(op, left, right, result);
}

// Fixes the two type ids as constants, so the reads inside need no type lookup on the variables.
template <uint32_t tLeft, uint32_t tRight>
bool typed_kernel(DOV_BINARY_OPERATION op, cQuenVar& left, const cQuenVar& right, cQuenScalar& result,
                  bool& assigned) {
  static constexpr uint32_t types[2] = {tLeft, tRight};
  return quen_binary_kernel(op, types, left, right, result, assigned);
}

// Turns the run-time right type into a template argument; quen_typed_kernel does the same for the
// left.
template <uint32_t tLeft>
tQuenTypedKernel typed_kernel_for(uint32_t right) {
  switch (right) {
    case quen_type_boolean: return &typed_kernel<tLeft, quen_type_boolean>;
    case quen_type_integer: return &typed_kernel<tLeft, quen_type_integer>;
    case quen_type_real: return &typed_kernel<tLeft, quen_type_real>;
    default: return nullptr;
  }
}

// Both variables must be of class V. It writes straight into the target's storage and asks neither
// is_mutable nor is_reference, so those checks rest with the caller.
template <class V>
bool copy_held(cQuenVar& target, const cQuenVar& source) {
  const auto* from = static_cast<const V&>(source).get_value_or_null();
  auto* to = static_cast<V&>(target).get_value_or_null();
  if (!from || !to) return false;
  *to = *from;
  return true;
}

}  // namespace

bool quen_copy_scalar(uint32_t type, cQuenVar& target, const cQuenVar& source) {
  // Only the source is checked; that the target is of `type` is the caller's promise.
  if (source.get_type_id() != type) return false;
  switch (type) {
    case quen_type_boolean: return copy_held<cQuenVarBoolean>(target, source);
    case quen_type_integer: return copy_held<cQuenVarInteger>(target, source);
    case quen_type_real: return copy_held<cQuenVarReal>(target, source);
    default: return false;
  }
}

tQuenTypedKernel quen_typed_kernel(DOV_BINARY_OPERATION op, uint32_t left, uint32_t right) {
  static constexpr auto integers = integer_kernels(std::make_integer_sequence<int, DBO_COUNT>());
  // Also guards the table: a code out of range is unsupported, so it returns null before
  // integers[op] is indexed.
  if (!supported(op, left, right)) return nullptr;
  if (left == quen_type_integer && right == quen_type_integer) return integers[op];
  switch (left) {
    case quen_type_boolean: return typed_kernel_for<quen_type_boolean>(right);
    case quen_type_integer: return typed_kernel_for<quen_type_integer>(right);
    case quen_type_real: return typed_kernel_for<quen_type_real>(right);
    default: return nullptr;
  }
}

tQuenIntegerKernel quen_integer_kernel(DOV_BINARY_OPERATION op) {
  static constexpr auto integers = integer_storage_kernels(std::make_integer_sequence<int, DBO_COUNT>());
  // An unsupported operator, such as | on Integers, gives null rather than a kernel that would
  // return false every time.
  return supported(op, quen_type_integer, quen_type_integer) ? integers[op] : nullptr;
}

bool quen_read_scalar(const cQuenVar& value, cQuenScalar& out) { return read(value, out); }

bool quen_assigned_scalar(DOV_BINARY_OPERATION op, const cQuenScalar& a, const cQuenScalar& b, cQuenScalar& stored) {
  // Covers plain "=", which skips compute because plain_operator has no code for it.
  stored = b;
  if (op != DBO_ASSIGN && !compute(plain_operator(op), a, b, stored)) return false;
  // The target's type decides. An Integer holding 5 with += 0.5 computes the Real 5.5 and is
  // refused, while a Real target assigned the Integer 3 stores 3.0.
  switch (a.type) {
    case quen_type_boolean: return stored.type == quen_type_boolean;
    case quen_type_integer: return stored.type == quen_type_integer;
    case quen_type_real:
      if (stored.type == quen_type_boolean) return false;
      // The number is converted before the type changes, because as_real picks the union member by
      // stored.type.
      stored.real = as_real(stored);
      stored.type = quen_type_real;
      return true;
    default: return false;
  }
}

bool quen_store_scalar(cQuenVar& target, const cQuenScalar& value) {
  // Goes by the scalar's type and casts the target unchecked, so the two must match;
  // quen_assigned_scalar makes sure of that for assign.
  switch (value.type) {
    case quen_type_boolean: static_cast<cQuenVarBoolean&>(target).set_value(value.boolean); return true;
    case quen_type_integer: static_cast<cQuenVarInteger&>(target).set_value(value.integer); return true;
    case quen_type_real: static_cast<cQuenVarReal&>(target).set_value(value.real); return true;
    default: return false;
  }
}

tQuenScalarKernel quen_scalar_kernel_for(DOV_BINARY_OPERATION op, uint32_t left, uint32_t right) {
  static constexpr auto integers = integer_scalar_kernels(std::make_integer_sequence<int, DBO_COUNT>());
  // Assigning operators are refused because a scalar has no variable behind it to store into.
  if (quen_is_assigning(op) || !supported(op, left, right)) return nullptr;
  if (left == quen_type_integer && right == quen_type_integer) return integers[op];
  return &general_scalar_kernel;
}

// Gives 0 when the operand holds neither a value nor a scalar.
uint32_t cQuenOperand::type_id() const { return value ? value->get_type_id() : scalar.type; }

tQuenVarPtr quen_make_scalar_value(cQuenContextStated& context, const cQuenScalar& scalar) {
  switch (scalar.type) {
    case quen_type_boolean: return make_value<cQuenVarBoolean>(context, scalar.boolean);
    case quen_type_integer: return make_value<cQuenVarInteger>(context, scalar.integer);
    // Anything that is not Boolean or Integer is read as a Real, so the caller must pass a scalar
    // that really holds a number.
    default: return make_value<cQuenVarReal>(context, scalar.real);
  }
}

const tQuenVarPtr& quen_operand_value(cQuenContextStated& context, cQuenOperand& operand) {
  // The new value is kept in the operand, so a second call returns the same object, and the
  // returned reference lasts only as long as the operand.
  if (!operand.value) operand.value = quen_make_scalar_value(context, operand.scalar);
  return operand.value;
}

bool quen_binary_kernel(DOV_BINARY_OPERATION op, const cQuenOperand& left, const cQuenOperand& right,
                        cQuenScalar& result, bool& assigned) {
  cQuenScalar a, b;
  if (!read(left, a) || !read(right, b)) return false;
  // A left operand that is a bare scalar has nowhere to store, so the bound body is needed. A
  // scalar on the right passes null, which rules out the rebinding case in assign.
  if (quen_is_assigning(op)) return left.value && (assigned = assign(op, *left.value, a, right.value.get(), b));
  return compute(op, a, b, result);
}

bool quen_binary_kernel(DOV_BINARY_OPERATION op, const uint32_t (&types)[2], cQuenVar& left, const cQuenVar& right,
                        cQuenScalar& result, bool& assigned) {
  // The type ids come from the caller and are not compared with the variables; the most common
  // pair goes straight to its own kernel.
  if (types[0] == quen_type_integer && types[1] == quen_type_integer) {
    return integer_kernel(op, left, right, result, assigned);
  }
  cQuenScalar a, b;
  if (!read_typed(types[0], left, a) || !read_typed(types[1], right, b)) return false;
  // The single = is meant: the outcome of assign is both recorded in `assigned` and returned.
  if (quen_is_assigning(op)) return (assigned = assign(op, left, a, &right, b));
  return compute(op, a, b, result);
}

bool quen_binary_kernel(DOV_BINARY_OPERATION op, uint32_t left_type, cQuenVar& left, const cQuenOperand& right,
                        cQuenScalar& result, bool& assigned) {
  cQuenScalar a, b;
  if (!read_typed(left_type, left, a) || !read(right, b)) return false;
  if (quen_is_assigning(op)) return (assigned = assign(op, left, a, right.value.get(), b));
  return compute(op, a, b, result);
}

bool quen_unary_kernel(DOV_UNARY_OPERATION op, const cQuenOperand& operand, cQuenScalar& result) {
  cQuenScalar a;
  if (!read(operand, a)) return false;
  // NOT applies to Booleans alone; a number falls to the next line and returns false.
  if (op == DUO_NOT && a.type == quen_type_boolean) return set_boolean(result, !a.boolean);
  if (op != DUO_NEGATIVE) return false;
  // The smallest long long has no positive counterpart, and plain negation of it would be
  // undefined signed overflow, hence the wrapping helper.
  if (a.type == quen_type_integer) return set_integer(result, quen_wrapping_negate(a.integer));
  if (a.type == quen_type_real) return set_real(result, -a.real);
  return false;
}

void quen_mark_scalar_kernels(cQuenContextStated& context) {
  const uint32_t types[] = {quen_type_boolean, quen_type_integer, quen_type_real};
  for (int op = 0; op < DBO_COUNT; ++op) {
    for (uint32_t left : types) {
      for (uint32_t right : types) {
        const auto code = static_cast<DOV_BINARY_OPERATION>(op);
        // Pairs the kernels do not compute stay unmarked and so keep their bound bodies.
        if (!supported(code, left, right)) continue;
        // A combination with no bound operator is passed over without error.
        if (auto function = context.find_binary_operator(code, left, right)) function->mark_scalar_kernel();
      }
    }
  }
  // These three are the cases quen_unary_kernel computes; a case added there needs a line here to
  // be marked.
  if (auto f = context.find_unary_operator(DUO_NOT, quen_type_boolean)) f->mark_scalar_kernel();
  if (auto f = context.find_unary_operator(DUO_NEGATIVE, quen_type_integer)) f->mark_scalar_kernel();
  if (auto f = context.find_unary_operator(DUO_NEGATIVE, quen_type_real)) f->mark_scalar_kernel();
}

}  // namespace Ivra
