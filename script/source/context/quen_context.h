// The script context: cQuenContext (the abstract stack interface) and
// cQuenContextStated with its scopes, call states, roots, type registry, operator
// and function tables, module references, value stream and code execution.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "context/quen_function.h"
#include "context/quen_operator_table.h"
#include "context/quen_solver_cache.h"
#include "context/quen_symbol_table.h"
#include "context/quen_type_name_table.h"
#include "language/solvers/quen_operators.h"
#include "binding/quen_result_pool.h"
#include "values/quen_types.h"
#include "values/quen_var.h"

namespace Ivra {

class cQuenExpressionSolver;
struct cQuenFrameRecord;

class cQuenContext {
 public:
  virtual ~cQuenContext() = default;
  virtual void reset() = 0;
  virtual std::string get_call_stack_text() const = 0;
  virtual uint32_t get_scope_depth() const = 0;
  virtual void push_call_state() = 0;
  virtual void pop_call_state() = 0;
  virtual void push_scope() = 0;
  virtual void pop_scope() = 0;
};

// Engine modules and services derive from it so that script values can find them.
class iQuenContextModuleRef {
 public:
  virtual ~iQuenContextModuleRef() = default;
};

// Whether a value stream comes from a source as trusted as the project's own
// scripts (local files) or not (remote persistence, network peers).
enum class eQuenStreamTrust { untrusted, trusted };

class cQuenContextStated final : public cQuenContext {
 public:
  using tFactory = tQuenVarPtr (*)(cQuenContextStated& context, int32_t scope_depth, uint32_t flags,
                                   const tQuenConstraints& constraints);
  using tInitializer = tQuenInitializer;

  struct VariableTypeEntry {
    std::string name;
    uint32_t constraint_count = 0;
    tFactory create = nullptr;
    cQuenFunctionTable methods;
    std::map<std::string, cQuenVar::InternalPropertyDef, std::less<>> properties;
    std::map<std::string, tInitializer, std::less<>> initializers;
    std::shared_ptr<cQuenFunction> destructor;  // the "_Dtor" member, found once at registration
    const cQuenFunctionTable& get_methods() const { return methods; }
  };
  using tTypeEntryPtr = std::shared_ptr<const VariableTypeEntry>;

  // Picks one overload among candidates; the function-call solver implements it.
  class FunctionHunter {
   public:
    virtual ~FunctionHunter() = default;
  };

  class CallState {
   public:
    const tQuenVarPtr& get_lvalue() const { return _lvalue; }
    template <class T>
    std::shared_ptr<T> get_lvalue() const { return std::static_pointer_cast<T>(_lvalue); }
    const tQuenVarPtr& get_host() const { return _host; }
    FunctionHunter* get_function_hunter() const { return _function_hunter; }
    bool get_property_mode() const { return _property_mode; }
    uint32_t get_call_stack_size() const { return _call_stack_size; }
    void set_lvalue(tQuenVarPtr value) { _lvalue = std::move(value); }
    void set_host(tQuenVarPtr value) { _host = std::move(value); }
    void set_function_hunter(FunctionHunter* hunter) { _function_hunter = hunter; }
    void set_property_mode(bool mode) { _property_mode = mode; }

   private:
    friend class cQuenContextStated;
    tQuenVarPtr _lvalue;
    tQuenVarPtr _host;
    FunctionHunter* _function_hunter = nullptr;
    bool _property_mode = false;
    uint32_t _call_stack_size = 0;  // entries of the context's call-stack list seen by this state
  };

  // Every scope binding of one name, innermost last. A scope binds a name at most
  // once and only the innermost scope takes new names, so the last binding is the
  // one a walk from the innermost scope outwards would find first.
  struct Symbol {
    struct Binding {
      uint32_t scope;
      tQuenVarPtr variable;
    };
    std::string name;
    std::vector<Binding> bindings;
    // Counts every change of the bindings: what a site read through the symbol is
    // still what it reads while the count is unchanged.
    uint64_t version = 0;
    // Running frames that have yet to bind the name (see quen_frame.h): while any
    // has, a lookup must first have them bind for real. The top bit is set for good
    // once a frame that may defer the name is built (the count is in the bits below):
    // a lookup by it first has the running frames that made calls mark their names.
    uint32_t deferred = 0;
    static constexpr uint32_t deferrable = 1u << 31;
  };

  // A scope's variables are the innermost bindings of its symbols.
  struct Scope {
    std::vector<Symbol*> symbols;  // in binding order
  };

