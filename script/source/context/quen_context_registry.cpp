// cQuenContextStated: construction, reset, the type registry, the operator and
// function tables and the module references.
#include <glog/logging.h>

#include <atomic>
#include <stdexcept>

#include "context/quen_context.h"
#include "library/quen_core_library.h"
#include "values/quen_exception.h"
#include "language/solvers/quen_expression_solver.h"
#include "values/quen_var_function.h"
#include "util/strings.h"

namespace Ivra {

cQuenContextStated::cQuenContextStated() { reset(); }

// Expires _life first, so anything destroyed by the pops already finds the context gone. The pops
// can run script destructors, and an exception leaving a C++ destructor ends the process, so a
// std::exception is logged here and goes no further.
cQuenContextStated::~cQuenContextStated() {
  _life.reset();
  try {
    if (_call_state_count > 0) pop_call_state();
    if (_scope_count > 0) pop_scope();
  } catch (const std::exception& error) {
    LOG(WARNING) << "WARNING: a _Dtor failed while the script context was destroyed: " << error.what();
  }
}

// Serves both as first construction and as a return to the starting state. The old contents go
// first, then the wildcard type, one call state and one scope are set up, and the core library is
// registered last because it needs all of them.
void cQuenContextStated::reset() {
  // Whatever the clearing below destroys sees this context gone already.
  _life.reset();
  _temporary_counter = 0;
  _module_refs.clear();
  _types.clear();
  // The lookaside holds pointers into _types, so the two must be emptied together; a slot left
  // over would point at a destroyed entry.
  _type_lookaside.fill({});
  _type_ids_by_name.clear();
  _type_name_firsts.fill(0);
  _destructor_types = 0;
  _unary_operators.clear();
  _binary_operators.clear();
  // Variables of the previous run go without their script destructors.
  for (uint32_t i = 0; i < _scope_count; ++i) {
    _scopes[i]->symbols.clear();
  }
  _symbols.clear();
  _scope_count = 0;
  // The call state objects stay allocated for reuse and are overwritten with empty ones, which
  // drops the references they held.
  for (size_t i = 0; i < _call_state_count; ++i) *_call_states[i] = CallState();
  _call_state_count = 0;
  _call_stack_entries.clear();
  _solver_cache.clear();
  // The counter is shared by all contexts in the process, so no two resets get the same epoch,
  // even on different contexts.
  static std::atomic<uint64_t> epochs{0};
  _reset_epoch = ++epochs;
  // The deleter does nothing because the context does not belong to this pointer. Dropping _life
  // therefore expires the weak references taken from it without deleting the context.
  _life = std::shared_ptr<cQuenContextStated>(this, [](cQuenContextStated*) {});

  auto wildcard = std::make_shared<VariableTypeEntry>();
  wildcard->name = cQuenVar::TypeName;
  _types[quen_type_wildcard] = wildcard;
  add_type_name(wildcard->name, quen_type_wildcard);

  // The scope pushed here is the root scope. It has to exist before the core library is
  // registered, and it must be the only one, since add_function throws once _scope_count is above
  // 1.
  push_call_state();
  push_scope();
  register_core_library(*this);
}

// Type registry

const cQuenContextStated::tTypeEntryPtr& cQuenContextStated::find_type_entry_or_throw(uint32_t type_id) const {
  auto found = _types.find(type_id);
  if (found == _types.end()) throw exQuenContextTypeNotFound(*this, type_id);
  // Ids with the same remainder share a slot and the later one replaces the earlier, so the id is
  // stored beside the pointer to tell whose entry it is.
  _type_lookaside[type_id % _type_lookaside.size()] = {type_id, &found->second};
  return found->second;
}

const cQuenContextStated::VariableTypeEntry* cQuenContextStated::find_type_entry(uint32_t type_id) const {
  auto found = _types.find(type_id);
  return found == _types.end() ? nullptr : found->second.get();
}

// Gives quen_type_nil for an unknown name; find_named_type does the same search but keeps "not
// found" apart from every id.
uint32_t cQuenContextStated::find_type_id(std::string_view name) const {
  const auto first = static_cast<unsigned char>(name.empty() ? 0 : name[0]);
  // One bit per possible first byte rejects most unknown names without a table search. For "A"
  // (65) that is word 65 >> 6 = 1, bit 65 & 63 = 1. The cast to unsigned char keeps bytes above
  // 127 from giving a negative index. An empty name has no first byte and goes straight to the
  // table.
  if (!name.empty() && (_type_name_firsts[first >> 6] >> (first & 63) & 1) == 0) return quen_type_nil;
  const uint32_t* found = _type_ids_by_name.find(name);
  return found ? *found : quen_type_nil;
}

std::optional<uint32_t> cQuenContextStated::find_named_type(std::string_view name) const {
  const auto first = static_cast<unsigned char>(name.empty() ? 0 : name[0]);
  if (!name.empty() && (_type_name_firsts[first >> 6] >> (first & 63) & 1) == 0) return std::nullopt;
  const uint32_t* found = _type_ids_by_name.find(name);
  if (!found) return std::nullopt;
  return *found;
}

void cQuenContextStated::add_type_name(const std::string& name, uint32_t type_id) {
  _type_ids_by_name.assign(name, type_id);
  const auto first = static_cast<unsigned char>(name.empty() ? 0 : name[0]);
  // Bits are only ever set until the next reset, so a set bit means "maybe registered" while a
  // clear bit surely means "not registered".
  if (!name.empty()) _type_name_firsts[first >> 6] |= uint64_t{1} << (first & 63);
}

void cQuenContextStated::register_type(const TypeRegistration& registration) {
  const std::string& name = registration.name;
  if (is_reserved_word(name)) throw exQuenContextDuplicate(*this, name, "(Keyword: " + name + ")");
  auto existing = _types.find(registration.type_id);
  if (existing != _types.end()) {
    throw exQuenContextDuplicate(*this, registration.type_id, name, existing->second->name);
  }
  auto entry = std::make_shared<VariableTypeEntry>();
  entry->name = name;
  entry->constraint_count = registration.constraint_count;
  entry->create = registration.create;
  _types[registration.type_id] = entry;
  const uint32_t* by_name = _type_ids_by_name.find(name);
  // Type ids must be unique but names may repeat, and the lowest id owns the name. Registering one
  // name with ids 7, 4 and 9 in that order leaves it at 4.
  if (!by_name || registration.type_id < *by_name) {
    add_type_name(name, registration.type_id);
  }
  // The entry is in place before its tables are built: members look their own
  // type's name up while their prototype ids are computed.
  if (registration.register_properties) entry->properties = registration.register_properties(*this);
  if (registration.register_members) entry->methods = registration.register_members(*this);
  if (registration.register_arbitrary_initializers) {
    entry->initializers = registration.register_arbitrary_initializers(*this);
  }
  // Must follow the building of the methods, because the destructor is searched among them.
  // _destructor_types counts the types that have one.
  entry->destructor = entry->methods.find(*this, "_Dtor", {});
  if (entry->destructor) ++_destructor_types;
}

// Operators

void cQuenContextStated::add_unary_operator(DOV_UNARY_OPERATION op, const std::shared_ptr<cQuenFunction>& function) {
  if (op < 0 || op >= DUO_COUNT) throw std::out_of_range("Unknown unary operator code");
  const char* text = get_unary_operator_text(op);
  if (function->get_parameter_count() != 1) {
    throw exQuenContextOperatorWrongParamCount(*this, text, function->get_prototype_text(*this), 1);
  }
  const uint32_t type = function->get_parameter(0).type_id;
  if (const auto* found = _unary_operators.find(op, type)) {
    throw exQuenContextDuplicate(*this, text, function->get_prototype_text(*this), (*found)->get_prototype_text(*this));
  }
  _unary_operators.insert(op, type, function);
}

void cQuenContextStated::add_binary_operator(DOV_BINARY_OPERATION op, const std::shared_ptr<cQuenFunction>& function) {
  if (op < 0 || op >= DBO_COUNT) throw std::out_of_range("Unknown binary operator code");
  const char* text = get_binary_operator_text(op);
  if (function->get_parameter_count() != 2) {
    throw exQuenContextOperatorWrongParamCount(*this, text, function->get_prototype_text(*this), 2);
  }
  // The left type fills the high 32 bits and the right type the low 32, so (2, 3) gives
  // 0x200000003 and differs from (3, 2). The cast comes before the shift because shifting a 32-bit
  // value by 32 is undefined.
  const uint64_t key = (static_cast<uint64_t>(function->get_parameter(0).type_id) << 32) |
                       function->get_parameter(1).type_id;
  if (const auto* found = _binary_operators.find(op, key)) {
    throw exQuenContextDuplicate(*this, text, function->get_prototype_text(*this), (*found)->get_prototype_text(*this));
  }
  _binary_operators.insert(op, key, function);
}

// Matches the exact operand type and tries no conversion. An operation code out of range gives
// null here, whereas adding one throws.
std::shared_ptr<cQuenFunction> cQuenContextStated::find_unary_operator(DOV_UNARY_OPERATION op, uint32_t type) const {
  if (op < 0 || op >= DUO_COUNT) return nullptr;
  const auto* found = _unary_operators.find(op, type);
  return found ? *found : nullptr;
}

std::shared_ptr<cQuenFunction> cQuenContextStated::find_binary_operator(DOV_BINARY_OPERATION op, uint32_t left,
                                                                        uint32_t right) const {
  if (op < 0 || op >= DBO_COUNT) return nullptr;
  // The key must be packed exactly as in add_binary_operator, or registered operators are not
  // found.
  const auto* found = _binary_operators.find(op, (static_cast<uint64_t>(left) << 32) | right);
  return found ? *found : nullptr;
}

// Functions

std::vector<std::shared_ptr<cQuenFunction>> cQuenContextStated::find_functions(std::string_view name) const {
  // The list stays empty when the name is unknown, names a variable of another type, or names a
  // function variable holding null. A group without a table throws instead.
  std::vector<std::shared_ptr<cQuenFunction>> functions;
  const tQuenVarPtr variable = find_variable(name);
  if (!variable) return functions;
  if (variable->get_type_id() == quen_type_function) {
    if (auto function = static_cast<cQuenVarFunction&>(*variable).get_pointer()) functions.push_back(function);
  } else if (variable->get_type_id() == quen_type_function_group) {
    const auto& group = static_cast<cQuenVarFunctionGroup&>(*variable);
    const auto* table = group.get_value_or_null();
    if (!table) quen_throw_nullref_value(*this, group.get_type_name());
    for (const auto& entry : *table) functions.push_back(entry.second);
  }
  return functions;
}

void cQuenContextStated::add_function(const std::shared_ptr<cQuenFunction>& function) {
  const std::string& name = function->get_name();
  if (is_reserved_word(name)) {
    throw exQuenContextDuplicate(*this, function->get_prototype_text(*this), "(Keyword: " + name + ")");
  }
  if (_scope_count > 1) {
    throw exQuenBadFunctionDeclaration(
        *this, "add_function called on context while not at the root scope - this is currently disallowed");
  }
  // A function is stored as a variable under its own name, which is why find_functions can reach
  // it through find_variable.
  fetch_variable(name, cQuenVarFunction::init_from_value(*this, function));
}

// Module references

void cQuenContextStated::add_module_ref(const std::string& name, iQuenContextModuleRef* module) {
  // Only the pointer is kept, so the module must stay alive while it is registered. Adding the
  // same name again replaces the earlier pointer, and reset forgets them all.
  _module_refs[name] = module;
}

iQuenContextModuleRef* cQuenContextStated::get_module_ref(const std::string& name) const {
  auto found = _module_refs.find(name);
  if (found == _module_refs.end()) {
    throw exQuenModuleNotFound(*this,
                               "Cannot lookup resource variable targets when required module isn't registered with Quen");
  }
  return found->second;
}

}  // namespace Ivra
