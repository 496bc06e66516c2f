// The expression solvers: literals, containers, declarations, operators, the
// conditional, and the name, call and property solvers. Each is immutable once
// built; the few per-site lookup caches they keep change no result.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dov_value.h"
#include "context/quen_context.h"
#include "language/solvers/quen_expression_solver.h"
#include "language/solvers/quen_literal_elements.h"
#include "language/solvers/quen_operators.h"
#include "language/solvers/quen_scalar.h"
#include "language/solvers/quen_solver_source.h"
#include "values/quen_array_elements.h"
#include "values/quen_var_dictionary.h"

namespace Ivra {

enum eQuenSolverKind : int {
  QSK_VALUE = 0,
  QSK_ARBITRARY_INITIALIZER = 1,
  QSK_IDENTIFIER = 2,
  QSK_ARRAY = 3,
  QSK_DICTIONARY = 4,
  QSK_CREATE_VARIABLE = 5,
  QSK_FUNCTION = 6,
  QSK_UNARY_OPERATION = 7,
  QSK_BINARY_OPERATION = 8,
  QSK_PROPERTY_OPERATION = 9,
  QSK_CONDITIONAL = 10,
};

using tQuenSolverPtr = std::shared_ptr<const cQuenExpressionSolver>;

// An element read off an Array that keeps numbers alone: the list and the index.
// Set by a reader that needs no object (`kept`): the numbers of kept variables are
// then given too, their objects not made.
struct cQuenElementRead {
  const cQuenArrayElements* numbers = nullptr;
  size_t index = 0;
  bool kept = false;
};
// A number of a compact list of `type`, as a scalar operand.
inline cQuenScalar quen_word_scalar(uint32_t type, int64_t word) {
  cQuenScalar scalar;
  scalar.type = type;
  if (scalar.type == quen_type_boolean) {
    scalar.boolean = word != 0;
  } else if (scalar.type == quen_type_integer) {
    scalar.integer = word;
  } else {
    scalar.real = std::bit_cast<double>(word);
  }
  return scalar;
}
// The number at `index` of a compact list, as a scalar operand.
inline cQuenScalar quen_element_scalar(const cQuenArrayElements& numbers, size_t index) {
  return quen_word_scalar(numbers.number_type(), numbers.word(index));
}

// The element of an Array (not null) at `index`, read in place, or given in `read`
// when the list keeps numbers alone; null when the index is out of range.
const tQuenVarPtr* quen_array_element(const cQuenVar& array, long long index, cQuenElementRead& read);

class cQuenExpressionSolverIdentifier;
class cQuenExpressionSolverPropertyOperation;

// The common base: the source list the solver was parsed from, quoted by its errors.
class _cQuenSolver : public cQuenExpressionSolver {
 public:
  explicit _cQuenSolver(cQuenSolverSource source) : _source(std::move(source)) {}
  const cDovValue& get_source() const { return _source.list(); }
  const cQuenSolverSource& get_source_record() const { return _source; }

 protected:
  [[noreturn]] void fail(cQuenContextStated& context, const std::string& message) const;
  [[noreturn]] void fail_type(cQuenContextStated& context, const char* where, uint32_t expected,
                              const tQuenVarPtr& received) const;
  // The result check after an operator or function call.
  void check_result(cQuenContextStated& context, const char* where, const cQuenFunction& function,
                    const tQuenVarPtr& result) const;

 private:
  cQuenSolverSource _source;
};

// The declaration a type name starts: modifiers, type, name and constraint types.
struct cQuenLineEvaluateNodeVariableType {
  bool is_mutable = false;
  bool is_ref = false;
  uint32_t type_id = 0;
  std::string name;
  tQuenConstraints constraints;
  // Names for descriptions, taken when parsed.
  std::string type_name;
  std::vector<std::string> constraint_names;
};

class cQuenExpressionSolverValue : public _cQuenSolver {
 public:
  cQuenExpressionSolverValue(cQuenSolverSource source, tQuenVarPtr value)
      : _cQuenSolver(std::move(source)), _value(std::move(value)) {}
  int get_kind() const override { return QSK_VALUE; }
  tQuenVarPtr solve(cQuenContextStated&, uint64_t) const override { return _value; }
  std::string describe() const override;
  const tQuenVarPtr& get_value() const { return _value; }

 private:
  tQuenVarPtr _value;
};

class cQuenExpressionSolverArbitraryInitializer : public _cQuenSolver {
 public:
  cQuenExpressionSolverArbitraryInitializer(cQuenSolverSource source, cQuenContextStated::tInitializer initializer,
                                            std::shared_ptr<const cQuenLineEvaluateNodeVariableType> type,
                                            tQuenSharedTokens held, tQuenTokenSpan tokens, int start)
      : _cQuenSolver(std::move(source)),
        _initializer(initializer),
        _type(std::move(type)),
        _held(std::move(held)),
        _tokens(tokens),
        _start(start) {}
  int get_kind() const override { return QSK_ARBITRARY_INITIALIZER; }
  tQuenVarPtr solve(cQuenContextStated& context, uint64_t immutables) const override;
  std::string describe() const override;
  // What the parse's reading of the literal learned of its elements.
  void set_elements(std::shared_ptr<cQuenLiteralElements> elements) { _elements = std::move(elements); }