  cQuenContextStated();
  ~cQuenContextStated() override;
  cQuenContextStated(const cQuenContextStated&) = delete;
  cQuenContextStated& operator=(const cQuenContextStated&) = delete;

  // cQuenContext
  void reset() override;
  std::string get_call_stack_text() const override;
  uint32_t get_scope_depth() const override { return _scope_count; }
  void push_call_state() override;
  // A new call state with these members, keeping only the caller's call stack;
  // the same as a push followed by setting all four, without the copies.
  void push_call_state(tQuenVarPtr host, tQuenVarPtr lvalue, FunctionHunter* hunter, bool property_mode);
  void pop_call_state() override;
  void push_scope() override {
    if (_scope_count == _scopes.size()) add_pooled_scope();
    ++_scope_count;
  }
  void pop_scope() override {
    // Most scopes of blocks and loop bodies bind nothing: nothing to destroy.
    if (_scope_count > 0 && _scopes[_scope_count - 1]->symbols.empty()) {
      --_scope_count;
      return;
    }
    // With no type that has a _Dtor, popping a scope only unbinds its names.
    if (_scope_count > 0 && _destructor_types == 0) {
      unbind_scope(*_scopes[--_scope_count]);
      return;
    }
    pop_scope_with_variables();
  }

  // Call states. The call stack of a state is the caller's plus its own entries;
  // pushing a state copies no text.
  CallState& get_call_state() {
    if (_call_state_count == 0) [[unlikely]] throw_no_call_state();
    return *_call_states[_call_state_count - 1];
  }
  // The non-virtual forms of push and pop, for the guards on the hot path.
  void push_call_state_copy() {
    if (_call_state_count == _call_states.size()) grow_call_states();
    CallState& state = *_call_states[_call_state_count];
    if (_call_state_count > 0) {
      state = *_call_states[_call_state_count - 1];
    } else {
      state = CallState();
    }
    ++_call_state_count;
  }
  void push_call_state_with(tQuenVarPtr host, tQuenVarPtr lvalue, FunctionHunter* hunter, bool property_mode) {
    if (_call_state_count == _call_states.size()) grow_call_states();
    CallState& state = *_call_states[_call_state_count];
    state._host = std::move(host);
    state._lvalue = std::move(lvalue);
    state._function_hunter = hunter;
    state._property_mode = property_mode;
    state._call_stack_size = _call_state_count > 0 ? _call_states[_call_state_count - 1]->_call_stack_size : 0;
    ++_call_state_count;
  }
  void pop_call_state_now() {
    if (_call_state_count == 0) throw_no_call_state_to_pop();
    CallState& state = *_call_states[--_call_state_count];
    state._lvalue.reset();
    state._host.reset();
  }
  size_t get_call_state_count() const { return _call_state_count; }
  // Appends a name that outlives the call state (a function's own name).
  void add_call_stack_name(const std::string& stable_name) {
    CallStackEntry& entry = next_call_stack_entry();
    entry.name = &stable_name;
    entry.text.clear();
  }
  // Appends a text of its own.
  void add_call_stack_entry(std::string text);
  std::vector<std::string> get_call_stack_entries() const;

  // Variables.
  tQuenVarPtr find_variable(std::string_view name) const;
  // The same lookup through a symbol from get_symbol (of this context and reset
  // epoch), which hashes nothing.
  tQuenVarPtr find_variable(const Symbol& symbol) const {
    // While a root dictionary stands in for the bottom scope, its members come first; the
    // bottom scope's own names (the library among them) are found past it.
    if (!symbol.bindings.empty()) {
      const Symbol::Binding& innermost = symbol.bindings.back();
      if (innermost.scope > 0 || _roots.empty()) return innermost.variable;
    }
    if (_scope_count == 0 || _roots.empty()) return {};
    if (tQuenVarPtr member = find_in_root(symbol.name)) return member;
    return symbol.bindings.empty() ? tQuenVarPtr() : symbol.bindings.back().variable;
  }
  // The variable bound in a scope (not a root dictionary), without a copy of its
  // pointer; null when there is none.
  cQuenVar* find_scoped_variable(const Symbol& symbol) const {
    const tQuenVarPtr* bound = find_scoped_binding(symbol);
    return bound ? bound->get() : nullptr;
  }
  // The same as the binding's own pointer, valid while the name's bindings are unchanged.
  const tQuenVarPtr* find_scoped_binding(const Symbol& symbol) const {
    if (symbol.bindings.empty()) return nullptr;
    const Symbol::Binding& innermost = symbol.bindings.back();
    return innermost.scope > 0 || _roots.empty() ? &innermost.variable : nullptr;
  }
  // The symbol of a name, made on first use; valid until the next reset.
  const Symbol& get_symbol(std::string_view name);
  tQuenVarPtr fetch_variable(const std::string& path, const tQuenVarPtr& expected);
  tQuenVarPtr add_variable(const std::string& name, const tQuenVarPtr& variable);
  // Binds a name in the innermost scope (or the current root when only the root
  // scope is on the stack): an existing same-typed variable there is returned, one
  // of another type refused, else the value is added.
  tQuenVarPtr define_variable(const std::string& name, const tQuenVarPtr& value);
  // The same through a symbol from get_symbol, for a name that is no reserved word.
  void define_variable(const Symbol& symbol, const tQuenVarPtr& value) {
    const bool fresh = symbol.bindings.empty() || symbol.bindings.back().scope != _scope_count - 1;
    // The root scope binds as any other while no root dictionary stands in for it.
    if (fresh && (_scope_count > 1 || (_scope_count == 1 && _roots.empty()))) {
      bind_in_innermost(const_cast<Symbol&>(symbol), value);
      return;
    }
    define_variable(symbol.name, value);  // a root dictionary, or a name bound there already
  }
  std::map<std::string, tQuenVarPtr> get_all_variables() const;
  static bool is_reserved_word(std::string_view name);

