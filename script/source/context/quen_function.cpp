// cQuenFunction: prototype ids, the call rules, text and HTML forms and the stream
// form; the function table; native and script-written bodies.
#include "context/quen_function.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <stdexcept>

#include "util/binary_stream.h"
#include "dov_value.h"
#include "context/quen_context.h"
#include "context/quen_context_guards.h"
#include "values/quen_exception.h"
#include "language/running/quen_executor.h"
#include "language/frames/quen_frame.h"
#include "language/frames/quen_frame_few.h"
#include "values/quen_stream_io.h"
#include "values/quen_var_nil.h"
#include "util/strings.h"

namespace Ivra {

// Each text ends in a space, so that it can be put straight before a type name; a by-value mode,
// like an unknown one, gives an empty text.
const char* quen_mode_text(int32_t mode) {
  switch (mode) {
    case QUEN_MODE_MUTABLE: return "mutable ";
    case QUEN_MODE_MAYBE_MUTABLE: return "[mutable] ";
    default: return "";
  }
}

cQuenFunction::cQuenFunction() = default;

// The arguments are moved into the members first, so the body reads _name and _parameters, never
// the emptied arguments. The type ids are gathered only to make the prototype id: up to 16 of them
// in a local array, so 3 parameters need no allocation and 17 use the vector.
cQuenFunction::cQuenFunction(const cQuenContextStated& context, std::string name, uint32_t return_type,
                             std::vector<cQuenFunctionParameter> parameters, std::unique_ptr<InternalFunctor> functor)
    : _name(std::move(name)), _return_type(return_type), _parameters(std::move(parameters)),
      _functor(std::move(functor)) {
  std::array<uint32_t, 16> local{};
  std::vector<uint32_t> many;
  std::span<const uint32_t> ids;
  if (_parameters.size() <= local.size()) {
    for (size_t i = 0; i < _parameters.size(); ++i) local[i] = _parameters[i].type_id;
    ids = std::span<const uint32_t>(local.data(), _parameters.size());
  } else {
    for (const auto& parameter : _parameters) many.push_back(parameter.type_id);
    ids = many;
  }
  _prototype_id = make_prototype_id(context, _name, ids);
  // Comes last because it reads both _parameters and _functor.
  read_functor_traits();
}

// Keeps the body's answers in plain members, so that a call need not ask the body again. These
// members, _script above all, hold only for the present _functor and _parameters, and this must
// run again once either is replaced, as deserialize does. Without a body the flags are false and
// the masks taken from the body are 0.
void cQuenFunction::read_functor_traits() {
  _script = dynamic_cast<_cQuenFunctionInternalFunctorScript*>(_functor.get());
  _isolated = _functor && _functor->is_isolated();
  _reads_only_host = _functor && _functor->reads_only_host();
  _copied_parameters = _functor ? _functor->get_copied_parameters() : 0;
  _element_first = _functor && _functor->takes_element_first();
  _frame_modes = _script != nullptr;
  _has_mutable_parameter = std::any_of(_parameters.begin(), _parameters.end(), [](const auto& parameter) {
    return parameter.descriptor.mode == QUEN_MODE_MUTABLE;
  });
  // One bit for each of the first 32 parameters, since a shift by 32 or more is undefined for a
  // 32-bit mask. For the modes value, mutable, value the by-value mask is 5 (bits 0 and 2) and the
  // mutable mask 2 (bit 1). A mutable parameter past the 32nd shows only in
  // _has_mutable_parameter, which looks at the whole list.
  _by_value_parameters = _mutable_parameters = 0;
  for (size_t i = 0; i < std::min<size_t>(_parameters.size(), 32); ++i) {
    const int32_t mode = _parameters[i].descriptor.mode;
    _by_value_parameters |= mode == QUEN_MODE_VALUE ? 1u << i : 0u;
    _mutable_parameters |= mode == QUEN_MODE_MUTABLE ? 1u << i : 0u;
  }
  // _frame_modes is tested first because it is true only with a script body, so _script is not
  // read when null. The flag says that a result of the body's own return type also satisfies this
  // function's: the types are equal, or this one is the wildcard.
  _plain_frame = _frame_modes && (_return_type == _script->get_return_type() || _return_type == quen_type_wildcard);
}

cQuenFunction::~cQuenFunction() = default;

// Type names go into the hash rather than the numeric ids. For a function f taking types A and B
// the parts are f, 0, A, 1, B. Modes and the return type are left out, so functions that differ
// only in those get the same id. Different signatures may still meet in one id, which is why the
// table also compares signatures.
uint64_t cQuenFunction::make_prototype_id(const cQuenContextStated& context, std::string_view name,
                                          std::span<const uint32_t> type_ids) {
  // The hash of the name, then each parameter's index and type name, as one text.
  cHash64Parts hash;
  hash.add(name);
  for (size_t i = 0; i < type_ids.size(); ++i) {
    // Room for any index: a 64-bit number has at most 20 decimal digits, and to_chars writes no
    // terminator.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof(digits), i).ptr;
    hash.add(std::string_view(digits, static_cast<size_t>(end - digits)));
    hash.add(context.get_type_name(type_ids[i]));
  }
  return hash.finish();
}

// Compares what the prototype id is made from, and so settles whether an equal id is a true match.
// Type ids must be equal one by one: a wildcard parameter matches only the wildcard id here,
// unlike in check_argument, where it takes a value of any type.
bool cQuenFunction::has_signature(std::string_view name, std::span<const uint32_t> type_ids) const {
  if (name != _name || type_ids.size() != _parameters.size()) return false;
  for (size_t i = 0; i < type_ids.size(); ++i) {
    if (type_ids[i] != _parameters[i].type_id) return false;
  }
  return true;
}

// The same rule as has_signature, between two functions. The table's add uses it to tell a
// duplicate from a mere meeting of ids, so two functions that differ only in modes or return type
// count as duplicates.
bool cQuenFunction::same_signature(const cQuenFunction& other) const {
  if (other._name != _name || other._parameters.size() != _parameters.size()) return false;
  for (size_t i = 0; i < _parameters.size(); ++i) {
    if (other._parameters[i].type_id != _parameters[i].type_id) return false;
  }
  return true;
}

// Must always throw: check_argument goes on to use the argument after calling it, even where the
// argument was found empty.
void cQuenFunction::refuse_argument(cQuenContextStated& context, size_t i, const std::string& received) const {
  const cQuenFunctionParameter& parameter = _parameters[i];
  throw exQuenFunctionInvalidParamType(context, *this, static_cast<int>(i),
                                       quen_mode_text(parameter.descriptor.mode) + context.get_type_name(parameter.type_id),
                                       received);
}

// What the call does with one argument; refusals throw here (or give `refused`).
[[gnu::always_inline]] inline cQuenFunction::eArgument cQuenFunction::check_argument(
    cQuenContextStated& context, size_t i, const tQuenVarPtr& argument, bool quiet) const {
  // The tests go from presence to type to mode, each relying on the one before. With `quiet` a
  // refusal is returned instead of thrown, so that a fast path can step back and leave the error
  // to the general call.
  const cQuenFunctionParameter& parameter = _parameters[i];
  if (!argument) {
    if (quiet) return eArgument::refused;
    refuse_argument(context, i, "(no value)");
  }
  // Type ids must be equal, with no conversion; only a wildcard parameter takes every type.
  if (parameter.type_id != quen_type_wildcard && argument->get_type_id() != parameter.type_id) {
    if (quiet) return eArgument::refused;
    refuse_argument(context, i, (argument->is_mutable() ? "mutable " : "") + argument->get_type_name());
  }
  const int32_t mode = parameter.descriptor.mode;
  if (mode == QUEN_MODE_MUTABLE && !argument->is_mutable()) {
    if (quiet) return eArgument::refused;
    refuse_argument(context, i, argument->get_type_name());
  }
  // A null value matters to an isolated body because reading it would throw without a call state;
  // dispatch then gives it one. For other bodies the result is a plain pass, as they get a state
  // anyway.
  const eArgument passed = _isolated && argument->is_null() ? eArgument::pass_null : eArgument::pass;
  // What remains after this line is a by-value parameter given a mutable argument, the one case
  // that may need a clone.
  if (mode == QUEN_MODE_MUTABLE || mode == QUEN_MODE_MAYBE_MUTABLE || !argument->is_mutable()) return passed;
  // A mutable argument that refers to nothing has no value to clone, so a by-value parameter
  // refuses it, while a mutable or maybe-mutable one has already let it through.
  if (argument->is_null()) {
    if (quiet) return eArgument::refused;
    refuse_argument(context, i, "null reference mutable " + argument->get_type_name());
  }
  // A by-value parameter gets an immutable clone of a mutable argument, unless the
  // body reads only a copy of its value and so could never tell.
  if (i < 64 && (_copied_parameters >> i) & 1) return passed;
  // Parameters from index 64 on have no bit in the mask and are cloned whatever the body does with
  // them.
  return eArgument::clone;
}

// The general way in: checks the count, the body and then each argument, and passes the caller's
// own arguments on while none needs a clone. At the first that does, call_with_clones takes over
// from that index. A null `state` means that the call runs on the context's current call state.
tQuenVarPtr cQuenFunction::call_checked(cQuenContextStated& context, tQuenArgs arguments, const cCallerState* state) {
  if (arguments.size() != _parameters.size()) {
    throw exQuenInvalidType(context, build_string("Attempt to call ", get_prototype_text(context), " with ",
                                                  arguments.size(), " arguments where it takes ",
                                                  _parameters.size()));
  }
  if (!_functor) {
    throw exQuenInvalidType(context, "Attempt to call " + get_prototype_text(context) + " which has no body");
  }
  bool any_null = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const eArgument kind = check_argument(context, i, arguments[i]);
    if (kind == eArgument::clone && !(i == 0 && clone_unseen(context, arguments[0], state ? state->lvalue : nullptr))) {
      return call_with_clones(context, arguments, state, i, any_null);
    }
    // Remembered for dispatch, which may run an isolated body without a call state only if no
    // argument is null.
    any_null |= kind == eArgument::pass_null;
  }
  return dispatch(context, arguments, state, any_null);
}

