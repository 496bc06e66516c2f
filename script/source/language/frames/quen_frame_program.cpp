// Frames: lowering a subtree into a compact typed number program.
#include "language/frames/quen_frame_program.h"

#include <utility>

namespace Ivra {

namespace {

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
    // The end step serves as "no such step": binary tests for it and refuses the operator before
    // it has emitted anything.
    default: return eQuenStep::end;
  }
}

// Reals, and an Integer with a Real (the Integer made Real first), as the kernels have them.
eQuenStep real_step(DOV_BINARY_OPERATION op) {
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
    // Equality, inequality and modulus over Reals arrive here, so a program cannot hold them and
    // binary refuses the expression.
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

// Tells binary which steps leave a Boolean. AND and OR belong here too: for two Booleans binary
// has no other result type than 0, so a Boolean step left out of this list would push a number of
// type 0.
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

// The operator that gives over (b, a) what `op` gives over (a, b), exactly; end for
// none (Reals' sums keep their order: which NaN a sum of two gives is the left one's).
eQuenStep mirrored(eQuenStep op) {
  switch (op) {
    case eQuenStep::add_ii: case eQuenStep::multiply_ii: case eQuenStep::equal_ii: case eQuenStep::not_equal_ii:
    case eQuenStep::equal_bb: case eQuenStep::not_equal_bb: case eQuenStep::and_bb: case eQuenStep::or_bb:
      return op;
    case eQuenStep::less_ii: return eQuenStep::greater_ii;
    case eQuenStep::greater_ii: return eQuenStep::less_ii;
    case eQuenStep::less_equal_ii: return eQuenStep::greater_equal_ii;
    case eQuenStep::greater_equal_ii: return eQuenStep::less_equal_ii;
    case eQuenStep::less_rr: return eQuenStep::greater_rr;
    case eQuenStep::greater_rr: return eQuenStep::less_rr;
    case eQuenStep::less_equal_rr: return eQuenStep::greater_equal_rr;
    case eQuenStep::greater_equal_rr: return eQuenStep::less_equal_rr;
    // Subtraction, division, modulus and power depend on the order of their operands and end up
    // here, which makes unswapped keep the swap before them.
    default: return eQuenStep::end;
  }
}

}  // namespace

// Each emitted step passes through here, which keeps steps and units the same length and tells
// track what the step does to the registers. Code that removes steps must cut both vectors and
// inform _held as well, as rollback and drop_open do.
void cQuenProgramBuilder::step(eQuenStep op, uint8_t to, uint8_t b, uint32_t type, uint32_t index) {
  cQuenStep made;
  made.op = op;
  made.to = to;
  made.b = b;
  made.type = type;
  made.index = index;
  _program.steps.push_back(made);
  _program.units.push_back(_unit);
  track(made);
}

// Loads and operators write their register alone; jumps and levels change no
// number; a local's store changes its own; any other step may run general code or
// change a caller's variable: nothing is held after it. The passes begin at the
// step after a deadline, which their jump back lands on.
void cQuenProgramBuilder::track(const cQuenStep& made) {
  const auto op = static_cast<uint8_t>(made.op);
  // These ranges lean on the order in which eQuenStep declares its steps: a step added between two
  // bounds is treated as one that writes its register and nothing else.
  const auto within = [op](eQuenStep first, eQuenStep last) {
    return op >= static_cast<uint8_t>(first) && op <= static_cast<uint8_t>(last);
  };
  const bool computes = within(eQuenStep::constant, eQuenStep::name) ||
                        within(eQuenStep::to_real, eQuenStep::negative_r) || made.op == eQuenStep::scalar_parameter ||
                        made.op == eQuenStep::move;
  if (computes) return _held.written(made.to);
  switch (made.op) {
    case eQuenStep::store: case eQuenStep::declare: case eQuenStep::add_local_ii: case eQuenStep::subtract_local_ii:
      return _held.stored(cQuenHeldRegisters::eKind::local, made.index);
    case eQuenStep::open: case eQuenStep::close: case eQuenStep::end:
      return;
    default:
      // A forward jump keeps what is held, while loop_back drops it along with the steps not named
      // above.
      if (!jumps(made.op) || made.op == eQuenStep::loop_back) _held.forget();
  }
}

