// Frames: running a frame: the runner (its class body in runner/, by stage), the calls into
// frames of plain, host-blind and numbers-alone callers, and the spares kept between runs.
#include "language/frames/quen_frame.h"
#include "language/frames/quen_frame_record.h"
#include "language/frames/quen_frame_tree.h"

#include <algorithm>
#include <stdexcept>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "context/quen_context_guards.h"
#include "context/quen_execution.h"
#include "values/quen_core_math.h"
#include "values/quen_container_errors.h"
#include "values/quen_exception.h"
#include "values/quen_var_exception.h"
#include "dov_exception.h"
#include "language/running/quen_catch_clause.h"
#include "language/running/quen_each_elements.h"
#include "language/running/quen_executor.h"
#include "language/frames/quen_frame_numbers.h"
#include "language/solvers/quen_scalar_ops.h"
#include "language/reading/quen_parser.h"
#include "context/quen_function.h"
#include "language/frames/quen_frame_containers.h"
#include "language/frames/quen_frame_elements.h"
#include "language/frames/quen_frame_kept.h"
#include "language/frames/quen_frame_name_seen.h"
#include "language/frames/quen_frame_objects.h"
#include "language/frames/quen_frame_program.h"
#include "language/frames/quen_frame_raised.h"
#include "language/frames/quen_frame_returns.h"
#include "language/frames/quen_frame_few.h"
#include "language/frames/quen_frame_natives.h"
#include "language/solvers/quen_solvers.h"
#include "language/frames/quen_frame_field_site.h"
#include "language/solvers/quen_solvers_fields.h"
#include "language/running/quen_statements.h"
#include "values/quen_var_array.h"
#include "values/quen_var_function.h"
#include "values/quen_var_nil.h"
#include "values/quen_var_scalar.h"

namespace Ivra {

cQuenFrameCode::cQuenFrameCode() : body(std::make_unique<cQuenFrameBody>()) {}
cQuenFrameCode::~cQuenFrameCode() = default;

namespace {
// An immutable scalar temporary, whose identity nothing can tell: its number.
bool temporary_number(const cQuenVar& value, cQuenScalar& out) {
  const uint32_t type = value.get_type_id();
  const bool scalar = type == quen_type_boolean || type == quen_type_integer || type == quen_type_real;
  return scalar && value.get_flags() == VF_NONE && value.get_scope_depth() == -1 && !value.get_owner() &&
         quen_read_scalar(value, out);
}
}  // namespace

void cQuenFrameOperand::hold_object() {
  if (temporary_number(*object, this->scalar)) {
    object = nullptr;
    shared = nullptr;
    return;
  }
  held = share();
}

void cQuenFrameOperand::make_clone(cQuenContextStated& context) {
  if (!clone_pending) return;
  const bool same = local_pending == local_same;
  if (local_pending) make_local_variable(context);
  clone_pending = false;
  number_held = false;
  if (same) return;  // the caller's immutable local itself, as the general call passes it
  held = object->clone(context, false, true);
  object = held.get();
  shared = nullptr;
}

void cQuenFrameOperand::make_unmade(cQuenContextStated& context) {
  held = quen_make_frame_local(context, scalar, unmade_depth(context), unmade_mutable);
  object = held.get();
  unmade_level = 0;
}

namespace {
// As the type's registered create makes it (from the same pool), with its number.
template <class tScalar, class tNumber>
tQuenVarPtr make_local_of(cQuenContextStated& context, tNumber number, int32_t depth, bool is_mutable) {
  auto made = std::allocate_shared<tScalar>(cQuenPoolAllocator<tScalar>(), context, depth,
                                            is_mutable ? VF_MUTABLE : VF_NONE, tQuenConstraints{});
  made->set_value(number);
  return made;
}
}  // namespace

// Returned locals are made at every call that returns one: straight, not through the type entry.
tQuenVarPtr quen_make_frame_local(cQuenContextStated& context, const cQuenScalar& value, int32_t depth,
                                  bool is_mutable) {
  switch (value.type) {
    case quen_type_boolean: return make_local_of<cQuenVarBoolean>(context, value.boolean, depth, is_mutable);
    case quen_type_integer: return make_local_of<cQuenVarInteger>(context, value.integer, depth, is_mutable);
    case quen_type_real: return make_local_of<cQuenVarReal>(context, value.real, depth, is_mutable);
    default: break;
  }
  tQuenVarPtr made = context.get_type_entry(value.type)->create(context, depth, VF_MUTABLE, {});
  quen_store_scalar(*made, value);
  if (!is_mutable) made->get_flags() &= ~static_cast<uint32_t>(VF_MUTABLE);
  return made;
}

// Inline where frames call frames, which ask it of every mutable argument.
[[gnu::always_inline]] inline bool defers_clone(const cQuenVar& argument, uint32_t type, cQuenScalar& number) {
  return argument.get_scope_depth() != -1 && (argument.get_flags() & (VF_REFERENCE | VF_EXTERNAL)) == 0 &&
         quen_frame_read_number(argument, type, number);
}

namespace {

// A mutable container or text given to a by-value parameter: its clone (a reference
// to its storage) runs no code and raises nothing, so the call need not go general.
[[gnu::always_inline]] inline bool clones_plainly(const cQuenVar& argument) {
  const uint32_t type = argument.get_type_id();
  return (type == quen_type_array || type == quen_type_dictionary || type == quen_type_set ||
          type == quen_type_string) &&
         !argument.is_null();
}

// The clones of the arguments of the bits, made now (out of line: most calls have none).
[[gnu::noinline]] void clone_arguments(cQuenContextStated& context, std::span<cQuenFrameOperand> arguments,
                                       uint32_t bits) {
  for (; bits; bits &= bits - 1) {
    cQuenFrameOperand& argument = arguments[static_cast<size_t>(__builtin_ctz(bits))];
    argument.clone_pending = true;
    argument.make_clone(context);
  }
}

}  // namespace

bool quen_frame_defers_clone(const cQuenVar& argument, uint32_t type, cQuenScalar& number) {
  return defers_clone(argument, type, number);
}

int32_t quen_frame_point_depth(const cQuenContextStated& context) {
  const cQuenFrameRecord* record = context.get_frame_chain();
  return record ? record->point_depth() : static_cast<int32_t>(context.get_scope_depth());
}

namespace {

// Realizes the frames that defer anything: the innermost ones, outermost first.
void realize_chain(cQuenFrameRecord* record) {
  if (!record || record->is_real()) return;
  realize_chain(record->parent);
  record->realize();
}

}  // namespace

// The running frame whose slot holds the variable (the passed local's caller).
void cQuenFrameOperand::make_local_variable(cQuenContextStated& context) {
  local_pending = 0;
  cQuenFrameRecord* record = context.get_frame_chain();
  while (!record->slots || !record->slots->holds(local_index, shared)) record = record->parent;
  object = record->variable_of(local_index).get();
}

namespace {

// Runs a frame's statements. Every case does what the executor and the solvers do
// in a call state with no host, lvalue or hunter; what it cannot do inline it
// hands, with the frames realized, to the solver it stands for.
class cRunner {
 public:
  cRunner(cQuenContextStated& context, cQuenFrameRecord& record)
      : _context(context), _record(record), _body(*record.call.frame->body) {}