// A body that takes its first argument as a container element, called with that
// argument as the lvalue, stores the lvalue either way when the argument is a
// scoped core value, whose clone would be a reference to its storage.
bool cQuenFunction::clone_unseen(cQuenContextStated& context, const tQuenVarPtr& argument,
                                 const tQuenVarPtr* lvalue_given) const {
  // A scope depth of -1 marks a value outside any scope, to which the reasoning about its storage
  // does not apply.
  if (!_element_first || argument->get_scope_depth() == -1) return false;
  const tQuenVarPtr& lvalue = lvalue_given ? *lvalue_given : context.get_call_state().get_lvalue();
  // The argument must be the lvalue itself, not merely an equal value; otherwise the body could
  // tell the clone from the original.
  if (lvalue != argument) return false;
  switch (argument->get_type_id()) {
    case quen_type_boolean:
    case quen_type_integer:
    case quen_type_real:
    case quen_type_string:
    case quen_type_array:
    case quen_type_dictionary:
    case quen_type_set: return true;
    default: return false;
  }
}

// `first` is the index of the first argument that needs a clone. Those before it have been checked
// and pass as they are, and `any_null` carries what was found among them. With three arguments and
// first = 1, argument 0 is shared, argument 1 is cloned, and argument 2 is checked here and cloned
// only if its check says so.
tQuenVarPtr cQuenFunction::call_with_clones(cQuenContextStated& context, tQuenArgs arguments,
                                            const cCallerState* state, size_t first, bool any_null) {
  std::array<tQuenVarPtr, 8> local;
  std::vector<tQuenVarPtr> many;
  // With more than 8 arguments the span starts empty and is pointed at the vector below. Whichever
  // storage is used must outlive dispatch, which gets only a view of it.
  std::span<tQuenVarPtr> prepared(local.data(), arguments.size() <= local.size() ? arguments.size() : 0);
  if (arguments.size() > local.size()) {
    many.resize(arguments.size());
    prepared = many;
  }
  std::copy(arguments.begin(), arguments.end(), prepared.begin());
  prepared[first] = arguments[first]->clone(context, false, true);
  for (size_t i = first + 1; i < arguments.size(); ++i) {
    // No clone_unseen test is needed here, as it concerns argument 0 alone and this loop starts at
    // index 1 or later.
    const eArgument kind = check_argument(context, i, arguments[i]);
    if (kind == eArgument::clone) prepared[i] = arguments[i]->clone(context, false, true);
    any_null |= kind == eArgument::pass_null;
  }
  return dispatch(context, tQuenArgs(prepared.data(), prepared.size()), state, any_null);
}