// Fills in the target of a jump emitted earlier. Targets are patched when lowering reaches them,
// so the target must be the position of the next step to be emitted.
void cQuenProgramBuilder::patch(uint32_t at, uint32_t target) {
  _program.steps[at].index = target;
  _landing = std::max(_landing, target);
  assert(target == here());
  // After a jump, a loop_back or an end, control reaches the target by the patched jump alone, so
  // what the registers held on the straight path does not count there.
  const bool falls = !_program.steps.empty() && _program.steps.back().op != eQuenStep::jump &&
                     _program.steps.back().op != eQuenStep::loop_back && _program.steps.back().op != eQuenStep::end;
  if (target == here()) {
    _held.landed(at, target, falls);
  } else {
    _held.forget();
  }
}

// Pushes a number whose register is the current stack depth: with two numbers on the stack, the
// next one goes to register 2. Locals and parameters may get by without a new step, or with a
// move, when a register holds them already; other kinds always emit their step, which lets callers
// such as call, name and query alter steps.back() afterwards.
bool cQuenProgramBuilder::load(eQuenStep op, uint32_t index, uint32_t type) {
  if (_types.size() >= quen_program_registers || (type != quen_type_boolean && !is_number(type))) return false;
  if (op == eQuenStep::local && reads_declared(index, type)) return true;
  using eKind = cQuenHeldRegisters::eKind;
  const auto reg = static_cast<uint32_t>(_types.size());
  const eKind kind =
      op == eQuenStep::local ? eKind::local : (op == eQuenStep::parameter ? eKind::parameter : eKind::none);
  const cQuenHeldRegisters::cHeld held{kind, index, type};
  if (_held.holds(reg, held)) {  // its number is in the register already, of that type
    _at.push_back(static_cast<uint8_t>(reg));
    _types.push_back(type);
    return true;
  }
  // For example, with local 3 held in register 0 and loaded again as the second operand, a move
  // from 0 to 1 replaces the second read of the local.
  const uint32_t holder = kind == eKind::none ? cQuenHeldRegisters::count : _held.holder(held);
  if (holder < cQuenHeldRegisters::count) {
    step(eQuenStep::move, static_cast<uint8_t>(reg), static_cast<uint8_t>(holder), type);
  } else {
    step(op, static_cast<uint8_t>(reg), 0, type, index);
  }
  // This must follow the step, because track has just marked the register as overwritten.
  if (kind != eKind::none) _held.set(reg, held);
  _at.push_back(static_cast<uint8_t>(_types.size()));
  _types.push_back(type);
  return true;
}

// The declaration step left its register as it was, and reads of a local just
// declared never miss: it holds a number of that type.
bool cQuenProgramBuilder::reads_declared(uint32_t index, uint32_t type) {
  // The stack must be empty, because the declaration's number was the lone one on it: it sits in
  // register 0 or in a constant's register, both valid places for the first slot. If a jump lands
  // here, another path may arrive without having run the declaration.
  if (!_types.empty() || _program.steps.empty() || _joined == here() || _landing == here()) return false;
  const cQuenStep& last = _program.steps.back();
  if (last.op != eQuenStep::declare || last.index != index || last.type != type) return false;
  _at.push_back(last.to);
  _types.push_back(type);
  return true;
}

// Pushes a constant, usually without a step: the first quen_program_constants of them have
// registers of their own behind the working ones, and _at then points there instead of at the
// slot's own register. Later constants are loaded by a step into the slot's register.
bool cQuenProgramBuilder::constant(const cQuenScalar& value) {
  if (_types.size() >= quen_program_registers || (value.type != quen_type_boolean && !is_number(value.type))) {
    return false;
  }
  uQuenNumber number;
  // Clearing the whole union first makes the comparison of bits below meaningful for a Boolean,
  // which may fill just a part of it. Boolean false, Integer 0 and Real 0.0 thus share one
  // register, while Real -0.0 has other bits and gets its own.
  number.integer = 0;
  if (value.type == quen_type_integer) number.integer = value.integer;
  if (value.type == quen_type_real) number.real = value.real;
  if (value.type == quen_type_boolean) number.boolean = value.boolean;
  // A register a constant of the same bits holds already serves (registers hold bits, read by their type).
  const auto held = static_cast<uint32_t>(std::min<size_t>(_program.constants.size(), quen_program_constants));
  for (uint32_t i = 0; i < held; ++i) {
    if (_program.constants[i].integer != number.integer) continue;
    _at.push_back(static_cast<uint8_t>(quen_program_registers + i));
    _types.push_back(value.type);
    return true;
  }
  const auto index = static_cast<uint32_t>(_program.constants.size());
  _program.constants.push_back(number);
  if (index < quen_program_constants) {
    _at.push_back(static_cast<uint8_t>(quen_program_registers + index));
  } else {
    step(eQuenStep::constant, static_cast<uint8_t>(_types.size()), 0, value.type, index);
    _at.push_back(static_cast<uint8_t>(_types.size()));
  }
  _types.push_back(value.type);
  return true;
}

