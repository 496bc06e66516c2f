// Frames: compact typed number programs. A call-free subtree of built-in scalar
// operators over locals, parameters, literals and other number leaves, lowered
// once its operand types are settled into a flat array of typed steps over a small
// register file, each step's kernel chosen when lowered. A load whose type differs
// from the lowered one ends the run with false: the frame's tree then computes the
// subtree (nothing in it has an effect, so computing it again is the same).
#pragma once

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "language/frames/quen_built_frame.h"
#include "language/frames/quen_frame_held.h"
#include "language/solvers/quen_scalar.h"
#include "values/quen_core_math.h"

namespace Ivra {

// The most registers a program uses: the depth of the subtree it is lowered from.
inline constexpr uint32_t quen_program_registers = 24;
static_assert(cQuenHeldRegisters::count == quen_program_registers);
// The most constants a program keeps in registers of their own, after the others:
// an operator reads one there with no step to load it.
inline constexpr uint32_t quen_program_constants = 8;
// The constants every run copies in; the rest only for a program that has more
// (a run then writes half as many bytes of its frame).
inline constexpr uint32_t quen_program_near_constants = 4;
// The fewest operators (an assignment's own included) a subtree is lowered for:
// below that, the tree's inline code computes as fast as a program (measured).
inline constexpr uint32_t quen_program_least_operators = 2;

// Typed steps: _ii over two Integers, _rr over two Reals, _bb over two Booleans;
// to_real converts an Integer register in place.
enum class eQuenStep : uint8_t {
  constant, input, local, parameter, name, leaf, query, field, to_real,
  add_ii, subtract_ii, multiply_ii, divide_ii, modulus_ii, power_ii,
  less_ii, greater_ii, less_equal_ii, greater_equal_ii, equal_ii, not_equal_ii,
  add_rr, subtract_rr, multiply_rr, divide_rr, power_rr,
  less_rr, greater_rr, less_equal_rr, greater_equal_rr,
  and_bb, or_bb, equal_bb, not_equal_bb,
  not_b, negative_i, negative_r,
  // The number of an Array's element: `to` holds the Integer index and takes the
  // number; `index` the element node, whose Array the leaves read.
  element,
  // Statements (loop programs, quen_frame_run_loops.h): `to` the register stored, `index`
  // the local, the jump's target step or the loop program's statement (field_store:
  // the assignment to a field, whose element is found when the step runs). element_assign:
  // an element_store by "=", which stores in place into an element of the value's type.
  store, declare, target_load, target_store, element_store, element_assign, field_store, jump, jump_false, open,
  close, deadline, tree,
  // A condition's comparison and its jump_false as one step: jumps to `index` unless
  // `to` compares so with `b` (the comparisons' order above).
  jump_unless_less_ii, jump_unless_greater_ii, jump_unless_less_equal_ii, jump_unless_greater_equal_ii,
  jump_unless_equal_ii, jump_unless_not_equal_ii,
  jump_unless_less_rr, jump_unless_greater_rr, jump_unless_less_equal_rr, jump_unless_greater_equal_rr,
  // A loop's jump back to its next pass: the deadline step the passes begin with, then
  // a jump past it.
  loop_back,
  // `+=` and `-=` of an Integer local by the register `to`, read and stored as the
  // local, add_ii (or subtract_ii) and store steps would (index: the local).
  add_local_ii, subtract_local_ii,
  // The same into the Integer variable an assignment's name finds, as target_load
  // finds it (index: the statement, named: its entry), then target_store.
  add_target_ii, subtract_target_ii,
  // Returns (body programs, quen_frame_run_bodies.h): give runs the statement `index` on
  // the tree, give_node returns the node `index` there (a returned conditional's
  // branch, a local; a numbers-alone copy's of a number local: `index` the local,
  // `type` its type); give_number returns the register `to`, a new temporary of its number;
  // give_parameter returns the parameter `index` read as scalar_parameter reads it
  // (the two steps as one, a returned parameter being the commonest return).
  give, give_node, give_number, give_parameter,
  // Calls (statement programs, quen_frame_run_call_steps.h): call runs the call node
  // `index` on the tree into a register of `type`; pass runs one whose result another
  // call's step passes on as an argument (kept whole, any type); swap exchanges the
  // registers `to` and `b`; drop_call ends the statement that ran a call step;
  // give_call returns what the call `index` gives, as a return of it does;
  // scalar_parameter loads a parameter whose value is a number alone (no variable),
  // as a call's argument passes it on; member_call runs the member call statement
  // of the call `index` over the arguments in the registers from `to` on;
  // dropped_call runs the call statement of the call `index`, its result dropped
  // (after it, a frame made real goes on on the tree after the statement).
  call, pass, swap, drop_call, give_call, scalar_parameter, member_call, dropped_call,
  // The declaration `index` of an object local from an element of an Array, by the
  // Integer register `to`: the local views the element (views_value, quen_frame_run_stores.h),
  // or else the tree runs the declaration in place, as a member_call step's miss does.
  // `named`: the entry where a loop program keeps the Array, as element's. Of `type`
  // Dictionary: the element its key (read with nothing run) finds, no register read.
  view,
  // The register `to` stored by the statement `index` into a Dictionary's element,
  // its key found as the step runs (as field_store finds its element); `named`: the
  // entry where a loop program keeps the Dictionary, as element's Array.
  key_store,
  // A copy of the register `b` into `to`: a parameter's or local's number another
  // register holds already, loaded so (see cQuenHeldRegisters).
  move,
  // The number of a field off an element read or off fields of one (`es[i].x`,
  // `es[i].p.x`), as element's: `to` holds the Integer index and takes the number,
  // `index` the field node.
  field_off,
  // A member call's number (statement programs, quen_frame_run_call_steps.h): the member
  // node of the loop program's call `index` run whole on the tree into a register of
  // `type`, its result kept for the statement as a call step's.
  member_value,
  end,  // the last step of each program
};

union uQuenNumber {
  long long integer;
  double real;
  bool boolean;
};

// Loads: `index` the constant, local, parameter or leaf node, `type` the type the
// program was lowered for. Operators: `to` op= `b` (and unary: `to` = op `to`);
// `b` may be a constant's register. Name and target_load: `named` the entry (1 on)
// where a loop program keeps the variable found (0: none); element and
// element_store: the entry where it keeps the Array; query: its object and query;
// field and field_store: the field's element (field_entry); field_off: the Array
// of the element read it is off, as element's.
// `code`: the address of the step's code in the runner that threaded the program
// last (see quen_thread_steps), which a step jumps to for the next one.
struct cQuenStep {
  eQuenStep op = eQuenStep::constant;
  uint8_t to = 0;
  uint8_t b = 0;
  uint8_t named = 0;
  uint32_t type = 0;
  uint32_t index = 0;
  mutable const void* code = nullptr;
};

struct cQuenNumberProgram {
  std::vector<cQuenStep> steps;
  std::vector<uQuenNumber> constants;  // padded to quen_program_constants at the least
  uint32_t type = 0;  // of the result, in register 0
  bool far_constants = false;  // more than quen_program_near_constants
  // A loop program: the unit (a statement or condition of the tree) of each step.
  std::vector<uint16_t> units;
  // The code table of the runner whose addresses the steps' `code` holds (null: none yet).
  mutable const void* const* threaded = nullptr;
};

// Sets each step's code from the runner's table: the runner then jumps to a step's
// code with no load of its kind first.
// True when every step of `program` is one a cQuenLoopProgram's own_steps allows.
bool quen_program_own_steps(const cQuenNumberProgram& program);

inline void quen_thread_steps(const cQuenNumberProgram& program, const void* const* code) {
  for (const cQuenStep& step : program.steps) step.code = code[static_cast<uint8_t>(step.op)];
  program.threaded = code;
}

// The most variables found by name a loop program keeps for a run (see cLoopLeaves).
inline constexpr uint32_t quen_program_named = 16;

// Lowers a subtree in post order: each leaf pushes a register of its type, each
// operator pops its operands and pushes its result. False from any call: the
// subtree cannot be lowered so (the program is then dropped).
class cQuenProgramBuilder {
 public:
  bool constant(const cQuenScalar& value);
  // The number the caller gives the run (an assignment's target's).
  bool input(uint32_t type) { return load(eQuenStep::input, 0, type); }
  bool local(uint32_t index, uint32_t type) { return load(eQuenStep::local, index, type); }
  bool parameter(uint32_t index, uint32_t type) { return load(eQuenStep::parameter, index, type); }
  bool scalar_parameter(uint32_t index, uint32_t type) { return load(eQuenStep::scalar_parameter, index, type); }
  // `symbol`: what the name finds by; its reads of one type share a kept variable.
  bool name(uint32_t node, uint32_t type, const void* symbol);
  bool leaf(uint32_t node, uint32_t type) { return load(eQuenStep::leaf, node, type); }
  // A member call the site's cache finds a query for (see the leaves' query); `site`
  // (the call): what a loop program keeps its object and query by.
  bool query(uint32_t node, uint32_t type, const void* site);
  // A plain name key's number read off a record in place (the leaves' field).
  bool field(uint32_t node, uint32_t type) { return load(eQuenStep::field, node, type); }
  // The last step's entry where a loop program keeps the element of the field `key`
  // of `object` (a code of the record's place, not 0): the field steps of one
  // object and key share it, reads and stores of any type, inside the passes or not.
  void field_entry(uint64_t object, const void* key) { _program.steps.back().named = named(key, 0, false, object); }
  // A call's result, of the type given, run by a statement program's step (the
  // loop program's call `entry`) over the topmost `registers`, its arguments
  // computed by the program.
  // `plain`: only a scalar result does (no value object, no unmade local).
  bool call(uint32_t entry, uint32_t type, uint32_t registers, bool plain);
  // The same for a pass or give_call step, whose result takes no register.
  bool pass(eQuenStep op, uint32_t entry, uint32_t registers);
  // A member call's number, of the type given (the loop program's call `entry`).
  bool member_value(uint32_t entry, uint32_t type) { return load(eQuenStep::member_value, entry, type); }
  uint32_t depth() const { return static_cast<uint32_t>(_types.size()); }
  // The two topmost registers exchanged (a right operand lowered before the left).
  bool swap();
  // The types of the two topmost registers (left, right), for the kernel check.
  bool top_types(uint32_t (&types)[2]) const;
  uint32_t top_type() const { return _types.empty() ? 0 : _types.back(); }
  bool binary(DOV_BINARY_OPERATION op);
  bool unary(DOV_UNARY_OPERATION op);
  // The element of the Array the node reads, of `type`, by the topmost register (an
  // Integer), which takes it. `site` (the element read): what a loop program keeps
  // the Array it finds by, as it keeps a name's variable.
  bool element(uint32_t node, uint32_t type, const void* site);
  // A field off an element read whose index is the topmost register (see field_off);
  // `site`: the element node, what a loop program keeps its Array by.
  bool field_off(uint32_t node, uint32_t type, const void* site);
  // The view step of the declaration `statement` by the one register left (an
  // Integer), of the element read `site` (kept as element's is).
  bool view(uint32_t statement, const void* site);
  // The same of a Dictionary's element by a key the step reads, with no register in use.
  bool key_view(uint32_t statement, const void* site);
  // An assigning operator's own operator over the two topmost registers (the
  // target's number, then the value): false for "=" and non-assigning ones.
  bool assign(DOV_BINARY_OPERATION op);
  // The topmost register as a target of the type given stores it: a Real target
  // takes an Integer as Real; any other mismatch is false.
  bool coerce(uint32_t type);
  // `c ? a : b`: choose() after the condition (a Boolean) jumps past the first
  // branch when false; chosen_first() after the first branch jumps past the second
  // and hands its register to the second; chosen() after the second joins them,
  // false when the branches' types differ. Only the taken branch's steps run.
  struct cChoice {
    uint32_t when_false = 0, over = 0, type = 0;
  };
  bool choose(cChoice& choice);
  bool chosen_first(cChoice& choice);
  bool chosen(const cChoice& choice);
  // The program of the one register left; null when the subtree left none.
  std::shared_ptr<const cQuenNumberProgram> finish();
  // Operators lowered (see quen_program_least_operators).
  uint32_t operators() const { return _operators; }
  // The nodes a statement program waits on to be lowered again (cQuenLoopProgram's
  // unsettled), kept through rollbacks.
  void unsettled(uint32_t node) { _unsettled.push_back(node); }
  std::vector<uint32_t> take_unsettled() { return std::move(_unsettled); }