  // How a list ended: a break leaves the loop around it, a return the frame, an
  // error raised as a value (in _raised) the try of the frame around it.
  enum class eFlow : uint8_t { normal, broke, returned, raised };

  // Tests in order of how often each kind comes, as in eval.
  eFlow run_list(const cList& list, cQuenFrameOperand& result, size_t from = 0) {
    _context.note_general();
    for (auto at = list.statements.begin() + static_cast<ptrdiff_t>(from); at != list.statements.end(); ++at) {
      const cStatement& statement = *at;
      eFlow flow = eFlow::normal;
      if (statement.kind == eStatement::if_chain) {
        flow = run_if(statement, result);
      } else if (statement.kind == eStatement::return_value) {
        run_return(statement, result);
        if (_raised) [[unlikely]] return eFlow::raised;
        return eFlow::returned;
      } else if (statement.kind <= eStatement::assign_field) {
        run_simple(statement);
        if (_raised) [[unlikely]] return eFlow::raised;
      } else if (statement.kind == eStatement::block) {
        flow = run_scoped(*statement.body, result);
      } else if (statement.kind == eStatement::loop) {
        flow = run_loop(statement, result);
      } else if (statement.kind == eStatement::for_each) {
        flow = run_for_each(statement, result);
      } else if (statement.kind == eStatement::try_catch) {
        flow = run_try(statement, result);
      } else {
        return eFlow::broke;
      }
      if (flow != eFlow::normal) return flow;
    }
    return eFlow::normal;
  }

  // A loop of general code from its condition on, in its own scope, which is real:
  // until it ends, or a pass made the frame real (the general way takes the rest).
  eQuenLoopFrameEnd run_loop_rest(const cStatement& statement, cQuenFrameOperand& result) {
    for (;;) {
      if (wants_program(statement)) {
        eFlow flow = eFlow::normal;
        const eLoopRun run = run_loop_program(statement, result, flow);
        if (run == eLoopRun::ended) {
          return flow == eFlow::returned ? eQuenLoopFrameEnd::returned : eQuenLoopFrameEnd::finished;
        }
        if (run == eLoopRun::pass_done) {
          if (_record.scope_real) return eQuenLoopFrameEnd::yielded;
          continue;
        }
      }
      quen_check_deadline();
      count_passes(1);
      if (statement.node >= 0 && !condition(statement.node, *statement.condition)) return eQuenLoopFrameEnd::finished;
      const eFlow flow = run_scoped(*statement.body, result);
      if (flow == eFlow::returned) return eQuenLoopFrameEnd::returned;
      if (flow == eFlow::broke) return eQuenLoopFrameEnd::finished;
      if (statement.step) run_simple(*statement.step);
      if (_record.scope_real) return eQuenLoopFrameEnd::yielded;
    }
  }

