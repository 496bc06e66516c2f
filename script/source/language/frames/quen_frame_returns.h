// Frames: a function body whose program computes its return from its parameters'
// numbers alone (number locals, operators, conditions, returns of numbers and calls
// of such bodies over numbers it computed), run with no record, runner or levels:
// no general code runs in it and nothing else can tell the frames were there. Any
// step that cannot run, at any depth, hands the outermost call back whole, which
// then runs the body as ever (nothing was changed).
#pragma once

#include <cstdint>
#include <span>

#include "language/frames/quen_frame.h"
#include "language/frames/quen_frame_numbers.h"
#include "language/frames/quen_frame_program.h"
#include "language/solvers/quen_scalar.h"

namespace Ivra {

// The most locals such a body has (the run keeps their numbers on its own stack).
inline constexpr uint32_t quen_return_locals = 8;

// True for a program whose steps are all the number steps these leaves run, each
// return of the type given (a body's own type check raises for another; a Wildcard
// takes any).
inline bool quen_computes_alone(const cQuenNumberProgram& program, uint32_t return_type) {
  const auto within = [](eQuenStep op, eQuenStep first, eQuenStep last) { return op >= first && op <= last; };
  for (const cQuenStep& step : program.steps) {
    const eQuenStep op = step.op;
    if (within(op, eQuenStep::to_real, eQuenStep::negative_r) ||
        within(op, eQuenStep::jump_unless_less_ii, eQuenStep::jump_unless_greater_equal_rr)) {
      continue;
    }
    switch (op) {
      case eQuenStep::constant: case eQuenStep::local: case eQuenStep::parameter: case eQuenStep::store:
      case eQuenStep::declare: case eQuenStep::jump: case eQuenStep::jump_false: case eQuenStep::open:
      case eQuenStep::close: case eQuenStep::add_local_ii: case eQuenStep::subtract_local_ii:
      case eQuenStep::scalar_parameter: case eQuenStep::swap: case eQuenStep::move: case eQuenStep::end:
      case eQuenStep::call: case eQuenStep::give_call: case eQuenStep::drop_call:  // the calls: see quen_return_call
      case eQuenStep::give:  // gives nothing: the frame runs the call (alone_steps)
        continue;
      case eQuenStep::give_number: case eQuenStep::give_parameter: case eQuenStep::give_node:
        // A give_node step of the tree's (type 0) does not run here.
        if (step.type == 0 || (step.type != return_type && return_type != quen_type_wildcard)) return false;
        continue;
      default: return false;
    }
  }
  return true;
}

// A local of such a run (type 0: not declared yet).
struct cQuenReturnLocal {  // no constructor: only the body's own are set, at the start
  uint32_t type;
  uQuenNumber number;
};

// The call step `entry` of such a body's program, over the numbers it computed from
// `computed` on and the number locals and parameters it gives: the callee's own such
// run one call deeper; false where it cannot run so (the outermost call is then
// handed back whole). A parameter given a caller's variable is passed on as its
// number: the callee takes it by value and reads only numbers, so it cannot tell.
// `given`: the call is returned as it is, which a mutable local's result cannot be
// here (a frame hands its variable on).
bool quen_return_call(cQuenContextStated& context, const cQuenFrameCode& frame, uint32_t entry,
                      const uQuenNumber* computed, const cQuenReturnLocal* locals, const cQuenFrameNumbers& passed,
                      cQuenScalar& out, bool given = false);

// True where the body of `frame` returns a number of this type as it is.
bool quen_return_call_fits(const cQuenFrameCode& frame, uint32_t type);

// Calls of such bodies handed back while this is set run their calls on frames: the
// ones inside would hand back again at every level.
inline thread_local uint32_t quen_return_calls_barred = 0;

// The leaves of such a run: the parameters read where the call's numbers are, the
// locals kept here, the return taken as the body's give steps take it.
class cQuenReturnLeaves {
 public:
  // `whole`: the parameters whose arguments are more than a number alone (a
  // variable, a pending clone), which a frame's scalar_parameter step does not take.
  cQuenReturnLeaves(const cQuenFrameNumbers& passed, uint32_t whole, uint32_t locals)
      : _passed(passed), _whole(whole) {
    for (uint32_t i = 0; i < locals; ++i) _locals[i].type = 0;  // none declared yet
  }

  // A number the caller read (an assignment's input): never in a body's program.
  static constexpr struct {
    long long integer;
  } given{0};
  // The return, set once `returned`: 1 a number, 2 a mutable local's (`result_local`).
  uint32_t result_type;
  uQuenNumber result;
  uint8_t returned = 0;
  uint32_t result_local;
  // Marks the index of a give_node step whose local is mutable (alone_steps sets it):
  // the call's result is that local's variable, unmade, as a frame returns it.
  static constexpr uint32_t mutable_local = 1u << 31;