 private:
  cQuenContextStated::tInitializer _initializer;
  std::shared_ptr<const cQuenLineEvaluateNodeVariableType> _type;
  // The literal's tokens, a view into the share that holds them (the code's own
  // tokens where the parse has them): no copy per literal.
  tQuenSharedTokens _held;
  tQuenTokenSpan _tokens;
  int _start;
  mutable std::shared_ptr<cQuenLiteralElements> _elements;
};

class cQuenExpressionSolverArray : public _cQuenSolver {
 public:
  cQuenExpressionSolverArray(cQuenSolverSource source, std::vector<tQuenSolverPtr> elements)
      : _cQuenSolver(std::move(source)), _elements(std::move(elements)) {}
  int get_kind() const override { return QSK_ARRAY; }
  tQuenVarPtr solve(cQuenContextStated& context, uint64_t immutables) const override;
  std::string describe() const override;
  const std::vector<tQuenSolverPtr>& get_elements() const { return _elements; }
  size_t size() const { return _elements.size(); }

 private:
  std::vector<tQuenSolverPtr> _elements;
};
using tQuenArraySolverPtr = std::shared_ptr<const cQuenExpressionSolverArray>;

class cQuenExpressionSolverDictionary : public _cQuenSolver {
 public:
  using tEntries = std::map<cDovValue, tQuenSolverPtr, tQuenDictionaryMap::key_compare>;
  cQuenExpressionSolverDictionary(cQuenSolverSource source, tEntries entries)
      : _cQuenSolver(std::move(source)), _entries(std::move(entries)) {}
  int get_kind() const override { return QSK_DICTIONARY; }
  tQuenVarPtr solve(cQuenContextStated& context, uint64_t immutables) const override;
  std::string describe() const override;

 private:
  tEntries _entries;
};

// A lookup remembered at one site: valid for one reset epoch and one set of
// operand types.
struct cQuenSiteCache {
  uint64_t epoch = 0;
  uint32_t types[4] = {0, 0, 0, 0};
  uint32_t count = ~0u;
  std::shared_ptr<cQuenFunction> function;
  uint64_t prototype_id = 0;
  uint64_t wildcard_prototype_id = 0;
  bool hit(uint64_t now, std::span<const uint32_t> argument_types) const {
    if (epoch != now || count != argument_types.size()) return false;
    for (uint32_t i = 0; i < count; ++i) {
      if (types[i] != argument_types[i]) return false;
    }
    return true;
  }
  void store(uint64_t now, std::span<const uint32_t> argument_types);
};

class cQuenExpressionSolverCreateVariable : public _cQuenSolver {
 public:
  cQuenExpressionSolverCreateVariable(cQuenSolverSource source, const cQuenLineEvaluateNodeVariableType& type,
                                      tQuenArraySolverPtr arguments)
      : _cQuenSolver(std::move(source)), _type(type), _arguments(std::move(arguments)) {}
  int get_kind() const override { return QSK_CREATE_VARIABLE; }
  tQuenVarPtr solve(cQuenContextStated& context, uint64_t immutables) const override;
  std::string describe() const override;

  // The same definition with another constructor argument list.
  std::shared_ptr<cQuenExpressionSolverCreateVariable> with_arguments(tQuenArraySolverPtr arguments) const;
  // Solves the definition as with_arguments of one value solver holding `value`.
  tQuenVarPtr solve_from_value(cQuenContextStated& context, uint64_t immutables, const tQuenVarPtr& value) const;
  // The type of a named, unconstrained, non-reference Boolean, Integer or Real
  // declaration, else 0: a variable it made from a value can take another value of
  // that type in place.
  uint32_t plain_scalar_type() const;
  // The variable solve_from_value makes of `value`, at scope depth `depth`, neither
  // bound nor frozen with the temporaries; null, with nothing run, unless making it
  // runs no script and cannot fail: a Wildcard's copy, or the copy constructor of
  // the declared type that the site found before, native, on a value of that type.
  tQuenVarPtr make_unbound(cQuenContextStated& context, const tQuenVarPtr& value, int32_t depth) const;
  // True when make_unbound would make a variable by assigning `value` to a new one
  // at depth `depth` (a scalar's built-in copy, a container's assigning copy), and `variable` is one it made so that nothing has
  // changed but its held value: remake then gives what make_unbound would.
  bool can_remake(cQuenContextStated& context, const cQuenVar& variable, const tQuenVarPtr& value,
                  int32_t depth) const;
  void remake(cQuenContextStated& context, const tQuenVarPtr& variable, const tQuenVarPtr& value) const {
    variable->set_from_variable(context, value);
  }
  const cQuenLineEvaluateNodeVariableType& get_type() const { return _type; }
  bool has_arguments() const { return _arguments != nullptr; }

 private:
  tQuenVarPtr construct(cQuenContextStated& context, const cQuenContextStated::VariableTypeEntry& entry,
                        std::span<const tQuenVarPtr> arguments, int32_t depth) const;
  tQuenVarPtr copy_wildcard(cQuenContextStated& context, const tQuenVarPtr& value, int32_t depth) const;
  bool assigns_copy(std::span<const tQuenVarPtr> arguments) const;
  tQuenVarPtr finish(cQuenContextStated& context, uint64_t immutables, tQuenVarPtr variable) const;
  int32_t scope_level(const cQuenContextStated& context) const;

  void define(cQuenContextStated& context, const tQuenVarPtr& variable) const;