  // A for-each of general code from element `next` on (the deadline checked for it
  // already), in its own scope, which is real, and with its temporaries; `next`
  // ends past the last element run.
  eQuenLoopFrameEnd run_each_rest(const cStatement& statement, const cQuenEachElements& children, size_t& next,
                                  uint64_t immutables, cQuenFrameOperand& result) {
    const cStatement* each = each_program(statement);
    for (bool first = true; next < children.size(); first = false) {
      if (!first) quen_check_deadline();
      count_passes(1);
      const size_t i = next++;
      tQuenVarPtr room;  // the element's temporary, alive for its pass as the executor keeps it
      const eFlow flow =
          run_scoped_with(*statement.body, result, [&] { bind_element(statement, immutables, children, i, room); },
                          each);
      _context.drop_unshared_temporaries(immutables);
      if (flow == eFlow::returned) return eQuenLoopFrameEnd::returned;
      if (flow == eFlow::broke) return eQuenLoopFrameEnd::finished;
      if (_record.scope_real) return eQuenLoopFrameEnd::yielded;
    }
    return eQuenLoopFrameEnd::finished;
  }

 private:
  void realize() { realize_chain(_context.get_frame_chain()); }

#include "language/frames/runner/quen_frame_run_statements.h"
#include "language/frames/runner/quen_frame_run_stores.h"
#include "language/frames/runner/quen_frame_run_reads.h"
#include "language/frames/runner/quen_frame_run_lowering.h"
#include "language/frames/runner/quen_frame_run_choices.h"
#include "language/frames/runner/quen_frame_run_loops.h"
#include "language/frames/runner/quen_frame_run_loop_lowering.h"
#include "language/frames/runner/quen_frame_run_bodies.h"
#include "language/frames/runner/quen_frame_run_call_steps.h"
#include "language/frames/runner/quen_frame_run_fields.h"
#include "language/frames/runner/quen_frame_run_operators.h"
#include "language/frames/runner/quen_frame_run_calls.h"
#include "language/frames/runner/quen_frame_run_members.h"

  // True when a lookup by the name must make the frames real first: a running frame
  // defers it. Before a name frames may defer is read, the callers' names are marked.
  // Inline at every lookup: a few instructions for a name no frame may defer, or
  // one only a frame without callers looks up.
  [[gnu::always_inline]] bool deferred(const cQuenContextStated::Symbol& symbol) const {
    return symbol.deferred != 0 && (_record.parent || (symbol.deferred & marks) != 0) && deferred_now(symbol);
  }
  static constexpr uint32_t marks = ~cQuenContextStated::Symbol::deferrable;  // the count of the frames marking a name
  [[gnu::noinline]] bool deferred_now(const cQuenContextStated::Symbol& symbol) const {
    if (symbol.deferred & marks) return true;
    for (cQuenFrameRecord* caller = _record.parent; caller && caller->unmarked; caller = caller->parent) {
      caller->publish();
      caller->unmarked = false;
    }
    return (symbol.deferred & marks) != 0;
  }

