// Frames: script function bodies made of blocks, if chains, loops, breaks, returns,
// try-catch statements, declarations of locals (of any type without a _Dtor, with
// or without a value), assignments to locals, parameters, names and
// elements, and expressions over names, literals, operators, calls by name,
// element reads and member calls, run straight off their parsed solvers; and loops
// and for-each loops of general code of the same make that call script functions
// or work on containers, from their second pass (element) on.
//
// A frame defers what nothing can see yet: its call state and call-stack entry,
// its scopes and the bindings of its parameters and locals, whose values it keeps
// as scalars in slots fixed when the frame is built. Before anything could see
// them (general code, a lookup of a name a deferred parameter or local would hide,
// an error) every running frame makes them real, exactly as the general path
// would have them at that point; a local whose identity can tell (passed on or
// returned) is its variable from then on. A mutable scalar variable passed to a
// by-value parameter is read through its storage, as the clone the general call
// passes would be, and that clone is made only once the parameter is bound, passed
// on or returned.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "context/quen_context.h"
#include "language/frames/quen_built_frame.h"
#include "language/solvers/quen_scalar.h"
#include "language/reading/quen_syntax.h"

namespace Ivra {

struct cQuenCompiledCode;
class cQuenEachElements;
struct cQuenStatement;
class cQuenFrameBody;
class _cQuenFunctionInternalFunctorScript;
union uQuenNumber;

// The most parameters (and call arguments) a frame takes.
inline constexpr size_t quen_frame_max_parameters = 8;

// A local's variable as the general way makes it: of the scalar's type, holding
// it, at the scope depth given, frozen unless mutable.
tQuenVarPtr quen_make_frame_local(cQuenContextStated& context, const cQuenScalar& value, int32_t depth,
                                  bool is_mutable);

// The scope depth of the running frame's innermost open block, as a local declared
// there has it (the context's while no frame runs).
int32_t quen_frame_point_depth(const cQuenContextStated& context);

// A value met while a frame runs: a scalar (object null), or a value object read in
// place and kept alive by whoever binds or holds it, or by `held`.
struct cQuenFrameOperand {
  cQuenScalar scalar;
  cQuenVar* object = nullptr;
  tQuenVarPtr held;
  const tQuenVarPtr* shared = nullptr;  // a holder of `object` that outlives this operand
  // A by-value argument: `object` is the caller's mutable variable itself, and the
  // immutable clone the general call passes (a reference to its storage) is made
  // only once something could tell the two apart (make_clone).
  bool clone_pending = false;
  // A local returned before anything made its variable: `scalar` is its number and
  // the variable (of that type, at `unmade_level - 1`, mutable or frozen) is made only
  // when something needs the value object, never when only the number is read.
  bool unmade_mutable = false;
  // A caller's mutable local passed while its frame defers it: `scalar` is its
  // number, `object` null and `shared` the holder its variable will have; the
  // variable is made only when the callee needs more than the number
  // (make_local_variable). With clone_pending, the by-value clone of that
  // variable, made as late as the one above.
  // An immutable local passed so (local_same): its pending "clone" is the variable
  // itself, which the general call passes as it is (make_clone makes it, clones nothing).
  uint8_t local_pending = 0;
  static constexpr uint8_t local_mutable = 1, local_same = 2;
  // A pending clone whose number `scalar` holds as it was when the call began: the
  // callee's frame reads it there until it runs anything that could change the
  // caller's variable (a call, a store into a name or a container, going real).
  bool number_held = false;
  uint8_t local_index = 0;
  // The unmade variable's scope depth plus one; 0 for none, so that a new operand
  // is all zeros (the cheapest to make, and arguments are made on every call).
  // With `unmade_relative`, a local returned to a calling frame: the depth counts
  // from that frame's point (quen_frame_point_depth), whose deferred callers'
  // scopes are summed only if the variable is made. Such an operand stays in that
  // frame, which settles it where it hands the operand on (settle_unmade).
  uint32_t unmade_level = 0;
  static constexpr uint32_t unmade_relative = 1u << 31;

  [[gnu::always_inline]] uint32_t type_id() const { return object ? object->get_type_id() : scalar.type; }
  bool is_unmade() const { return unmade_level != 0; }
  bool is_relative() const { return (unmade_level & unmade_relative) != 0; }
  int32_t unmade_depth(const cQuenContextStated& context) const {
    const auto depth = static_cast<int32_t>(unmade_level & ~unmade_relative) - 1;
    return is_relative() ? depth + quen_frame_point_depth(context) : depth;
  }
  // The unmade level counted from the scope depth `point` of the frame it was returned to.
  void settle_unmade(int32_t point) {
    if (is_relative()) unmade_level = (unmade_level & ~unmade_relative) + static_cast<uint32_t>(point);
  }
  // The unmade variable, made now (once), or nothing.
  void make_variable(cQuenContextStated& context) {
    if (is_unmade()) make_unmade(context);
  }
  tQuenVarPtr share() const {
    if (held) return held;
    return shared ? *shared : object->shared_from_this();
  }
  // The operand as a value object, as a solver gives it (a scalar becomes a new temporary).
  tQuenVarPtr to_value(cQuenContextStated& context) const {
    if (object) return share();
    return is_unmade() ? quen_make_frame_local(context, scalar, unmade_depth(context), unmade_mutable)
                       : quen_make_scalar_value(context, scalar);
  }
  // Keeps the operand valid past code that may unbind what it read: an immutable
  // scalar temporary (whose identity nothing can tell) becomes its number, anything
  // else is held.
  void hold() {
    if (object && !held) hold_object();
  }
  // The passed local's variable, made now (once): the operand is that variable.
  void make_local_variable(cQuenContextStated& context);
  // The by-value clone of a pending argument, made now (once).
  void make_clone(cQuenContextStated& context);

