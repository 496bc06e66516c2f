// Script-written machine states: callbacks, their result rules, and the
// FSMState script type through which the callbacks read their state.
#include "engine/quen_fsm_state.h"

#include "dov_value.h"
#include "binding/quen_binding.h"
#include "context/quen_context_guards.h"
#include "context/quen_function_arguments.h"
#include "values/quen_exception.h"
#include "values/quen_var_function.h"
#include "util/strings.h"

namespace Ivra {

// Runs a machine state's events as script functions taken from a dictionary. initialize comes
// first, since it stores the context that every later call uses. Each callback runs with a new
// FSMState value as its host, and property reads on that value lead back to the same dictionary.
// Begin and finish accept no result but Nil, while action and update turn a String or Nil into the
// text handed back to the machine.
const std::string cQuenVarFSMState::TypeName = "FSMState";

void cScriptableFSMState::initialize(const tQuenVarPtr& host, cQuenContextStated& context, tProperties properties) {
  // Both are reused by make_state_variable for each callback's host value; without a host it is a
  // temporary with no flags.
  _host_depth = host ? host->get_scope_depth() : -1;
  _host_flags = host ? host->get_flags() : VF_NONE;
  _context = &context;
  _properties = std::move(properties);
  const std::pair<const char*, std::shared_ptr<cQuenFunction>*> callbacks[] = {
      {"on_begin", &_on_begin}, {"on_finish", &_on_finish}, {"on_action", &_on_action}, {"on_update", &_on_update}};
  // A missing key leaves its field null, which makes that event do nothing. The keys are checked
  // in table order, so with both on_begin and on_update wrong the error names on_begin. Accepted
  // functions also stay in the dictionary, where scripts can read them as properties.
  for (const auto& [key, field] : callbacks) {
    const auto found = _properties.find(key);
    if (found == _properties.end()) continue;
    const tQuenVarPtr& value = found->second;
    // The type id must be tested before the cast below, which is unchecked.
    if (!value || value->get_type_id() != quen_type_function || value->is_null()) {
      throw exQuenTypeError(context, build_string("FSM State entry ", key, " must be a Function but is ",
                                                  value ? value->get_type_name() : std::string("empty")));
    }
    *field = static_cast<cQuenVarFunction&>(*value).get_pointer();
  }
}

// The copy has its own map but shares the variables in it and the functions, so a value changed
// through one state shows in the other.
std::shared_ptr<cFSMState> cScriptableFSMState::clone() const { return std::make_shared<cScriptableFSMState>(*this); }

tQuenVarPtr cScriptableFSMState::make_state_variable() {
  auto value = std::make_shared<cQuenVarFSMState>(*_context, _host_depth, _host_flags, tQuenConstraints());
  // shared_from_this needs a state already owned by a shared_ptr; on any other it throws
  // std::bad_weak_ptr.
  value->set_ref(shared_from_this());
  return value;
}

tQuenVarPtr cScriptableFSMState::call(const std::shared_ptr<cQuenFunction>& function, const tQuenVarPtr& argument) {
  // The guard is a named local so that the host stays pushed until the function has returned or
  // thrown.
  cQuenContextCallStatePushHost state(*_context, make_state_variable());
  // A null argument means a call with no arguments, not a call with Nil.
  if (!argument) return function->call(*_context, {});
  return function->call(*_context, tQuenArgs(&argument, 1));
}

tQuenVarPtr cScriptableFSMState::call(const std::shared_ptr<cQuenFunction>& function, double argument) {
  cQuenContextCallStatePushHost state(*_context, make_state_variable());
  const cQuenScalar number = quen_real_number(argument);
  return function->call_with_numbers(*_context, std::span(&number, 1)).to_value(*_context);
}

// The result is checked after the callback has run, so whatever the script did stands even when
// this throws.
void cScriptableFSMState::run_nil_callback(const std::shared_ptr<cQuenFunction>& function, const char* message) {
  if (!function) return;
  const tQuenVarPtr result = call(function, nullptr);
  if (result && result->get_type_id() != quen_type_nil) throw exQuenTypeError(*_context, message);
}

// Nil and an empty String both come out as empty text, so the caller cannot tell them apart.
std::string cScriptableFSMState::text_result(const tQuenVarPtr& result, const char* message) {
  if (!result || result->get_type_id() == quen_type_nil) return {};
  if (result->get_type_id() != quen_type_string) throw exQuenTypeError(*_context, message);
  return *static_cast<cQuenVarString&>(*result).get_value(*_context);
}

void cScriptableFSMState::on_begin() { run_nil_callback(_on_begin, "FSM State on_begin call must evaluate to Nil"); }

void cScriptableFSMState::on_finish() {
  run_nil_callback(_on_finish, "FSM State on_finish call must evaluate to Nil");
}

std::string cScriptableFSMState::on_action(const std::string& action) {
  // Tested before the call so that no String variable is made for a state without this callback.
  if (!_on_action) return {};
  return text_result(call(_on_action, cQuenVarString::init_from_value(*_context, action)),
                     "FSM State on_action call must evaluate either to string or Nil");
}

// The two integers are ignored. The delta is widened, not rounded: 0.1f reaches the script as
// about 0.10000000149.
std::string cScriptableFSMState::update(int, int, float delta) {
  if (!_on_update) return {};
  return text_result(call(_on_update, static_cast<double>(delta)),
                     "FSM State update call must evaluate either to string or Nil");
}

// The reference is to the map's own entry, so it lasts no longer than this state.
const tQuenVarPtr& cScriptableFSMState::get_property(cQuenContextStated& context, const std::string& name) const {
  const auto found = _properties.find(name);
  if (found == _properties.end()) {
    throw exQuenPropertyNotFound(context, "Could not find a property named " + name + " on this FSMState");
  }
  return found->second;
}

cDovValue cQuenVarFSMState::to_dov() const { return cDovValue("[FSMState]"); }

void cQuenVarFSMState::serialize(cQuenContextStated& context, std::ostream&) {
  throw exQuenSerializeParse(context, "Cannot serialize FSM states");
}

void cQuenVarFSMState::deserialize(cQuenContextStated& context, std::istream&) {
  throw exQuenDeserializeParse(context, "Cannot deserialize FSM states");
}

// The null test lives here so that property reads and contains_key can use the result directly.
// The reference does not keep the state alive.
cScriptableFSMState& cQuenVarFSMState::get_state(cQuenContextStated& context) const {
  const auto& state = get_pointer_ref();
  if (!state) throw exQuenNullReference(context, "Null Reference in this variable of type " + TypeName);
  return *state;
}

cQuenFunctionTable cQuenVarFSMState::register_members(cQuenContextStated& c) {
  cQuenFunctionTable t;
  // Callback names count as keys too: a state given on_update answers true for "on_update".
  quen_bind_member(c, t, "contains_key", [](cQuenContextStated& c, cQuenThis<cQuenVarFSMState> self,
                                            const std::string& key) { return self->get_state(c).contains_key(key); },
                   {{"Key"}});
  return t;
}

// Returning by value copies the pointer, so the caller's hold on the variable does not depend on
// the state living on.
tQuenVarPtr quen_read_fsm_state_property(cQuenContextStated& context, const cQuenVarFSMState& state,
                                         const std::string& name) {
  return state.get_state(context).get_property(context, name);
}

void register_fsm_state_operators(cQuenContextStated& context) {
  bind_binary_operator(context, DBO_READ_PROPERTY, "read_property", {{"A"}, {"B"}}, &quen_read_fsm_state_property);
}

}  // namespace Ivra