// Brings the number of a stack slot into the register with the slot's own index. _at holds either
// that index or a constant's register, so a difference means a constant, whose position in the
// pool is _at minus quen_program_registers. Needed before a step that writes the register, or that
// expects numbers in consecutive registers.
void cQuenProgramBuilder::materialize(size_t at) {
  if (_at[at] == at) return;
  step(eQuenStep::constant, static_cast<uint8_t>(at), 0, _types[at], _at[at] - quen_program_registers);
  _at[at] = static_cast<uint8_t>(at);
}

void cQuenProgramBuilder::make_real(size_t at) {
  // A constant is converted now rather than at run time: Integer 2 gets a second pool entry 2.0
  // and no step is emitted. The Integer entry stays, since other steps may read it. With the
  // pool's registers used up, or for a number that is no constant, the slot's register is
  // converted in place.
  if (_at[at] != at && _program.constants.size() < quen_program_constants) {
    uQuenNumber number;
    number.real = static_cast<double>(_program.constants[_at[at] - quen_program_registers].integer);
    _at[at] = static_cast<uint8_t>(quen_program_registers + _program.constants.size());
    _program.constants.push_back(number);
  } else {
    materialize(at);
    step(eQuenStep::to_real, static_cast<uint8_t>(at), 0);
  }
  _types[at] = quen_type_real;
}

bool cQuenProgramBuilder::top_types(uint32_t (&types)[2]) const {
  if (_types.size() < 2) return false;
  types[0] = _types[_types.size() - 2];
  types[1] = _types.back();
  return true;
}

// Replaces the two topmost numbers with the operator's result, left in the left operand's
// register. Two Integers give an Integer, also for divide and power; a Real on either side makes
// the result Real; Booleans combine with Booleans alone.
bool cQuenProgramBuilder::binary(DOV_BINARY_OPERATION op) {
  uint32_t types[2];
  if (!top_types(types)) return false;
  const size_t left = _types.size() - 2;
  const size_t right = _types.size() - 1;
  eQuenStep chosen = eQuenStep::end;
  uint32_t result = 0;
  if (types[0] == quen_type_integer && types[1] == quen_type_integer) {
    chosen = integer_step(op);
    result = quen_type_integer;
  } else if (is_number(types[0]) && is_number(types[1])) {
    chosen = real_step(op);
    result = quen_type_real;
  } else if (types[0] == quen_type_boolean && types[1] == quen_type_boolean) {
    chosen = boolean_step(op);
  }
  // Refusing before the first step is emitted leaves the stack and the program as they were.
  if (chosen == eQuenStep::end) return false;
  // Operands of different types keep their swap: without it each register would hold a number of
  // the other operand's type.
  if (types[0] == types[1]) chosen = unswapped(chosen, left, right);
  // The step writes its result over the left operand, so that one must leave a shared constant
  // register first. The right one is merely read and may stay there.
  materialize(left);
  if (result == quen_type_real) {
    if (types[0] == quen_type_integer) make_real(left);
    if (types[1] == quen_type_integer) make_real(right);
  }
  step(chosen, static_cast<uint8_t>(left), _at[right]);
  ++_operators;
  _types.pop_back();
  _at.pop_back();
  _types.back() = is_comparison(chosen) ? quen_type_boolean : result;
  return true;
}