  // The innermost running frame (quen_frame.h), or null.
  cQuenFrameRecord* get_frame_chain() const { return _frame_chain; }
  void set_frame_chain(cQuenFrameRecord* frame) { _frame_chain = frame; }

  // Roots.
  void advance_root(const std::string& key);
  void retreat_root();
  const tQuenVarPtr* get_current_root() const { return _roots.empty() ? nullptr : &_roots.back(); }
  bool has_roots() const { return !_roots.empty(); }

  // Counts the runs of general code (anything that may bind, unbind, freeze, make a
  // reference take another's storage, make a frame real or publish its names, or add
  // a root): a frame program's kept names stand across a call while it is unchanged.
  void note_general() { ++_general_runs; }
  uint64_t general_runs() const { return _general_runs; }

  // Checks of member functions.
  void require_mutable_lvalue();
  const tQuenVarPtr& require_this();
  const tQuenVarPtr& require_mutable_this();

  // Temporary immutables.
  uint64_t take_temporary_id() { return _temporary_counter++; }
  void add_temporary_immutable(uint64_t id, const tQuenVarPtr& variable);
  void freeze_temporaries(uint64_t id) {
    if (!_temporary_immutables.empty() && _temporary_immutables.back().first >= id) freeze_temporaries_now(id);
  }
  // Drops the newest values of guard `id` that nothing else holds any more: freezing
  // them later could change nothing (a loop's guard would otherwise keep every one).
  void drop_unshared_temporaries(uint64_t id) {
    while (!_temporary_immutables.empty() && _temporary_immutables.back().first == id &&
           _temporary_immutables.back().second.use_count() == 1) {
      _temporary_immutables.pop_back();
    }
  }
  // Takes `variable` off guard `id` when it is the newest value there: true then.
  bool take_back_temporary(uint64_t id, const cQuenVar* variable) {
    if (_temporary_immutables.empty() || _temporary_immutables.back().first != id ||
        _temporary_immutables.back().second.get() != variable) {
      return false;
    }
    _temporary_immutables.pop_back();
    return true;
  }

  // Type registry.
  const tTypeEntryPtr& get_type_entry(uint32_t type_id) const {
    const TypeLookaside& seen = _type_lookaside[type_id % std::size(_type_lookaside)];
    if (seen.entry && seen.type_id == type_id) return *seen.entry;
    return find_type_entry_or_throw(type_id);
  }
  const VariableTypeEntry* find_type_entry(uint32_t type_id) const;
  uint32_t find_type_id(std::string_view name) const;
  // The id under which `name` is registered, if it is: Nil's own name included.
  std::optional<uint32_t> find_named_type(std::string_view name) const;
  const std::string& get_type_name(uint32_t type_id) const { return get_type_entry(type_id)->name; }
  // Registers a type: refuses keyword names and taken ids; the tables are built by
  // the builders after the entry is in place (members need their types' names).
  struct TypeRegistration {
    uint32_t type_id;
    std::string name;
    uint32_t constraint_count;
    tFactory create;
    std::map<std::string, cQuenVar::InternalPropertyDef, std::less<>> (*register_properties)(cQuenContextStated&);
    cQuenFunctionTable (*register_members)(cQuenContextStated&);
    std::map<std::string, tInitializer, std::less<>> (*register_arbitrary_initializers)(cQuenContextStated&);
  };
  void register_type(const TypeRegistration& registration);
  template <class T>
  void add_type();
  const std::map<uint32_t, tTypeEntryPtr>& get_types() const { return _types; }