// Tries the direct body first and falls back to the general call. A false from call_direct starts
// the call over from the beginning, so a direct body that declines must not have done any part of
// its work.
tQuenVarPtr cQuenFunction::call_as_member(cQuenContextStated& context, tQuenArgs arguments, const tQuenVarPtr& host,
                                          const tQuenVarPtr& lvalue) {
  tQuenVarPtr result;
  if (!call_direct(context, arguments, host, lvalue, &result, false)) {
    return call_as_callee(context, arguments, host, lvalue);
  }
  // The direct way does not pass through dispatch, so the result is checked here.
  check_result(context, result);
  return result;
}

namespace {

// A clone that cannot fail: a scalar's or a text's.
bool plain_clone(const cQuenVar& value) {
  const uint32_t type = value.get_type_id();
  return type == quen_type_boolean || type == quen_type_integer || type == quen_type_real || type == quen_type_string;
}

}  // namespace

// Runs the direct body without pushing a call state or a call-stack name, and returns false where
// that cannot be done: no direct body, another argument count, more than direct_most arguments,
// caches switched off, or an argument that is refused or null for an isolated body. The result's
// type is not checked here; call_as_member does that itself. `scalar_clones` limits the clones to
// values that plain_clone accepts.
bool cQuenFunction::call_direct(cQuenContextStated& context, tQuenArgs arguments, const tQuenVarPtr& host,
                                const tQuenVarPtr& lvalue, tQuenVarPtr* result, bool scalar_clones) {
  if (!_direct || arguments.size() != _parameters.size() || arguments.size() > direct_most || !quen_caches_enabled()) {
    return false;
  }
  for (size_t i = 0; i < arguments.size(); ++i) {
    // A refusal is left to the general call, which throws it before any state is pushed.
    const eArgument kind = check_argument(context, i, arguments[i], true);
    if (kind == eArgument::pass_null || kind == eArgument::refused) return false;
    if (kind == eArgument::clone && !(i == 0 && clone_unseen(context, arguments[0], &lvalue))) {
      // Starts again from argument 0 instead of passing an index on; the quiet checks throw no
      // refusal, so they can be repeated.
      return call_direct_cloned(context, arguments, host, lvalue, result, scalar_clones);
    }
  }
  return _direct(context, host, lvalue, arguments, result);
}