// Both registers are of one type. What the registers held before the swap stays
// forgotten (the swap forgot all).
eQuenStep cQuenProgramBuilder::unswapped(eQuenStep op, size_t left, size_t right) {
  // Removes a swap just emitted and turns the operator round instead. With 5 and 3 in the
  // registers, swap and less_ii test 3 < 5; without the swap, greater_ii tests 5 > 3, which gives
  // the same answer.
  const eQuenStep mirror = mirrored(op);
  if (mirror == eQuenStep::end || _program.steps.empty()) return op;
  const cQuenStep& last = _program.steps.back();
  const uint32_t at = here() - 1;
  // A jump that lands after the swap arrives without having run it, so the two steps cannot be
  // merged then. A landing on the swap itself keeps it too.
  if (last.op != eQuenStep::swap || last.to != left || last.b != right || _landing >= at) return op;
  _program.steps.pop_back();
  _program.units.pop_back();
  return mirror;
}

// Takes the topmost `registers` numbers as arguments and pushes the result. The arguments are put
// into consecutive registers starting at base, and once they are popped, load gives the result
// that same first register.
bool cQuenProgramBuilder::call(uint32_t entry, uint32_t type, uint32_t registers, bool plain) {
  if (_types.size() < registers) return false;
  const size_t base = _types.size() - registers;
  for (size_t at = base; at < _types.size(); ++at) materialize(at);
  _types.resize(base);
  _at.resize(base);
  if (!load(eQuenStep::call, entry, type)) return false;
  _program.steps.back().b = plain ? 1 : 0;
  return true;
}

bool cQuenProgramBuilder::pass(eQuenStep op, uint32_t entry, uint32_t registers) {
  if (_types.size() < registers) return false;
  const size_t base = _types.size() - registers;
  for (size_t at = base; at < _types.size(); ++at) materialize(at);
  _types.resize(base);
  _at.resize(base);
  // Unlike call, this pushes no result; the step's own register field tells where the arguments
  // begin.
  step(op, static_cast<uint8_t>(base), 0, 0, entry);
  return true;
}

bool cQuenProgramBuilder::swap() {
  if (_types.size() < 2) return false;
  const size_t left = _types.size() - 2;
  const size_t right = _types.size() - 1;
  materialize(left);
  materialize(right);
  step(eQuenStep::swap, static_cast<uint8_t>(left), static_cast<uint8_t>(right));
  // The types move with the numbers. _at needs no exchange, as both slots are in their own
  // registers by now.
  std::swap(_types[left], _types[right]);
  return true;
}

bool cQuenProgramBuilder::unary(DOV_UNARY_OPERATION op) {
  const uint32_t type = top_type();
  // With an empty stack there is no slot to work on, so this must be tested before the index below
  // is computed.
  if (_types.empty()) return false;
  const size_t at = _types.size() - 1;
  eQuenStep chosen = eQuenStep::end;
  if (op == DUO_NOT && type == quen_type_boolean) chosen = eQuenStep::not_b;
  if (op == DUO_NEGATIVE && type == quen_type_integer) chosen = eQuenStep::negative_i;
  if (op == DUO_NEGATIVE && type == quen_type_real) chosen = eQuenStep::negative_r;
  if (chosen == eQuenStep::end) return false;
  materialize(at);
  step(chosen, static_cast<uint8_t>(at), 0);
  ++_operators;
  return true;
}

bool cQuenProgramBuilder::element(uint32_t node, uint32_t type, const void* site) {
  return indexed(eQuenStep::element, node, type, site);
}

bool cQuenProgramBuilder::field_off(uint32_t node, uint32_t type, const void* site) {
  return indexed(eQuenStep::field_off, node, type, site);
}

// Replaces the Integer index on top of the stack with the number read through it, of the given
// type. Index and result share a register, hence the materialize: a constant's register must not
// be overwritten.
bool cQuenProgramBuilder::indexed(eQuenStep kind, uint32_t node, uint32_t type, const void* site) {
  if (_types.empty() || _types.back() != quen_type_integer || (type != quen_type_boolean && !is_number(type))) {
    return false;
  }
  const size_t at = _types.size() - 1;
  materialize(at);
  step(kind, static_cast<uint8_t>(at), 0, type, node);
  _program.steps.back().named = named(site, quen_type_array, false);
  _types.back() = type;
  ++_operators;  // a read the tree runs through its own calls
  return true;
}

