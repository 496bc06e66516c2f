// Frames: lowering a subtree into a compact typed number program.
#include "language/quen_frame_program.h"

#include <utility>

namespace Ivra {

namespace {

// Compiles an expression into a flat list of typed steps over numbered registers. The type stack
// mirrors the registers: its size is the next free register, and its top is the newest value.
// Loads push a register, binary operators write over the left operand and drop the right, and
// unary operators and conversions work in place. A call that returns false has emitted nothing, so
// the program built so far is unchanged. Operands must be loaded left to right before their
// operator, and finish() comes last.
bool is_number(uint32_t type) { return type == quen_type_integer || type == quen_type_real; }

// The step of an operator over two Integers; the last step for none.
eQuenStep integer_step(DOV_BINARY_OPERATION op) {
  switch (op) {
    case DBO_ADD: return eQuenStep::add_ii;
    case DBO_SUBTRACT: return eQuenStep::subtract_ii;
    case DBO_MULTIPLY: return eQuenStep::multiply_ii;
    case DBO_DIVIDE: return eQuenStep::divide_ii;
    case DBO_MODULUS: return eQuenStep::modulus_ii;
    case DBO_POWER: return eQuenStep::power_ii;
    case DBO_LESS_THAN: return eQuenStep::less_ii;
    case DBO_GREATER_THAN: return eQuenStep::greater_ii;
    case DBO_LESS_OR_EQUAL: return eQuenStep::less_equal_ii;
    case DBO_GREATER_OR_EQUAL: return eQuenStep::greater_equal_ii;
    case DBO_EQUAL: return eQuenStep::equal_ii;
    case DBO_NOT_EQUAL: return eQuenStep::not_equal_ii;
    default: return eQuenStep::end;
  }
}

// Reals, and an Integer with a Real (the Integer made Real first), as the kernels have them.
eQuenStep real_step(DOV_BINARY_OPERATION op) {
  // Modulus, equality and inequality have no case here, so binary() refuses them as soon as one
  // operand is a Real.
  switch (op) {
    case DBO_ADD: return eQuenStep::add_rr;
    case DBO_SUBTRACT: return eQuenStep::subtract_rr;
    case DBO_MULTIPLY: return eQuenStep::multiply_rr;
    case DBO_DIVIDE: return eQuenStep::divide_rr;
    case DBO_POWER: return eQuenStep::power_rr;
    case DBO_LESS_THAN: return eQuenStep::less_rr;
    case DBO_GREATER_THAN: return eQuenStep::greater_rr;
    case DBO_LESS_OR_EQUAL: return eQuenStep::less_equal_rr;
    case DBO_GREATER_OR_EQUAL: return eQuenStep::greater_equal_rr;
    default: return eQuenStep::end;
  }
}

eQuenStep boolean_step(DOV_BINARY_OPERATION op) {
  switch (op) {
    case DBO_AND: return eQuenStep::and_bb;
    case DBO_OR: return eQuenStep::or_bb;
    case DBO_EQUAL: return eQuenStep::equal_bb;
    case DBO_NOT_EQUAL: return eQuenStep::not_equal_bb;
    default: return eQuenStep::end;
  }
}

// Tells binary() which steps leave a Boolean, so and_bb and or_bb count too. A new step with a
// Boolean result must be listed here, or its register would be recorded with the wrong type.
bool is_comparison(eQuenStep step) {
  switch (step) {
    case eQuenStep::less_ii: case eQuenStep::greater_ii: case eQuenStep::less_equal_ii:
    case eQuenStep::greater_equal_ii: case eQuenStep::equal_ii: case eQuenStep::not_equal_ii:
    case eQuenStep::less_rr: case eQuenStep::greater_rr: case eQuenStep::less_equal_rr:
    case eQuenStep::greater_equal_rr: case eQuenStep::and_bb: case eQuenStep::or_bb:
    case eQuenStep::equal_bb: case eQuenStep::not_equal_bb:
      return true;
    default: return false;
  }
}

}  // namespace

// Appends a step without touching the type stack; callers keep the two in agreement. For a binary
// step, register to is both the left operand and the destination.
void cQuenProgramBuilder::step(eQuenStep op, uint8_t to, uint8_t b, uint32_t type, uint32_t index) {
  cQuenStep made;
  made.op = op;
  made.to = to;
  made.b = b;
  made.type = type;
  made.index = index;
  _program.steps.push_back(made);
}

bool cQuenProgramBuilder::load(eQuenStep op, uint32_t index, uint32_t type) {
  // The register limit is tested before the size is narrowed to eight bits and before anything is
  // emitted.
  if (_types.size() >= quen_program_registers || (type != quen_type_boolean && !is_number(type))) return false;
  step(op, static_cast<uint8_t>(_types.size()), 0, type, index);
  _types.push_back(type);
  return true;
}

bool cQuenProgramBuilder::constant(const cQuenScalar& value) {
  // The size is read before the push below, so it is the index the new constant will get: with two
  // constants stored, the step refers to index 2.
  if (!load(eQuenStep::constant, static_cast<uint32_t>(_program.constants.size()), value.type)) return false;
  uQuenNumber number;
  number.integer = 0;
  if (value.type == quen_type_integer) number.integer = value.integer;
  if (value.type == quen_type_real) number.real = value.real;
  if (value.type == quen_type_boolean) number.boolean = value.boolean;
  _program.constants.push_back(number);
  return true;
}

bool cQuenProgramBuilder::top_types(uint32_t (&types)[2]) const {
  if (_types.size() < 2) return false;
  types[0] = _types[_types.size() - 2];
  types[1] = _types.back();
  return true;
}

bool cQuenProgramBuilder::binary(DOV_BINARY_OPERATION op) {
  uint32_t types[2];
  if (!top_types(types)) return false;
  const auto left = static_cast<uint8_t>(_types.size() - 2);
  const auto right = static_cast<uint8_t>(_types.size() - 1);
  eQuenStep chosen = eQuenStep::end;
  uint32_t result = 0;
  if (types[0] == quen_type_integer && types[1] == quen_type_integer) {
    chosen = integer_step(op);
    result = quen_type_integer;
  } else if (is_number(types[0]) && is_number(types[1])) {
    chosen = real_step(op);
    result = quen_type_real;
    // Conversions are emitted only once a real step is known to exist. Integer 2 in register 0
    // plus Real 0.5 in register 1 gives to_real on 0, then add_rr on 0 and 1.
    if (chosen != eQuenStep::end) {
      if (types[0] == quen_type_integer) step(eQuenStep::to_real, left, 0);
      if (types[1] == quen_type_integer) step(eQuenStep::to_real, right, 0);
    }
  } else if (types[0] == quen_type_boolean && types[1] == quen_type_boolean) {
    chosen = boolean_step(op);
  }
  if (chosen == eQuenStep::end) return false;
  step(chosen, left, right);
  ++_operators;
  // The result now sits in the left register, so the right one is free again: Integer, Integer,
  // Integer under less-than becomes Integer, Boolean.
  _types.pop_back();
  _types.back() = is_comparison(chosen) ? quen_type_boolean : result;
  return true;
}

bool cQuenProgramBuilder::unary(DOV_UNARY_OPERATION op) {
  const uint32_t type = top_type();
  const auto at = static_cast<uint8_t>(_types.empty() ? 0 : _types.size() - 1);
  if (op == DUO_NOT && type == quen_type_boolean) {
    step(eQuenStep::not_b, at, 0);
  } else if (op == DUO_NEGATIVE && type == quen_type_integer) {
    step(eQuenStep::negative_i, at, 0);
  } else if (op == DUO_NEGATIVE && type == quen_type_real) {
    step(eQuenStep::negative_r, at, 0);
  } else {
    return false;
  }
  ++_operators;
  return true;
}

// Emits only the arithmetic of a compound assignment. The target's current value must lie below
// the right-hand value, since subtract, divide, modulus and power depend on the order.
bool cQuenProgramBuilder::assign(DOV_BINARY_OPERATION op) {
  switch (op) {
    case DBO_OR_ASSIGN: return binary(DBO_OR);
    case DBO_AND_ASSIGN: return binary(DBO_AND);
    case DBO_POWER_ASSIGN: return binary(DBO_POWER);
    case DBO_DIVIDE_ASSIGN: return binary(DBO_DIVIDE);
    case DBO_MULTIPLY_ASSIGN: return binary(DBO_MULTIPLY);
    case DBO_ADD_ASSIGN: return binary(DBO_ADD);
    case DBO_SUBTRACT_ASSIGN: return binary(DBO_SUBTRACT);
    case DBO_MODULUS_ASSIGN: return binary(DBO_MODULUS);
    default: return false;
  }
}

// Only Integer to Real is converted, in place; a type that already matches costs no step, and
// other pairs are refused.
bool cQuenProgramBuilder::coerce(uint32_t type) {
  const uint32_t met = top_type();
  if (met == type && met != 0) return true;
  if (type != quen_type_real || met != quen_type_integer) return false;
  step(eQuenStep::to_real, static_cast<uint8_t>(_types.size() - 1), 0);
  _types.back() = quen_type_real;
  return true;
}

std::shared_ptr<const cQuenNumberProgram> cQuenProgramBuilder::finish() {
  // Exactly one value must remain, as it is the result. The program is then moved out, so the
  // builder must not be used afterwards.
  if (_types.size() != 1) return nullptr;
  _program.type = _types.back();
  step(eQuenStep::end, 0, 0);
  return std::make_shared<const cQuenNumberProgram>(std::move(_program));
}

}  // namespace Ivra