  // Operators.
  void add_unary_operator(DOV_UNARY_OPERATION op, const std::shared_ptr<cQuenFunction>& function);
  void add_binary_operator(DOV_BINARY_OPERATION op, const std::shared_ptr<cQuenFunction>& function);
  std::shared_ptr<cQuenFunction> find_unary_operator(DOV_UNARY_OPERATION op, uint32_t type) const;
  std::shared_ptr<cQuenFunction> find_binary_operator(DOV_BINARY_OPERATION op, uint32_t left,
                                                      uint32_t right) const;

  // Functions.
  std::vector<std::shared_ptr<cQuenFunction>> find_functions(std::string_view name) const;
  void add_function(const std::shared_ptr<cQuenFunction>& function);

  // Module references.
  void add_module_ref(const std::string& name, iQuenContextModuleRef* module);
  iQuenContextModuleRef* get_module_ref(const std::string& name) const;
  template <class T>
  void add_module_ref(T* module) { add_module_ref(T::quen_ref_name, module); }
  template <class T>
  T* get_module_ref() const { return static_cast<T*>(get_module_ref(T::quen_ref_name)); }

  // Parsed-expression cache, owned for the expression parser.
  // Changes at every reset of any context: caches of parsed code tagged with an
  // older value are stale.
  uint64_t get_reset_epoch() const { return _reset_epoch; }
  // Expires at the start of the next reset and when the context goes: native code that
  // keeps script work for later (widget callbacks) holds this instead of the context.
  std::weak_ptr<cQuenContextStated> get_life() { return _life; }
  cQuenSolverCache& get_solver_cache() { return _solver_cache; }

  // Value stream.
  void serialize_variable(std::ostream& stream, const tQuenVarPtr& variable);
  // Reads one value entry; a Nil entry gives an empty pointer. Untrusted data may
  // not hold functions.
  tQuenVarPtr deserialize_variable(std::istream& stream, eQuenStreamTrust trust);
  // Reads one element of a container inside a read: a Nil entry gives the shared nil.
  tQuenVarPtr deserialize_element(std::istream& stream);
  bool is_stream_trusted() const { return _stream_trusted; }

  // Code execution.
  tQuenVarPtr evaluate(const cDovValue& expression, const tQuenVarPtr& host, uint32_t expected_type);
  tQuenVarPtr execute(const cDovValue& body, const tQuenVarPtr& host, uint32_t expected_type);
  tQuenVarPtr execute_string(const std::string& code, const tQuenVarPtr& host, uint32_t expected_type);
  // As execute_string, for a text whose top level runs once in the context's life (a
  // script file's load): what only its top-level statements used is not kept.
  tQuenVarPtr load_string(const std::string& code, const tQuenVarPtr& host, uint32_t expected_type);
  tQuenVarPtr evaluate_string(const std::string& code, const tQuenVarPtr& host, uint32_t expected_type);
  template <class T>
  std::shared_ptr<T> evaluate(const cDovValue& expression, const tQuenVarPtr& host) {
    return std::static_pointer_cast<T>(evaluate(expression, host, T::VarTypeId));
  }
  template <class T>
  std::shared_ptr<T> execute_string(const std::string& code, const tQuenVarPtr& host) {
    return std::static_pointer_cast<T>(execute_string(code, host, T::VarTypeId));
  }