  cQuenLineEvaluateNodeVariableType _type;
  tQuenArraySolverPtr _arguments;
  mutable cQuenSiteCache _constructor;
  // The symbol of the declared name (null for a reserved word), for the epoch recorded.
  mutable const cQuenContextStated::Symbol* _symbol = nullptr;
  mutable uint64_t _symbol_epoch = 0;
};

class cQuenExpressionSolverUnaryOperation : public _cQuenSolver {
 public:
  cQuenExpressionSolverUnaryOperation(cQuenSolverSource source, DOV_UNARY_OPERATION op, tQuenSolverPtr operand)
      : _cQuenSolver(std::move(source)), _op(op), _operand(std::move(operand)) {}
  int get_kind() const override { return QSK_UNARY_OPERATION; }
  tQuenVarPtr solve(cQuenContextStated& context, uint64_t immutables) const override;
  void solve_operand(cQuenContextStated& context, uint64_t immutables, cQuenOperand& result) const override;
  std::string describe() const override;
  DOV_UNARY_OPERATION get_op() const { return _op; }
  const cQuenExpressionSolver& get_operand() const { return *_operand; }
  // The operator over its solved operand, as a solve ends.
  void apply(cQuenContextStated& context, cQuenOperand& solved, cQuenOperand& result) const;
  // The first step of apply: a built-in scalar operator this site found before,
  // computed inline; false when the operator must be called.
  bool apply_kernel(const cQuenContextStated& context, const cQuenOperand& solved, cQuenScalar& result) const;
  // True when the operator this site found last gives a result that follows from its
  // operand alone (a built-in kernel or a pure body).
  bool follows_from_operands(const cQuenContextStated& context) const;

 private:
  DOV_UNARY_OPERATION _op;
  tQuenSolverPtr _operand;
  mutable cQuenSiteCache _cache;
};

class cQuenExpressionSolverBinaryOperation;

// A planned operator of a loop's leaf passes as they run it: its kernel over the
// operands the plan read, or, for a key read, the site (its run_pinned_key). Two
// Integers whose kernel's checks hold for the run are given as their numbers'
// storage and the kernel over it instead.
struct cQuenLeafPart {
  tQuenTypedKernel kernel = nullptr;
  DOV_BINARY_OPERATION op = DBO_COUNT;
  cQuenVar* left = nullptr;
  const cQuenVar* right = nullptr;
  const cQuenExpressionSolverBinaryOperation* keyed = nullptr;
  tQuenIntegerKernel integers = nullptr;
  long long* integer_left = nullptr;
  const long long* integer_right = nullptr;
};

class cQuenExpressionSolverBinaryOperation : public _cQuenSolver {
 public:
  cQuenExpressionSolverBinaryOperation(cQuenSolverSource source, DOV_BINARY_OPERATION op, tQuenSolverPtr left,
                                       tQuenSolverPtr right)
      : _cQuenSolver(std::move(source)), _op(op), _left(std::move(left)), _right(std::move(right)),
        _left_leaf(leaf_of(*_left)), _right_leaf(right_leaf_of(*_right)), _left_element(element_of(*_left)) {}
  int get_kind() const override { return QSK_BINARY_OPERATION; }
  tQuenVarPtr solve(cQuenContextStated& context, uint64_t immutables) const override;
  void solve_operand(cQuenContextStated& context, uint64_t immutables, cQuenOperand& result) const override;
  std::string describe() const override;

  // The operation with an already solved left operand (the property fall-back).
  tQuenVarPtr solve_with_left(cQuenContextStated& context, uint64_t immutables, const tQuenVarPtr& left,
                              const tQuenVarPtr* solved_right) const;

