// Solving names, calls and property reads, with the argument hunter a call lends
// to the solver of its callee.
#include <optional>
#include <stdexcept>

#include "context/quen_context_guards.h"
#include "library/quen_core_library.h"
#include "values/quen_exception.h"
#include "context/quen_execution.h"
#include "context/quen_function.h"
#include "language/solvers/quen_solver_memory.h"
#include "language/solvers/quen_solvers.h"
#include "language/solvers/quen_solvers_fields.h"
#include "values/quen_var_array.h"
#include "values/quen_var_function.h"
#include "values/quen_var_nil.h"
#include "values/quen_var_scalar.h"

namespace Ivra {

// The values of a call's arguments and their type ids, solved once in order; a
// few live inline. Not file-local: the hunter, a member class of a header's type, holds one.
class cQuenSolvedArguments {
 public:
  // Solves in the current call state, or in a plain one with its host when the
  // current one carries more: nothing the arguments run changes a state it did
  // not push itself.
  void solve(cQuenContextStated& context, uint64_t immutables, const cQuenExpressionSolverArray& arguments) {
    const auto& current = context.get_call_state();
    std::optional<cQuenContextStatedCallStatePush> state;
    if (current.get_lvalue() || current.get_function_hunter() || current.get_property_mode()) {
      state.emplace(context, current.get_host(), nullptr, nullptr, false);
    }
    const auto& solvers = arguments.get_elements();
    const size_t count = solvers.size();
    if (count > inline_count) {
      _many_values.reserve(count);
      _many_types.reserve(count);
    }
    for (size_t i = 0; i < count; ++i) {
      tQuenVarPtr value = solvers[i]->solve(context, immutables);
      const uint32_t type = value->get_type_id();
      if (count > inline_count) {
        _many_values.push_back(std::move(value));
        _many_types.push_back(type);
      } else {
        _values[i] = std::move(value);
        _types[i] = type;
      }
    }
    _count = count;
  }

  // Values solved elsewhere, in the state solve would solve them in.
  void assign(tQuenArgs values, std::span<const uint32_t> types) {
    _count = values.size();
    if (_count > inline_count) {
      _many_values.assign(values.begin(), values.end());
      _many_types.assign(types.begin(), types.end());
      return;
    }
    std::copy(values.begin(), values.end(), _values);
    std::copy(types.begin(), types.end(), _types);
  }

  std::span<const uint32_t> get_types() const {
    return _count > inline_count ? std::span<const uint32_t>(_many_types) : std::span<const uint32_t>(_types, _count);
  }
  tQuenArgs get_arguments() const {
    return _count > inline_count ? tQuenArgs(_many_values) : tQuenArgs(_values, _count);
  }
  const tQuenVarPtr& get_first_argument() const { return _count == 0 ? get_shared_nil() : get_arguments()[0]; }

 private:
  static constexpr size_t inline_count = 4;
  size_t _count = 0;
  tQuenVarPtr _values[inline_count];
  uint32_t _types[inline_count] = {0, 0, 0, 0};
  std::vector<tQuenVarPtr> _many_values;
  std::vector<uint32_t> _many_types;
};

// Solves the arguments of one call, once, in the call state where the callee's
// name is resolved. Lives on the stack of the Function solve.
class cQuenExpressionSolverFunction::ParamBasedFunctionHunter : public cQuenContextStated::FunctionHunter {
 public:
  explicit ParamBasedFunctionHunter(const cQuenExpressionSolverArray& arguments) : _arguments(arguments) {}

  void hunt(cQuenContextStated& context, uint64_t immutables) {
    if (_hunted) throw std::runtime_error("Function hunter had hunt called multiple times");
    _hunted = true;
    _host = context.get_call_state().get_host();
    if (_adopted) return;
    _solved.solve(context, immutables, _arguments);
  }
  // Takes arguments a member call site solved already, in the state the hunt would
  // have solved them in: the hunt then solves nothing again.
  void adopt(cQuenSolvedArguments&& solved) {
    _solved = std::move(solved);
    _adopted = true;
  }

  bool is_hunted() const { return _hunted; }
  const tQuenVarPtr& get_host() const { return _host; }
  std::span<const uint32_t> get_types() const { return _solved.get_types(); }
  tQuenArgs get_arguments() const { return _solved.get_arguments(); }
  const tQuenVarPtr& get_first_argument() const { return _solved.get_first_argument(); }