  // Statements: the steps from here on belong to the unit given.
  void unit(uint16_t unit) { _unit = unit; }
  uint32_t here() const { return static_cast<uint32_t>(_program.steps.size()); }
  // Whether the steps from here on run in a loop's passes; the former answer.
  bool in_passes(bool passes) {
    const bool was = _passes;
    _passes = passes;
    return was;
  }
  // Stores the one register left, of the type given, into the local (declare or
  // store), the name's target (target_store) or the field or keyed element the
  // statement `index` assigns to (field_store, key_store): false for another type.
  bool store(eQuenStep op, uint32_t index, uint32_t type);
  // The same for key_store, the Dictionary of the element read `site` kept as
  // element's Array is.
  bool key_store(uint32_t index, uint32_t type, const void* site);
  // The one register left (an Integer) added to or taken from the local: add_local_ii
  // or subtract_local_ii; false for another register.
  bool add_local(eQuenStep op, uint32_t index);
  // The same into a name's target (add_target_ii, subtract_target_ii), its variable
  // kept as a target_load's of the symbol.
  bool add_target(eQuenStep op, uint32_t index, const void* symbol);
  // Stores the topmost register into the element of an Array the one below indexes
  // (an Integer), by the statement given: element_store, or element_assign for "="
  // (`assign`). `site`: as element's.
  bool element_store(uint32_t index, const void* site, bool assign);
  // A jump when the one Boolean register left is false, or always; the step's index.
  bool jump_false(uint32_t& at);
  uint32_t jump();
  // The loop_back step to the deadline step at `start`.
  void loop_back(uint32_t start) { step(eQuenStep::loop_back, 0, 0, 0, start + 1); }
  // The jump at `at` lands at `target`, which is here (the step lowered next).
  void patch(uint32_t at, uint32_t target);
  // The jump at `at` ends the program itself, as a jump to its end step would (a step fewer).
  void end_at(uint32_t at) {
    assert(jumps(_program.steps[at].op));
    _program.steps[at].op = eQuenStep::end;
  }
  // True for a step that jumps to its `index` (a jump, a jump_false or a fused one).
  static bool jumps(eQuenStep op);
  // Drops the open step at `at` when the steps after it declare nothing and run
  // nothing but the program's own (no tree, call or tree return step, no level
  // inside): nothing can tell the level from its outer one, so it is opened only
  // where a step misses (cQuenPlace::unopened) and needs no close; each exit in it
  // (a return or a break) closes one level fewer. `dropped`: the steps erased, in
  // order; jumps past them move back, as do positions kept elsewhere (moved).
  bool drop_open(uint32_t at, std::vector<uint32_t>& dropped);
  static uint32_t moved(uint32_t position, const std::vector<uint32_t>& dropped);
  // A step of no register: open, close, deadline, tree.
  void plain(eQuenStep op, uint32_t index = 0) { step(op, 0, 0, 0, index); }
  // A target_load: the target found, and its number as an entry of its type when `number`;
  // the targets of one symbol and type share a kept variable.
  bool target_load(uint32_t index, uint32_t type, bool number, const void* symbol);
  // What the builder holds, to drop what a statement that could not be lowered added.
  struct cMark {
    size_t steps, constants, types;
    uint32_t operators;
    cQuenHeldRegisters::cMark held;
  };
  cMark mark() const {
    return {_program.steps.size(), _program.constants.size(), _types.size(), _operators, _held.mark()};
  }
  void rollback(const cMark& mark);
  // The loop program made, ended by the last step.
  std::shared_ptr<const cQuenNumberProgram> finish_statements();