  // Both operands are names or literals (or, on the right, a Dictionary key read):
  // a built-in scalar operator runs on the values they read without taking a
  // pointer to them. False: nothing was solved.
  bool apply_to_leaves(cQuenContextStated& context, cQuenOperand& result) const {
    // The operands are solved in a state with the current host and nothing else: a
    // name then reads a variable where the host has no property of it.
    if (!quen_caches_enabled()) return false;
    if (const tQuenVarPtr& host = context.get_call_state().get_host(); host && !leaves_clear_of(context, *host)) {
      return false;
    }
    if (!_plan.holds(context)) return plan_leaves(context, result);
    bool assigned = false;
    if (!run_planned(context, result.scalar, assigned)) return false;
    if (assigned && !result.discard) result.value = _plan.operands[0]->shared_from_this();
    return true;
  }
  bool has_leaf_operands() const { return _left_leaf.is_leaf() && _right_leaf.is_leaf(); }
  // apply_to_leaves for a result nobody reads, by a caller that has checked that the
  // caches are on and the call state has no host.
  bool apply_to_leaves_for_effect(cQuenContextStated& context) const {
    if (!_plan.holds(context)) {
      cQuenOperand discarded;
      discarded.discard = true;
      return plan_leaves(context, discarded);
    }
    cQuenScalar ignored;
    bool assigned = false;
    return run_planned(context, ignored, assigned);
  }
  bool assigns() const { return quen_is_assigning(_op); }
  // The kernel on what the plan read, for a caller that saw the plan hold and let
  // nothing but such kernels run since.
  bool plan_holds(const cQuenContextStated& context) const { return _plan.holds(context); }
  bool run_plan(cQuenContextStated& context, cQuenScalar& result) const {
    bool assigned = false;
    return run_planned(context, result, assigned);
  }
  // run_plan within a run of leaf passes, taken as the run starts (a key read pinned):
  // the part runs through what it gives, a key read through run_pinned_key.
  cQuenLeafPart pin_part(cQuenContextStated& context) const;
  bool run_pinned_key(cQuenContextStated& context, cQuenScalar& result) const;
  DOV_BINARY_OPERATION get_op() const { return _op; }
  const cQuenExpressionSolver& get_left() const { return *_left; }
  const cQuenExpressionSolver& get_right() const { return *_right; }
  // True when the operator this site found for these operand types is a built-in
  // scalar one, whose effect the kernels compute.
  bool kernel_cached(cQuenContextStated& context, const uint32_t (&types)[2]) const;
  // That built-in operator, whose bound body raises where the kernels decline; else null.
  const cQuenFunction* kernel_function(cQuenContextStated& context, const uint32_t (&types)[2]) const {
    return kernel_cached(context, types) ? _cache.function.get() : nullptr;
  }
  // The operator this site found for these operand types when it is one frames may
  // run as it is (cQuenFunction::is_frame_pure), else null.
  const cQuenFunction* pure_cached(cQuenContextStated& context, const uint32_t (&types)[2]) const;
  // True when the operator this site found last assigns nothing and gives a result
  // that follows from its operands alone (a built-in kernel or a pure body).
  bool follows_from_operands(const cQuenContextStated& context) const;
  // The operator over solved operands, as a solve ends.
  void apply(cQuenContextStated& context, cQuenOperand (&operands)[2], cQuenOperand& result) const;
  // apply_to_leaves for a name or literal on the left only, once the right is solved.
  // `host_checked`: the caller knows the state's host has no property of the name.
  bool apply_to_left_leaf(cQuenContextStated& context, const cQuenOperand& right, cQuenOperand& result,
                          bool host_checked = false) const;
  // The built-in kernel over an element an Array keeps as a number (read_numbers)
  // on the right with a name or literal on the left, or on the left with the right
  // solved; an assigning one stores the number into a kept mutable variable's slot.
  // The element's object is not made. False, with nothing done, otherwise.
  bool apply_to_kept_right(cQuenContextStated& context, cQuenOperand& result) const;
  bool apply_to_kept_left(cQuenContextStated& context, const cQuenOperand& right, cQuenOperand& result) const;

 private:
  // Operands in order left, right.
  tQuenVarPtr apply(cQuenContextStated& context, const tQuenVarPtr (&operands)[2]) const;
  std::shared_ptr<cQuenFunction> look_up(cQuenContextStated& context, const tQuenVarPtr (&operands)[2],
                                         const uint32_t (&types)[2]) const;

  // A name or literal operand: the literal's value, or the name's solver; on the
  // right also a Dictionary key read (a left one may be a write).
  struct cLeaf {
    cQuenVar* literal = nullptr;
    const cQuenExpressionSolverIdentifier* name = nullptr;
    const cQuenExpressionSolverPropertyOperation* property = nullptr;
    bool is_leaf() const { return literal || name || property; }
    cQuenVar* read(cQuenContextStated& context) const;
    cQuenVar* read_right(cQuenContextStated& context) const;
  };
  static cLeaf leaf_of(const cQuenExpressionSolver& solver);
  static const cQuenExpressionSolverPropertyOperation* element_of(const cQuenExpressionSolver& solver);
  // kernel_cached, the operator looked up and cached first where the site has not
  // met these types (as apply looks it up).
  bool kernel_found(cQuenContextStated& context, const uint32_t (&types)[2]) const {
    // The kernels compute Booleans, Integers and Reals alone: other operands skip the lookup.
    const auto number = [](uint32_t type) { return type - quen_type_boolean <= quen_type_real - quen_type_boolean; };
    if (!number(types[0]) || !number(types[1])) return false;
    if (_cache.hit(context.get_reset_epoch(), types)) return _cache.function->has_scalar_kernel();
    return kernel_looked_up(context, types);
  }
  // kernel_found past a miss: the lookup that fills the cache.
  bool kernel_looked_up(cQuenContextStated& context, const uint32_t (&types)[2]) const;
  bool plan_leaves(cQuenContextStated& context, cQuenOperand& result) const;
  // True when the leaves read, with this host, what they read without one.
  bool leaves_clear_of(cQuenContextStated& context, const cQuenVar& host) const;
  inline bool run_planned(cQuenContextStated& context, cQuenScalar& result, bool& assigned) const;
  bool run_planned_key(cQuenContextStated& context, cQuenScalar& result, bool& assigned) const;
  bool reread_planned(cQuenContextStated& context, cQuenVar* (&operands)[2]) const;

