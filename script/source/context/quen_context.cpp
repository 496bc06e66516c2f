// cQuenContextStated: call states, scopes and their destructors, variables, roots,
// the member checks, temporary immutables, and the guards.
#include "context/quen_context.h"

#include <glog/logging.h>

#include <algorithm>
#include <stdexcept>

#include "dov_value.h"
#include "context/quen_context_guards.h"
#include "values/quen_exception.h"
#include "context/quen_execution.h"
#include "language/reading/quen_syntax.h"
#include "values/quen_var_dictionary.h"
#include "util/strings.h"

namespace Ivra {

namespace {

// Resolves and binds script names on a stack of pooled scopes, where the newest root dictionary
// stands in for the bottom scope while that scope is alone on the stack. A scoped binding is
// recorded twice, in its symbol's binding list and in its scope's symbol list, and the two must
// change together. Lookups and additions have to apply the same rule for choosing between root and
// scope. When a scope ends, its destructors run while its names are still bound; only then are
// they unbound. Call states share one list of call-stack entries, of which each state sees a
// leading part.
const char* const no_scope_text = "Attempt to add variable to context when all scopes are popped!";

tQuenVarPtr new_dictionary(cQuenContextStated& context) {
  return std::make_shared<cQuenVarDictionary>(context, -1, VF_NONE, tQuenConstraints{});
}

// The cast is unchecked. Callers pass either a variable whose type id they have just compared with
// quen_type_dictionary, or a root, which advance_root admits only after that comparison.
tQuenDictionaryMap& dictionary_map(cQuenContextStated& context, const tQuenVarPtr& dictionary) {
  return *static_cast<cQuenVarDictionary&>(*dictionary).get_value(context);
}

[[noreturn]] void throw_fetch_type(cQuenContextStated& context, const std::string& part, const cQuenVar& expected) {
  throw exQuenTypeError(context,
                        "Attempt to fetch variable " + part + " which is not of the expected type " + expected.get_type_name());
}

}  // namespace

// Call states

void cQuenContextStated::push_call_state() { push_call_state_copy(); }

void cQuenContextStated::push_call_state(tQuenVarPtr host, tQuenVarPtr lvalue, FunctionHunter* hunter,
                                         bool property_mode) {
  push_call_state_with(std::move(host), std::move(lvalue), hunter, property_mode);
}

void cQuenContextStated::pop_call_state() { pop_call_state_now(); }

// Each state is allocated on its own, so a CallState reference that is still in use survives the
// growth of the vector.
void cQuenContextStated::grow_call_states() { _call_states.push_back(std::make_unique<CallState>()); }

void cQuenContextStated::throw_no_call_state() { throw std::runtime_error("The script context has no call state"); }

void cQuenContextStated::throw_no_call_state_to_pop() {
  throw std::runtime_error("Attempt to pop callstate from constext when there are none!");
}

void cQuenContextStated::add_call_stack_entry(std::string text) {
  CallStackEntry& entry = next_call_stack_entry();
  // Entries are reused, and get() prefers the name pointer. One left by an earlier
  // add_call_stack_name would hide the new text.
  entry.name = nullptr;
  entry.text = std::move(text);
}

std::vector<std::string> cQuenContextStated::get_call_stack_entries() const {
  std::vector<std::string> entries;
  if (_call_state_count == 0) return entries;
  // The list can be longer than what the current state sees, since popping a state leaves its
  // entries in place. If a caller sees 2 entries and its callee adds 1, the callee sees 3; after
  // the pop the size is 2 again and the third slot is overwritten by the next entry.
  const uint32_t size = _call_states[_call_state_count - 1]->_call_stack_size;
  for (uint32_t i = 0; i < size; ++i) entries.push_back(_call_stack_entries[i].get());
  return entries;
}

// Joins the current state's entries from outermost to innermost, such as "a -> b". Without a call
// state it gives an empty text, where get_call_state would throw.
std::string cQuenContextStated::get_call_stack_text() const {
  std::string text;
  if (_call_state_count == 0) return text;
  const uint32_t size = _call_states[_call_state_count - 1]->_call_stack_size;
  for (uint32_t i = 0; i < size; ++i) {
    if (i) text += " -> ";
    text += _call_stack_entries[i].get();
  }
  return text;
}

// Scopes

void cQuenContextStated::add_pooled_scope() { _scopes.push_back(std::make_unique<Scope>()); }

void cQuenContextStated::pop_scope_with_variables() {
  if (_scope_count == 0) throw std::runtime_error("Attempt to pop scope from context when there are none!");
  // The reference stays valid even if a destructor pushes scopes and the pool grows, because the
  // vector holds pointers to the scopes.
  Scope& scope = *_scopes[_scope_count - 1];
  std::exception_ptr first_error;
  if (_destructor_types > 0) {
    try {
      run_destructors(scope);
    } catch (...) {
      // Held back until the scope is unbound; letting it escape here would leave the scope and its
      // names on the stack.
      first_error = std::current_exception();
    }
  }
  // The scope always goes, whatever its destructors did.
  --_scope_count;
  unbind_scope(scope);
  if (first_error) std::rethrow_exception(first_error);
}

// Runs every "_Dtor" of the scope's variables in name order; the first failure is
// rethrown after all of them ran, later ones are logged.
void cQuenContextStated::run_destructors(Scope& scope) {
  // Names and pointers are copied first, so the script code run below can bind names without
  // disturbing the iteration, and each variable stays alive through its own destructor.
  std::vector<std::pair<std::string, tQuenVarPtr>> doomed;
  for (const Symbol* symbol : scope.symbols) {
    // The last binding is this scope's own, because the scope is still the innermost one.
    const tQuenVarPtr& variable = symbol->bindings.back().variable;
    const VariableTypeEntry* entry = find_type_entry(variable->get_type_id());
    if (entry && entry->destructor) doomed.emplace_back(symbol->name, variable);
  }
  std::sort(doomed.begin(), doomed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::exception_ptr first_error;
  for (const auto& [name, variable] : doomed) {
    try {
      const auto destructor = find_type_entry(variable->get_type_id())->destructor;
      cQuenContextCallStatePush call_state(*this);
      // Added after the new call state is pushed, so the entry counts towards that state and not
      // the caller's.
      add_call_stack_entry(name + "._Dtor");
      CallState& state = get_call_state();
      state.set_host(variable);
      state.set_lvalue(nullptr);
      destructor->call(*this, {});
    } catch (const std::exception& error) {
      if (!first_error) {
        first_error = std::current_exception();
      } else {
        LOG(WARNING) << "WARNING: a further _Dtor failed while a scope ended: " << error.what();
      }
    }
  }
  if (first_error) std::rethrow_exception(first_error);
}

// Variables

bool cQuenContextStated::is_reserved_word(std::string_view name) {
  return quen_is_modifier(name) || quen_is_statement_keyword(name);
}

// A keyword is reported as a duplicate, as if the language had already taken the name.
void cQuenContextStated::check_variable_name(const std::string& name) const {
  if (is_reserved_word(name)) throw exQuenContextDuplicate(*this, "(Keyword: " + name + ")");
}

cQuenVar* cQuenContextStated::current_root_dictionary() const { return _roots.empty() ? nullptr : _roots.back().get(); }

// Needs a current root, which callers check first. A root without a value counts as having no
// members, so the lookup misses instead of failing.
tQuenVarPtr cQuenContextStated::find_in_root(std::string_view name) const {
  const auto* members = static_cast<cQuenVarDictionary&>(*current_root_dictionary()).get_value_or_null();
  if (!members) return {};
  auto found = members->find(cDovValue(std::string(name)));
  return found != members->end() ? found->second : tQuenVarPtr();
}

// The plain walk from the innermost scope outwards; with the caches off every
// lookup takes it, so the fixture runs check the symbols against it.
tQuenVarPtr cQuenContextStated::walk_scopes(std::string_view name) const {
  // The index is signed so that it can step below 0 and end the loop; with no scopes it starts at
  // -1 and nothing is searched.
  for (int64_t index = static_cast<int64_t>(_scope_count) - 1; index >= 0; --index) {
    if (index == 0 && !_roots.empty()) {
      if (tQuenVarPtr member = find_in_root(name)) return member;
    }
    for (const Symbol* symbol : _scopes[static_cast<size_t>(index)]->symbols) {
      if (symbol->name == name) return binding_in(*symbol, static_cast<uint32_t>(index));
    }
  }
  return {};
}

tQuenVarPtr cQuenContextStated::find_variable(std::string_view name) const {
  if (!quen_caches_enabled()) return walk_scopes(name);
  // Looks the symbol up without making one, so asking for unknown names does not fill the table.
  if (const Symbol* found = _symbols.find(name)) return find_variable(*found);
  return _scope_count > 0 && !_roots.empty() ? find_in_root(name) : tQuenVarPtr();  // nothing bound
}

const cQuenContextStated::Symbol& cQuenContextStated::get_symbol(std::string_view name) {
  return _symbols.get(name);
}

// The binding a scope holds for a symbol it binds.
const tQuenVarPtr& cQuenContextStated::binding_in(const Symbol& symbol, uint32_t scope) {
  for (auto binding = symbol.bindings.rbegin(); binding != symbol.bindings.rend(); ++binding) {
    if (binding->scope == scope) return binding->variable;
  }
  // bind_in_innermost and unbind_scope change both lists together, so getting here means that
  // pairing was broken.
  throw std::logic_error("A scope lists a symbol without its binding");
}

// Walks a dotted path and creates what is missing. For "a.b.c" with nothing bound, a becomes a new
// dictionary in the innermost scope or root, b a new dictionary inside it, and c the `expected`
// variable itself, not a copy. A last part that is found must have the type of `expected`.
tQuenVarPtr cQuenContextStated::fetch_variable(const std::string& path, const tQuenVarPtr& expected) {
  if (_scope_count == 0) throw std::runtime_error(no_scope_text);
  // Inserting into a dictionary bypasses bind_in_innermost, which does its own counting, so the
  // run is counted here.
  note_general();
  std::vector<std::string> parts;
  split(parts, path, ".");
  tQuenVarPtr current;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    const bool last = i + 1 == parts.size();
    if (i == 0) {
      current = find_variable(part);
      if (current) {
        if (last && current->get_type_id() != expected->get_type_id()) throw_fetch_type(*this, part, *expected);
      } else {
        current = last ? expected : new_dictionary(*this);
        add_variable(part, current);
      }
    } else if (current->get_type_id() == quen_type_dictionary) {
      auto& members = dictionary_map(*this, current);
      const cDovValue key(part);
      auto found = members.find(key);
      if (found != members.end()) {
        if (last && found->second->get_type_id() != expected->get_type_id()) throw_fetch_type(*this, part, *expected);
        current = found->second;
      } else {
        tQuenVarPtr created = last ? expected : new_dictionary(*this);
        // Comes before the emplace, so an insert refused by an exception leaves the dictionary as
        // it was.
        quen_check_insert(*this, *current, *created);
        members.emplace(key, created);
        current = created;
      }
    }
  }
  return current;
}

// The innermost scope's own variable of that name, or null.
const tQuenVarPtr* cQuenContextStated::find_in_innermost(std::string_view name) const {
  // Callers have checked that a scope exists: _scope_count is unsigned, and subtracting 1 from
  // zero would wrap. The returned pointer leads into the symbol's binding list and is good only
  // until that list changes.
  const Symbol* found = _symbols.find(name);
  if (!found || found->bindings.empty()) return nullptr;
  const Symbol::Binding& innermost = found->bindings.back();
  return innermost.scope == _scope_count - 1 ? &innermost.variable : nullptr;
}

tQuenVarPtr cQuenContextStated::add_variable(const std::string& name, const tQuenVarPtr& variable) {
  if (_scope_count == 0) throw std::runtime_error(no_scope_text);
  check_variable_name(name);
  // With only the bottom scope left and a root current, the name becomes a member of the root.
  // Only the root's members are checked for duplicates, so a member may share a name with the
  // bottom scope's own binding and then hides it in lookups.
  if (_scope_count == 1 && !_roots.empty()) {
    auto& members = dictionary_map(*this, _roots.back());
    const cDovValue key(name);
    if (members.count(key)) throw exQuenContextDuplicate(*this, name);
    quen_check_insert(*this, *_roots.back(), *variable);
    members.emplace(key, variable);
  } else {
    // Only the innermost scope matters here; the same name in an outer scope is shadowed, not
    // refused.
    if (find_in_innermost(name)) throw exQuenContextDuplicate(*this, name);
    bind_in_innermost(const_cast<Symbol&>(get_symbol(name)), variable);
  }
  return variable;
}

// Asks for room for 4 symbols in an empty scope, 12 when 4 are full, then 28. bind_in_innermost
// calls this before touching the symbol, so a failed allocation cannot leave a binding that no
// scope lists.
void cQuenContextStated::grow_scope(Scope& scope) { scope.symbols.reserve(scope.symbols.size() * 2 + 4); }

tQuenVarPtr cQuenContextStated::define_variable(const std::string& name, const tQuenVarPtr& value) {
  if (_scope_count == 0) throw std::runtime_error(no_scope_text);
  tQuenVarPtr existing;
  if (_scope_count == 1 && !_roots.empty()) {
    auto& members = dictionary_map(*this, _roots.back());
    auto found = members.find(cDovValue(name));
    if (found != members.end()) existing = found->second;
  } else {
    auto& symbol = const_cast<Symbol&>(get_symbol(name));
    // No binding, or one from an outer scope only, means the name is new here. Binding directly
    // avoids the second symbol lookup that add_variable would make.
    if (symbol.bindings.empty() || symbol.bindings.back().scope != _scope_count - 1) {
      check_variable_name(name);
      return bind_in_innermost(symbol, value);
    }
    existing = symbol.bindings.back().variable;
  }
  if (!existing) return add_variable(name, value);
  if (existing->get_type_id() != value->get_type_id()) throw_fetch_type(*this, name, *value);
  // The existing variable keeps its value; `value` served only for the type comparison.
  return existing;
}

std::map<std::string, tQuenVarPtr> cQuenContextStated::get_all_variables() const {
  std::map<std::string, tQuenVarPtr> all;
  for (uint32_t i = 0; i < _scope_count; ++i) {
    // Scopes are visited from the outside in, so an inner binding overwrites an outer one: with x
    // in scopes 0 and 2, the map holds the one from scope 2. Members of root dictionaries are not
    // included.
    for (const Symbol* symbol : _scopes[i]->symbols) all[symbol->name] = binding_in(*symbol, i);
  }
  return all;
}

// Roots

void cQuenContextStated::advance_root(const std::string& key) {
  auto refuse = [&]() {
    return exQuenContextDuplicate(*this, "Attempting to advance context root dict with key \"" + key +
                                             "\" but encountered a non-dictionary type variable");
  };
  tQuenVarPtr root;
  if (!_roots.empty()) {
    // Below a current root the key is a single member name and its dots are not split; without a
    // root, fetch_variable reads it as a dotted path.
    auto& members = dictionary_map(*this, _roots.back());
    const cDovValue member_key(key);
    auto found = members.find(member_key);
    if (found == members.end()) {
      root = new_dictionary(*this);
      members.emplace(member_key, root);
    } else {
      root = found->second;
    }
  } else {
    try {
      // The fresh dictionary has two uses: it sets the type to require and is the value bound if
      // the last part is missing.
      root = fetch_variable(key, new_dictionary(*this));
    } catch (const exQuenTypeError&) {
      throw refuse();
    }
  }
  // A non-dictionary never becomes a root (a dotted key may end on one).
  if (!root || root->get_type_id() != quen_type_dictionary || root->is_null()) throw refuse();
  // A new root changes what names of the bottom scope resolve to, so names kept by a running frame
  // program must not outlast it.
  note_general();
  _roots.push_back(root);
}

void cQuenContextStated::retreat_root() {
  note_general();
  if (_roots.empty()) throw std::runtime_error("Attempt to retreat the context root dict when no root dict is current");
  // Only the stack's pointer goes; the dictionary remains a member of whatever holds it.
  _roots.pop_back();
}

// Checks of member functions

void cQuenContextStated::require_mutable_lvalue() {
  const tQuenVarPtr& lvalue = get_call_state().get_lvalue();
  // A missing lvalue is refused in the same way as an immutable one.
  if (!lvalue || !lvalue->is_mutable()) {
    throw exQuenImmutableWrite(*this, "this function can only be called with mutable lvalue");
  }
}

// The result refers to the host slot of the current call state, so it must not be used after that
// state is popped or given another host.
const tQuenVarPtr& cQuenContextStated::require_this() {
  const tQuenVarPtr& host = get_call_state().get_host();
  if (!host) throw exQuenNullReference(*this, "Function expecting a valid this reference has no host variable");
  if (host->is_null()) throw exQuenNullReference(*this, "Null Reference in this variable of type " + host->get_type_name());
  return host;
}

// Unlike require_this, this accepts a host whose value is null, so a member function can still
// give it one.
const tQuenVarPtr& cQuenContextStated::require_mutable_this() {
  const tQuenVarPtr& host = get_call_state().get_host();
  if (!host) throw exQuenNullReference(*this, "Function expecting a mutable this reference has no host variable");
  if (!host->is_mutable()) throw exQuenImmutableWrite(*this, "Function requires mutable host variable");
  return host;
}

// Temporary immutables

void cQuenContextStated::add_temporary_immutable(uint64_t id, const tQuenVarPtr& variable) {
  _temporary_immutables.emplace_back(id, variable);
}

// Guards end in the reverse order of their ids, so the values of the guard that ends
// are at the back: a loop that defines many values under one long-lived guard costs
// nothing per inner evaluation.
void cQuenContextStated::freeze_temporaries_now(uint64_t id) {
  note_general();
  while (!_temporary_immutables.empty() && _temporary_immutables.back().first >= id) {
    auto& [owner, variable] = _temporary_immutables.back();
    // Values of later guards, with higher ids, are dropped without being frozen. With ids 3, 5, 5
    // in the list, ending guard 5 freezes two values and leaves the first; ending guard 3 straight
    // away would freeze only its own.
    if (owner == id) variable->get_flags() &= ~static_cast<uint32_t>(VF_MUTABLE);
    _temporary_immutables.pop_back();
  }
}

// Guards

cQuenContextScopePush::cQuenContextScopePush(cQuenContext& context)
    : _context(context), _uncaught(std::uncaught_exceptions()) {
  _context.push_scope();
}

// An exception that leaves a destructor during unwinding ends the process through std::terminate,
// so the failure is logged and the original error carries on.
void quen_pop_scope_unwinding(cQuenContext& context) {
  try {
    context.pop_scope();
  } catch (const std::exception& error) {
    LOG(WARNING) << "WARNING: a _Dtor failed while unwinding from another error: " << error.what();
  }
}

// Destructors are noexcept by default, so without noexcept(false) a failing _Dtor could not reach
// the script's caller.
cQuenContextScopePush::~cQuenContextScopePush() noexcept(false) {
  // Compares with the count taken at construction, not with zero. A guard made while one exception
  // is already in flight records 1 and still pops normally at 1; only a rise to 2 means its own
  // block is being unwound.
  if (std::uncaught_exceptions() > _uncaught) {
    quen_pop_scope_unwinding(_context);
    return;
  }
  _context.pop_scope();
}

cQuenContextCallStatePushHost::cQuenContextCallStatePushHost(cQuenContextStated& context, tQuenVarPtr host)
    : _context(context) {
  // The caller's call stack, the host alone: no copy of the caller's members to drop.
  _context.push_call_state_with(std::move(host), nullptr, nullptr, false);
}

}  // namespace Ivra