 private:
  // A step of `kind` reading through an Array's element by the topmost register (an
  // Integer), which takes the number of `type` (element, field_off).
  bool indexed(eQuenStep kind, uint32_t node, uint32_t type, const void* site);
  bool load(eQuenStep op, uint32_t index, uint32_t type);
  // A local read where the step before declared it, with nothing loaded and no
  // jump landing between: the register the declaration stored holds its number.
  bool reads_declared(uint32_t index, uint32_t type);
  bool gives_parameter();
  // An operator over two registers of one type the step before swapped, with no jump landing
  // after that swap: the swap is dropped and the operator that gives the same over
  // them unswapped returned (a comparison mirrored, an Integer sum or product as it
  // is), else `op` with the swap kept.
  eQuenStep unswapped(eQuenStep op, size_t left, size_t right);
  // What the step just lowered does to what the registers hold.
  void track(const cQuenStep& step);
  // The jump taken when the topmost register (a Boolean) is false, its comparison
  // fused into it where it can be; `at` the jump's step.
  void jump_unless(uint32_t& at);
  void pad_constants();
  void step(eQuenStep op, uint8_t to, uint8_t b, uint32_t type = 0, uint32_t index = 0);
  // The kept variable's entry (1 on) of a symbol's reads or targets of the type; 0 when all
  // are taken or outside a loop's passes (a read that runs once a run has nothing to keep for).
  uint8_t named(const void* symbol, uint32_t type, bool target, uint64_t object = 0);
  // Loads the constant entry `at` refers to into its own register.
  void materialize(size_t at);
  // The entry `at` as Real: an Integer constant becomes a Real one, else converted in place.
  void make_real(size_t at);