  // What the leaf operands read last time and the kernel for their types: still
  // what they read while no binding of their names changed (a variable's type never
  // changes), so a repeated run skips the lookups and the type dispatch.
  struct cLeafPlan {
    uint64_t epoch = 0;  // 0 while the plan is not to be used
    // The kernel for these operand types and the leaves' symbols, for symbols_epoch.
    uint32_t types[2] = {0, 0};
    tQuenTypedKernel kernel = nullptr;
    const cQuenContextStated::Symbol* symbols[2] = {nullptr, nullptr};  // null for a literal
    uint64_t symbols_epoch = 0;
    uint64_t versions[2] = {0, 0};
    cQuenVar* operands[2] = {nullptr, nullptr};
    bool rootless = false;  // a name read the bottom scope, hidden while a root is current
    // The right operand is a key read, made anew each time: what it finds may
    // change with no binding changing. Only its type is planned.
    bool reads_key = false;
    bool holds(const cQuenContextStated& context) const {
      return epoch == context.get_reset_epoch() && (!symbols[0] || symbols[0]->version == versions[0]) &&
             (!symbols[1] || symbols[1]->version == versions[1]) && !(rootless && context.has_roots());
    }
  };
  static cLeaf right_leaf_of(const cQuenExpressionSolver& solver);

  DOV_BINARY_OPERATION _op;
  tQuenSolverPtr _left;
  tQuenSolverPtr _right;
  cLeaf _left_leaf;  // solving a leaf runs nothing
  cLeaf _right_leaf;
  const cQuenExpressionSolverPropertyOperation* _left_element;  // a left element read, else null
  mutable cQuenSiteCache _cache;
  // The cached operator is the core element read of an Array: apply indexes itself.
  mutable bool _cache_reads_elements = false;
  mutable cLeafPlan _plan;
  // leaves_clear_of for the host type and reset epoch recorded.
  mutable uint64_t _host_epoch = 0;
  mutable uint32_t _host_type = 0;
  mutable bool _host_clear = false;
};

class cQuenExpressionSolverConditional : public _cQuenSolver {
 public:
  cQuenExpressionSolverConditional(cQuenSolverSource source, tQuenSolverPtr condition, tQuenSolverPtr when_true,
                                   tQuenSolverPtr when_false)
      : _cQuenSolver(std::move(source)),
        _condition(std::move(condition)),
        _true(std::move(when_true)),
        _false(std::move(when_false)) {}
  int get_kind() const override { return QSK_CONDITIONAL; }
  tQuenVarPtr solve(cQuenContextStated& context, uint64_t immutables) const override;
  void solve_operand(cQuenContextStated& context, uint64_t immutables, cQuenOperand& result) const override;
  std::string describe() const override;
  const cQuenExpressionSolver& get_condition() const { return *_condition; }
  const cQuenExpressionSolver& get_when_true() const { return *_true; }
  const cQuenExpressionSolver& get_when_false() const { return *_false; }
  // The branch a solved condition takes: its Boolean's value; anything else raises.
  bool chooses(cQuenContextStated& context, const cQuenVar& value) const;

 private:
  tQuenSolverPtr _condition;
  tQuenSolverPtr _true;
  tQuenSolverPtr _false;
};

class cQuenExpressionSolverIdentifier : public _cQuenSolver {
 public:
  cQuenExpressionSolverIdentifier(cQuenSolverSource source, std::string name)
      : _cQuenSolver(std::move(source)), _is_this(name == "this"), _name(std::move(name)) {}
  int get_kind() const override { return QSK_IDENTIFIER; }
  tQuenVarPtr solve(cQuenContextStated& context, uint64_t immutables) const override;
  std::string describe() const override;
  const std::string& get_name() const { return _name; }
  bool is_this() const { return _is_this; }
  // The variable the name reads in a call state with no host, lvalue or hunter, when
  // a scope binds it; null otherwise (solve then finds what the name gives).
  cQuenVar* find_plain_variable(cQuenContextStated& context) const {
    return _is_this ? nullptr : context.find_scoped_variable(symbol(context));
  }
  // The variable of the name, or null.
  tQuenVarPtr find_variable(cQuenContextStated& context) const;
  // False when the name, solved with this host and no lvalue or hunter, reads what it
  // reads with no host: it is not `this` and the host's type (registered, no
  // wildcard) has no property of it.
  bool reads_host(cQuenContextStated& context, const cQuenVar& host) const {
    bool known = false;
    return _is_this || host_property(context, host.get_type_id(), known) || !known;
  }
  const cQuenContextStated::Symbol& symbol(cQuenContextStated& context) const {
    if (_symbol_epoch != context.get_reset_epoch()) {
      _symbol = &context.get_symbol(_name);
      _symbol_epoch = context.get_reset_epoch();
    }
    return *_symbol;
  }

 private:
  tQuenVarPtr resolve_callee(cQuenContextStated& context, uint64_t immutables,
                             cQuenContextStated::FunctionHunter& hunter) const;
  tQuenVarPtr read_property(cQuenContextStated& context, const tQuenVarPtr& host) const;
  // The property of the name in the table of the host's type, or null; `known`: the type
  // is registered and no wildcard. Kept per host type and reset epoch.
  const cQuenVar::InternalPropertyDef* host_property(cQuenContextStated& context, uint32_t type, bool& known) const;
  // Inlined into resolve_callee: the throw then has a frame less to unwind.
  [[noreturn, gnu::always_inline]] inline void fail_no_function(cQuenContextStated& context,
                                                                std::span<const uint32_t> types,
                                                                const tQuenVarPtr& found) const;
  // What a call by this name runs, given the variable the name found (or none).
  // With `failure` given, a miss stores its error there and gives null.
  tQuenVarPtr callee_in(cQuenContextStated& context, std::span<const uint32_t> types, const tQuenVarPtr& found,
                        std::optional<exQuenSolverError>* failure = nullptr) const;
  // Its calls by name and member calls look the name up themselves.
  friend class cQuenExpressionSolverFunction;