  cQuenContextStated& _context;
  cQuenFrameRecord& _record;
  const cQuenFrameBody& _body;
  // The field field_element found last, off an object it did not hold; the key and
  // element (below, with the other words set later) are read only once the object is set.
  // A runner is made on every call: what it sets then lies side by side, up to _trying.
  const cQuenVar* _read_object = nullptr;
  // While the tree runs again a statement whose program's step could not run, the
  // results its call steps kept, which it takes where it would run those calls.
  cKeptCalls* _taking = nullptr;
  const tQuenVarPtr* _object_host = nullptr;  // see cObjectHost
  cQuenFrameRaised _raised;  // an error raised as a value, until a try takes it
  // Side by side, so that a runner sets them with one store (one is made on every call).
  bool _unmade_object = false;  // object_local met a local not declared yet (see lower_body_program)
  bool _host_known = false;
  uint16_t _trying = 0;      // the tries whose bodies run (cTrying)
  const cQuenContextStated::Symbol* _read_key;
  const tQuenVarPtr* _read_element;
  cQuenVar* _host;  // see frame_host; read once _host_known
  const tQuenVarPtr* _host_holder;  // holds _host for the run
  // The Function value takes_number_elements found for the call step it passed,
  // which that step's run takes (call_computed); read only then.
  cQuenFunction* _elements_callee;
};

[[gnu::always_inline]] inline void run_record(cQuenContextStated& context, const cQuenFrameCall& call,
                                              std::span<cQuenFrameOperand> arguments, cQuenFrameOperand& result,
                                              cQuenFrameSlots* slots);

// The Nil a body that returns nothing gives, read without the guard of its function's
// static on every such call.
struct cFrameNil {
  const tQuenVarPtr* const holder = &get_shared_nil();
  cQuenVar* const object = holder->get();
};
const cFrameNil frame_nil;

// After a run that ended normally: what its object locals' variables were, nothing
// else holds now.
void keep_spares(const cQuenFrameBody& body, cQuenFrameSlots& slots) {
  for (uint32_t bits = body.valued_objects; bits; bits &= bits - 1) {
    const auto i = static_cast<uint32_t>(__builtin_ctz(bits));
    cQuenFrameSlot& slot = slots[i];
    if (slot.plain && slot.variable && quen_frame_unshared(slot.variable)) body.spares.keep(i, slot.variable);
  }
}

// A body with locals: the slots' room beside the record's in this one frame, which
// a call without locals does without (run_without_slots).
[[gnu::noinline]] void run_with_slots(cQuenContextStated& context, const cQuenFrameCall& call,
                                      std::span<cQuenFrameOperand> arguments, cQuenFrameOperand& result,
                                      uint32_t count) {
  cLinedRoom<cQuenFrameSlots, true> slots_room(count);
  cQuenFrameSlots& slots = slots_room.held;
  run_record(context, call, arguments, result, &slots);
  if (call.frame->body->valued_objects) keep_spares(*call.frame->body, slots);
}

// A body without locals: its record, runner and program leaves on lines of this
// one frame, the program run inline; the call step's own frame stays small.
[[gnu::noinline]] void run_without_slots(cQuenContextStated& context, const cQuenFrameCall& call,
                                         std::span<cQuenFrameOperand> arguments, cQuenFrameOperand& result) {
  run_record(context, call, arguments, result, nullptr);
}

// The record and the runner on lines of the caller's frame (a call of either kind
// of body has one frame of its own), the body's program run inline.
[[gnu::always_inline]] inline void run_record(cQuenContextStated& context, const cQuenFrameCall& call,
                                              std::span<cQuenFrameOperand> arguments, cQuenFrameOperand& result,
                                              cQuenFrameSlots* slots) {
  cLinedRoom<cQuenFrameRecord, true> record_room(context, call, arguments, slots);
  cQuenFrameRecord& record = record_room.held;
  {
    cQuenCallDepthGuard depth(context, &quen_realize_frames);
    try {
      cLinedRoom<cRunner, true> runner_room(context, record);
      cRunner& runner = runner_room.held;
      if (runner.run_body(result) != cRunner::eFlow::returned) [[unlikely]] {
        result.shared = frame_nil.holder;
        result.object = frame_nil.object;
      }
    } catch (const exDovScriptFunctionInvalidParamTypeInternal& error) {
      // Raised by general code, so the frames are real; a general caller translates its own.
      if (!call.function) throw;
      call.function->throw_param_type(context, error);
    }
  }
  if (result.type_id() != call.return_type && call.return_type != quen_type_wildcard) {
    if (result.is_relative()) result.settle_unmade(record.parent->point_depth());  // before they go real
    quen_realize_frames(context);
    quen_throw_body_result(context, call.return_type, *result.to_value(context), call.script->get_body_list());
  }
  record.leave();
}

// A call of numbers alone to a body whose program computes its return from them
// (see quen_frame_returns.h), as the frame would run it: how it returned
// (cQuenReturnLeaves::returned), its number in `out` and, for a mutable local's,
// the local in `local`; 0, with nothing done, where the frame is to run: a step
// that cannot run, no return, a call past the depth limit (the frame raises it).
// `whole`: as cQuenReturnLeaves takes it; `tLeaves`: those of a body that calls
// take the context and the frame first.
template <class tLeaves, class... tFirst>
[[gnu::always_inline]] inline uint32_t return_alone_in(const cQuenFrameCode& frame, const cQuenFrameNumbers& numbers,
                                                       uint32_t whole, cQuenScalar& out, uint32_t& local,
                                                       tFirst&... first) {
  const cQuenBodySite& site = frame.body->body_site;
  const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (!site.alone || quen_call_depth >= quen_settings_in_force.max_call_depth || here < quen_call_stack_floor) {
    return 0;
  }
  tLeaves leaves(first..., numbers, whole, site.alone_locals);
  if (quen_run_steps(*site.alone, leaves).failed || !leaves.returned) return 0;
  quen_check_deadline();  // as the call's own check, once
  ++frame.calls;
  out.type = leaves.result_type;
  out.integer = leaves.result.integer;
  if (leaves.returned == 2) [[unlikely]] local = leaves.result_local;
  return leaves.returned;
}
// The same, its result as the frame's would be: a mutable local's is its variable, unmade.
template <class tLeaves, class... tFirst>
[[gnu::always_inline]] inline bool return_alone_as(const cQuenContextStated& context, const cQuenFrameCode& frame,
                                                   const cQuenFrameNumbers& numbers, uint32_t whole,
                                                   cQuenFrameOperand& result, tFirst&... first) {
  uint32_t local = 0;
  const uint32_t returned = return_alone_in<tLeaves>(frame, numbers, whole, result.scalar, local, first...);
  if (!returned) return false;
  result.object = nullptr;
  if (returned == 2) [[unlikely]] {
    quen_unmade_local(context, frame, frame.body->locals[local], context.get_frame_chain() != nullptr, result);
  }
  return true;
}
[[gnu::noinline]] bool return_calling(cQuenContextStated& context, const cQuenFrameCode& frame,
                                      const cQuenFrameNumbers& numbers, uint32_t whole, cQuenFrameOperand& result) {
  return return_alone_as<cQuenCallingLeaves>(context, frame, numbers, whole, result, context, frame);
}
[[gnu::always_inline]] inline bool return_alone(cQuenContextStated& context, const cQuenFrameCode& frame,
                                                const cQuenFrameNumbers& numbers, uint32_t whole,
                                                cQuenFrameOperand& result) {
  if (!frame.alone_calling) {
    return return_alone_as<cQuenReturnLeaves>(context, frame, numbers, whole, result);
  }
  return return_calling(context, frame, numbers, whole, result);
}

[[gnu::always_inline]] inline void run_call(cQuenContextStated& context, const cQuenFrameCall& call,
                                            std::span<cQuenFrameOperand> arguments, cQuenFrameOperand& result) {
  ++call.frame->calls;
  // Empty or not is two words compared; the count (a division) only where there are slots.
  const std::vector<cLocal>& locals = call.frame->body->locals;
  if (locals.empty()) return run_without_slots(context, call, arguments, result);
  run_with_slots(context, call, arguments, result, static_cast<uint32_t>(locals.size()));
}

// One call deeper, as a frame's guard counts it (and back when a deadline check throws).
class cReturnCallDepth {
 public:
  cReturnCallDepth() { ++quen_call_depth; }
  ~cReturnCallDepth() { --quen_call_depth; }
  cReturnCallDepth(const cReturnCallDepth&) = delete;
  cReturnCallDepth& operator=(const cReturnCallDepth&) = delete;
};

// While set (a call handed back whose body calls), the calls inside run on frames.
class cReturnCallsBar {
 public:
  explicit cReturnCallsBar(const cQuenFrameCode& frame) : _set(frame.alone_calling) {
    quen_return_calls_barred += _set;
  }
  ~cReturnCallsBar() { quen_return_calls_barred -= _set; }
  cReturnCallsBar(const cReturnCallsBar&) = delete;
  cReturnCallsBar& operator=(const cReturnCallsBar&) = delete;