// call_direct past its checks where some argument is passed as a clone.
bool cQuenFunction::call_direct_cloned(cQuenContextStated& context, tQuenArgs arguments, const tQuenVarPtr& host,
                                       const tQuenVarPtr& lvalue, tQuenVarPtr* result, bool scalar_clones) {
  // Two passes: all arguments are judged first and cloned only afterwards, so that a false return
  // comes before any clone has been made. The fixed arrays are large enough because call_direct
  // has already held the count to direct_most.
  bool clones[direct_most];
  for (size_t i = 0; i < arguments.size(); ++i) {
    const eArgument kind = check_argument(context, i, arguments[i], true);
    if (kind == eArgument::pass_null || kind == eArgument::refused) return false;
    clones[i] = kind == eArgument::clone && !(i == 0 && clone_unseen(context, arguments[0], &lvalue));
    // With scalar_clones set, one argument of another type, such as an array that needs a clone,
    // declines the whole call.
    if (clones[i] && scalar_clones && !plain_clone(*arguments[i])) return false;
  }
  tQuenVarPtr prepared[direct_most];
  for (size_t i = 0; i < arguments.size(); ++i) {
    prepared[i] = clones[i] ? arguments[i]->clone(context, false, true) : arguments[i];
  }
  return _direct(context, host, lvalue, tQuenArgs(prepared, arguments.size()), result);
}

// Runs the body in the state just pushed for it, under the function's name.
inline tQuenVarPtr cQuenFunction::call_functor(cQuenContextStated& context, tQuenArgs arguments) {
  // The name belongs to the state just pushed and goes away with it, so the push has to come
  // first. A function without a name adds no entry.
  if (!_name.empty()) context.add_call_stack_name(_name);
  try {
    return _functor->call(context, arguments);
  } catch (const exDovScriptFunctionInvalidParamTypeInternal& error) {
    // The body reports only an index and the types; the error is thrown again here, inside the
    // pushed state, with this function added. throw_param_type does not return, so no path leaves
    // without a value.
    throw_param_type(context, error);
  }
}

// Runs the body in a state made from the caller's host and lvalue, or in a copy of the current
// state when none is given. The host pointer may be null, but the lvalue pointer is dereferenced
// unless the body reads only the host, so a state for another body must carry one.
inline tQuenVarPtr cQuenFunction::call_in_state(cQuenContextStated& context, tQuenArgs arguments, const cCallerState* state) {
  if (!state) return call_in_copied_state(context, arguments);
  // The function stays alive for the call even if the script drops its last holder.
  std::shared_ptr<FunctionParent> keep_alive;
  if (!state->kept_alive) keep_alive = weak_from_this().lock();
  // An lvalue the body cannot read is left out, which also leaves its statements
  // a state they need not push again.
  cQuenContextStatedCallStatePush named_state(context, state->host ? *state->host : nullptr,
                                              _reads_only_host ? nullptr : *state->lvalue, nullptr, false);
  return call_functor(context, arguments);
}

// Without a caller state nothing tells whether the function is already held, so the hold is always
// taken. It is declared before the copy and therefore released after it: the function outlives the
// state that its body ran in. For a function not owned by a shared pointer the hold is simply
// empty.
tQuenVarPtr cQuenFunction::call_in_copied_state(cQuenContextStated& context, tQuenArgs arguments) {
  const std::shared_ptr<FunctionParent> keep_alive = weak_from_this().lock();
  cQuenContextStatedCallStateCopy copy(context);
  return call_functor(context, arguments);
}

// Chooses how to run arguments that are already checked and cloned: an isolated body with no
// state, a script body as a hosted frame when the caller gave no state, or else the general call.
// call_hosted_frame is tried inside the condition, so when it returns false the last branch runs
// the body instead.
tQuenVarPtr cQuenFunction::dispatch(cQuenContextStated& context, tQuenArgs passed, const cCallerState* state,
                                    bool any_null) {
  // A body that reads no call state and gets no null value (whose read would throw
  // with the call stack) cannot tell whether a state was pushed for it.
  tQuenVarPtr result;
  if (_isolated && !any_null) {
    result = call_isolated(context, passed);
  } else if (!state && _script && call_hosted_frame(context, passed, result)) {
    // The frame checked the result against the body's own return type.
    if (_script->get_return_type() == _return_type) return result;
  } else {
    result = call_in_state(context, passed, state);
  }
  // Reached by each way of running, except a hosted frame whose own return type is this
  // function's.
  check_result(context, result);
  return result;
}

// An empty handle is refused even under a wildcard return type, which accepts any type but still
// needs a value. Otherwise the type ids must be equal, with no conversion.
void cQuenFunction::check_result(cQuenContextStated& context, const tQuenVarPtr& result) const {
  if (!result) {
    throw exQuenFunctionInvalidReturnType(context, *this, context.get_type_name(_return_type), "(no value)");
  }
  if (result->get_type_id() != _return_type && _return_type != quen_type_wildcard) {
    throw exQuenFunctionInvalidReturnType(context, *this, context.get_type_name(_return_type),
                                          result->get_type_name());
  }
}