bool cQuenProgramBuilder::view(uint32_t statement, const void* site) {
  if (_types.size() != 1 || _types.back() != quen_type_integer) return false;
  // The index is only read here, so it may stay in a constant's register. The stack must hold
  // nothing else, as the view stands for a whole statement.
  step(eQuenStep::view, _at.back(), 0, 0, statement);
  _program.steps.back().named = named(site, quen_type_array, false);
  _types.clear();
  _at.clear();
  return true;
}

bool cQuenProgramBuilder::key_view(uint32_t statement, const void* site) {
  if (!_types.empty()) return false;
  // The dictionary type marks this step as the keyed form; the indexed view above passes 0
  // instead.
  step(eQuenStep::view, 0, 0, quen_type_dictionary, statement);
  _program.steps.back().named = named(site, quen_type_dictionary, false);
  return true;
}

// Lowers the operator inside a compound assignment, with the target's number below the value on
// the stack. The caller still has to emit the store. A plain "=" computes nothing and is refused
// here.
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

bool cQuenProgramBuilder::coerce(uint32_t type) {
  const uint32_t met = top_type();
  // The test for 0 keeps a missing type from passing as a match. Beyond equal types, an Integer
  // may widen to Real; a Real is not narrowed and a Boolean is not converted.
  if (met == type && met != 0) return true;
  if (type != quen_type_real || met != quen_type_integer) return false;
  make_real(_types.size() - 1);
  return true;
}

// A run copies the constants' registers with no count to test (far_constants says how many).
void cQuenProgramBuilder::pad_constants() {
  // This must be read before the resize, after which the size no longer tells how many constants
  // the program uses.
  _program.far_constants = _program.constants.size() > quen_program_near_constants;
  if (_program.constants.size() < quen_program_constants) _program.constants.resize(quen_program_constants);
}

// Ends a program that computes one number, which must be the last one on the stack and is brought
// into register 0. The program is moved out, so the builder must not go on emitting after this.
std::shared_ptr<const cQuenNumberProgram> cQuenProgramBuilder::finish() {
  if (_types.size() != 1) return nullptr;
  materialize(0);
  _program.type = _types.back();
  step(eQuenStep::end, 0, 0);
  pad_constants();
  return std::make_shared<const cQuenNumberProgram>(std::move(_program));
}

// Consumes the lone number on the stack, which must have exactly the type asked for; widening an
// Integer is the caller's task, through coerce, before this call. The number is read where it
// lies, so a constant needs no load.
bool cQuenProgramBuilder::store(eQuenStep op, uint32_t index, uint32_t type) {
  if (_types.size() != 1 || _types.back() != type) return false;
  if (op == eQuenStep::give_number && gives_parameter()) {
    _types.clear();
    _at.clear();
    return true;
  }
  step(op, _at.back(), 0, type, index);
  _types.clear();
  _at.clear();
  return true;
}

// A returned number that the step before loaded as scalar_parameter, with no jump
// landing between: that step becomes give_parameter, which reads and returns it.
bool cQuenProgramBuilder::gives_parameter() {
  // When a jump lands here, another path brings its number in the same register, and a rewritten
  // load would return the parameter on one path while the other lost its return.
  if (_program.steps.empty() || _joined == here() || _landing == here()) return false;
  cQuenStep& last = _program.steps.back();
  if (last.op != eQuenStep::scalar_parameter || last.to != _at.back()) return false;
  last.op = eQuenStep::give_parameter;
  _held.forget();
  return true;
}

bool cQuenProgramBuilder::key_store(uint32_t index, uint32_t type, const void* site) {
  if (!store(eQuenStep::key_store, index, type)) return false;
  _program.steps.back().named = named(site, quen_type_dictionary, false);
  return true;
}

bool cQuenProgramBuilder::add_local(eQuenStep op, uint32_t index) {
  if (_types.size() != 1 || _types.back() != quen_type_integer) return false;
  step(op, _at.back(), 0, quen_type_integer, index);
  _types.clear();
  _at.clear();
  return true;
}

bool cQuenProgramBuilder::add_target(eQuenStep op, uint32_t index, const void* symbol) {
  if (!add_local(op, index)) return false;
  _program.steps.back().named = named(symbol, quen_type_integer, true);
  return true;
}