  cQuenNumberProgram _program;
  std::vector<uint32_t> _types;  // of the registers in use, bottom first
  // Where each entry is: its own register, or a constant's.
  std::vector<uint8_t> _at;
  struct cNamed {
    const void* symbol;
    uint32_t type;
    bool target;
    uint64_t object;  // a field's (see field_entry), 0 for a name's
    bool passes;      // given to a step inside a loop's passes
  };
  // A field's entry that one step outside the passes has keeps nothing for another
  // step: that step finds its element alone.
  void drop_lone_fields();
  // A name step whose entry a target step shares (`b` 1) keeps it, and finds it
  // again, only as the target would take it.
  void mark_target_reads();
  std::vector<cNamed> _named;  // of the entries given out, in order
  std::vector<uint32_t> _unsettled;
  cQuenHeldRegisters _held;
  bool _passes = false;
  uint32_t _operators = 0;
  uint32_t _joined = UINT32_MAX;  // where a choice's branches last joined: a jump lands there
  uint32_t _landing = 0;  // the furthest step a patched jump lands on
  uint16_t _unit = 0;
};

// A node's program, lowered when the tries say so, and how often its loads met
// other types: at each doubling of those it is lowered again with the types met.
struct cQuenProgramSite {
  std::shared_ptr<const cQuenNumberProgram> program;
  cQuenFrameTries tries{2, 2};
  uint32_t misses = 0;
  uint32_t target = 0;  // an assignment to a variable a name finds: its type when lowered
  void missed() {
    ++misses;
    if ((misses & (misses - 1)) != 0) return;
    program.reset();
    tries.reset();
  }
};

// Leaves that run statement steps (an expression program has none).
template <class tLeaves>
concept cQuenStatementLeaves = requires(tLeaves& leaves) { leaves.tree(0u); };

// Runs the steps from the first; `leaves` reads what it loads into a register:
// `given` (a number the caller read, of the type lowered), local(index, type, to),
// parameter(index, type, to), name(node, type, to) (a variable of that type a name
// node reads), leaf(node, type, to), query(node, type, to) (a member call's
// number), field(node, type, to) (a field's) and element(node, type, to) (`to` the index first), each false when it
// gives no number of the type; a loop program's statement steps call the others
// of the same names (see quen_frame_run_loops.h). `failed` null at the last step, with register 0 in `first`; else
// the step that could not run (or the tree step after which the tree goes on). Each
// step jumps straight to the next one's code (a jump per step, which the processor
// predicts per step kind), its address in the step: the program is threaded for
// this copy's table at its first run here (a program runs in one kind of leaves).
// Never inlined (its jump table holds its own labels): one copy per kind of leaves.
// Both words come back in registers: the run keeps no pointer to the caller's room.
struct cQuenStepsEnd {
  const cQuenStep* failed;
  uQuenNumber first;
};
inline cQuenStepsEnd quen_failed_at(const cQuenStep* step) { return {step, {}}; }
template <class tLeaves>
cQuenStepsEnd quen_run_steps(const cQuenNumberProgram& program, tLeaves& leaves) {
  static const void* const code[] = {
      &&constant, &&input, &&local, &&parameter, &&name, &&leaf, &&query, &&field, &&to_real,
      &&add_ii, &&subtract_ii, &&multiply_ii, &&divide_ii, &&modulus_ii, &&power_ii,
      &&less_ii, &&greater_ii, &&less_equal_ii, &&greater_equal_ii, &&equal_ii, &&not_equal_ii,
      &&add_rr, &&subtract_rr, &&multiply_rr, &&divide_rr, &&power_rr,
      &&less_rr, &&greater_rr, &&less_equal_rr, &&greater_equal_rr,
      &&and_bb, &&or_bb, &&equal_bb, &&not_equal_bb,
      &&not_b, &&negative_i, &&negative_r,
      &&element,
      &&store, &&declare, &&target_load, &&target_store, &&element_store, &&element_assign, &&field_store, &&jump,
      &&jump_false, &&open, &&close, &&deadline, &&tree,
      &&jump_unless_less_ii, &&jump_unless_greater_ii, &&jump_unless_less_equal_ii, &&jump_unless_greater_equal_ii,
      &&jump_unless_equal_ii, &&jump_unless_not_equal_ii,
      &&jump_unless_less_rr, &&jump_unless_greater_rr, &&jump_unless_less_equal_rr, &&jump_unless_greater_equal_rr,
      &&loop_back, &&add_local_ii, &&subtract_local_ii, &&add_target_ii, &&subtract_target_ii,
      &&give, &&give_node, &&give_number, &&give_parameter, &&call, &&pass, &&swap, &&drop_call, &&give_call, &&scalar_parameter,
      &&member_call, &&dropped_call, &&view, &&key_store, &&move, &&field_off, &&member_value, &&end};
  static_assert(sizeof(code) / sizeof(code[0]) == static_cast<size_t>(eQuenStep::end) + 1);
  uQuenNumber r[quen_program_registers + quen_program_constants];
  const uQuenNumber* constants = program.constants.data();  // at least quen_program_constants
  std::memcpy(&r[quen_program_registers], constants, sizeof(uQuenNumber) * quen_program_near_constants);
  if (program.far_constants) [[unlikely]] {
    constexpr uint32_t near = quen_program_near_constants;
    std::memcpy(&r[quen_program_registers + near], constants + near, sizeof(uQuenNumber) * (quen_program_constants - near));
  }
  if (program.threaded != code) [[unlikely]] quen_thread_steps(program, code);
  const cQuenStep* const steps = program.steps.data();
  const cQuenStep* s = steps;
#define QUEN_STEP(body)     \
  {                         \
    uQuenNumber& to = r[s->to]; \
    const uQuenNumber& b = r[s->b]; \
    (void)b;                \
    body;                   \
    ++s;                    \
    goto* s->code;          \
  }
#define QUEN_JUMP(target) \
  {                       \
    s = steps + (target); \
    goto* s->code;        \
  }
  goto* s->code;
constant: QUEN_STEP(to = constants[s->index])
input: QUEN_STEP(to.integer = leaves.given.integer)
local: QUEN_STEP(if (!leaves.local(s->index, s->type, to)) return quen_failed_at(s))
parameter: QUEN_STEP(if (!leaves.parameter(s->index, s->type, to)) return quen_failed_at(s))
name: QUEN_STEP(if (!leaves.name(s->index, s->type, to, s->named, s->b != 0)) return quen_failed_at(s))
leaf: QUEN_STEP(if (!leaves.leaf(s->index, s->type, to)) return quen_failed_at(s))
query: QUEN_STEP(if (!leaves.query(s->index, s->type, to, s->named)) return quen_failed_at(s))
field: QUEN_STEP(if (!leaves.field(s->index, s->type, to, s->named)) return quen_failed_at(s))
to_real: QUEN_STEP(to.real = static_cast<double>(to.integer))
add_ii: QUEN_STEP(to.integer = quen_wrapping_add(to.integer, b.integer))
subtract_ii: QUEN_STEP(to.integer = quen_wrapping_subtract(to.integer, b.integer))
multiply_ii: QUEN_STEP(to.integer = quen_wrapping_multiply(to.integer, b.integer))
// The bound body raises (or decides) these: the tree runs it.
divide_ii: QUEN_STEP(if (b.integer == 0 || (b.integer == -1 && to.integer == std::numeric_limits<long long>::min())) {
  return quen_failed_at(s);
} to.integer /= b.integer)
modulus_ii: QUEN_STEP(if (b.integer == 0) return quen_failed_at(s); to.integer = b.integer == -1 ? 0 : to.integer % b.integer)
power_ii: QUEN_STEP(to.integer = quen_integer_power(to.integer, b.integer))
less_ii: QUEN_STEP(to.integer = to.integer < b.integer)
greater_ii: QUEN_STEP(to.integer = to.integer > b.integer)
less_equal_ii: QUEN_STEP(to.integer = to.integer <= b.integer)
greater_equal_ii: QUEN_STEP(to.integer = to.integer >= b.integer)
equal_ii: QUEN_STEP(to.integer = to.integer == b.integer)
not_equal_ii: QUEN_STEP(to.integer = to.integer != b.integer)
add_rr: QUEN_STEP(to.real += b.real)
subtract_rr: QUEN_STEP(to.real -= b.real)
multiply_rr: QUEN_STEP(to.real *= b.real)
divide_rr: QUEN_STEP(to.real /= b.real)
power_rr: QUEN_STEP(to.real = std::pow(to.real, b.real))
less_rr: QUEN_STEP(to.integer = to.real < b.real)
greater_rr: QUEN_STEP(to.integer = to.real > b.real)
less_equal_rr: QUEN_STEP(to.integer = to.real <= b.real)
greater_equal_rr: QUEN_STEP(to.integer = to.real >= b.real)
and_bb: QUEN_STEP(to.integer = to.boolean && b.boolean)
or_bb: QUEN_STEP(to.integer = to.boolean || b.boolean)
equal_bb: QUEN_STEP(to.integer = to.boolean == b.boolean)
not_equal_bb: QUEN_STEP(to.integer = to.boolean != b.boolean)
not_b: QUEN_STEP(to.integer = !to.boolean)
negative_i: QUEN_STEP(to.integer = quen_wrapping_negate(to.integer))
negative_r: QUEN_STEP(to.real = -to.real)
element: QUEN_STEP(if (!leaves.element(s->index, s->type, to, s->named)) return quen_failed_at(s))
#define QUEN_STATEMENT(body) QUEN_STEP((void)to; if constexpr (cQuenStatementLeaves<tLeaves>) { body; })
store: QUEN_STATEMENT(leaves.store(s->index, s->type, to))
declare: QUEN_STATEMENT(leaves.declare(s->index, s->type, to))
target_load: QUEN_STATEMENT(if (!leaves.target_load(s->index, s->type, to, s->b == 0, s->named)) return quen_failed_at(s))
target_store: QUEN_STATEMENT(leaves.target_store(s->type, to))
element_store: QUEN_STATEMENT(if (!leaves.element_store(s->index, s->type, to, b, s->named)) return quen_failed_at(s))
element_assign: QUEN_STATEMENT(if (!leaves.element_assign(s->index, s->type, to, b, s->named)) return quen_failed_at(s))
field_store: QUEN_STATEMENT(if (!leaves.field_store(s->index, s->type, to, s->named)) return quen_failed_at(s))
jump: QUEN_JUMP(s->index)
jump_false: if (!r[s->to].boolean) QUEN_JUMP(s->index) QUEN_STEP((void)to)
#define QUEN_JUMP_UNLESS(field, compare) if (!(r[s->to].field compare r[s->b].field)) QUEN_JUMP(s->index) QUEN_STEP((void)to)
jump_unless_less_ii: QUEN_JUMP_UNLESS(integer, <)
jump_unless_greater_ii: QUEN_JUMP_UNLESS(integer, >)
jump_unless_less_equal_ii: QUEN_JUMP_UNLESS(integer, <=)
jump_unless_greater_equal_ii: QUEN_JUMP_UNLESS(integer, >=)
jump_unless_equal_ii: QUEN_JUMP_UNLESS(integer, ==)
jump_unless_not_equal_ii: QUEN_JUMP_UNLESS(integer, !=)
jump_unless_less_rr: QUEN_JUMP_UNLESS(real, <)
jump_unless_greater_rr: QUEN_JUMP_UNLESS(real, >)
jump_unless_less_equal_rr: QUEN_JUMP_UNLESS(real, <=)
jump_unless_greater_equal_rr: QUEN_JUMP_UNLESS(real, >=)
#undef QUEN_JUMP_UNLESS
loop_back:
  if constexpr (cQuenStatementLeaves<tLeaves>) leaves.deadline();
  QUEN_JUMP(s->index)
add_local_ii: QUEN_STATEMENT(if (!leaves.add_local(s->index, to.integer, false)) return quen_failed_at(s))
subtract_local_ii: QUEN_STATEMENT(if (!leaves.add_local(s->index, to.integer, true)) return quen_failed_at(s))
add_target_ii: QUEN_STATEMENT(if (!leaves.add_target(s->index, to.integer, false, s->named)) return quen_failed_at(s))
subtract_target_ii: QUEN_STATEMENT(if (!leaves.add_target(s->index, to.integer, true, s->named)) return quen_failed_at(s))
open: QUEN_STATEMENT(leaves.open())
close: QUEN_STATEMENT(leaves.close())
deadline: QUEN_STATEMENT(leaves.deadline())
tree: QUEN_STATEMENT(if (!leaves.tree(s->index)) return quen_failed_at(s))
give: QUEN_STATEMENT(leaves.give(s->index))
give_node: QUEN_STATEMENT(if (!leaves.give_node(s->index, s->type)) return quen_failed_at(s))
give_number: QUEN_STATEMENT(leaves.give_number(s->type, to))
give_parameter: QUEN_STATEMENT(if (!leaves.give_parameter(s->index, s->type)) return quen_failed_at(s))
call: QUEN_STATEMENT(if (!leaves.call(s->index, s->type, to, s->b != 0)) return quen_failed_at(s))
pass: QUEN_STATEMENT(leaves.pass(s->index, to))
give_call: QUEN_STATEMENT(if (!leaves.give_call(s->index, to)) return quen_failed_at(s))
scalar_parameter: QUEN_STATEMENT(if (!leaves.scalar_parameter(s->index, s->type, to)) return quen_failed_at(s))
member_call: QUEN_STATEMENT(if (!leaves.member_call(s->index, &to)) return quen_failed_at(s))
dropped_call: QUEN_STATEMENT(if (!leaves.dropped_call(s->index, to)) return quen_failed_at(s))
view: QUEN_STATEMENT(if (!leaves.view(s->index, s->type, to, s->named)) return quen_failed_at(s))
key_store: QUEN_STATEMENT(if (!leaves.key_store(s->index, s->type, to, s->named)) return quen_failed_at(s))
swap: QUEN_STEP(const uQuenNumber left = to; to = b; r[s->b] = left)
move: QUEN_STEP(to = b)
drop_call: QUEN_STATEMENT(leaves.drop_call())
field_off: QUEN_STEP(if (!leaves.field_off(s->index, s->type, to, s->named)) return quen_failed_at(s))
member_value: QUEN_STATEMENT(if (!leaves.member_value(s->index, s->type, to)) return quen_failed_at(s))
#undef QUEN_STATEMENT
#undef QUEN_STEP
#undef QUEN_JUMP
end:
  return {nullptr, r[0]};
}

// Runs an expression program into `out`; false when a step could not run.
template <class tLeaves>
bool quen_run_program(const cQuenNumberProgram& program, tLeaves& leaves, cQuenScalar& out) {
  const cQuenStepsEnd end = quen_run_steps(program, leaves);
  if (end.failed) return false;
  out.type = program.type;
  out.integer = end.first.integer;
  return true;
}

// A loop's program, lowered from its passes (quen_frame_run_loops.h): the steps, and
// for each unit where the tree goes on when a step of it cannot run, its place:
// the statements around it from the loop down, each `where` a frame statement (or,
// for list_at, the list) and `at` its branch (or the statement's index).
enum class eQuenPlace : uint8_t { list_at, if_condition, if_body, loop_init, loop_condition, loop_step, loop_body };

struct cQuenPlace {
  eQuenPlace kind = eQuenPlace::list_at;
  uint32_t at = 0;
  const void* where = nullptr;
  bool unopened = false;  // a body's level the program did not open: opened at a miss
};

// A call step's call: its node, and the arguments the program computes (one bit
// each, in order, from the step's register on) with their types, and those that
// pass steps' results are (one bit each, with where the statement keeps each).
// `given`: none of the rest runs code, so the step gives them in place as the tree
// would (else, with none computed or passed, the tree runs the call).
inline constexpr uint32_t quen_program_call_arguments = 8;
struct cQuenCallStep {
  uint32_t node = 0;
  uint32_t computed = 0;
  uint32_t passed = 0;
  bool given = false;
  // Element reads given as the element at the index the program computed (a
  // register each, in order with those computed); a byte, so that a step stays 64.
  uint8_t elements = 0;
  uint8_t passed_at[quen_program_call_arguments] = {};
  // Immutable number locals computed as numbers (lower_arguments), given so only to
  // a callee that takes none of them as a mutable parameter (call_locals).
  uint8_t locals = 0;
  // Element reads of a call through a Function value computed as numbers (in
  // `computed` too), given so only to a callee that takes none as a mutable parameter.
  uint8_t number_elements = 0;
  uint32_t types[quen_program_call_arguments] = {};
  uint32_t kept_local = 0;  // a member_call step of a kept body: 1 + the local it takes
  // A member_call step whose lone argument is a call: 1 + that call's entry, whose
  // arguments the step computed as the call step's are.
  uint32_t passing = 0;
};
static_assert(sizeof(cQuenCallStep) == 64 && quen_program_call_arguments <= 8);

struct cQuenLoopProgram {
  std::shared_ptr<const cQuenNumberProgram> steps;
  std::vector<cQuenCallStep> calls;  // of the call steps
  std::vector<std::vector<cQuenPlace>> units;
  std::vector<const void*> statements;  // of the tree steps and name targets
  // The nodes the lowering could not yet take (see cQuenBodySite::settle): calls
  // that had given no result, operators whose kernel the site did not know yet (a
  // branch not reached so far); they run on the tree until it is lowered again.
  std::vector<uint32_t> unsettled;
  // Every step computes, jumps, opens or closes levels, reads and stores numbers
  // and fields, or runs a statement on the tree: none calls or runs a member
  // (quen_frame_run_bodies.h: a for-each variable then stands for its element until the
  // tree sees it).
  bool own_steps = false;
  // A for-each body's such program: 1 + the variable's local, whose own variable a
  // tree step makes first (0: none).
  uint32_t each_local = 0;
};

// How often a site's program is lowered again for calls that gave their first
// results (a call's result may turn from a scalar to a value and back).
inline constexpr uint32_t quen_program_settles = 8;

// A loop's program once lowered, the tries, and how often it handed over.
struct cQuenLoopSite {
  std::shared_ptr<const cQuenLoopProgram> program;
  cQuenFrameTries tries{2, 2};
  uint32_t misses = 0;
  void missed() {
    ++misses;
    if ((misses & (misses - 1)) != 0) return;
    program.reset();
    tries.reset();
  }
  // A loop lowered before a call in it had returned: lowered again once one of
  // them has given a result (a few times at most, as a body's program).
  uint32_t settled = 0;
  bool settles() const { return settled < quen_program_settles; }
  void settle() {
    ++settled;
    program.reset();
    tries.reset();
  }
};

// A function body's program (quen_frame_run_bodies.h). A body runs again inside its own
// calls (recursion), so a program dropped at a miss is kept until the site goes:
// the runs still in it read its steps, and no run holds it itself.
struct cQuenBodySite {
  std::shared_ptr<const cQuenLoopProgram> program;
  std::vector<std::shared_ptr<const cQuenLoopProgram>> retired;
  // A function body's program again, threaded for a run of its own, where it computes
  // the return from the parameters' numbers alone (quen_frame_returns.h); it goes
  // with the program.
  std::unique_ptr<const cQuenNumberProgram> alone;
  uint32_t alone_locals = 0;  // the body's locals, whose numbers such a run keeps
  uint32_t alone_type = 0;    // the body's return type
  std::vector<cQuenCallStep> alone_calls;  // the program's calls, which its call steps run
  uint32_t alone_misses = 0;  // its calls that found no such body (see quen_return_call)

  cQuenFrameTries tries{2, 2};
  uint32_t misses = 0;
  void missed() {
    ++misses;
    if ((misses & (misses - 1)) != 0) return;
    retired.push_back(std::move(program));
    alone.reset();
    tries.reset();
  }
  // A recursive body is lowered while its first runs are still inside their calls,
  // before any call has given a result: its statements that call run on the tree.
  // Once a run of such a program has ended after one of those calls gave a result,
  // it is lowered again (a few times at most: a call's result may turn from a
  // scalar to a value and back); so is one whose operator first ran after it was
  // lowered (a branch not reached before).
  uint32_t settled = 0;
  void settle() {
    if (settled >= quen_program_settles) return;
    ++settled;
    retired.push_back(std::move(program));
    alone.reset();
    tries.reset();
  }
};

}  // namespace Ivra