 private:
  uint32_t _set;
};

// After this many calls of a numbers-alone body whose callee was not such a body
// (or not found), the body's calls run on frames from then on.
constexpr uint32_t return_call_misses = 8;

}  // namespace

bool quen_return_call_fits(const cQuenFrameCode& frame, uint32_t type) {
  const uint32_t returned = frame.body->body_site.alone_type;
  return type == returned || returned == quen_type_wildcard;
}

bool quen_return_call(cQuenContextStated& context, const cQuenFrameCode& frame, uint32_t entry,
                      const uQuenNumber* computed, const cQuenReturnLocal* locals, const cQuenFrameNumbers& passed,
                      cQuenScalar& out, bool given) {
  if (quen_return_calls_barred) [[unlikely]] return false;
  cQuenBodySite& site = frame.body->body_site;
  const cQuenCallStep& step = site.alone_calls[entry];
  const cNode& node = frame.body->nodes[step.node];
  // The arguments in order: those computed in registers, the rest number locals.
  uQuenNumber numbers[max_arguments];
  uint32_t types[max_arguments];
  for (uint32_t i = 0; i < node.count; ++i) {
    if (step.computed & (1u << i)) {
      numbers[i] = *computed++;
      types[i] = step.types[i];
    } else if (const cNode& given = frame.body->nodes[node.first + i]; given.kind == eNode::parameter) {
      numbers[i] = passed.numbers[given.first];
      types[i] = passed.types[given.first];
    } else {
      const cQuenReturnLocal& local = locals[given.first];
      if (local.type == 0) return false;  // not declared yet: the tree raises
      numbers[i] = local.number;
      types[i] = local.type;
    }
  }
  // A deferred name may find a frame's local that is not bound yet (cRunner::deferred);
  // a callee no longer plain is called as plain_call would not call it.
  cQuenFunction* function = node.symbol->deferred || !node.callee_plain
                                ? nullptr
                                : node_callee(context, node, std::span<const uint32_t>(types, node.count));
  const cQuenFrameCode* callee = function ? function->numbers_frame(context) : nullptr;
  if (!callee || !callee->returns_alone) [[unlikely]] {
    if (++site.alone_misses >= return_call_misses || (callee && !callee->returns_alone)) {
      frame.returns_alone = frame.alone_given = false;
    }
    return false;
  }
  uint32_t returned;
  {
    const cReturnCallDepth deeper;
    uint32_t local;
    returned = return_alone_in<cQuenCallingLeaves>(*callee, {numbers, types}, 0, out, local, context, *callee);
  }
  if (given && returned == 2) [[unlikely]] {
    // Handed back each time: as a miss, so that such a body stops trying.
    if (++site.alone_misses >= return_call_misses) frame.returns_alone = frame.alone_given = false;
    return false;
  }
  return returned != 0;
}

namespace {

// Runs a loop frame's statement through `run(runner, statement, result)`.
template <class tRun>
eQuenLoopFrameEnd run_loop_frame(cQuenContextStated& context, const cQuenFrameCode& frame, tQuenVarPtr& returned,
                                 tRun&& run) {
  // Its passes count as its calls (count_passes).
  const cQuenFrameCall call{&frame, nullptr, quen_type_wildcard, nullptr};
  cQuenFrameSlots slots(static_cast<uint32_t>(frame.body->locals.size()));
  cQuenFrameRecord record(context, call, {}, &slots);
  cQuenFrameOperand result;
  eQuenLoopFrameEnd end;
  {
    cRunner runner(context, record);
    end = run(runner, frame.body->root.statements.front(), result);
  }
  record.leave();
  keep_spares(*frame.body, slots);
  if (end == eQuenLoopFrameEnd::returned) returned = result.held ? std::move(result.held) : result.to_value(context);
  return end;
}

}  // namespace

eQuenLoopFrameEnd quen_run_loop_frame(cQuenContextStated& context, const cQuenFrameCode& frame,
                                      tQuenVarPtr& returned) {
  return run_loop_frame(context, frame, returned, [](cRunner& runner, const cStatement& loop, cQuenFrameOperand& result) {
    return runner.run_loop_rest(loop, result);
  });
}

eQuenLoopFrameEnd quen_run_each_frame(cQuenContextStated& context, const cQuenFrameCode& frame,
                                      const cQuenEachElements& children, size_t& next, uint64_t immutables,
                                      tQuenVarPtr& returned) {
  return run_loop_frame(context, frame, returned, [&](cRunner& runner, const cStatement& each, cQuenFrameOperand& result) {
    return runner.run_each_rest(each, children, next, immutables, result);
  });
}

void quen_realize_frames(cQuenContextStated& context) { realize_chain(context.get_frame_chain()); }

namespace {
// The general way takes the refused call's arguments as they came: no clone pending.
[[gnu::noinline, gnu::cold]] bool quen_frame_refused(std::span<cQuenFrameOperand> arguments, uint32_t deferred) {
  for (; deferred; deferred &= deferred - 1) {
    cQuenFrameOperand& argument = arguments[static_cast<size_t>(__builtin_ctz(deferred))];
    argument.clone_pending = argument.number_held = false;
  }
  return false;
}
}  // namespace

namespace {
// The holder of a called function that a frame made real sets (cQuenFrameCall::
// keep_alive): most calls never set it, and its end is run only when one did.
class cQuenKeptFunction {
 public:
  using tHolder = std::shared_ptr<const cQuenVar::FunctionParent>;
  cQuenKeptFunction() { new (&_held) tHolder(); }
  ~cQuenKeptFunction() {
    if (_held) [[unlikely]] _held.~tHolder();
  }
  cQuenKeptFunction(const cQuenKeptFunction&) = delete;
  cQuenKeptFunction& operator=(const cQuenKeptFunction&) = delete;
  tHolder& holder() { return _held; }