// call_checked, dispatch, call_in_state and call_functor in one frame for a
// script body (never isolated, reads only the host, kept alive by the caller).
// A clone goes the general way, which checks the arguments before it again.
tQuenVarPtr cQuenFunction::call_script(cQuenContextStated& context, tQuenArgs arguments, const cCallerState& state) {
  // Only for a function with a script body, and `state.host` must point to a handle, though that
  // handle may be empty. A wrong count goes to call_checked, which throws the error for it.
  if (arguments.size() != _parameters.size()) return call_checked(context, arguments, &state);
  // Only a body that is a frame now can run as one: others skip the operands.
  if (_frame_modes && !*state.host && arguments.size() <= quen_frame_max_parameters) {
    // Asked for with the current reset epoch, which validates cached frames. With no frame, or one
    // marked declined, the body runs its statements below.
    const cQuenFrameCode* frame = _script->get_frame(context.get_reset_epoch());
    if (frame && !frame->declined) return call_script_frame(context, arguments, state);
  }
  for (size_t i = 0; i < arguments.size(); ++i) {
    // A refusal throws here, before any state is pushed. A clone hands the whole call over, and
    // call_checked starts again from the original arguments, since nothing has been changed yet.
    if (check_argument(context, i, arguments[i]) == eArgument::clone) return call_checked(context, arguments, &state);
  }
  tQuenVarPtr result;
  {
    // The block ends this state before the result is checked, as happens on the way through
    // dispatch too. The lvalue is left out because a script body reads only the host.
    cQuenContextStatedCallStatePush named_state(context, *state.host, nullptr, nullptr, false);
    if (!_name.empty()) context.add_call_stack_name(_name);
    try {
      result = _script->run(context, arguments, state.host);
    } catch (const exDovScriptFunctionInvalidParamTypeInternal& error) {
      throw_param_type(context, error);
    }
  }
  // The body gives a value and checked it against its own return type: the same
  // check when that type is this function's.
  if (_script->get_return_type() != _return_type) check_result(context, result);
  return result;
}

// A call by name from general code, with no host, of a function that may run as a
// frame: the arguments checked and cloned as call_checked passes them, then run as
// frame operands, with the call state and call-stack entry deferred; else the
// prepared arguments go the general way.
tQuenVarPtr cQuenFunction::call_script_frame(cQuenContextStated& context, tQuenArgs arguments,
                                             const cCallerState& state) {
  // The caller has held the count to quen_frame_max_parameters, which the arrays here rely on.
  const auto count = static_cast<uint32_t>(arguments.size());
  // Only as many made and dropped as there are arguments: a call is often run once.
  cQuenFew<tQuenVarPtr, quen_frame_max_parameters> prepared(count);
  cQuenFew<cQuenFrameOperand, quen_frame_max_parameters> operands(count);
  uint32_t types[quen_frame_max_parameters];
  bool any_null = false;
  for (uint32_t i = 0; i < count; ++i) {
    const eArgument kind = check_argument(context, i, arguments[i]);
    if (kind == eArgument::clone) {
      // For some values the operand can carry the content itself, and the clone object is put off.
      // prepared[i] then stays empty, and clone_pending records that a clone is still owed.
      if (quen_frame_defers_clone(*arguments[i], arguments[i]->get_type_id(), operands[i].scalar)) {
        operands[i].clone_pending = true;
        operands[i].number_held = true;
      } else {
        prepared[i] = arguments[i]->clone(context, false, true);
      }
    }
    any_null |= kind == eArgument::pass_null;
    // Points into `prepared` or at the caller's argument, so neither may move or be reassigned
    // until the frame call is over.
    operands[i].shared = prepared[i] ? &prepared[i] : &arguments[i];
    operands[i].object = operands[i].shared->get();
    types[i] = operands[i].object->get_type_id();
  }
  cQuenFrameOperand result;
  // True means that the body has run and `result` holds its value, either as an object or as a
  // bare scalar that to_value turns into one.
  if (quen_call_as_frame(context, *this, operands.all(),
                         std::span<const uint32_t>(types, count), result)) {
    return result.held ? std::move(result.held) : result.to_value(context);
  }
  // The frame was not run, so the clones put off are made now and the empty slots filled. If
  // argument 0 was deferred and argument 1 passed as it is, both slots are empty here: slot 0 gets
  // a clone and slot 1 the caller's handle.
  for (uint32_t i = 0; i < count; ++i) {
    if (operands[i].clone_pending) prepared[i] = arguments[i]->clone(context, false, true);
    if (!prepared[i]) prepared[i] = arguments[i];
  }
  // Passing the state also keeps dispatch from trying the hosted frame, which it does only without
  // one.
  return dispatch(context, tQuenArgs(prepared.all()), &state, any_null);
}