  [[gnu::always_inline]] bool parameter(uint32_t index, uint32_t type, uQuenNumber& to) const {
    to.integer = _passed.numbers[index].integer;
    return _passed.types[index] == type;
  }
  [[gnu::always_inline]] bool scalar_parameter(uint32_t index, uint32_t type, uQuenNumber& to) const {
    return !((_whole >> index) & 1u) && parameter(index, type, to);
  }
  [[gnu::always_inline]] bool local(uint32_t index, uint32_t type, uQuenNumber& to) const {
    to = _locals[index].number;
    return _locals[index].type == type;
  }
  [[gnu::always_inline]] void declare(uint32_t index, uint32_t type, const uQuenNumber& value) {
    store(index, type, value);
  }
  [[gnu::always_inline]] void store(uint32_t index, uint32_t type, const uQuenNumber& value) {
    _locals[index].type = type;
    _locals[index].number = value;
  }
  [[gnu::always_inline]] bool add_local(uint32_t index, long long by, bool subtract) {
    uQuenNumber number;
    if (!local(index, quen_type_integer, number)) return false;
    number.integer = subtract ? quen_wrapping_subtract(number.integer, by) : quen_wrapping_add(number.integer, by);
    store(index, quen_type_integer, number);
    return true;
  }
  [[gnu::always_inline]] void give_number(uint32_t type, const uQuenNumber& value) {
    result_type = type;
    result = value;
    returned = 1;
  }
  [[gnu::always_inline]] bool give_parameter(uint32_t index, uint32_t type) {
    uQuenNumber number;
    if (!scalar_parameter(index, type, number)) return false;
    give_number(type, number);
    return true;
  }
  // Levels: no name is looked up in such a run, so none can tell them.
  void open() {}
  void close() {}
  // Any other step is never in such a program (quen_computes_alone); each would not run.
  bool tree(uint32_t) { return false; }
  template <class... tAny>
  bool name(tAny&&...) { return false; }
  template <class... tAny>
  bool leaf(tAny&&...) { return false; }
  template <class... tAny>
  bool query(tAny&&...) { return false; }
  template <class... tAny>
  bool field(tAny&&...) { return false; }
  template <class... tAny>
  bool element(tAny&&...) { return false; }
  template <class... tAny>
  bool field_off(tAny&&...) { return false; }
  template <class... tAny>
  bool target_load(tAny&&...) { return false; }
  template <class... tAny>
  bool target_store(tAny&&...) { return false; }
  template <class... tAny>
  bool element_store(tAny&&...) { return false; }
  template <class... tAny>
  bool element_assign(tAny&&...) { return false; }
  template <class... tAny>
  bool field_store(tAny&&...) { return false; }
  template <class... tAny>
  bool key_store(tAny&&...) { return false; }
  template <class... tAny>
  bool add_target(tAny&&...) { return false; }
  template <class... tAny>
  bool deadline(tAny&&...) { return false; }
  template <class... tAny>
  bool give(tAny&&...) { return false; }
  // A number local returned (alone_steps sets the step so).
  [[gnu::always_inline]] bool give_node(uint32_t index, uint32_t type) {
    uQuenNumber number;
    if (!local(index & ~mutable_local, type, number)) return false;
    give_number(type, number);
    if (index & mutable_local) [[unlikely]] {
      returned = 2;
      result_local = index & ~mutable_local;
    }
    return true;
  }
  template <class... tAny>
  bool call(tAny&&...) { return false; }
  template <class... tAny>
  bool give_call(tAny&&...) { return false; }
  template <class... tAny>
  bool drop_call(tAny&&...) { return false; }
  template <class... tAny>
  bool pass(tAny&&...) { return false; }
  template <class... tAny>
  bool member_call(tAny&&...) { return false; }
  template <class... tAny>
  bool member_value(tAny&&...) { return false; }
  template <class... tAny>
  bool dropped_call(tAny&&...) { return false; }
  template <class... tAny>
  bool view(tAny&&...) { return false; }

 protected:
  const cQuenFrameNumbers& _passed;
  uint32_t _whole;
  cQuenReturnLocal _locals[quen_return_locals];
};

// The same for a body whose program calls: each call one level deeper (apart, so
// that the bodies without calls run as lean as before).
class cQuenCallingLeaves : public cQuenReturnLeaves {
 public:
  cQuenCallingLeaves(cQuenContextStated& context, const cQuenFrameCode& frame, const cQuenFrameNumbers& passed,
                     uint32_t whole, uint32_t locals)
      : cQuenReturnLeaves(passed, whole, locals), _context(context), _frame(frame) {}

  // A call into a register of the step's type.
  bool call(uint32_t entry, uint32_t type, uQuenNumber& to, bool) {
    cQuenScalar out;
    if (!quen_return_call(_context, _frame, entry, &to, _locals, _passed, out) || out.type != type) return false;
    to.integer = out.integer;
    return true;
  }
  // A call returned: its number, where the body's type takes it.
  bool give_call(uint32_t entry, uQuenNumber& to) {
    cQuenScalar out;
    if (!quen_return_call(_context, _frame, entry, &to, _locals, _passed, out, true) ||
        !quen_return_call_fits(_frame, out.type)) {
      return false;
    }
    give_number(out.type, {.integer = out.integer});
    return true;
  }
  void drop_call() {}  // nothing is kept of a call here

 private:
  cQuenContextStated& _context;
  const cQuenFrameCode& _frame;
};

// The numbers of a call's operands, as a frame's parameter steps read them (a
// number held or alone, else a scalar variable's); false where one has none.
[[gnu::always_inline]] inline bool quen_return_numbers(std::span<const cQuenFrameOperand> arguments,
                                                       uQuenNumber* numbers, uint32_t* types, uint32_t& whole) {
  whole = 0;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const cQuenFrameOperand& argument = arguments[i];
    if (argument.clone_pending || argument.local_pending || argument.object) whole |= 1u << i;
    if (argument.number_held || !argument.object) {
      types[i] = argument.scalar.type;
      numbers[i].integer = argument.scalar.integer;
      continue;
    }
    const uint32_t type = argument.object->get_type_id();
    cQuenScalar read;
    if ((type != quen_type_integer && type != quen_type_real && type != quen_type_boolean) ||
        !quen_frame_read_number(*argument.object, type, read)) {
      return false;
    }
    types[i] = type;
    numbers[i].integer = read.integer;
  }
  return true;
}

}  // namespace Ivra