 private:
  const cQuenExpressionSolverArray& _arguments;
  bool _hunted = false;
  bool _adopted = false;
  cQuenSolvedArguments _solved;
  tQuenVarPtr _host;
};

using tHunter = cQuenExpressionSolverFunction::ParamBasedFunctionHunter;

tQuenVarPtr cQuenExpressionSolverIdentifier::solve(cQuenContextStated& context, uint64_t immutables) const {
  tQuenVarPtr result;
  if (auto* hunter = context.get_call_state().get_function_hunter()) {
    result = resolve_callee(context, immutables, *hunter);
    if (result) return result;
  }
  const auto& state = context.get_call_state();
  if (_is_this) {
    if (!state.get_host()) throw exQuenNullReference(context, "Attempt to extract \"this\" pointer without a host object");
    return state.get_host();
  }
  if (state.get_host()) {
    result = read_property(context, state.get_host());
    if (result) return result;
  }
  if (!state.get_lvalue()) {
    result = find_variable(context);
    if (result) return result;
  }
  if (state.get_property_mode()) return get_shared_nil();
  return cQuenVarString::init_from_value(context, _name);
}

tQuenVarPtr cQuenExpressionSolverIdentifier::find_variable(cQuenContextStated& context) const {
  if (!quen_caches_enabled()) return context.find_variable(_name);
  return context.find_variable(symbol(context));
}

tQuenVarPtr cQuenExpressionSolverIdentifier::resolve_callee(cQuenContextStated& context, uint64_t immutables,
                                                            cQuenContextStated::FunctionHunter& base) const {
  // The only hunter is the Function solver's own.
  auto& hunter = static_cast<tHunter&>(base);
  hunter.hunt(context, immutables);
  const auto types = hunter.get_types();
  const auto& state = context.get_call_state();
  if (const tQuenVarPtr& host = state.get_host()) {
    const uint32_t host_type = host->get_type_id();
    if (host_type == quen_type_wildcard) fail(context, "Extracted a this variable for wildcard type in identifier solver");
    uint32_t key_types[4];
    const bool keyed = types.size() < 4;
    if (keyed) {
      key_types[0] = host_type;
      std::copy(types.begin(), types.end(), key_types + 1);
    }
    const std::span<const uint32_t> key(key_types, keyed ? types.size() + 1 : 0);
    const uint64_t epoch = context.get_reset_epoch();
    const bool caching = quen_caches_enabled() && keyed;
    std::shared_ptr<cQuenFunction> method;
    if (caching && _method.hit(epoch, key)) {
      method = _method.function;
    } else {
      const auto& methods = context.get_type_entry(host_type)->methods;
      method = methods.find(context, _name, types);
      if (!method) {
        const std::vector<uint32_t> wildcards(types.size(), quen_type_wildcard);
        method = methods.find(context, _name, wildcards);
      }
      if (caching) {
        _method.function = method;
        _method.store(epoch, key);
      }
    }
    if (method) return cQuenVarFunction::init_from_value(context, method);
  }
  if (state.get_lvalue()) return nullptr;
  return callee_in(context, types, find_variable(context));
}

const cQuenVar::InternalPropertyDef* cQuenExpressionSolverIdentifier::host_property(cQuenContextStated& context,
                                                                                   uint32_t type, bool& known) const {
  const uint64_t epoch = context.get_reset_epoch();
  if (_property_epoch != epoch || _property_type != type) {
    _property_epoch = epoch;
    _property_type = type;
    _property = nullptr;
    const auto* entry = type == quen_type_wildcard ? nullptr : context.find_type_entry(type);
    _property_type_known = entry != nullptr;
    if (entry) {
      const auto found = entry->properties.find(_name);
      if (found != entry->properties.end()) _property = &found->second;
    }
  }
  known = _property_type_known;
  return _property;
}

tQuenVarPtr cQuenExpressionSolverIdentifier::read_property(cQuenContextStated& context, const tQuenVarPtr& host) const {
  if (host->get_type_id() == quen_type_wildcard) {
    fail(context, "Extracted a this variable for wildcard type in identifier solver");
  }
  // The table of a type is fixed from its registration to the next reset.
  const cQuenVar::InternalPropertyDef* property = nullptr;
  bool known = false;
  if (quen_caches_enabled()) property = host_property(context, host->get_type_id(), known);
  if (!known) {
    const auto& properties = context.get_type_entry(host->get_type_id())->properties;
    if (properties.empty()) return nullptr;
    const auto found = properties.find(_name);
    if (found == properties.end()) return nullptr;
    property = &found->second;
  }
  if (!property) return nullptr;
  tQuenVarPtr reference = quen_make_property_value(context, host, *property);
  if (host->get_scope_depth() != -1 || host->is_external()) return reference;
  // A property of a temporary is read out by value.
  const auto& entry = *context.get_type_entry(property->type_id);
  tQuenVarPtr copy = entry.create(context, host->get_scope_depth(), reference->get_flags() & VF_MUTABLE, {});
  copy->set_from_variable(context, reference);
  return copy;
}

namespace {

std::string no_function_message(cQuenContextStated& context, const std::string& name, std::span<const uint32_t> types,
                                const tQuenVarPtr& found) {
  // Room for the usual text at once: it is made for every miss, most never read.
  std::string text;
  text.reserve(128 + name.size());
  text += "Could not find a function in the context matching the prototype ";
  text += name;
  text += '(';
  for (size_t i = 0; i < types.size(); ++i) {
    if (i) text += ", ";
    text += context.get_type_name(types[i]);
  }
  text += ").  Possible Suggestions { ";
  if (found && found->get_type_id() == quen_type_function_group) {
    bool first = true;
    const auto& group = *static_cast<const cQuenVarFunctionGroup&>(*found).get_value(context);
    for (const auto& entry : group) {
      if (entry.second->get_parameter_count() != types.size()) continue;
      if (!first) text += ", ";
      first = false;
      text += entry.second->get_prototype_text(context);
    }
  }
  text += " }";
  return text;
}

}  // namespace

// Throws from here with no locals to clean up, which keeps this frame cheap to unwind.
void cQuenExpressionSolverIdentifier::fail_no_function(cQuenContextStated& context, std::span<const uint32_t> types,
                                                       const tQuenVarPtr& found) const {
  throw exQuenSolverError(context, no_function_message(context, _name, types, found), get_source(), describe());
}

tQuenVarPtr cQuenExpressionSolverIdentifier::callee_in(cQuenContextStated& context, std::span<const uint32_t> types,
                                                       const tQuenVarPtr& found,
                                                       std::optional<exQuenSolverError>* failure) const {
  tQuenVarPtr result = found ? found->find_function(context, types) : nullptr;
  if (result) return result;
  if (!failure) fail_no_function(context, types, found);
  // The same error the throw would carry, made at the same point.
  failure->emplace(context, no_function_message(context, _name, types, found), get_source(), describe());
  return nullptr;
}

namespace {

// The overload a Function or FunctionGroup value runs for these argument types,
// found without making a Function value for it; null for other values and misses.
std::shared_ptr<cQuenFunction> direct_function(cQuenContextStated& context, const cQuenVar& found,
                                               std::span<const uint32_t> types) {
  if (found.get_type_id() == quen_type_function) {
    const auto& function = static_cast<const cQuenVarFunction&>(found).get_pointer_ref();
    return function && function->fits(types) ? function : nullptr;
  }
  if (found.get_type_id() == quen_type_function_group) {
    return static_cast<const cQuenVarFunctionGroup&>(found).get_value(context)->find_fitting(types);
  }
  return nullptr;
}

}  // namespace

namespace {

const cQuenExpressionSolverIdentifier* plain_name(const cQuenExpressionSolver& solver) {
  if (solver.get_kind() != QSK_IDENTIFIER) return nullptr;
  const auto& name = static_cast<const cQuenExpressionSolverIdentifier&>(solver);
  return name.is_this() ? nullptr : &name;
}

}  // namespace

cQuenExpressionSolverFunction::cQuenExpressionSolverFunction(cQuenSolverSource source, tQuenSolverPtr callee,
                                                             tQuenArraySolverPtr arguments)
    : _cQuenSolver(std::move(source)), _callee(std::move(callee)), _arguments(std::move(arguments)) {
  if (_callee->get_kind() != QSK_PROPERTY_OPERATION) return;
  const auto& member = static_cast<const cQuenExpressionSolverPropertyOperation&>(*_callee);
  _member_object = plain_name(member.get_object());
  _member_name = plain_name(member.get_property());
  if (!_member_name) _member_object = nullptr;
}

tQuenVarPtr cQuenExpressionSolverFunction::solve(cQuenContextStated& context, uint64_t immutables) const {
  // A plain name called with no host: the same steps as below in fewer call states
  // and with no Function value made for the overload.
  if (quen_caches_enabled() && _callee->get_kind() == QSK_IDENTIFIER) {
    if (!context.get_call_state().get_host()) return solve_by_name(context, immutables);
    return solve_by_name_on_host(context, immutables);
  }
  if (quen_caches_enabled() && _member_name && !context.get_call_state().get_host()) {
    return solve_member(context, immutables);
  }
  ParamBasedFunctionHunter hunter(*_arguments);
  return solve_hunted(context, immutables, hunter, nullptr);
}

// The general call: the callee's solve hunts the arguments (or takes those the
// hunter adopted, with `object` the member call's object solved already).
tQuenVarPtr cQuenExpressionSolverFunction::solve_hunted(cQuenContextStated& context, uint64_t immutables,
                                                        ParamBasedFunctionHunter& hunter,
                                                        const tQuenVarPtr* object) const {
  cQuenContextStatedCallStatePush state(context, context.get_call_state().get_host(), nullptr, &hunter, false);
  const tQuenVarPtr callee =
      object ? static_cast<const cQuenExpressionSolverPropertyOperation&>(*_callee).solve_member_of(context, immutables, *object)
             : _callee->solve(context, immutables);
  return call_hunted(context, hunter, callee);
}

tQuenVarPtr cQuenExpressionSolverFunction::solve_past_object(cQuenContextStated& context, uint64_t immutables,
                                                             const tQuenVarPtr& object) const {
  ParamBasedFunctionHunter hunter(*_arguments);
  cQuenContextStatedCallStatePush state(context, context.get_call_state().get_host(), nullptr, &hunter, false);
  const tQuenVarPtr callee =
      static_cast<const cQuenExpressionSolverPropertyOperation&>(*_callee).solve_for_object(context, immutables, object);
  return call_hunted(context, hunter, callee);
}

tQuenVarPtr cQuenExpressionSolverFunction::call_hunted(cQuenContextStated& context, ParamBasedFunctionHunter& hunter,
                                                       const tQuenVarPtr& callee) const {
  if (!callee) fail(context, "Host evaluation in function call did not evaluate to a cQuenVar");
  if (!hunter.is_hunted()) fail(context, "Host evaluation in function call did not complete the param hunter");
  const std::shared_ptr<cQuenFunction> function = select_function(context, callee, hunter.get_types());
  tQuenVarPtr result;
  if (hunter.get_host()) {
    // The body runs in a state of its own with this host and lvalue, as in a copy of
    // this one set to them: the copy and its pointer copies are saved.
    result = function->call_as_callee(context, hunter.get_arguments(), hunter.get_host(), hunter.get_first_argument());
  } else {
    auto& own = context.get_call_state();
    own.set_host(hunter.get_host());
    own.set_lvalue(hunter.get_first_argument());
    own.set_function_hunter(nullptr);
    own.set_property_mode(false);
    result = function->call(context, hunter.get_arguments());
  }
  check_result(context, "Function Call", *function, result);
  return result;
}

// A plain name called with a host, when this site found before that the host's type
// has no member of the name for these argument types: the general call's steps (the
// arguments solved with the host, then the name's variable, the body run with the
// host and the first argument as lvalue) without the hunter's states and the
// Function value. Every other case goes the general way with what was solved.
tQuenVarPtr cQuenExpressionSolverFunction::solve_by_name_on_host(cQuenContextStated& context,
                                                                 uint64_t immutables) const {
  const auto& name = static_cast<const cQuenExpressionSolverIdentifier&>(*_callee);
  const tQuenVarPtr host = context.get_call_state().get_host();
  if (name.is_this() || host->get_type_id() == quen_type_wildcard) {
    ParamBasedFunctionHunter hunter(*_arguments);
    return solve_hunted(context, immutables, hunter, nullptr);
  }
  cQuenSolvedArguments solved;
  solved.solve(context, immutables, *_arguments);
  const auto types = solved.get_types();
  uint32_t key[4];
  if (types.size() < std::size(key)) {
    key[0] = host->get_type_id();
    std::copy(types.begin(), types.end(), key + 1);
    const auto& cache = name._method;
    if (cache.hit(context.get_reset_epoch(), std::span<const uint32_t>(key, types.size() + 1)) && !cache.function) {
      // The call checks the result type as the Function Call check would.
      const std::shared_ptr<cQuenFunction> function = callee_by_name(context, types);
      return function->call_as_callee(context, solved.get_arguments(), host, solved.get_first_argument());
    }
  }
  ParamBasedFunctionHunter hunter(*_arguments);
  hunter.adopt(std::move(solved));
  return solve_hunted(context, immutables, hunter, nullptr);
}

// A member call `name.member(...)` made with no host, when the member this site
// found for the object's type and these argument types before is still the one:
// the same steps as the general call (the object read, the arguments solved with
// the object as host, the member run with the object as host and its first
// argument as lvalue) without the hunter's states and the Function value. A miss
// goes on the general way with what was solved.
tQuenVarPtr cQuenExpressionSolverFunction::solve_member(cQuenContextStated& context, uint64_t immutables) const {
  const tQuenVarPtr object = _member_object ? _member_object->find_variable(context) : nullptr;
  if (!object || object->get_type_id() == quen_type_wildcard) {
    ParamBasedFunctionHunter hunter(*_arguments);
    return solve_hunted(context, immutables, hunter, nullptr);
  }
  cQuenSolvedArguments solved;
  {
    cQuenContextStatedCallStatePush state(context, object, nullptr, nullptr, false);
    solved.solve(context, immutables, *_arguments);
  }
  if (tQuenVarPtr result = call_cached_member(context, object, solved.get_arguments(), solved.get_types())) {
    return result;
  }
  ParamBasedFunctionHunter hunter(*_arguments);
  hunter.adopt(std::move(solved));
  return solve_hunted(context, immutables, hunter, &object);
}

cQuenFunction* cQuenExpressionSolverFunction::cached_member(cQuenContextStated& context, uint32_t object_type,
                                                            std::span<const uint32_t> types) const {
  uint32_t key[4];
  if (types.size() >= std::size(key)) return nullptr;
  key[0] = object_type;
  std::copy(types.begin(), types.end(), key + 1);
  const auto& cache = _member_name->_method;
  if (!cache.hit(context.get_reset_epoch(), std::span<const uint32_t>(key, types.size() + 1)) || !cache.function ||
      !cache.function->fits(types)) {
    return nullptr;
  }
  return cache.function.get();
}

cQuenFunction* cQuenExpressionSolverFunction::key_function(cQuenContextStated& context, const cQuenVar& object,
                                                          std::span<const uint32_t> types) const {
  if (!keyed_site(context, object, types)) return nullptr;
  cQuenFunction* function = key_held(context, object);
  return function && function->fits(types) ? function : nullptr;
}

bool cQuenExpressionSolverFunction::keyed_site(cQuenContextStated& context, const cQuenVar& object,
                                               std::span<const uint32_t> types) const {
  uint32_t key[4];
  if (!_member_name || object.get_type_id() != quen_type_dictionary || types.size() >= std::size(key)) {
    return false;
  }
  key[0] = quen_type_dictionary;
  std::copy(types.begin(), types.end(), key + 1);
  const auto& cache = _member_name->_method;
  return cache.hit(context.get_reset_epoch(), std::span<const uint32_t>(key, types.size() + 1)) && !cache.function &&
         !_member_name->reads_host(context, object);
}

cQuenFunction* cQuenExpressionSolverFunction::key_held(cQuenContextStated& context, const cQuenVar& dictionary) const {
  const auto& field = static_cast<const cQuenExpressionSolverPropertyOperation&>(*_callee);
  const tQuenVarPtr* element = field.find_field_at_hint(context, dictionary);
  if (!element) element = field.find_field(context, dictionary);
  if (!element || !*element) return nullptr;
  const cQuenVar& held = **element;
  if (!quen_is<cQuenVarFunction>(held)) return nullptr;
  return static_cast<const cQuenVarFunction&>(held).get_pointer_ref().get();
}

tQuenVarPtr cQuenExpressionSolverFunction::call_cached_member(cQuenContextStated& context, const tQuenVarPtr& object,
                                                              tQuenArgs arguments,
                                                              std::span<const uint32_t> types) const {
  if (!cached_member(context, object->get_type_id(), types)) return nullptr;
  // The site's cache holds the function alive for the call.
  const std::shared_ptr<cQuenFunction> function = _member_name->_method.function;
  const tQuenVarPtr& first = arguments.empty() ? get_shared_nil() : arguments[0];
  tQuenVarPtr result = function->call_as_member(context, arguments, object, first);
  check_result(context, "Function Call", *function, result);
  return result;
}

tQuenVarPtr cQuenExpressionSolverFunction::call_member(cQuenContextStated& context, uint64_t immutables,
                                                       const tQuenVarPtr& object, tQuenArgs arguments,
                                                       std::span<const uint32_t> types) const {
  if (tQuenVarPtr result = call_cached_member(context, object, arguments, types)) return result;
  cQuenSolvedArguments solved;
  solved.assign(arguments, types);
  ParamBasedFunctionHunter hunter(*_arguments);
  hunter.adopt(std::move(solved));
  return solve_hunted(context, immutables, hunter, &object);
}

// Between a miss stored in `failure` and the executor every frame only returns:
// nothing on the way catches, logs or asks whether an error is leaving.
void cQuenExpressionSolverFunction::solve_operand(cQuenContextStated& context, uint64_t immutables,
                                                  cQuenOperand& result) const {
  // The by-name call of solve, taken here without its frame; with no `failure` a
  // miss throws there as it would from solve.
  if (quen_caches_enabled() && _callee->get_kind() == QSK_IDENTIFIER && !context.get_call_state().get_host()) {
    result.value = solve_by_name(context, immutables, result.failure);
    return;
  }
  result.value = solve(context, immutables);
}

tQuenVarPtr cQuenExpressionSolverFunction::solve_by_name(cQuenContextStated& context, uint64_t immutables,
                                                         std::optional<exQuenSolverError>* failure) const {
  // No hunter: the caller has no host, so neither has the state the arguments solve in.
  cQuenSolvedArguments solved;
  solved.solve(context, immutables, *_arguments);
  const std::shared_ptr<cQuenFunction> function = callee_by_name(context, solved.get_types(), failure);
  if (!function) return nullptr;  // the miss is in `failure`
  // The call checks the result type as the Function Call check would.
  return function->call_as_callee(context, solved.get_arguments(), nullptr, solved.get_first_argument());
}

std::shared_ptr<cQuenFunction> cQuenExpressionSolverFunction::callee_by_name(
    cQuenContextStated& context, std::span<const uint32_t> types, std::optional<exQuenSolverError>* failure) const {
  const auto& name = static_cast<const cQuenExpressionSolverIdentifier&>(*_callee);
  // A variable bound in a scope is read in place: it is not used past the lookup.
  if (const cQuenVar* bound = name.find_plain_variable(context)) {
    if (auto function = direct_function(context, *bound, types)) return function;
  }
  const tQuenVarPtr found = name.find_variable(context);
  if (found) {
    if (auto function = direct_function(context, *found, types)) return function;
  }
  const tQuenVarPtr callee = name.callee_in(context, types, found, failure);
  return callee ? select_function(context, callee, types) : nullptr;
}

std::shared_ptr<cQuenFunction> cQuenExpressionSolverFunction::select_function(cQuenContextStated& context,
                                                                              const tQuenVarPtr& callee,
                                                                              std::span<const uint32_t> types) const {
  const tQuenVarPtr selected = callee->find_function(context, types);
  if (!selected || selected->get_type_id() != quen_type_function) {
    fail(context, "Host evaluation in function call did not evaluate to a cQuenFunction");
  }
  std::shared_ptr<cQuenFunction> function = static_cast<const cQuenVarFunction&>(*selected).get_pointer();
  if (!function) fail(context, "Host evaluation in function call did not evaluate to a cQuenFunction");
  return function;
}

void cQuenExpressionSolverPropertyOperation::solve_operand(cQuenContextStated& context, uint64_t immutables,
                                                           cQuenOperand& result) const {
  cQuenElementRead read;
  read.kept = result.number_only;
  if (const tQuenVarPtr* element = read_in_place(context, read)) {
    result.value = *element ? *element : get_shared_nil();
    return;
  }
  if (read.numbers) {
    result.value.reset();
    result.scalar = quen_element_scalar(*read.numbers, read.index);
    return;
  }
  result.value = solve(context, immutables);
}

namespace {

// Kept by a solver past any run: made outside the per-thread pool.
tQuenVarPtr scratch_value(cQuenContextStated& context, uint32_t type, uint32_t flags, int32_t depth) {
  switch (type) {
    case quen_type_boolean: return std::make_shared<cQuenVarBoolean>(context, depth, flags, tQuenConstraints());
    case quen_type_integer: return std::make_shared<cQuenVarInteger>(context, depth, flags, tQuenConstraints());
    default: return std::make_shared<cQuenVarReal>(context, depth, flags, tQuenConstraints());
  }
}

}  // namespace

cQuenVar* cQuenExpressionSolverPropertyOperation::read_leaf(cQuenContextStated& context) const {
  cQuenElementRead read;
  read.kept = true;
  const tQuenVarPtr* element = read_in_place(context, read);
  if (element) return element->get();
  if (!read.numbers) return nullptr;
  // An element kept as a number read as an operand: the kernel reads it at once, so
  // one variable of this site, of the kind the list's elements are, serves every read.
  keep_scratch_for(context, *read.numbers);
  return scratch_of(read.numbers->word(read.index));
}

void cQuenExpressionSolverPropertyOperation::keep_scratch_for(cQuenContextStated& context,
                                                              const cQuenArrayElements& numbers) const {
  const uint32_t type = numbers.number_type();
  const uint32_t flags = numbers.number_flags();
  const int32_t depth = numbers.number_depth();
  if (type == _scratch_type && flags == _scratch_flags && depth == _scratch_depth) return;
  _scratch = scratch_value(context, type, flags, depth);
  _scratch_type = type;
  _scratch_flags = flags;
  _scratch_depth = depth;
  _scratch_held = _scratch->get_pvalue();
}

// Elements, index and call state are those read_leaf would find at each pass: the
// passes run only kernels over numbers, which neither rebind a name nor change a list.
void cQuenExpressionSolverPropertyOperation::pin_leaf(cQuenContextStated& context) const {
  _pin_list = nullptr;
  if (!_object_name || !quen_caches_enabled()) return;
  const auto& state = context.get_call_state();
  if (state.get_host() || state.get_lvalue() || state.get_function_hunter()) return;
  const cQuenVar* object = _object_name->find_plain_variable(context);
  if (!object || object->get_type_id() != quen_type_array) return;
  const uint64_t epoch = context.get_reset_epoch();
  if (_element_epoch != epoch) check_element_read(context, epoch);
  if (!_reads_elements) return;
  const cQuenVar* index = _property->get_kind() == QSK_VALUE
                              ? static_cast<const cQuenExpressionSolverValue&>(*_property).get_value().get()
                              : static_cast<const cQuenExpressionSolverIdentifier&>(*_property).find_plain_variable(context);
  if (!index || index->get_type_id() != quen_type_integer) return;
  _pin_at = static_cast<const cQuenVarInteger&>(*index).get_value_or_null();
  _pin_list = _pin_at ? static_cast<const cQuenVarArray&>(*object).get_value_or_null() : nullptr;
  if (_pin_list && _pin_list->number_type()) keep_scratch_for(context, *_pin_list);
}

// A key read off a Dictionary a plain name holds, with neither read copied: reading
// a scoped variable runs nothing, so the general path may still follow a miss.
const tQuenVarPtr* cQuenExpressionSolverPropertyOperation::read_plain_key(cQuenContextStated& context,
                                                                          cQuenElementRead& read) const {
  if (!quen_caches_enabled()) return nullptr;
  const cQuenVar* object = _object_name->find_plain_variable(context);
  if (!object) return nullptr;
  if (object->get_type_id() == quen_type_array) return find_element(context, *object, read);
  if (object->get_type_id() != quen_type_dictionary) return nullptr;
  return find_key(context, static_cast<const cQuenVarDictionary&>(*object));
}

const tQuenVarPtr* cQuenExpressionSolverPropertyOperation::find_element(cQuenContextStated& context,
                                                                        const cQuenVar& array,
                                                                        cQuenElementRead& read) const {
  const uint64_t epoch = context.get_reset_epoch();
  if (_element_epoch != epoch) check_element_read(context, epoch);
  if (!_reads_elements) return nullptr;
  const cQuenVar* index = _property->get_kind() == QSK_VALUE
                              ? static_cast<const cQuenExpressionSolverValue&>(*_property).get_value().get()
                              : static_cast<const cQuenExpressionSolverIdentifier&>(*_property).find_plain_variable(context);
  if (!index || index->get_type_id() != quen_type_integer) return nullptr;
  const long long* at = static_cast<const cQuenVarInteger&>(*index).get_value_or_null();
  return at ? quen_array_element(array, *at, read) : nullptr;
}

const tQuenVarPtr* quen_array_element(const cQuenVar& array, long long index, cQuenElementRead& read) {
  const auto* elements = static_cast<const cQuenVarArray&>(array).get_value_or_null();
  if (!elements || index < 0 || static_cast<unsigned long long>(index) >= elements->size()) return nullptr;
  if (read.kept ? elements->number_type() : elements->compact_type()) {
    read.numbers = elements;
    read.index = static_cast<size_t>(index);
    return nullptr;
  }
  return &elements->boxed()[static_cast<size_t>(index)];
}

// A name as the index reads its variable only when Arrays have no property of that name.
void cQuenExpressionSolverPropertyOperation::check_element_read(cQuenContextStated& context, uint64_t epoch) const {
  _element_epoch = epoch;
  const auto read = context.find_binary_operator(DBO_READ_PROPERTY, quen_type_array, quen_type_integer);
  _core_array_read = read && quen_is_core_array_read(*read);
  _reads_elements = false;
  const int kind = _property->get_kind();
  if (kind == QSK_IDENTIFIER) {
    const auto& name = static_cast<const cQuenExpressionSolverIdentifier&>(*_property);
    if (name.is_this() || context.get_type_entry(quen_type_array)->properties.contains(name.get_name())) return;
  } else if (kind != QSK_VALUE) {
    return;
  }
  _reads_elements = _core_array_read;
}

// The index was solved as the general path solves it (the object as host); only the
// core "."'s call is left out. A miss (out of range, a null element) goes on to it.
tQuenVarPtr cQuenExpressionSolverPropertyOperation::read_solved_element(cQuenContextStated& context,
                                                                        const tQuenVarPtr& object,
                                                                        const cQuenVar& index) const {
  if (!object || object->get_type_id() != quen_type_array || index.get_type_id() != quen_type_integer) return nullptr;
  if (!quen_caches_enabled() || context.get_call_state().get_function_hunter()) return nullptr;
  const uint64_t epoch = context.get_reset_epoch();
  if (_element_epoch != epoch) check_element_read(context, epoch);
  if (!_core_array_read) return nullptr;
  const long long* at = static_cast<const cQuenVarInteger&>(index).get_value_or_null();
  if (!at) return nullptr;
  cQuenElementRead read;
  if (const tQuenVarPtr* element = quen_array_element(*object, *at, read)) return *element;
  return read.numbers ? read.numbers->at(read.index) : nullptr;
}

// Method calls come here with a hunter; operands take solve_operand.
tQuenVarPtr cQuenExpressionSolverPropertyOperation::solve(cQuenContextStated& context, uint64_t immutables) const {
  tQuenVarPtr object;
  if (context.get_call_state().get_function_hunter()) {
    cQuenContextCallStatePush state(context);
    context.get_call_state().set_function_hunter(nullptr);
    object = _object->solve(context, immutables);
  } else {
    // Without a hunter the push would copy the state unchanged, and sub-solvers
    // change only states of their own.
    object = _object->solve(context, immutables);
  }
  return solve_for_object(context, immutables, object);
}

tQuenVarPtr cQuenExpressionSolverPropertyOperation::solve_for_object(cQuenContextStated& context, uint64_t immutables,
                                                                     const tQuenVarPtr& object) const {
  if (object && object->get_type_id() == quen_type_dictionary) {
    if (const tQuenVarPtr* element = find_dictionary_key(context, *object)) {
      return *element ? *element : get_shared_nil();
    }
  }
  if (object && object->get_type_id() == quen_type_array && quen_caches_enabled() &&
      !context.get_call_state().get_function_hunter()) {
    cQuenElementRead read;
    if (const tQuenVarPtr* element = find_element(context, *object, read)) return *element;
    if (read.numbers) return read.numbers->at(read.index);
  }
  if (object && quen_caches_enabled() && !context.get_call_state().get_function_hunter()) {
    if (tQuenVarPtr value = read_keyed(context, *object)) return value;
  }
  return solve_member_of(context, immutables, object);
}

namespace {

// The state a property is solved in: the object as host and lvalue, in property mode.
void set_member_state(cQuenContextStated& context, const tQuenVarPtr& object) {
  auto& own = context.get_call_state();
  own.set_host(object);
  own.set_lvalue(object);
  own.set_property_mode(true);
}

}  // namespace

tQuenVarPtr cQuenExpressionSolverPropertyOperation::solve_member_of(cQuenContextStated& context, uint64_t immutables,
                                                                    const tQuenVarPtr& object) const {
  cQuenContextCallStatePush state(context);
  set_member_state(context, object);
  return solve_property(context, immutables, object, *_property);
}

tQuenVarPtr cQuenExpressionSolverPropertyOperation::solve_property(cQuenContextStated& context, uint64_t immutables,
                                                                   const tQuenVarPtr& object,
                                                                   const cQuenExpressionSolver& property) const {
  if (property.get_kind() == QSK_IDENTIFIER) {
    tQuenVarPtr result = property.solve(context, immutables);
    if (result->get_type_id() == quen_type_nil) return read_operator(context, immutables, object, nullptr);
    return result;
  }
  return solve_property_value(context, immutables, object, property.solve(context, immutables));
}

tQuenVarPtr cQuenExpressionSolverPropertyOperation::solve_property_value(cQuenContextStated& context,
                                                                         uint64_t immutables,
                                                                         const tQuenVarPtr& object,
                                                                         const tQuenVarPtr& value) const {
  if (value->get_type_id() == quen_type_string) {
    const cQuenExpressionSolverIdentifier name(get_source_record(),
                                               *static_cast<const cQuenVarString&>(*value).get_value(context));
    return solve_property(context, immutables, object, name);
  }
  if (tQuenVarPtr element = read_solved_element(context, object, *value)) return element;
  return read_operator(context, immutables, object, &value);
}

tQuenVarPtr cQuenExpressionSolverPropertyOperation::solve_member_with(cQuenContextStated& context,
                                                                      uint64_t immutables, const tQuenVarPtr& object,
                                                                      const tQuenVarPtr& value) const {
  cQuenContextCallStatePush state(context);
  set_member_state(context, object);
  return solve_property_value(context, immutables, object, value);
}

// The "." operator over the object, already solved, and the property: it reads
// dictionary keys and container members.
tQuenVarPtr cQuenExpressionSolverPropertyOperation::read_operator(cQuenContextStated& context, uint64_t immutables,
                                                                  const tQuenVarPtr& object,
                                                                  const tQuenVarPtr* solved_property) const {
  if (!_read) _read = quen_make_solver<cQuenExpressionSolverBinaryOperation>(get_source_record(), DBO_READ_PROPERTY, _object, _property);
  const auto read = _read;  // alive while a nested solve of this site runs
  return read->solve_with_left(context, immutables, object, solved_property);
}

// A plain name read off a Dictionary by the core "." body, done here: the same
// lookups as the general path (no property of the name; a variable of the name
// would be the key) without its call states and key String. Null when that does
// not apply or the key is missing: the general path then reads or fails.
const tQuenVarPtr* cQuenExpressionSolverPropertyOperation::find_dictionary_key(cQuenContextStated& context,
                                                                               const cQuenVar& dictionary) const {
  // A hunter makes the name a method.
  if (!quen_caches_enabled() || context.get_call_state().get_function_hunter()) return nullptr;
  const auto& entries = static_cast<const cQuenVarDictionary&>(dictionary);
  if (const tQuenVarPtr* element = find_key(context, entries)) return element;
  return find_named_key(context, entries);
}

// The variable found as the general path's solve of the name finds it: the site's
// symbol is one Dictionaries have no property of, and the core "." reads Strings.
const tQuenVarPtr* cQuenExpressionSolverPropertyOperation::find_named_key(cQuenContextStated& context,
                                                                          const cQuenVarDictionary& dictionary) const {
  if (!_key_symbol) return nullptr;
  const tQuenVarPtr* bound = context.find_scoped_binding(*_key_symbol);
  tQuenVarPtr found;
  if (!bound && context.has_roots()) found = context.find_variable(*_key_symbol);
  const cQuenVar* named = bound ? bound->get() : found.get();
  if (!named || named->get_type_id() != quen_type_string) return nullptr;
  const std::string* text = static_cast<const cQuenVarString&>(*named).get_value_or_null();
  const auto* entries = dictionary.get_value_or_null();
  if (!text || !entries) return nullptr;
  return entries->find_text(cQuenTextKey(*text), _key_hint);
}

void cQuenExpressionSolverPropertyOperation::check_dictionary_key(cQuenContextStated& context, uint64_t epoch) const {
  _key_epoch = epoch;
  _key_symbol = nullptr;
  const auto read = context.find_binary_operator(DBO_READ_PROPERTY, quen_type_dictionary, quen_type_string);
  if (!read || !quen_is_core_dictionary_text_read(*read)) return;
  _key_symbol = plain_key_symbol(context, quen_type_dictionary);
  if (_key_symbol) {
    const std::string& name = _key_symbol->name;
    _key_text = cQuenTextKey(name, cDovValue(name).get_hash());
  }
}

const cQuenContextStated::Symbol* cQuenExpressionSolverPropertyOperation::plain_key_symbol(
    cQuenContextStated& context, uint32_t type) const {
  if (_property->get_kind() != QSK_IDENTIFIER) return nullptr;
  const auto& name = static_cast<const cQuenExpressionSolverIdentifier&>(*_property);
  if (name.is_this() || context.get_type_entry(type)->properties.contains(name.get_name())) return nullptr;
  return &context.get_symbol(name.get_name());
}

// A plain name read off an object whose "." by String has a keyed read, done by
// that read with the same lookups as find_key; any refusal or miss of the read
// goes the general way, which raises the operator's own error.
tQuenVarPtr cQuenExpressionSolverPropertyOperation::read_keyed(cQuenContextStated& context,
                                                               const cQuenVar& object) const {
  const uint64_t epoch = context.get_reset_epoch();
  const uint32_t type = object.get_type_id();
  if (_keyed_epoch != epoch || _keyed_type != type) check_keyed_read(context, epoch, type);
  if (!_keyed_read || quen_names_variable(context, *_keyed_symbol)) return nullptr;
  return _keyed_read(context, object, _keyed_symbol->name);
}

void cQuenExpressionSolverPropertyOperation::check_keyed_read(cQuenContextStated& context, uint64_t epoch,
                                                              uint32_t type) const {
  _keyed_epoch = epoch;
  _keyed_type = type;
  _keyed_read = nullptr;
  if (type == quen_type_wildcard) return;  // the general path refuses such a host
  const auto read = context.find_binary_operator(DBO_READ_PROPERTY, type, quen_type_string);
  if (!read || !read->get_keyed_read()) return;
  _keyed_symbol = plain_key_symbol(context, type);
  if (_keyed_symbol) _keyed_read = read->get_keyed_read();
}

}  // namespace Ivra