 private:
  void hold_object();
  void make_unmade(cQuenContextStated& context);
};

// An argument a frame call checks against its parameter's mode: a mutable variable
// or a caller's pending local; numbers alone and immutable values pass as they are.
[[gnu::always_inline]] inline bool quen_frame_is_variable(const cQuenFrameOperand& argument) {
  return argument.local_pending || (argument.object && argument.object->is_mutable());
}
// The arguments, one bit each, that are such.
inline uint32_t quen_frame_variables(std::span<const cQuenFrameOperand> arguments) {
  uint32_t variables = 0;
  for (size_t i = 0; i < arguments.size(); ++i) variables |= quen_frame_is_variable(arguments[i]) ? 1u << i : 0u;
  return variables;
}

// True when a mutable argument (of the type id given) of a by-value parameter may
// run as a pending clone: a plain scalar variable of a scope, whose clone would
// only share its storage; `number` then holds its number (read, so a null
// reference tells).
bool quen_frame_defers_clone(const cQuenVar& argument, uint32_t type, cQuenScalar& number);

// The frame form of a compiled body: its parameters' symbols and its statements.
struct cQuenFrameCode {
  cQuenFrameCode();
  ~cQuenFrameCode();
  std::vector<const cQuenContextStated::Symbol*> parameters;
  // Owns the solvers a function body runs; null for a loop, whose code owns it.
  std::shared_ptr<const cQuenCompiledCode> code;
  const tQuenTokens* tokens = nullptr;  // the code's tokens, which error texts quote
  // A loop of general code: the frame's own scope is the loop's, pushed already.
  bool outer_scope = false;
  // Built for a host of `host_type` (see quen_build_host_frame).
  bool hosted = false;
  uint32_t host_type = 0;
  std::unique_ptr<cQuenFrameBody> body;
  // Calls (for a loop, the passes it ran) and how many of them had to be realized.
  // A body that mostly is (its calls reach general code each time) runs faster the
  // general way, and is declined from then on.
  mutable uint64_t calls = 0;
  mutable uint64_t realized = 0;
  mutable bool declined = false;
  // A declined body is tried again after as many general runs as the last wait,
  // twice over: what it calls may have become frames since.
  mutable uint64_t declined_runs = 0;
  mutable uint64_t retry_after = 64;
  // An expression not parsed when the frame was built has run since: a new build
  // runs it inline, and this frame is no longer used.
  mutable bool stale = false;
  // The body's program has once computed its return from numbers alone: a call of
  // numbers alone looks for that program (cQuenBodySite::alone), which other calls skip.
  mutable bool returns_alone = false;
  // So too a call giving variables, unless that program gives nothing at a return
  // not compiled when it was lowered: such a call most often returns a variable.
  mutable bool alone_given = false;
  // That program calls (cQuenBodySite::alone_calls not empty): its calls run one level deeper.
  mutable bool alone_calling = false;
  // The running frames of this code that have marked their parameter names deferred:
  // the names are marked while any has, once for them all (recursion marks nothing more).
  mutable uint32_t publishing = 0;
};

// Builds into the slot when a build is due, with the slot kept to the reset epoch
// given: a stale frame is built again at once, with what has been parsed since;
// none is built when the tries say so (`early`: a build is due now even if the
// tries would wait). `build(retry)` gives the frame or null, and whether a later
// try may succeed.
template <class tBuild>
void quen_build_in_slot(cQuenBuiltFrame& slot, uint64_t epoch, tBuild&& build, bool early = false) {
  if (slot.epoch != epoch) {
    slot.epoch = epoch;
    slot.clear();
  }
  if (early) slot.tries.hasten();
  if (slot.frame && slot.frame->stale) {
    slot.frame.reset();
  } else if (slot.frame || !slot.tries.due()) {
    return;
  }
  bool retry = false;
  slot.frame = build(retry);
  if (!slot.frame && !retry) slot.tries.give_up();
}

// Counts a general run of a declined frame's body; true once the frame is to be
// tried again (it is no longer declined).
inline bool quen_frame_retries(const cQuenFrameCode& frame) {
  if (++frame.declined_runs < frame.retry_after) return false;
  frame.declined = false;
  frame.calls = frame.realized = frame.declined_runs = 0;
  frame.retry_after *= 2;
  return true;
}

// The frame form of a compiled body whose expressions are all parsed for the current
// reset epoch; null when the body does not qualify. `retry` tells whether a later
// try may succeed (some expression is not parsed yet).
std::shared_ptr<const cQuenFrameCode> quen_build_frame(cQuenContextStated& context,
                                                       std::shared_ptr<const cQuenCompiledCode> code,
                                                       std::span<const std::string> parameter_names, bool& retry);

// The same for a body run with a host of `host_type`, in a call state with that
// host and no lvalue, hunter or property mode: a name the type has a property of
// (and `this`) reads the host's as the general way does, a call by a name the
// type has a method of runs the general way; everything else as above.
std::shared_ptr<const cQuenFrameCode> quen_build_host_frame(cQuenContextStated& context,
                                                            std::shared_ptr<const cQuenCompiledCode> code,
                                                            std::span<const std::string> parameter_names,
                                                            uint32_t host_type, bool& retry);

// A call's arguments that are numbers alone, of these types, where the caller
// computed them: the frame reads them there, and makes operands of them only where
// it needs more than a number (most never do, and write no room for them).
struct cQuenFrameNumbers {
  const uQuenNumber* numbers;
  const uint32_t* types;
};

// One call of a frame.
struct cQuenFrameCall {
  const cQuenFrameCode* frame = nullptr;
  // The function called, when its call state is still to be pushed (a call from a
  // frame); null when the caller pushed it.
  const cQuenFunction* function = nullptr;
  uint32_t return_type = 0;
  // The body, whose token list a return type error quotes (none for a loop).
  const _cQuenFunctionInternalFunctorScript* script = nullptr;
  // Set to a holder of `function` once the frame is made real: only general code,
  // which runs after that, can drop the function's last holder. Null when the
  // caller holds it.
  std::shared_ptr<const cQuenVar::FunctionParent>* keep_alive = nullptr;
  // The host of a frame called from a frame run with one: its call state takes it
  // when pushed. Null for none.
  const tQuenVarPtr* host = nullptr;
  // A call among a member call's arguments: the state with `host` that the general
  // way solves those arguments in, under the callee's own, is pushed with it.
  bool host_state = false;
  // Arguments that are numbers alone, passed as the caller computed them (no
  // operands given); null: the arguments are operands.
  const cQuenFrameNumbers* numbers = nullptr;
};

// Counts a body's running frames while it lives.
class cQuenFrameCount {
 public:
  explicit cQuenFrameCount(uint32_t& count) : _count(count) { ++_count; }
  ~cQuenFrameCount() { --_count; }
  cQuenFrameCount(const cQuenFrameCount&) = delete;
  cQuenFrameCount& operator=(const cQuenFrameCount&) = delete;