// Turns a body's internal error, which knows only the index and the two types, into the script
// error that names the function. It always throws, and its callers end their handlers with it.
void cQuenFunction::throw_param_type(cQuenContextStated& context,
                                     const exDovScriptFunctionInvalidParamTypeInternal& error) const {
  throw exQuenFunctionInvalidParamType(context, *this, error.get_index(), error.get_expected(), error.get_received());
}

// The body runs with neither a state nor a name pushed, which dispatch allows only when no
// argument is null. Errors other than the parameter type one pass through unchanged.
tQuenVarPtr cQuenFunction::call_isolated(cQuenContextStated& context, tQuenArgs arguments) {
  try {
    return _functor->call(context, arguments);
  } catch (const exDovScriptFunctionInvalidParamTypeInternal& error) {
    // The text carries the call stack the body would have run in.
    cQuenContextStatedCallStateCopy call_state(context);
    // The state and the name are put in place only now, on the failing way, and must still be
    // there while the exception is built.
    if (!_name.empty()) context.add_call_stack_name(_name);
    throw_param_type(context, error);
  }
}

// Plain text for error messages: a function f taking A and a mutable B and returning C reads f(A,
// mutable B)->C. Nothing is escaped, so HTML output needs get_html_signature or an escape of its
// own.
std::string cQuenFunction::get_prototype_text(const cQuenContextStated& context) const {
  std::string text = _name + "(";
  for (size_t i = 0; i < _parameters.size(); ++i) {
    if (i) text += ", ";
    text += quen_mode_text(_parameters[i].descriptor.mode);
    text += context.get_type_name(_parameters[i].type_id);
  }
  return text + ")->" + context.get_type_name(_return_type);
}

// Gives the return type and parameters without the function's name. Type names, parameter names
// and descriptions are escaped, as they are put between tags.
std::string cQuenFunction::get_html_signature(const cQuenContextStated& context) const {
  const std::vector<cQuenFunctionParameterDescriptor> none;
  const auto& descriptors = _functor ? _functor->get_descriptors() : none;
  // The body's descriptors come first; a parameter that they do not reach takes its name from the
  // function's own list. The modes below are read from the function's list in either case.
  auto descriptor = [&](size_t i) -> const cQuenFunctionParameterDescriptor& {
    return i < descriptors.size() ? descriptors[i] : _parameters[i].descriptor;
  };
  std::string text = "&lt; <i>" + quen_html_escape(context.get_type_name(_return_type)) + "</i> &gt; ( ";
  for (size_t i = 0; i < _parameters.size(); ++i) {
    if (i) text += ", ";
    const int32_t mode = _parameters[i].descriptor.mode;
    if (mode == QUEN_MODE_MUTABLE) text += "<font color=\"#AFAFAF\">mutable</font> ";
    if (mode == QUEN_MODE_MAYBE_MUTABLE) text += "<font color=\"#AFAFAF\">[mutable]</font> ";
    text += "<i>" + quen_html_escape(context.get_type_name(_parameters[i].type_id)) + "</i> " +
            quen_html_escape(descriptor(i).name);
  }
  text += " )";
  // Descriptions come from the body's descriptors only, so a function without a body lists none.
  for (const auto& entry : descriptors) {
    if (entry.description.empty()) continue;
    text += "<br>&nbsp;&nbsp;&nbsp;<font color=\"#AFAFAF\">" + quen_html_escape(entry.name) + ": " +
            quen_html_escape(entry.description) + "</font>";
  }
  return text;
}

// The field order is the stream format: quen_read_descriptor takes back name, mode, reserved and
// description in just this order, and the two must change together.
void quen_write_descriptor(std::ostream& stream, const cQuenFunctionParameterDescriptor& descriptor) {
  write_string(stream, descriptor.name);
  write_binary<int32_t>(stream, descriptor.mode);
  write_binary<uint32_t>(stream, descriptor.reserved);
  write_string(stream, descriptor.description);
}

cQuenFunctionParameterDescriptor quen_read_descriptor(cQuenContextStated& context, std::istream& stream) {
  cQuenFunctionParameterDescriptor descriptor;
  quen_read_string(context, stream, descriptor.name);
  quen_read(context, stream, descriptor.mode);
  quen_read(context, stream, descriptor.reserved);
  quen_read_string(context, stream, descriptor.description);
  return descriptor;
}

// Writes name, prototype id, return type, parameter count, parameters and body, the order in which
// deserialize reads them. Types are written as numeric ids, not names. A function without a body
// is refused before the first write.
void cQuenFunction::serialize(cQuenContextStated& context, std::ostream& stream) const {
  if (!_functor) {
    throw exQuenSerializeParse(context, "Attempt to call serialize targeting a Function type variable with null internalFunctor");
  }
  write_string(stream, _name);
  write_binary<uint64_t>(stream, _prototype_id);
  write_binary<uint32_t>(stream, _return_type);
  quen_write_count(context, stream, _parameters.size());
  for (const auto& parameter : _parameters) {
    write_binary<uint32_t>(stream, parameter.type_id);
    quen_write_descriptor(stream, parameter.descriptor);
  }
  // A native body throws here, so only functions with a script body can be written whole.
  _functor->serialize(context, stream);
}