  bool _is_this;
  std::string _name;
  mutable cQuenSiteCache _method;
  // host_property for the type and reset epoch recorded.
  mutable uint64_t _property_epoch = 0;
  mutable uint32_t _property_type = 0;
  mutable const cQuenVar::InternalPropertyDef* _property = nullptr;
  mutable bool _property_type_known = false;
  // The context's symbol of the name, for the reset epoch recorded.
  mutable const cQuenContextStated::Symbol* _symbol = nullptr;
  mutable uint64_t _symbol_epoch = 0;
};

class cQuenExpressionSolverFunction : public _cQuenSolver {
 public:
  class ParamBasedFunctionHunter;
  cQuenExpressionSolverFunction(cQuenSolverSource source, tQuenSolverPtr callee, tQuenArraySolverPtr arguments);
  int get_kind() const override { return QSK_FUNCTION; }
  tQuenVarPtr solve(cQuenContextStated& context, uint64_t immutables) const override;
  // Honours the operand's failure slot for a call by plain name.
  void solve_operand(cQuenContextStated& context, uint64_t immutables, cQuenOperand& result) const override;
  std::string describe() const override;
  const cQuenExpressionSolver& get_callee() const { return *_callee; }
  const cQuenExpressionSolverArray& get_arguments() const { return *_arguments; }
  // The overload a call by name (the callee is a name, the state has no host) runs
  // for these argument types. A miss throws, or with `failure` given is stored
  // there and gives null.
  std::shared_ptr<cQuenFunction> callee_by_name(cQuenContextStated& context, std::span<const uint32_t> types,
                                                std::optional<exQuenSolverError>* failure = nullptr) const;
  // A member call `name.member(...)` of plain names: the object's name, else null.
  const cQuenExpressionSolverIdentifier* get_member_object() const { return _member_object; }
  // A member call whose member is a plain name (`f(x).member(...)` too): true.
  bool has_member_name() const { return _member_name != nullptr; }
  // The member this site found for an object of this type and these argument types
  // (solve_member's cache), when it still fits them; else null. The cache holds it.
  cQuenFunction* cached_member(cQuenContextStated& context, uint32_t object_type,
                               std::span<const uint32_t> types) const;
  // `d.f(...)` on a Dictionary whose type has no method (this site found) and no
  // property of the name: the Function the key holds, when it fits the argument
  // types and the "." read would give it as the general call reads it; else null.
  cQuenFunction* key_function(cQuenContextStated& context, const cQuenVar& object,
                              std::span<const uint32_t> types) const;
  // key_function's checks of the site, which hold for the reset epoch once they pass
  // for the object's type and these argument types.
  bool keyed_site(cQuenContextStated& context, const cQuenVar& object, std::span<const uint32_t> types) const;
  // key_function past those checks: the Function the key holds now, or null.
  cQuenFunction* key_held(cQuenContextStated& context, const cQuenVar& dictionary) const;
  // solve_member's steps past the object's read and the arguments' solve (done by
  // the caller in the state solve_member solves them in): the cached member with the
  // object as host, or the general call with what was solved.
  tQuenVarPtr call_member(cQuenContextStated& context, uint64_t immutables, const tQuenVarPtr& object,
                          tQuenArgs arguments, std::span<const uint32_t> types) const;
  // The general call of a member past its object, solved by the caller as the
  // callee's solve would solve it (a call's result, an element).
  tQuenVarPtr solve_past_object(cQuenContextStated& context, uint64_t immutables, const tQuenVarPtr& object) const;

 private:
  // The cached member's call, or null on a miss.
  tQuenVarPtr call_cached_member(cQuenContextStated& context, const tQuenVarPtr& object, tQuenArgs arguments,
                                 std::span<const uint32_t> types) const;
  tQuenVarPtr solve_by_name(cQuenContextStated& context, uint64_t immutables,
                            std::optional<exQuenSolverError>* failure = nullptr) const;
  std::shared_ptr<cQuenFunction> select_function(cQuenContextStated& context, const tQuenVarPtr& callee,
                                                 std::span<const uint32_t> types) const;
  tQuenVarPtr solve_hunted(cQuenContextStated& context, uint64_t immutables, ParamBasedFunctionHunter& hunter,
                           const tQuenVarPtr* object) const;
  // solve_hunted past the callee's solve, in the hunter's state.
  tQuenVarPtr call_hunted(cQuenContextStated& context, ParamBasedFunctionHunter& hunter, const tQuenVarPtr& callee) const;
  tQuenVarPtr solve_member(cQuenContextStated& context, uint64_t immutables) const;
  tQuenVarPtr solve_by_name_on_host(cQuenContextStated& context, uint64_t immutables) const;