 private:
  uint32_t& _count;
};

// Runs the call: the parameters take the arguments, `result` what the body returned.
void quen_call_frame(cQuenContextStated& context, const cQuenFrameCall& call, std::span<cQuenFrameOperand> arguments,
                     cQuenFrameOperand& result);

// The function run as a frame from general code, its arguments checked as they
// fit; false (nothing done) when it must go the general way.
bool quen_call_as_frame(cQuenContextStated& context, cQuenFunction& function, std::span<cQuenFrameOperand> arguments,
                        std::span<const uint32_t> types, cQuenFrameOperand& result);

// The frame form of a loop statement of general code, run from its condition on in
// the loop's own scope, or of a for-each, run from an element on in its own scope
// (quen_run_each_frame); null when it does not qualify (`retry` as above).
std::shared_ptr<const cQuenFrameCode> quen_build_loop_frame(cQuenContextStated& context, const cQuenStatement& loop,
                                                            const tQuenTokens& tokens, bool& retry);

// The same for a loop run with a host of `host_type` (as quen_build_host_frame), also
// when it calls no script function: with a host no leaf loop runs it.
std::shared_ptr<const cQuenFrameCode> quen_build_host_loop_frame(cQuenContextStated& context,
                                                                 const cQuenStatement& loop, const tQuenTokens& tokens,
                                                                 uint32_t host_type, bool& retry);

// How a loop run as a frame ended: as the loop does (its condition or a break), by
// a return (the value in `returned`), or after a pass that had to make the frame
// real, which the general way goes on from.
enum class eQuenLoopFrameEnd : uint8_t { finished, returned, yielded };

// Runs the loop's passes in a call state with no lvalue or hunter, and the host (or
// none) the frame was built for.
eQuenLoopFrameEnd quen_run_loop_frame(cQuenContextStated& context, const cQuenFrameCode& frame,
                                      tQuenVarPtr& returned);

// Runs a for-each's frame (built by quen_build_loop_frame or quen_build_host_loop_frame
// for a for-each statement) over the elements from `next` on, in the for-each's
// scope and with its temporaries (`immutables`), as the loop frame above runs; `next`
// ends past the last element run.
eQuenLoopFrameEnd quen_run_each_frame(cQuenContextStated& context, const cQuenFrameCode& frame,
                                      const cQuenEachElements& children, size_t& next, uint64_t immutables,
                                      tQuenVarPtr& returned);

// Makes real what the running frames of the context have deferred.
void quen_realize_frames(cQuenContextStated& context);

}  // namespace Ivra