// Asks for trust itself, besides the test in read_entry, so a call that comes another way is
// refused too. The refusal comes before any member is touched and leaves the function as it was.
void cQuenFunction::deserialize(cQuenContextStated& context, std::istream& stream) {
  if (!context.is_stream_trusted()) {
    throw exQuenDeserializeParse(context, "Refusing to read a function from untrusted data");
  }
  _functor.reset();
  quen_read_string(context, stream, _name);
  // The id is taken from the stream as written and not worked out again from the name and types.
  quen_read(context, stream, _prototype_id);
  quen_read(context, stream, _return_type);
  const uint32_t count = quen_read_count(context, stream);
  // The list is refilled one parameter at a time, and the count is not used to reserve space, so
  // memory grows only as entries are really read.
  _parameters.clear();
  for (uint32_t i = 0; i < count; ++i) {
    cQuenFunctionParameter parameter;
    quen_read(context, stream, parameter.type_id);
    parameter.descriptor = quen_read_descriptor(context, stream);
    _parameters.push_back(std::move(parameter));
  }
  // Always a script body, since the native ones refuse to be written.
  auto body = std::make_unique<_cQuenFunctionInternalFunctorScript>();
  body->deserialize(context, stream);
  _functor = std::move(body);
  // Needed because the body and the parameters are new: _script and the masks would otherwise
  // still describe the old ones.
  read_functor_traits();
}

// Function table

namespace {

// Both argument orders are needed: lower_bound compares an entry with the id, upper_bound the id
// with an entry.
struct cEntryIdLess {
  bool operator()(const cQuenFunctionTable::tEntry& entry, uint64_t id) const { return entry.first < id; }
  bool operator()(uint64_t id, const cQuenFunctionTable::tEntry& entry) const { return id < entry.first; }
};

}  // namespace

// Files the function under its own prototype id; the handle must not be empty, unlike in the form
// that is given an id.
bool cQuenFunctionTable::add(const std::shared_ptr<cQuenFunction>& function) {
  return add(function->get_prototype_id(), function);
}