  tQuenSolverPtr _callee;
  tQuenArraySolverPtr _arguments;
  // A member call `name.member(...)`: the object's name and the member's, else null;
  // the member's alone for a member call of another object.
  const cQuenExpressionSolverIdentifier* _member_object = nullptr;
  const cQuenExpressionSolverIdentifier* _member_name = nullptr;
};

class cQuenExpressionSolverPropertyOperation : public _cQuenSolver {
 public:
  cQuenExpressionSolverPropertyOperation(cQuenSolverSource source, tQuenSolverPtr object, tQuenSolverPtr property)
      : _cQuenSolver(std::move(source)),
        _object(std::move(object)),
        _property(std::move(property)),
        _object_name(_object->get_kind() == QSK_IDENTIFIER
                         ? static_cast<const cQuenExpressionSolverIdentifier*>(_object.get())
                         : nullptr) {}
  int get_kind() const override { return QSK_PROPERTY_OPERATION; }
  tQuenVarPtr solve(cQuenContextStated& context, uint64_t immutables) const override;
  void solve_operand(cQuenContextStated& context, uint64_t immutables, cQuenOperand& result) const override;
  std::string describe() const override;
  // The element when the object is a plain name of a Dictionary and the property a
  // key read found there, looked up in place; null when that does not apply. The
  // refusals most sites meet come first, without a call.
  // An element a compact Array keeps as a number is given in `read` instead.
  const tQuenVarPtr* read_in_place(cQuenContextStated& context, cQuenElementRead& read) const {
    if (!_object_name) return nullptr;
    const auto& state = context.get_call_state();
    if (state.get_host() || state.get_lvalue() || state.get_function_hunter()) return nullptr;
    return read_plain_key(context, read);
  }
  // The same as a right operand leaf reads it (kept out of line there).
  cQuenVar* read_leaf(cQuenContextStated& context) const;
  // read_leaf over a run of leaf passes (quen_run_leaf_passes): pin_leaf finds, as
  // the run starts, the Array's elements and the index's variable, which nothing in
  // such passes can change but the index's value; read_pinned then reads the element
  // at that value, or null where read_leaf gives null. Without a pinned Array read
  // it is read_leaf.
  void pin_leaf(cQuenContextStated& context) const;
  cQuenVar* read_pinned(cQuenContextStated& context) const {
    if (!_pin_list) [[unlikely]] return read_leaf(context);
    const long long at = *_pin_at;
    if (at < 0 || static_cast<unsigned long long>(at) >= _pin_list->size()) return nullptr;
    if (_pin_list->number_type()) return scratch_of(_pin_list->word(static_cast<size_t>(at)));
    return _pin_list->boxed()[static_cast<size_t>(at)].get();
  }
  // The number read_in_place finds in a list that keeps numbers, of kept variables
  // too (their objects are not made), for a reader that needs no object; false,
  // with nothing made, otherwise.
  bool read_numbers(cQuenContextStated& context, cQuenElementRead& read) const {
    read.kept = true;
    return !read_in_place(context, read) && read.numbers;
  }
  // The element a plain name property reads off `object`, already solved, when it is
  // a Dictionary: the checks of read_in_place past the object's read, for a caller
  // that holds the object and whose call state has no host, lvalue or hunter (a
  // frame, which makes a deferred variable of the key's name real first). Null when
  // that does not apply or the key is missing: the general path then reads or fails.
  const tQuenVarPtr* find_field(cQuenContextStated& context, const cQuenVar& object) const;
  // find_field's commonest case with no call on its way: a Dictionary whose array
  // holds the key where the site found it last, the site checked for the reset
  // epoch, and no variable of the key's name (none bound, no root to look in). Null
  // where find_field must answer; the element it would give otherwise.
  const tQuenVarPtr* find_field_at_hint(const cQuenContextStated& context, const cQuenVar& object) const;
  // The text key find_field_at_hint compares, with the symbol of its name and where
  // it sat last, once taken for the context's reset epoch; null before, or where no
  // key read applies (a site keeping them checks the rest as find_field_at_hint).
  const cQuenTextKey* epoch_key(const cQuenContextStated& context, const cQuenContextStated::Symbol*& symbol,
                                uint32_t& hint) const {
    if (_key_epoch != context.get_reset_epoch() || !_key_symbol) return nullptr;
    symbol = _key_symbol;
    hint = _key_hint;
    return &_key_text;
  }
  const cQuenExpressionSolver& get_object() const { return *_object; }
  const cQuenExpressionSolver& get_property() const { return *_property; }
  // The steps of solve past the object's read and its element and key reads: the
  // property solved with the object as host and lvalue, in property mode.
  tQuenVarPtr solve_member_of(cQuenContextStated& context, uint64_t immutables, const tQuenVarPtr& object) const;
  // The steps of solve past the object's read, in a call state with no host, lvalue
  // or hunter (a frame's, once real).
  tQuenVarPtr solve_for_object(cQuenContextStated& context, uint64_t immutables, const tQuenVarPtr& object) const;
  // solve_member_of for a property that is no name, solved already to `value` (a
  // frame solves an index once).
  tQuenVarPtr solve_member_with(cQuenContextStated& context, uint64_t immutables, const tQuenVarPtr& object,
                                const tQuenVarPtr& value) const;