bool cQuenProgramBuilder::element_store(uint32_t index, const void* site, bool assign) {
  if (_types.size() != 2 || _types[0] != quen_type_integer) return false;
  // The stack holds the index first and the value above it, but the step carries the value in `to`
  // and the index in `b`. Both are sources here, and the type is the value's.
  step(assign ? eQuenStep::element_assign : eQuenStep::element_store, _at[1], _at[0], _types[1], index);
  _program.steps.back().named = named(site, quen_type_array, false);
  _types.clear();
  _at.clear();
  return true;
}

// Tells which steps keep a step position in `index`; drop_open shifts these alone when steps are
// erased, so a new kind of jump must be added here.
bool cQuenProgramBuilder::jumps(eQuenStep op) {
  return op == eQuenStep::jump || op == eQuenStep::jump_false || op == eQuenStep::loop_back ||
         (op >= eQuenStep::jump_unless_less_ii && op <= eQuenStep::jump_unless_greater_equal_rr);
}

namespace {

// The jump a comparison step fuses with its jump_false into; end for another step.
eQuenStep fused_jump(eQuenStep op) {
  const auto at = static_cast<uint8_t>(op);
  const auto from = [at](eQuenStep first, eQuenStep last, eQuenStep fused) {
    return at >= static_cast<uint8_t>(first) && at <= static_cast<uint8_t>(last)
               ? static_cast<eQuenStep>(static_cast<uint8_t>(fused) + at - static_cast<uint8_t>(first))
               : eQuenStep::end;
  };
  const eQuenStep integer = from(eQuenStep::less_ii, eQuenStep::not_equal_ii, eQuenStep::jump_unless_less_ii);
  return integer != eQuenStep::end
             ? integer
             : from(eQuenStep::less_rr, eQuenStep::greater_equal_rr, eQuenStep::jump_unless_less_rr);
}

}  // namespace

// A comparison just made into the topmost Boolean, which no jump lands after,
// becomes the jump; else a jump_false of that Boolean. Either way `at` is the jump.
void cQuenProgramBuilder::jump_unless(uint32_t& at) {
  // Where two branches of a choice have just joined, the last step belongs to the second branch
  // alone, and fusing it would leave the first branch's Boolean untested.
  if (!_program.steps.empty() && _joined != here()) {
    cQuenStep& last = _program.steps.back();
    const eQuenStep fused = fused_jump(last.op);
    if (fused != eQuenStep::end && last.to == _at.back()) {
      last.op = fused;
      at = here() - 1;
      // The fused step no longer writes a Boolean over the left operand, so what that register
      // held before the comparison is still there.
      _held.unwritten();
      _held.jumped(at);
      return;
    }
  }
  at = here();
  step(eQuenStep::jump_false, _at.back(), 0);
  _held.jumped(at);
}

// For a statement's condition, which must be the lone number on the stack. `at` receives the
// position that patch needs once the target is reached.
bool cQuenProgramBuilder::jump_false(uint32_t& at) {
  if (_types.size() != 1 || _types.back() != quen_type_boolean) return false;
  jump_unless(at);
  _types.clear();
  _at.clear();
  return true;
}

uint32_t cQuenProgramBuilder::jump() {
  const uint32_t at = here();
  step(eQuenStep::jump, 0, 0);
  _held.jumped(at);
  return at;
}

// Starts a choice inside an expression; numbers below the condition stay on the stack. The calls
// go choose, first branch, chosen_first, second branch, chosen. For a Boolean local choosing
// between 1 and 2 the steps are 0 load, 1 jump_false, 2 constant, 3 jump, 4 constant; when_false
// is patched to 4 and over to 5.
bool cQuenProgramBuilder::choose(cChoice& choice) {
  if (_types.empty() || _types.back() != quen_type_boolean) return false;
  jump_unless(choice.when_false);
  _types.pop_back();
  _at.pop_back();
  return true;
}

// Each branch leaves its number in the same register: the one the condition had.
bool cQuenProgramBuilder::chosen_first(cChoice& choice) {
  if (_types.empty()) return false;
  // This has to come before the jump: a constant loaded after it would be skipped on this branch.
  materialize(_types.size() - 1);
  choice.type = _types.back();
  choice.over = jump();
  // The slot is freed so that the second branch builds its number at the same depth, and so in the
  // same register.
  _types.pop_back();
  _at.pop_back();
  patch(choice.when_false, here());
  return true;
}