// One counter for the whole process, so two tables never draw the same stamp. The first stamp is
// 1, which leaves 0 free. Relaxed order is enough, as only the uniqueness of the number matters.
uint64_t cQuenFunctionTable::next_stamp() {
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Copies the handles, so both tables share the same function objects, and a body set through one
// is seen through the other. The stamp is not copied: the table gets a new one, even on
// self-assignment.
cQuenFunctionTable& cQuenFunctionTable::operator=(const cQuenFunctionTable& other) {
  if (this != &other) _entries = other._entries;
  restamp();
  return *this;
}

cQuenFunctionTable& cQuenFunctionTable::operator=(cQuenFunctionTable&& other) noexcept {
  if (this != &other) _entries = std::move(other._entries);
  restamp();
  // The source has lost its entries and so needs a new stamp as well.
  other.restamp();
  return *this;
}

// Keeps the entries sorted by id, which the binary searches depend on. A new entry goes after
// those with the same id: adding 9 to 5, 9, 9, 12 puts it at index 3, before the 12. A function of
// the same signature under that id gives false and leaves table and stamp alone, so the first one
// added stays. Entries with an empty handle never count as duplicates.
bool cQuenFunctionTable::add(uint64_t id, const std::shared_ptr<cQuenFunction>& function) {
  auto first = std::lower_bound(_entries.begin(), _entries.end(), id, cEntryIdLess());
  auto last = std::upper_bound(first, _entries.end(), id, cEntryIdLess());
  for (auto it = first; it != last; ++it) {
    if (it->second && function && it->second->same_signature(*function)) return false;
  }
  _entries.insert(last, {id, function});
  restamp();
  return true;
}

// The view points into the table's own storage, so adding or assigning entries may leave it
// dangling. With no match it is empty.
std::span<const cQuenFunctionTable::tEntry> cQuenFunctionTable::find_all(uint64_t id) const {
  auto first = std::lower_bound(_entries.begin(), _entries.end(), id, cEntryIdLess());
  auto last = std::upper_bound(first, _entries.end(), id, cEntryIdLess());
  return {first, last};
}

// The id narrows the search and the signature decides, so functions that merely share an id are
// not confused. The pointer returned leads into the table and lasts only until the table changes.
const std::shared_ptr<cQuenFunction>* cQuenFunctionTable::find(uint64_t id, std::string_view name,
                                                               std::span<const uint32_t> type_ids) const {
  for (const auto& entry : find_all(id)) {
    if (entry.second && entry.second->has_signature(name, type_ids)) return &entry.second;
  }
  return nullptr;
}

// Works out the id from the name and types, and returns a holder of its own, which stays valid
// when the table changes.
std::shared_ptr<cQuenFunction> cQuenFunctionTable::find(const cQuenContextStated& context, std::string_view name,
                                                        std::span<const uint32_t> type_ids) const {
  const auto* found = find(cQuenFunction::make_prototype_id(context, name, type_ids), name, type_ids);
  return found ? *found : nullptr;
}

// Looks at the whole table, as fitting types need not give the same prototype id. Entries lie in
// id order, so of several that fit, the one with the lowest id is returned, not the first added or
// the closest.
std::shared_ptr<cQuenFunction> cQuenFunctionTable::find_fitting(std::span<const uint32_t> argument_types) const {
  for (const auto& entry : _entries) {
    if (entry.second && entry.second->fits(argument_types)) return entry.second;
  }
  return nullptr;
}

// Also a full scan: the id covers name and types together, so a name alone cannot be searched for
// by id. Of several fitting functions the lowest id wins here too.
std::shared_ptr<cQuenFunction> cQuenFunctionTable::find_fitting(std::string_view name,
                                                                std::span<const uint32_t> argument_types) const {
  for (const auto& entry : _entries) {
    if (entry.second && entry.second->get_name() == name && entry.second->fits(argument_types)) return entry.second;
  }
  return nullptr;
}

// Native bodies

void _cQuenFunctionInternalFunctorNativeBase::serialize(cQuenContextStated& context, std::ostream&) {
  throw exQuenInvalidType(context, build_string("Attempt to call serialize targeting a Function type variable with a bound functor"));
}

void _cQuenFunctionInternalFunctorNativeBase::deserialize(cQuenContextStated& context, std::istream&) {
  throw exQuenInvalidType(context, build_string("Attempt to call deserialize targeting a Function type variable with a bound functor"));
}

// Types and descriptors are paired by index, hence the equal counts. The descriptors go both into
// the parameters, where the call rules read the modes, and to the body.
std::shared_ptr<cQuenFunction> quen_make_native_function(
    const cQuenContextStated& context, const std::string& name, uint32_t return_type,
    const std::vector<uint32_t>& parameter_types, const std::vector<cQuenFunctionParameterDescriptor>& descriptors,
    _cQuenFunctionInternalFunctorNative::tBody body, eQuenNativeFirst first) {
  if (parameter_types.size() != descriptors.size()) {
    throw std::runtime_error("Attempt to create function with different param and paramDesc count");
  }
  std::vector<cQuenFunctionParameter> parameters;
  parameters.reserve(parameter_types.size());
  for (size_t i = 0; i < parameter_types.size(); ++i) parameters.emplace_back(parameter_types[i], descriptors[i]);
  return std::make_shared<cQuenFunction>(context, name, return_type, std::move(parameters),
                                         std::make_unique<_cQuenFunctionInternalFunctorNative>(
                                             body, descriptors, first == eQuenNativeFirst::element));
}

void quen_add_native(cQuenFunctionTable& table, const cQuenContextStated& context, const std::string& name,
                     uint32_t return_type, const std::vector<uint32_t>& parameter_types,
                     const std::vector<cQuenFunctionParameterDescriptor>& descriptors,
                     _cQuenFunctionInternalFunctorNative::tBody body, eQuenNativeFirst first) {
  // The result of add is dropped: if the signature is already in the table, the earlier function
  // stays and the new one is discarded.
  table.add(quen_make_native_function(context, name, return_type, parameter_types, descriptors, body, first));
}

// The function must have been added before, under exactly these parameter types; if it is not
// found, nothing happens and no error is given. The body is set on the function object itself, so
// each table that shares it is affected.
void quen_set_direct_body(cQuenFunctionTable& table, const cQuenContextStated& context, const std::string& name,
                          const std::vector<uint32_t>& parameter_types, cQuenFunction::tDirectBody body) {
  if (auto function = table.find(context, name, parameter_types)) function->set_direct_body(body);
}

// Follows the same rule as quen_set_direct_body for a function not found. A false `query` leaves
// the mark as it is and does not clear it.
void quen_set_scalar_body(cQuenFunctionTable& table, const cQuenContextStated& context, const std::string& name,
                          const std::vector<uint32_t>& parameter_types, cQuenFunction::tScalarBody body,
                          bool query) {
  auto function = table.find(context, name, parameter_types);
  if (!function) return;
  function->set_scalar_body(body);
  if (query) function->mark_scalar_query();
}

// Must follow the adding of the function, as the other setters must; a signature not in the table
// is passed over silently.
void quen_set_kept_body(cQuenFunctionTable& table, const cQuenContextStated& context, const std::string& name,
                        const std::vector<uint32_t>& parameter_types, cQuenFunction::tKeptBody body) {
  if (auto function = table.find(context, name, parameter_types)) function->set_kept_body(body);
}

// Looks the function up through the context's operators instead of a table, by the type and a
// string key. Here a missing function is an error in the order of setup and throws, where the
// setters above just return.
void quen_set_keyed_read(cQuenContextStated& context, uint32_t type, cQuenFunction::tKeyedRead read) {
  const auto function = context.find_binary_operator(DBO_READ_PROPERTY, type, quen_type_string);
  if (!function) throw std::logic_error("A keyed read needs the \".\" operator by String bound first");
  function->set_keyed_read(read);
}

}  // namespace Ivra