 private:
  const tQuenVarPtr* read_plain_key(cQuenContextStated& context, cQuenElementRead& read) const;
  // The scratch variable of read_leaf made of the kind of the list's numbers.
  void keep_scratch_for(cQuenContextStated& context, const cQuenArrayElements& numbers) const;
  // The scratch variable holding `word`, of the kind made last.
  cQuenVar* scratch_of(int64_t word) const {
    if (_scratch_type == quen_type_integer) {
      *static_cast<long long*>(_scratch_held) = word;
    } else if (_scratch_type == quen_type_boolean) {
      *static_cast<bool*>(_scratch_held) = word != 0;
    } else {
      *static_cast<double*>(_scratch_held) = std::bit_cast<double>(word);
    }
    return _scratch.get();
  }
  // The element of an Array at the index the property gives, read in place when the
  // property is a name of a scoped Integer or an Integer literal and the core "."
  // reads Arrays; null when that does not apply or the index is out of range (the
  // general path then reads or fails: solving such a property runs nothing).
  const tQuenVarPtr* find_element(cQuenContextStated& context, const cQuenVar& array, cQuenElementRead& read) const;
  void check_element_read(cQuenContextStated& context, uint64_t epoch) const;
  // The element of an Array at an Integer index already solved, as the core "." reads
  // it; null when that does not apply or the read misses (the general path then reads
  // or fails).
  tQuenVarPtr read_solved_element(cQuenContextStated& context, const tQuenVarPtr& object, const cQuenVar& index) const;
  // Steps 3 and 4 with the object already solved.
  tQuenVarPtr solve_property(cQuenContextStated& context, uint64_t immutables, const tQuenVarPtr& object,
                             const cQuenExpressionSolver& property) const;
  // Step 4 for a property that is no name, solved to `value`.
  tQuenVarPtr solve_property_value(cQuenContextStated& context, uint64_t immutables, const tQuenVarPtr& object,
                                   const tQuenVarPtr& value) const;
  tQuenVarPtr read_operator(cQuenContextStated& context, uint64_t immutables, const tQuenVarPtr& object,
                            const tQuenVarPtr* solved_property) const;
  const tQuenVarPtr* find_dictionary_key(cQuenContextStated& context, const cQuenVar& dictionary) const;
  const tQuenVarPtr* find_key(cQuenContextStated& context, const cQuenVarDictionary& dictionary) const;
  // The key a name spells when a variable of the name holds a String (the general
  // path reads that text as the key); null when that does not apply or it is missing.
  const tQuenVarPtr* find_named_key(cQuenContextStated& context, const cQuenVarDictionary& dictionary) const;
  void check_dictionary_key(cQuenContextStated& context, uint64_t epoch) const;
  // The value the "." operator's keyed read gives for a plain name off an object of
  // any other type; null when that does not apply or the read finds nothing (the
  // general path then reads or fails).
  tQuenVarPtr read_keyed(cQuenContextStated& context, const cQuenVar& object) const;
  void check_keyed_read(cQuenContextStated& context, uint64_t epoch, uint32_t type) const;
  // The symbol of a plain name property that reaches "." as the key on objects of
  // that type (they have no property of the name); else null.
  const cQuenContextStated::Symbol* plain_key_symbol(cQuenContextStated& context, uint32_t type) const;

  tQuenSolverPtr _object;
  tQuenSolverPtr _property;
  const cQuenExpressionSolverIdentifier* _object_name;  // the object when it is a name
  mutable std::shared_ptr<const cQuenExpressionSolverBinaryOperation> _read;  // the "." fall-back
  // The symbol of the name when a plain name here may be read as a Dictionary key
  // directly, for the reset epoch recorded, with the hash word and first bytes of
  // its text (the symbol's name, as a lookup compares it).
  mutable uint64_t _key_epoch = 0;
  mutable const cQuenContextStated::Symbol* _key_symbol = nullptr;
  mutable uint32_t _key_hint = 0;  // where the key sat in the last Dictionary read here
  mutable cQuenTextKey _key_text;
  // The keyed read of "." from the object type recorded and the name's symbol, for
  // the reset epoch recorded; null when a plain name here does not read through it.
  mutable uint64_t _keyed_epoch = 0;
  mutable uint32_t _keyed_type = 0;
  mutable cQuenFunction::tKeyedRead _keyed_read = nullptr;
  mutable const cQuenContextStated::Symbol* _keyed_symbol = nullptr;
  // Whether find_element applies, for the reset epoch recorded.
  mutable uint64_t _element_epoch = 0;
  mutable bool _reads_elements = false;
  mutable bool _core_array_read = false;  // "." reads Arrays by Integer as the core does
  // The temporary of read_leaf, its type and its held value.
  mutable tQuenVarPtr _scratch;
  mutable uint32_t _scratch_type = 0;
  // The kind of the variables a list keeps numbers of (read_leaf): a typed kernel
  // tells a scoped right operand from a temporary.
  mutable uint32_t _scratch_flags = 0;
  mutable int32_t _scratch_depth = -1;
  mutable void* _scratch_held = nullptr;
  // What pin_leaf found for the run of leaf passes under way; a null list: none.
  mutable const cQuenArrayElements* _pin_list = nullptr;
  mutable const long long* _pin_at = nullptr;
};

inline bool cQuenExpressionSolverBinaryOperation::run_planned(cQuenContextStated& context, cQuenScalar& result,
                                                              bool& assigned) const {
  if (_plan.reads_key) [[unlikely]] return run_planned_key(context, result, assigned);
  return _plan.kernel(_op, *_plan.operands[0], *_plan.operands[1], result, assigned);
}

// True for a tree of literals and of operators that follow from their operands
// (as their sites found them): each solve of it gives an equal value and runs
// nothing else, so a value it gave may stand for solving it again.
bool quen_solves_alike(const cQuenContextStated& context, const cQuenExpressionSolver& solver);

}  // namespace Ivra