bool cQuenProgramBuilder::chosen(const cChoice& choice) {
  if (_types.empty() || _types.back() != choice.type) return false;
  // Emitted before the landing, or the first branch would run this load too and lose its own
  // number.
  materialize(_types.size() - 1);
  patch(choice.over, here());
  // Marks the join for later calls that look at the last step: here it tells about one of two
  // paths, so jump_unless, reads_declared and gives_parameter leave it alone.
  _joined = here();
  ++_operators;
  return true;
}

bool cQuenProgramBuilder::target_load(uint32_t index, uint32_t type, bool number, const void* symbol) {
  if (number) {
    if (!load(eQuenStep::target_load, index, type)) return false;
  } else {
    // Without a number nothing is pushed, and `b` set to 1 tells this form from the one that fills
    // a register.
    step(eQuenStep::target_load, 0, 1, type, index);
  }
  _program.steps.back().named = named(symbol, type, true);
  return true;
}

bool cQuenProgramBuilder::query(uint32_t node, uint32_t type, const void* site) {
  if (!load(eQuenStep::query, node, type)) return false;
  _program.steps.back().named = named(site, 0, false);
  return true;
}

bool cQuenProgramBuilder::name(uint32_t node, uint32_t type, const void* symbol) {
  if (!load(eQuenStep::name, node, type)) return false;
  _program.steps.back().named = named(symbol, type, false);
  return true;
}

// A name read and assigned in one program shares one entry: found again once
// after general code ran, not once per step (see mark_target_reads).
uint8_t cQuenProgramBuilder::named(const void* symbol, uint32_t type, bool target, uint64_t object) {
  for (size_t k = 0; k < _named.size(); ++k) {
    if (_named[k].symbol == symbol && _named[k].type == type && _named[k].object == object) {
      // Flags are gathered over all uses, so one use within the passes, or one as a target, marks
      // the entry for the steps that took it earlier as well.
      _named[k].passes |= _passes;
      _named[k].target |= target;
      return static_cast<uint8_t>(k + 1);
    }
  }
  // A field's element is kept outside the passes too: the steps of one field share it.
  if ((!_passes && !object) || _named.size() >= quen_program_named) return 0;
  _named.push_back({symbol, type, target, object, _passes});
  return static_cast<uint8_t>(_named.size());
}

// The first close of each exit's run (a return's or a break's, which close every
// level they leave) closes this level, and goes with its open; a return that gives
// a number runs no tree code, which alone could tell the levels.
bool cQuenProgramBuilder::drop_open(uint32_t at, std::vector<uint32_t>& dropped) {
  dropped.assign(1, at);
  for (size_t k = at + 1; k < _program.steps.size(); ++k) {
    switch (_program.steps[k].op) {
      case eQuenStep::close:
        // In a run of closes the later ones belong to outer levels, whose opens stay in the
        // program.
        if (_program.steps[k - 1].op != eQuenStep::close) dropped.push_back(static_cast<uint32_t>(k));
        break;
      case eQuenStep::open: case eQuenStep::declare: case eQuenStep::tree: case eQuenStep::give:
      case eQuenStep::give_node: case eQuenStep::call: case eQuenStep::pass: case eQuenStep::give_call:
      case eQuenStep::drop_call: case eQuenStep::dropped_call:
      case eQuenStep::member_call: case eQuenStep::view:  // a miss runs the statement on the tree in place
      case eQuenStep::member_value:
        // The program is still untouched at this point, but `dropped` may be partly filled and is
        // of use only after a true result.
        return false;
      default: break;
    }
  }
  // Erasing from the back keeps the positions not yet handled valid. With step 5 erased, a jump to
  // 9 now goes to 8, while a jump to 5 keeps its number and reaches the step that followed.
  for (auto erased = dropped.rbegin(); erased != dropped.rend(); ++erased) {
    _program.steps.erase(_program.steps.begin() + *erased);
    _program.units.erase(_program.units.begin() + *erased);
    _held.erased(*erased);
    for (cQuenStep& step : _program.steps) {
      if (jumps(step.op) && step.index > *erased) --step.index;
    }
    for (uint32_t* kept : {&_joined, &_landing}) {
      // UINT32_MAX stands for no position and must not be shifted into one.
      if (*kept != UINT32_MAX && *kept > *erased) --*kept;
    }
  }
  return true;
}