 private:
  union {
    tHolder _held;
  };
};
}  // namespace

void quen_call_frame(cQuenContextStated& context, const cQuenFrameCall& call, std::span<cQuenFrameOperand> arguments,
                     cQuenFrameOperand& result) {
  run_call(context, call, arguments, result);
}

// A mutable parameter takes only a mutable variable (else the general way refuses
// it); a by-value one takes a mutable scalar variable as its pending clone. Only the
// `checked` arguments are looked at: the rest pass as they are. Each clone is marked
// pending as its argument is looked at; a refusal clears the marks (quen_frame_refused).
[[gnu::always_inline]] inline bool cQuenFunction::take_mutable_arguments(cQuenContextStated& context,
                                                                        std::span<cQuenFrameOperand> arguments,
                                                                        std::span<const uint32_t> types,
                                                                        uint32_t checked) const {
  uint32_t deferred = 0;  // the arguments whose clones are marked pending, one bit each
  uint32_t cloned = 0;    // the arguments cloned once all are looked at, as the general call clones them
  for (; checked; checked &= checked - 1) {
    const auto i = static_cast<size_t>(__builtin_ctz(checked));
    cQuenFrameOperand& argument = arguments[i];
    const int32_t mode = _parameters[i].descriptor.mode;
    if (argument.local_pending) {
      // A caller's unmade local: its by-value clone is pending as its number, while
      // nothing but the callee's own clone can reach it.
      if (mode == QUEN_MODE_VALUE && !*argument.shared) {
        argument.clone_pending = true;
        deferred |= 1u << i;
        continue;
      }
      argument.make_local_variable(context);
    }
    const bool is_mutable = argument.object && !argument.clone_pending && argument.object->is_mutable();
    if (mode == QUEN_MODE_MUTABLE && !is_mutable) return quen_frame_refused(arguments, deferred);
    if (!is_mutable || mode != QUEN_MODE_VALUE) continue;
    // The number goes where a scalar operand keeps it (an object operand's is unused).
    if (!defers_clone(*argument.object, types[i], argument.scalar)) {
      if (!clones_plainly(*argument.object)) return quen_frame_refused(arguments, deferred);
      cloned |= 1u << i;
      continue;
    }
    argument.clone_pending = argument.number_held = true;
    deferred |= 1u << i;
  }
  // A parameter read only as a copy takes the argument itself, as check_argument passes it.
  if (cloned) [[unlikely]] clone_arguments(context, arguments, cloned & ~static_cast<uint32_t>(_copied_parameters));
  return true;
}

[[gnu::always_inline]] inline bool cQuenFunction::takes_arguments(cQuenContextStated& context,
                                                                 std::span<cQuenFrameOperand> arguments,
                                                                 std::span<const uint32_t> types,
                                                                 uint32_t variables) const {
  if (variables == ~0u) variables = quen_frame_variables(arguments);
  const uint32_t checked = _has_mutable_parameter ? (1u << arguments.size()) - 1 : variables;
  return !checked || take_mutable_arguments(context, arguments, types, checked);
}

namespace {
// The body's frame when it may run: not declined by its build, nor stale.
[[gnu::always_inline]] inline const cQuenFrameCode* runnable_frame(const cQuenFrameCode* frame) {
  return !frame || frame->declined || frame->stale ? nullptr : frame;
}
}  // namespace

[[gnu::always_inline]] inline bool cQuenFunction::enter_plain_frame(cQuenContextStated& context,
                                                                   const cQuenFrameCode& frame,
                                                                   std::span<cQuenFrameOperand> arguments,
                                                                   std::span<const uint32_t> types,
                                                                   cQuenFrameOperand& result, uint32_t variables,
                                                                   bool alone) {
  if (variables != taken_arguments && !takes_arguments(context, arguments, types, variables)) return false;
  if (alone && frame.alone_given) [[unlikely]] return call_alone(context, frame, arguments, result);
  return run_frame(context, frame, arguments, result, false, nullptr, false, true);
}

[[gnu::always_inline]] inline bool cQuenFunction::call_frame(cQuenContextStated& context,
                                                            std::span<cQuenFrameOperand> arguments,
                                                            std::span<const uint32_t> types, bool fitting,
                                                            cQuenFrameOperand& result, bool kept_alive,
                                                            const tQuenVarPtr* host, bool host_state,
                                                            uint32_t variables) {
  if (!_frame_modes) return false;
  const cQuenFrameCode* frame =
      runnable_frame(host ? _script->get_host_frame(context.get_reset_epoch(), (*host)->get_type_id())
                          : _script->get_frame(context.get_reset_epoch()));
  if (!frame || !(fitting || fits(types))) return false;
  // What check_argument passes as it is: a scalar (a new immutable temporary), an
  // immutable value or the argument of a parameter that takes it itself; a mutable
  // scalar variable of a by-value parameter runs as its pending clone. A mutable
  // parameter looks at every argument.
  if (!takes_arguments(context, arguments, types, variables)) return false;
  return run_frame(context, *frame, arguments, result, kept_alive, host, host_state, _plain_frame);
}

[[gnu::always_inline]] inline const cQuenFrameCode* cQuenFunction::current_frame(
    const cQuenContextStated& context) const {
  return runnable_frame(_script->get_frame(context.get_reset_epoch()));
}

// call_frame with what the site knows: the callee it found is plain and fits
// these types, and there is no host.
[[gnu::always_inline]] inline bool cQuenFunction::call_plain_frame(cQuenContextStated& context,
                                                                  std::span<cQuenFrameOperand> arguments,
                                                                  std::span<const uint32_t> types,
                                                                  cQuenFrameOperand& result, uint32_t variables,
                                                                  bool alone) {
  const cQuenFrameCode* frame = current_frame(context);
  return frame && enter_plain_frame(context, *frame, arguments, types, result, variables, alone);
}

[[gnu::always_inline]] inline const cQuenFrameCode* cQuenFunction::host_frame(const cQuenContextStated& context,
                                                                              uint32_t host_type) const {
  return runnable_frame(_script->get_host_frame(context.get_reset_epoch(), host_type));
}

[[gnu::always_inline]] inline bool cQuenFunction::call_blind_frame(cQuenContextStated& context,
                                                                  std::span<cQuenFrameOperand> arguments,
                                                                  std::span<const uint32_t> types, uint32_t host_type,
                                                                  cQuenFrameOperand& result, uint32_t variables) {
  const cQuenFrameCode* frame = host_frame(context, host_type);
  return frame && frame->body->host_blind && enter_plain_frame(context, *frame, arguments, types, result, variables, true);
}

[[gnu::noinline]] bool cQuenFunction::call_alone(cQuenContextStated& context, const cQuenFrameCode& frame,
                                                 std::span<cQuenFrameOperand> arguments, cQuenFrameOperand& result) {
  uQuenNumber numbers[max_arguments];
  uint32_t types[max_arguments];
  uint32_t whole = 0;
  if (arguments.size() <= max_arguments && quen_return_numbers(arguments, numbers, types, whole) &&
      return_alone(context, frame, cQuenFrameNumbers{numbers, types}, whole, result)) {
    return true;
  }
  const auto framed = [this](cQuenContextStated& context, const cQuenFrameCode& frame,
                             std::span<cQuenFrameOperand> arguments, cQuenFrameOperand& result)
                          __attribute__((noinline)) {
    const cReturnCallsBar bar(frame);
    return run_frame(context, frame, arguments, result, false, nullptr, false, true);
  };
  return framed(context, frame, arguments, result);
}

[[gnu::always_inline]] inline const cQuenFrameCode* cQuenFunction::numbers_frame(
    const cQuenContextStated& context) const {
  // A mutable parameter refuses a number alone (take_mutable_arguments).
  return _has_mutable_parameter ? nullptr : current_frame(context);
}

[[gnu::always_inline]] inline bool cQuenFunction::call_plain_numbers(cQuenContextStated& context,
                                                                    const cQuenFrameNumbers& numbers,
                                                                    cQuenFrameOperand& result) {
  const cQuenFrameCode* frame = numbers_frame(context);
  if (!frame) return false;
  // Out of the way of the other calls, which pay one test for it.
  if (frame->returns_alone) [[unlikely]] return call_alone(context, *frame, numbers, result);
  return run_frame(context, *frame, {}, result, false, nullptr, false, true, &numbers);
}

[[gnu::noinline]] bool cQuenFunction::call_alone(cQuenContextStated& context, const cQuenFrameCode& frame,
                                                 const cQuenFrameNumbers& numbers, cQuenFrameOperand& result) {
  if (return_alone(context, frame, numbers, 0, result)) return true;
  // Apart, so the way above saves no more registers than it needs (nor its
  // arguments in memory, as a lambda holding references to them would).
  const auto framed = [this](cQuenContextStated& context, const cQuenFrameCode& frame,
                             const cQuenFrameNumbers& numbers, cQuenFrameOperand& result)
                          __attribute__((noinline)) {
    const cReturnCallsBar bar(frame);
    return run_frame(context, frame, {}, result, false, nullptr, false, true, &numbers);
  };
  return framed(context, frame, numbers, result);
}

// A frame caller does not hold its callee: the outermost frame of a body keeps the
// function alive for the frames inside it, from when general code could drop it.
[[gnu::always_inline]] inline bool cQuenFunction::run_frame(cQuenContextStated& context, const cQuenFrameCode& frame,
                                                           std::span<cQuenFrameOperand> arguments,
                                                           cQuenFrameOperand& result, bool kept_alive,
                                                           const tQuenVarPtr* host, bool host_state, bool plain,
                                                           const cQuenFrameNumbers* numbers) {
  uint32_t& level = _script->frame_level();
  cQuenKeptFunction keep_alive;
  const cQuenFrameCall call{&frame,     this, _script->get_return_type(), _script,
                            level == 0 && !kept_alive ? &keep_alive.holder() : nullptr,
                            host,       host_state, numbers};
  {
    const cQuenFrameCount running(level);
    run_call(context, call, arguments, result);
  }
  // A plain callee's frame checked the result against the same type.
  if (!plain && _return_type != _script->get_return_type() && _return_type != quen_type_wildcard &&
      result.type_id() != _return_type) {
    quen_realize_frames(context);
    check_result(context, result.to_value(context));
  }
  return true;
}

bool quen_call_as_frame(cQuenContextStated& context, cQuenFunction& function, std::span<cQuenFrameOperand> arguments,
                        std::span<const uint32_t> types, cQuenFrameOperand& result) {
  return function.call_frame(context, arguments, types, true, result, true);
}

}  // namespace Ivra