 private:
  // execute_string and load_string: `once` lets the top level's solvers go as they run.
  tQuenVarPtr run_string(const std::string& code, const tQuenVarPtr& host, uint32_t expected_type, bool once);
  struct CallStackEntry {
    const std::string* name = nullptr;
    std::string text;
    const std::string& get() const { return name ? *name : text; }
  };
  [[gnu::always_inline]] CallStackEntry& next_call_stack_entry() {
    CallState& state = get_call_state();
    const size_t index = state._call_stack_size++;
    if (index >= _call_stack_entries.size()) [[unlikely]] _call_stack_entries.resize(index + 1);
    return _call_stack_entries[index];
  }
  [[noreturn]] static void throw_no_call_state();
  const tTypeEntryPtr& find_type_entry_or_throw(uint32_t type_id) const;
  void freeze_temporaries_now(uint64_t id);
  void add_pooled_scope();
  void pop_scope_with_variables();
  static void unbind_scope(Scope& scope) {
    for (auto symbol = scope.symbols.rbegin(); symbol != scope.symbols.rend(); ++symbol) {
      (*symbol)->bindings.pop_back();
      ++(*symbol)->version;
    }
    scope.symbols.clear();
  }
  void grow_call_states();
  [[noreturn]] static void throw_no_call_state_to_pop();
  cQuenVar* current_root_dictionary() const;
  void run_destructors(Scope& scope);
  void check_variable_name(const std::string& name) const;
  tQuenVarPtr find_in_root(std::string_view name) const;
  tQuenVarPtr walk_scopes(std::string_view name) const;
  const tQuenVarPtr* find_in_innermost(std::string_view name) const;
  static const tQuenVarPtr& binding_in(const Symbol& symbol, uint32_t scope);
  const tQuenVarPtr& bind_in_innermost(Symbol& symbol, const tQuenVarPtr& variable) {
    Scope& scope = *_scopes[_scope_count - 1];
    // Pooled scopes keep their room, so this rarely allocates.
    if (scope.symbols.size() == scope.symbols.capacity()) [[unlikely]] grow_scope(scope);
    symbol.bindings.push_back({_scope_count - 1, variable});
    ++symbol.version;
    ++_general_runs;
    scope.symbols.push_back(&symbol);  // cannot throw after the reserve
    return variable;
  }
  static void grow_scope(Scope& scope);
  tQuenVarPtr read_entry(std::istream& stream, bool nil_as_value);

  // Call states and scopes are kept in pools and reused: a push allocates nothing
  // once the stack has been that deep before.
  std::vector<std::unique_ptr<CallState>> _call_states;
  size_t _call_state_count = 0;
  std::vector<CallStackEntry> _call_stack_entries;
  std::vector<tQuenVarPtr> _roots;
  std::map<std::string, iQuenContextModuleRef*, std::less<>> _module_refs;
  cQuenSolverCache _solver_cache;
  uint64_t _reset_epoch = 0;
  uint64_t _general_runs = 0;
  std::shared_ptr<cQuenContextStated> _life;  // owns nothing; renewed by each reset
  uint64_t _temporary_counter = 0;
  std::vector<std::pair<uint64_t, tQuenVarPtr>> _temporary_immutables;
  std::map<uint32_t, tTypeEntryPtr> _types;
  // Entries found lately: every value and declaration asks for its type's entry.
  // Entries are only added until a reset, which empties this.
  struct TypeLookaside {
    uint32_t type_id = 0;
    const tTypeEntryPtr* entry = nullptr;
  };
  mutable std::array<TypeLookaside, 8> _type_lookaside{};
  // Names are looked up as the views they are read as, without a string made for each.
  // The lowest id per name.
  cQuenTypeNameTable _type_ids_by_name;
  // The first characters of the names in _type_ids_by_name: most words a parse looks up
  // (lower-case names) start with none of them.
  std::array<uint64_t, 4> _type_name_firsts{};
  void add_type_name(const std::string& name, uint32_t type_id);
  size_t _destructor_types = 0;
  cQuenOperatorTable _unary_operators;
  cQuenOperatorTable _binary_operators;
  std::vector<std::unique_ptr<Scope>> _scopes;
  cQuenSymbolTable<Symbol> _symbols;
  uint32_t _scope_count = 0;
  cQuenFrameRecord* _frame_chain = nullptr;
  int _stream_depth = 0;
  bool _stream_trusted = true;
};

template <class T>
void cQuenContextStated::add_type() {
  TypeRegistration registration{T::VarTypeId, T::TypeName, T::ConstraintCount,
                                [](cQuenContextStated& context, int32_t depth, uint32_t flags,
                                   const tQuenConstraints& constraints) -> tQuenVarPtr {
                                  // Variables come and go with every declaration and call.
                                  return std::allocate_shared<T>(cQuenPoolAllocator<T>(), context, depth, flags,
                                                                 constraints);
                                },
                                nullptr, nullptr, nullptr};
  if constexpr (requires { &T::register_properties; }) registration.register_properties = &T::register_properties;
  if constexpr (requires { &T::register_members; }) registration.register_members = &T::register_members;
  if constexpr (requires { &T::register_arbitrary_initializers; }) {
    registration.register_arbitrary_initializers = &T::register_arbitrary_initializers;
  }
  register_type(registration);
}

}  // namespace Ivra