// Translates a position the caller noted before drop_open. With steps 2 and 7 dropped, position 7
// becomes 6 and position 9 becomes 7.
uint32_t cQuenProgramBuilder::moved(uint32_t position, const std::vector<uint32_t>& dropped) {
  uint32_t before = 0;
  for (const uint32_t erased : dropped) before += erased < position ? 1 : 0;
  return position - before;
}

// Undoes lowering by cutting the vectors back to their sizes at the mark. Numbers that were on the
// stack then must still be there, because a resize cannot bring back popped ones.
void cQuenProgramBuilder::rollback(const cMark& mark) {
  _held.dropped_from(static_cast<uint32_t>(mark.steps), mark.held);
  _program.steps.resize(mark.steps);
  _program.units.resize(mark.steps);
  _program.constants.resize(mark.constants);
  _types.resize(mark.types);
  _at.resize(mark.types);
  _operators = mark.operators;
}

void cQuenProgramBuilder::drop_lone_fields() {
  const auto is_field = [](eQuenStep op) { return op == eQuenStep::field || op == eQuenStep::field_store; };
  // The extra place counts the steps without an entry, whose `named` is 0.
  uint32_t uses[quen_program_named + 1] = {};
  for (const cQuenStep& step : _program.steps) {
    if (is_field(step.op)) ++uses[step.named];
  }
  for (cQuenStep& step : _program.steps) {
    // A field outside the passes that a single step uses has nobody to share its entry with. Two
    // steps on one field, such as a read and a store, keep it.
    if (is_field(step.op) && step.named && !_named[step.named - 1].passes && uses[step.named] < 2) step.named = 0;
  }
}

// Runs once lowering is complete, because a name may be read by a step made before the assignment
// that marks its entry as a target.
void cQuenProgramBuilder::mark_target_reads() {
  for (cQuenStep& step : _program.steps) {
    if (step.op == eQuenStep::name && step.named && _named[step.named - 1].target) step.b = 1;
  }
}

namespace {

// Steps that call nothing and run no member: number and field reads and stores,
// numbers of the variables names find, jumps, levels and statements on the tree.
bool own_step(eQuenStep op) {
  if (op >= eQuenStep::add_ii && op <= eQuenStep::negative_r) return true;  // the operators
  if (op >= eQuenStep::jump_unless_less_ii && op <= eQuenStep::jump_unless_greater_equal_rr) return true;
  switch (op) {
    case eQuenStep::constant:
    case eQuenStep::input:
    case eQuenStep::local:
    case eQuenStep::parameter:
    case eQuenStep::name:  // a deferred name ends the run (named_variable)
    case eQuenStep::target_load:
    case eQuenStep::target_store:
    case eQuenStep::add_target_ii:
    case eQuenStep::subtract_target_ii:
    case eQuenStep::field:
    case eQuenStep::to_real:
    case eQuenStep::element:
    case eQuenStep::store:
    case eQuenStep::declare:
    case eQuenStep::field_store:
    case eQuenStep::jump:
    case eQuenStep::jump_false:
    case eQuenStep::open:
    case eQuenStep::close:
    case eQuenStep::deadline:
    case eQuenStep::loop_back:
    case eQuenStep::add_local_ii:
    case eQuenStep::subtract_local_ii:
    case eQuenStep::move:
    case eQuenStep::field_off:
    case eQuenStep::tree:  // which makes a for-each variable's own first (cQuenLoopProgram::each_local)
    case eQuenStep::end:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool quen_program_own_steps(const cQuenNumberProgram& program) {
  // One step outside the list is enough for false; a program without steps gives true.
  return std::all_of(program.steps.begin(), program.steps.end(), [](const cQuenStep& s) { return own_step(s.op); });
}

std::shared_ptr<const cQuenNumberProgram> cQuenProgramBuilder::finish_statements() {
  // Statements leave no number behind, so a remaining one means the lowering did not end at a
  // statement's boundary and no program is made.
  if (!_types.empty()) return nullptr;
  // Both passes need the complete list of steps and must run before the program is moved out
  // below.
  drop_lone_fields();
  mark_target_reads();
  step(eQuenStep::end, 0, 0);
  pad_constants();
  return std::make_shared<const cQuenNumberProgram>(std::move(_program));
}

}  // namespace Ivra
