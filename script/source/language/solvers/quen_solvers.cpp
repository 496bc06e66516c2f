// Solving literals, containers, declarations, operators and the conditional.
#include "language/solvers/quen_solver_memory.h"
#include "language/solvers/quen_solvers.h"

#include <optional>

#include "context/quen_context_guards.h"
#include "values/quen_exception.h"
#include "context/quen_execution.h"
#include "context/quen_function.h"
#include "library/quen_core_library.h"
#include "values/quen_var_array.h"
#include "values/quen_var_nil.h"
#include "values/quen_var_scalar.h"

namespace Ivra {

namespace {

// A solver that would push a call state equal to the current one skips the push:
// its sub-solvers push and change only states of their own, so the result is the same.
bool keeps_host_cleanly(const cQuenContextStated::CallState& state) {
  // True where pushing the same host with every other part empty would change nothing. The host is
  // left out of the test because the callers hand the current one on in their push.
  return !state.get_lvalue() && !state.get_function_hunter() && !state.get_property_mode();
}

// The stricter test, for solvers that push a null host: a state that still has a host needs the
// push, or the sub-solvers would see that host.
bool is_clean(const cQuenContextStated::CallState& state) { return !state.get_host() && keeps_host_cleanly(state); }

// The value form of a solver whose result may come as a scalar.
tQuenVarPtr solve_as_value(const cQuenExpressionSolver& solver, cQuenContextStated& context, uint64_t immutables) {
  // The solver given here must override solve_operand: the base version calls solve, and a solve
  // that came back through this helper would recurse without end.
  cQuenOperand result;
  solver.solve_operand(context, immutables, result);
  return std::move(quen_operand_value(context, result));
}

}  // namespace

// The default for solvers that know just the value form: `result.scalar` stays untouched and the
// value is set. A solver overrides solve, solve_operand or both, and the scalar form pays off
// where its caller can use a number without a variable around it.
void cQuenExpressionSolver::solve_operand(cQuenContextStated& context, uint64_t immutables,
                                          cQuenOperand& result) const {
  result.value = solve(context, immutables);
}

void _cQuenSolver::fail(cQuenContextStated& context, const std::string& message) const {
  throw exQuenSolverError(context, message, get_source(), describe());
}

// The expected type arrives as an id and is turned into a name through the context, while the
// received one names itself, so `received` must not be null.
void _cQuenSolver::fail_type(cQuenContextStated& context, const char* where, uint32_t expected,
                             const tQuenVarPtr& received) const {
  throw exQuenSolverError(context, where, context.get_type_name(expected), received->get_type_name(), get_source(),
                          describe());
}

void _cQuenSolver::check_result(cQuenContextStated& context, const char* where, const cQuenFunction& function,
                                const tQuenVarPtr& result) const {
  // A return type of `quen_type_wildcard` accepts whatever came back; other return types need the
  // exact id, with no conversion tried. The result is dereferenced first, so an operator has to
  // return a variable, not null.
  const uint32_t expected = function.get_return_type();
  if (result->get_type_id() != expected && expected != quen_type_wildcard) fail_type(context, where, expected, result);
}

// Records the epoch and argument types only. The callers set `function` themselves right beside
// this call, and the two belong together: a function left from other types would be run on the
// wrong operands.
void cQuenSiteCache::store(uint64_t now, std::span<const uint32_t> argument_types) {
  if (argument_types.size() > std::size(types)) {
    // A list too long for the fixed array is marked with a count that no real argument list has,
    // so the entry matches nothing and such a site looks its function up on each run.
    count = ~0u;
    return;
  }
  // The epoch ties the entry to the context's current definitions: once get_reset_epoch() gives
  // another number, the entry no longer counts as found.
  epoch = now;
  count = static_cast<uint32_t>(argument_types.size());
  for (uint32_t i = 0; i < count; ++i) types[i] = argument_types[i];
}

tQuenVarPtr cQuenExpressionSolverArbitraryInitializer::solve(cQuenContextStated& context, uint64_t) const {
  // The initializer gets a local index, so `_start` stays as it is for the next solve of this
  // site.
  int index = _start;
  // Made on the first solve and kept by the solver, so later solves hand the same elements to the
  // scope below.
  if (!_elements) _elements = std::make_shared<cQuenLiteralElements>();
  tQuenVarPtr value;
  {
    // The scope covers just the initializer's call; the block ends before the value is named, so
    // the definition below runs outside it.
    cQuenLiteralElementsScope elements(context, _elements.get(), _tokens, 0, &_held);
    value = _initializer(context, index, _tokens, _type->is_mutable, _type->is_ref, _type->constraints, false);
  }
  // An initializer may return null; from here on the value can be dereferenced.
  if (!value) value = get_shared_nil();
  if (_type->name.empty()) return value;
  // A named value lives in its scope as a declared one does: references bind to it.
  const tQuenVarPtr& defined = context.define_variable(_type->name, value);
  // Only a value that was itself bound (`defined == value`) and still has the unscoped depth -1
  // takes the current depth. The shared nil is left out because it is one object used in many
  // places: giving it a depth here would change it for all of them.
  if (defined == value && value->get_scope_depth() == -1 && value != get_shared_nil()) {
    value->get_scope_depth() = static_cast<int32_t>(context.get_scope_depth());
  }
  return value;
}

tQuenVarPtr cQuenExpressionSolverArray::solve(cQuenContextStated& context, uint64_t immutables) const {
  tQuenVarList values;
  values.reserve(_elements.size());
  {
    std::optional<cQuenContextStatedCallStatePush> clean;
    // One push serves all the elements, and the block ends before the array is made, so
    // init_from_value runs in the caller's state again.
    if (!is_clean(context.get_call_state())) clean.emplace(context, nullptr, nullptr, nullptr, false);
    for (const auto& element : _elements) values.push_back(element->solve(context, immutables));
  }
  return cQuenVarArray::init_from_value(context, values);
}

tQuenVarPtr cQuenExpressionSolverDictionary::solve(cQuenContextStated& context, uint64_t immutables) const {
  tQuenDictionaryMap values;
  {
    std::optional<cQuenContextStatedCallStatePush> clean;
    if (!is_clean(context.get_call_state())) clean.emplace(context, nullptr, nullptr, nullptr, false);
    // The entries are solved in the order `_entries` holds them, under the same single push as an
    // array's elements.
    for (const auto& [key, solver] : _entries) values[key] = solver->solve(context, immutables);
  }
  return cQuenVarDictionary::init_from_value(context, values);
}

tQuenVarPtr cQuenExpressionSolverConditional::solve(cQuenContextStated& context, uint64_t immutables) const {
  return solve_as_value(*this, context, immutables);
}

// Only the chosen branch is solved, so the other one's side effects do not happen. It writes
// straight into the caller's result, which lets a number pass through the conditional without
// becoming a variable.
void cQuenExpressionSolverConditional::solve_operand(cQuenContextStated& context, uint64_t immutables,
                                                     cQuenOperand& result) const {
  cQuenOperand condition;
  condition.number_only = true;
  _condition->solve_operand(context, immutables, condition);
  // A boolean scalar is read directly. Everything else is made a value and judged by chooses, so a
  // condition that solves to the integer scalar 1 does not count as true: it raises a type error.
  const bool chosen = !condition.value && condition.scalar.type == quen_type_boolean
                          ? condition.scalar.boolean
                          : chooses(context, *quen_operand_value(context, condition));
  (chosen ? _true : _false)->solve_operand(context, immutables, result);
}

bool cQuenExpressionSolverConditional::chooses(cQuenContextStated& context, const cQuenVar& value) const {
  // Conditions are not converted: nothing but a Boolean chooses a branch. The check also guards
  // the static_cast below, which relies on the type id.
  if (value.get_type_id() != quen_type_boolean) {
    throw exQuenSolverError(context, "Conditional Eval", cQuenVarBoolean::TypeName, value.get_type_name(),
                            get_source(), describe());
  }
  return *static_cast<const cQuenVarBoolean&>(value).get_value(context);
}

tQuenVarPtr cQuenExpressionSolverUnaryOperation::solve(cQuenContextStated& context, uint64_t immutables) const {
  return solve_as_value(*this, context, immutables);
}

// The operand is solved in a clean state, but the push ends with the block, so the operator itself
// is applied in the state this solver was called in.
void cQuenExpressionSolverUnaryOperation::solve_operand(cQuenContextStated& context, uint64_t immutables,
                                                        cQuenOperand& result) const {
  cQuenOperand solved;
  {
    std::optional<cQuenContextStatedCallStatePush> clean;
    if (!is_clean(context.get_call_state())) clean.emplace(context, nullptr, nullptr, nullptr, false);
    _operand->solve_operand(context, immutables, solved);
  }
  apply(context, solved, result);
}

// The way without a call. It needs a cache entry for this operand type, and the test order
// matters: `_cache.function` is read only after the hit shows that it is set. False means that the
// caller must go the general way.
bool cQuenExpressionSolverUnaryOperation::apply_kernel(const cQuenContextStated& context, const cQuenOperand& solved,
                                                       cQuenScalar& result) const {
  const uint32_t types[1] = {solved.type_id()};
  return quen_caches_enabled() && _cache.hit(context.get_reset_epoch(), types) &&
         _cache.function->has_scalar_kernel() && quen_unary_kernel(_op, solved, result);
}

void cQuenExpressionSolverUnaryOperation::apply(cQuenContextStated& context, cQuenOperand& solved,
                                                cQuenOperand& result) const {
  if (apply_kernel(context, solved, result.scalar)) return;
  const uint32_t types[1] = {solved.type_id()};
  const uint64_t epoch = context.get_reset_epoch();
  const bool caching = quen_caches_enabled();
  // Asked again because a false from apply_kernel does not say why: the site may have a cached
  // function that merely has no scalar kernel, and that one needs no new lookup.
  bool hit = caching && _cache.hit(epoch, types);
  std::shared_ptr<cQuenFunction> callee;
  if (!hit) {
    callee = context.find_unary_operator(_op, types[0]);
    if (callee && caching) {
      // The function and its types are stored together, and `hit` is raised so that the steps
      // below may use the cached function as on a later run.
      _cache.function = callee;
      _cache.store(epoch, types);
      hit = true;
      // A site's first run computes a built-in operator as its later runs do.
      if (apply_kernel(context, solved, result.scalar)) return;
    }
  }
  // Made before the miss is reported, since the error names the operand's type. From here on a
  // scalar operand exists as a variable that the operator can take.
  const tQuenVarPtr& operand = quen_operand_value(context, solved);
  if (!hit && !callee) {
    throw exQuenSolverError(context, get_unary_operator_text(_op), operand->get_type_name(), get_source(), describe());
  }
  // The cached function is used in place only by an isolated call: no nested solve
  // of this site can replace it meanwhile.
  const tQuenVarPtr arguments[1] = {operand};
  // This holds after a fresh store too, as `hit` was set there.
  if (hit && _cache.function->is_isolated()) {
    result.value = _cache.function->call_as_operator(context, arguments, operand);
    check_result(context, "Unary Operation", *_cache.function, result.value);
    return;
  }
  // A call that is not isolated may solve this site again and replace `_cache.function`. The local
  // shared pointer keeps the running function alive until its result has been checked.
  if (!callee) callee = _cache.function;
  result.value = callee->call_as_operator(context, arguments, operand, true);
  check_result(context, "Unary Operation", *callee, result.value);
}

tQuenVarPtr cQuenExpressionSolverBinaryOperation::solve(cQuenContextStated& context, uint64_t immutables) const {
  return solve_as_value(*this, context, immutables);
}

// Tries the cheapest way first: both operands read in place, then a key read on the right, then
// the right solved with the left read in place, and last both solved. Each attempt that returns
// false leaves the work to the next one.
void cQuenExpressionSolverBinaryOperation::solve_operand(cQuenContextStated& context, uint64_t immutables,
                                                         cQuenOperand& result) const {
  if (_left_leaf.is_leaf() && _right_leaf.is_leaf() && apply_to_leaves(context, result)) return;
  if (_right_leaf.property && _left_leaf.is_leaf() && apply_to_kept_right(context, result)) return;
  // Index 0 is the left operand and 1 the right, as in every operand pair here, although the right
  // one is solved first.
  cQuenOperand operands[2];
  {
    std::optional<cQuenContextStatedCallStatePush> state;
    const auto& current = context.get_call_state();
    // Unlike a unary operand, the operands keep the current host, so names in them can still be
    // read from it; the lvalue, function hunter and property mode are dropped.
    if (!keeps_host_cleanly(current)) state.emplace(context, current.get_host(), nullptr, nullptr, false);
    _right->solve_operand(context, immutables, operands[1]);
    // Tried only after the right side has run, because solving it may rebind or change the
    // variable the left name stands for.
    if (_left_leaf.is_leaf() && apply_to_left_leaf(context, operands[1], result)) return;
    if (_left_element && apply_to_kept_left(context, operands[1], result)) return;
    _left->solve_operand(context, immutables, operands[0]);
  }
  // Outside the block, so the operator runs in the caller's state and not in the one pushed for
  // its operands.
  apply(context, operands, result);
}

// A built-in scalar operator found at this site before is computed inline; every
// other case makes values of scalar operands and calls the operator.
void cQuenExpressionSolverBinaryOperation::apply(cQuenContextStated& context, cQuenOperand (&operands)[2],
                                                 cQuenOperand& result) const {
  // The types are taken before any value is made, so two scalar operands can go through the kernel
  // without a variable being created.
  const uint32_t types[2] = {operands[0].type_id(), operands[1].type_id()};
  // The operator is looked up here on a site's first run too: a site run once (a
  // top-level line) computes a built-in operator without its call.
  if (quen_caches_enabled() && kernel_found(context, types)) {
    bool assigned = false;
    if (quen_binary_kernel(_op, operands[0], operands[1], result.scalar, assigned)) {
      // When the kernel assigned, the result is the left variable itself and not a number. It can
      // be moved out because the operands are not used after this, and it is skipped when the
      // caller discards the result.
      if (assigned && !result.discard) result.value = std::move(operands[0].value);
      return;
    }
  }
  const tQuenVarPtr values[2] = {quen_operand_value(context, operands[0]), quen_operand_value(context, operands[1])};
  // The overload for values finds its operator itself and reports a miss, so a kernel that
  // declined above loses nothing.
  result.value = apply(context, values);
}

cQuenExpressionSolverBinaryOperation::cLeaf cQuenExpressionSolverBinaryOperation::leaf_of(
    const cQuenExpressionSolver& solver) {
  // A leaf holds plain pointers into the sub-solver it was made from, which must therefore outlive
  // it. At most one of them is set here, as a solver has one kind; for other kinds both stay null
  // and the operand is not read in place.
  cLeaf leaf;
  if (solver.get_kind() == QSK_VALUE) leaf.literal = static_cast<const cQuenExpressionSolverValue&>(solver).get_value().get();
  if (solver.get_kind() == QSK_IDENTIFIER) leaf.name = static_cast<const cQuenExpressionSolverIdentifier*>(&solver);
  return leaf;
}

const cQuenExpressionSolverPropertyOperation* cQuenExpressionSolverBinaryOperation::element_of(
    const cQuenExpressionSolver& solver) {
  return solver.get_kind() == QSK_PROPERTY_OPERATION ? static_cast<const cQuenExpressionSolverPropertyOperation*>(&solver)
                                                     : nullptr;
}

cQuenExpressionSolverBinaryOperation::cLeaf cQuenExpressionSolverBinaryOperation::right_leaf_of(
    const cQuenExpressionSolver& solver) {
  // Key reads count on the right side alone. solve_operand asks for `property` apart from
  // is_leaf() and then takes the way for a kept right operand.
  cLeaf leaf = leaf_of(solver);
  if (solver.get_kind() == QSK_PROPERTY_OPERATION) {
    leaf.property = static_cast<const cQuenExpressionSolverPropertyOperation*>(&solver);
  }
  return leaf;
}

// What a name or literal operand solves to, read in place; null when the name does
// not plainly read a scoped variable.
inline cQuenVar* cQuenExpressionSolverBinaryOperation::cLeaf::read(cQuenContextStated& context) const {
  // Call this only on a leaf: with no literal, `name` is dereferenced without a test.
  return literal ? literal : name->find_plain_variable(context);
}

// The same for the right operand, which may also be a Dictionary key read.
inline cQuenVar* cQuenExpressionSolverBinaryOperation::cLeaf::read_right(cQuenContextStated& context) const {
  if (literal) return literal;
  // With neither literal nor name, the leaf must have a property.
  return name ? name->find_plain_variable(context) : property->read_leaf(context);
}

// Whether the same operand gives the same result, judged by the function this site cached last,
// since no operand types are at hand. False until the site has found an operator in this epoch.
bool cQuenExpressionSolverUnaryOperation::follows_from_operands(const cQuenContextStated& context) const {
  return _cache.count == 1 && _cache.epoch == context.get_reset_epoch() && _cache.function &&
         (_cache.function->has_scalar_kernel() || _cache.function->is_frame_pure());
}

// As for a unary operation, but an assigning operator is ruled out first: it changes its left
// operand, so running it once and keeping the result would not be the same as running it again.
bool cQuenExpressionSolverBinaryOperation::follows_from_operands(const cQuenContextStated& context) const {
  return !assigns() && _cache.count == 2 && _cache.epoch == context.get_reset_epoch() && _cache.function &&
         (_cache.function->has_scalar_kernel() || _cache.function->is_frame_pure());
}

// True for literals and for operations on them whose operators are already cached and depend on
// nothing but their operands. So `1 + 2 * 3` qualifies once both sites have run in this epoch,
// while `x + 1` does not: a name falls to the default case.
bool quen_solves_alike(const cQuenContextStated& context, const cQuenExpressionSolver& solver) {
  switch (solver.get_kind()) {
    case QSK_VALUE:
      return true;
    case QSK_UNARY_OPERATION: {
      const auto& unary = static_cast<const cQuenExpressionSolverUnaryOperation&>(solver);
      return unary.follows_from_operands(context) && quen_solves_alike(context, unary.get_operand());
    }
    case QSK_BINARY_OPERATION: {
      const auto& binary = static_cast<const cQuenExpressionSolverBinaryOperation&>(solver);
      return binary.follows_from_operands(context) && quen_solves_alike(context, binary.get_left()) &&
             quen_solves_alike(context, binary.get_right());
    }
    default:
      return false;
  }
}

// Asks the cache without filling it, so a site that has not run with these types answers false.
bool cQuenExpressionSolverBinaryOperation::kernel_cached(cQuenContextStated& context,
                                                         const uint32_t (&types)[2]) const {
  return _cache.hit(context.get_reset_epoch(), types) && _cache.function->has_scalar_kernel();
}

// The pointer is not owned by the caller: the site's cache holds the function and lets it go when
// another one is stored.
const cQuenFunction* cQuenExpressionSolverBinaryOperation::pure_cached(cQuenContextStated& context,
                                                                    const uint32_t (&types)[2]) const {
  if (!_cache.hit(context.get_reset_epoch(), types) || !_cache.function->is_frame_pure()) return nullptr;
  return _cache.function.get();
}

// apply_to_leaves without a plan that holds: reads the leaves and renews the plan
// (a name bound anew, as a parameter at each call, mostly keeps its type).
bool cQuenExpressionSolverBinaryOperation::plan_leaves(cQuenContextStated& context, cQuenOperand& result) const {
  cQuenVar* operands[2];
  // When the kept symbols still lead to variables of the planned types, the lookup below is
  // skipped and just the versions and operand pointers are renewed.
  if (!reread_planned(context, operands)) {
    // The right leaf is read first, as in a full solve, and the left one only if that succeeded. A
    // single null is enough to give up the plan.
    cQuenVar* right = _right_leaf.read_right(context);
    cQuenVar* left = right ? _left_leaf.read(context) : nullptr;
    if (!left) return false;
    const uint32_t types[2] = {left->get_type_id(), right->get_type_id()};
    _plan.epoch = 0;
    if (!kernel_found(context, types)) return false;
    _plan.kernel = quen_typed_kernel(_op, types[0], types[1]);
    if (!_plan.kernel) return false;  // not marked by the kernels' own table: the bound body runs
    _plan.types[0] = types[0];
    _plan.types[1] = types[1];
    const cLeaf* leaves[2] = {&_left_leaf, &_right_leaf};
    // A literal or a key read has no symbol; the null makes the loop below pass over it.
    for (int i = 0; i < 2; ++i) _plan.symbols[i] = leaves[i]->name ? &leaves[i]->name->symbol(context) : nullptr;
    _plan.reads_key = _right_leaf.property != nullptr;
    _plan.symbols_epoch = context.get_reset_epoch();
    operands[0] = left;
    operands[1] = right;
  }
  _plan.rootless = false;
  for (int i = 0; i < 2; ++i) {
    const auto* symbol = _plan.symbols[i];
    if (!symbol) continue;
    // Each version is noted together with the variable found through the symbol, so a symbol whose
    // version has moved on can be told from one whose variable is still the remembered one.
    _plan.versions[i] = symbol->version;
    // One name is enough: the flag is set when the latest binding of either lies in scope 0.
    if (symbol->bindings.back().scope == 0) _plan.rootless = true;
  }
  _plan.operands[0] = operands[0];
  _plan.operands[1] = operands[1];
  _plan.epoch = context.get_reset_epoch();
  bool assigned = false;
  // The kernel may still decline these operands. The caller then solves them the general way.
  if (!_plan.kernel(_op, *operands[0], *operands[1], result.scalar, assigned)) return false;
  // The operands here are plain pointers, so the owner has to be obtained from the variable itself
  // before it is returned.
  if (assigned && !result.discard) result.value = operands[0]->shared_from_this();
  return true;
}

// With a host, a name reads the host's property of it or `this`; a key read is made
// the general way: the leaves are plain only where neither can happen.
bool cQuenExpressionSolverBinaryOperation::leaves_clear_of(cQuenContextStated& context, const cQuenVar& host) const {
  const uint64_t epoch = context.get_reset_epoch();
  const uint32_t type = host.get_type_id();
  // The answer is kept for one host type and epoch. A site that alternates between two host types
  // works it out anew each time, which costs time but stays correct.
  if (_host_epoch != epoch || _host_type != type) {
    _host_epoch = epoch;
    _host_type = type;
    // Starts from the key read, which rules the site out by itself; the loop can only turn the
    // answer to false. Literals have no name and do not matter.
    _host_clear = !_right_leaf.property;
    for (const cLeaf* leaf : {&_left_leaf, &_right_leaf}) {
      if (leaf->name && leaf->name->reads_host(context, host)) _host_clear = false;
    }
  }
  return _host_clear;
}

// The leaves read again through the plan's symbols, right first as they are
// solved; false unless each reads a variable of the planned type.
bool cQuenExpressionSolverBinaryOperation::reread_planned(cQuenContextStated& context, cQuenVar* (&operands)[2]) const {
  // The symbol pointers belong to the epoch they were taken in and are not followed in another
  // one.
  if (_plan.symbols_epoch != context.get_reset_epoch()) return false;
  for (int i = 1; i >= 0; --i) {
    const cLeaf& leaf = i ? _right_leaf : _left_leaf;
    // A literal is the same variable on every run, so its planned type needs no check.
    if (leaf.literal) {
      operands[i] = leaf.literal;
      continue;
    }
    cQuenVar* variable = leaf.property ? leaf.property->read_leaf(context)
                                       : context.find_scoped_variable(*_plan.symbols[i]);
    // The plan's kernel was chosen for exactly these types, so a name now bound to another type
    // must not reach it. `operands` may be half filled on false; the caller then sets both again.
    if (!variable || variable->get_type_id() != _plan.types[i]) return false;
    operands[i] = variable;
  }
  return true;
}

bool cQuenExpressionSolverBinaryOperation::run_planned_key(cQuenContextStated& context, cQuenScalar& result,
                                                           bool& assigned) const {
  // The plan must hold and read a key. The left variable comes from the plan, but the key is read
  // on each run, since what it leads to can be replaced without the left name changing.
  const cQuenVar* right = _right_leaf.property->read_leaf(context);
  if (!right || right->get_type_id() != _plan.types[1]) return false;
  return _plan.kernel(_op, *_plan.operands[0], *right, result, assigned);
}

namespace {

// The checks of the Integer kernel that hold for a run of leaf passes (the
// variables, their storage and flags stay): where they pass, the part is given
// the numbers' storage.
void pin_integers(cQuenLeafPart& part) {
  // Both casts rely on the caller having seen the integer type on both sides.
  auto& left = static_cast<cQuenVarInteger&>(*part.left);
  const auto& right = static_cast<const cQuenVarInteger&>(*part.right);
  long long* a = left.get_value_or_null();
  const long long* b = right.get_value_or_null();
  // A reference to nothing has no storage to pin; the part then keeps its ordinary kernel.
  if (!a || !b) return;
  if (quen_is_assigning(part.op)) {
    // An immutable left side is left to the ordinary kernel too, so that no number is written past
    // that check.
    if (!left.is_mutable()) return;
    // A plain `=` to a non-external reference from a scoped right side is not treated as a store
    // of a number. With a right side of depth -1 the same assignment may be pinned.
    if (part.op == DBO_ASSIGN && left.is_reference() && !left.is_external() && right.get_scope_depth() != -1) return;
  }
  // Set last and together, after all the checks: an early return above leaves all three unset.
  part.integers = quen_integer_kernel(part.op);
  part.integer_left = a;
  part.integer_right = b;
}

}  // namespace

cQuenLeafPart cQuenExpressionSolverBinaryOperation::pin_part(cQuenContextStated& context) const {
  cQuenLeafPart part;
  part.op = _op;
  // The part takes over what the plan holds, so the plan must be valid when this is called. It
  // keeps plain pointers to the variables or to this solver and must not outlive them.
  if (_plan.reads_key) {
    // Readies the key read that run_pinned_key makes on each pass. The part then carries this
    // solver instead of a kernel and its operands, because the right variable may differ from pass
    // to pass.
    _right_leaf.property->pin_leaf(context);
    part.keyed = this;
    return part;
  }
  part.kernel = _plan.kernel;
  part.left = _plan.operands[0];
  part.right = _plan.operands[1];
  // Other types, and integers that fail the checks there, run through the typed kernel set above.
  if (_plan.types[0] == quen_type_integer && _plan.types[1] == quen_type_integer) pin_integers(part);
  return part;
}

bool cQuenExpressionSolverBinaryOperation::run_pinned_key(cQuenContextStated& context, cQuenScalar& result) const {
  const cQuenVar* right = _right_leaf.property->read_pinned(context);
  // The key may lead to nothing or to another type on this pass. False then means that the kernel
  // has not run, so nothing has been changed.
  if (!right || right->get_type_id() != _plan.types[1]) return false;
  // The kernel needs the flag, but it goes no further: this form hands back a number and not the
  // assigned variable.
  bool assigned = false;
  return _plan.kernel(_op, *_plan.operands[0], *right, result, assigned);
}

// Reading the left name runs nothing, and nothing runs between the read and the
// kernel, so the variable is used in place.
bool cQuenExpressionSolverBinaryOperation::apply_to_left_leaf(cQuenContextStated& context, const cQuenOperand& right,
                                                              cQuenOperand& result, bool host_checked) const {
  // With a host, the name could mean the host's property, so it is not read here unless the caller
  // has ruled that out and says so with `host_checked`.
  if (!quen_caches_enabled() || (context.get_call_state().get_host() && !host_checked)) return false;
  cQuenVar* left = _left_leaf.read(context);
  if (!left) return false;
  const uint32_t types[2] = {left->get_type_id(), right.type_id()};
  if (!kernel_found(context, types)) return false;
  bool assigned = false;
  // The right operand is const and stays as it was, so after a false solve_operand goes on to
  // solve the left one and reuses it.
  if (!quen_binary_kernel(_op, types[0], *left, right, result.scalar, assigned)) return false;
  if (assigned && !result.discard) result.value = left->shared_from_this();
  return true;
}

tQuenVarPtr cQuenExpressionSolverBinaryOperation::solve_with_left(cQuenContextStated& context, uint64_t immutables,
                                                                  const tQuenVarPtr& left,
                                                                  const tQuenVarPtr* solved_right) const {
  // A null `solved_right` means that the right side has not run yet. When it is given it is used
  // as it stands, so its side effects do not happen twice.
  tQuenVarPtr operands[2] = {left, solved_right ? *solved_right : nullptr};
  if (!solved_right) {
    std::optional<cQuenContextStatedCallStatePush> state;
    const auto& current = context.get_call_state();
    // The same rule as in solve_operand: the right side keeps the host and loses the rest of the
    // call state.
    if (!keeps_host_cleanly(current)) state.emplace(context, current.get_host(), nullptr, nullptr, false);
    operands[1] = _right->solve(context, immutables);
  }
  return apply(context, operands);
}

tQuenVarPtr cQuenExpressionSolverBinaryOperation::apply(cQuenContextStated& context,
                                                        const tQuenVarPtr (&operands)[2]) const {
  const tQuenVarPtr& left = operands[0];
  const tQuenVarPtr& right = operands[1];
  const uint32_t types[2] = {left->get_type_id(), right->get_type_id()};
  const uint64_t epoch = context.get_reset_epoch();
  const bool caching = quen_caches_enabled();
  // On a hit `callee` stays null and the function is the cached one. On a miss look_up returns it
  // or throws, so one of the two is there below, with or without caching.
  const bool hit = caching && _cache.hit(epoch, types);
  // Found on a miss: the cache holds it only when caching.
  std::shared_ptr<cQuenFunction> callee = hit ? nullptr : look_up(context, operands, types);
  // The cache holds these types now: its core element read indexes in place, on a
  // site's first run too.
  if (caching && _cache_reads_elements && types[0] == quen_type_array && types[1] == quen_type_integer) {
    // A null reference or an index out of range goes on to the operator, which reports it.
    const auto* elements = static_cast<const cQuenVarArray&>(*left).get_value_or_null();
    const long long* at = static_cast<const cQuenVarInteger&>(*right).get_value_or_null();
    // With three elements, index 2 is read here, while 3 and -1 go on to the operator. The sign is
    // tested before the cast, so a negative index is not compared as a huge unsigned number. What
    // is returned is the element itself and not a copy.
    if (elements && at && *at >= 0 && static_cast<unsigned long long>(*at) < elements->size()) {
      return elements->at(static_cast<size_t>(*at));
    }
  }
  // On a hit this reference owns nothing; it depends on the cache entry staying in place. So the
  // general call further down takes a shared pointer instead.
  cQuenFunction& function = callee ? *callee : *_cache.function;
  // A direct body (the "=" of texts and containers, a text's "+=") stores in place
  // where the bound body would not refuse, without the call.
  if (caching && function.has_direct_body()) {
    tQuenVarPtr result;
    // False means that the direct body declined, and the ordinary call below does the work.
    if (function.call_direct(context, operands, tQuenVarPtr(), left, &result, true)) {
      check_result(context, "Binary Operation", function, result);
      return result;
    }
  }
  if (hit && function.is_isolated()) {
    tQuenVarPtr result = function.call_as_operator(context, operands, left);
    check_result(context, "Binary Operation", function, result);
    return result;
  }
  // The call may run script that comes back to this site and caches another function; holding a
  // pointer of its own keeps this one alive through the check of its result.
  if (!callee) callee = _cache.function;
  const tQuenVarPtr result = callee->call_as_operator(context, operands, left, true);
  check_result(context, "Binary Operation", *callee, result);
  return result;
}

// The operator for these operand types, cached for the site when caching; a miss raises.
std::shared_ptr<cQuenFunction> cQuenExpressionSolverBinaryOperation::look_up(cQuenContextStated& context,
                                                                             const tQuenVarPtr (&operands)[2],
                                                                             const uint32_t (&types)[2]) const {
  std::shared_ptr<cQuenFunction> callee = context.find_binary_operator(_op, types[0], types[1]);
  if (!callee) {
    throw exQuenSolverError(context, get_binary_operator_text(_op),
                            operands[0]->get_type_name() + ", " + operands[1]->get_type_name(), get_source(),
                            describe());
  }
  if (quen_caches_enabled()) {
    _cache.function = callee;
    _cache.store(context.get_reset_epoch(), types);
    // Renewed with each store, as it describes the function just cached. If it stayed true after
    // another function took its place, apply would index the array without asking that function.
    _cache_reads_elements = _op == DBO_READ_PROPERTY && quen_is_core_array_read(*callee);
  }
  return callee;
}

// An unnamed variable is a temporary and gets depth -1, the depth that the rest of this code takes
// for unscoped; a named one gets the depth of the scope it is declared in.
int32_t cQuenExpressionSolverCreateVariable::scope_level(const cQuenContextStated& context) const {
  return _type.name.empty() ? -1 : static_cast<int32_t>(context.get_scope_depth());
}

tQuenVarPtr cQuenExpressionSolverCreateVariable::solve(cQuenContextStated& context, uint64_t immutables) const {
  const auto& entry = *context.get_type_entry(_type.type_id);
  // A type entry without `create` is the wildcard: it has no variable of its own kind, so the new
  // variable takes its type from the value and there must be exactly one.
  if (!entry.create) {
    if (!_arguments) fail(context, "Wildcard variables must be instantiated with a value");
    if (_arguments->size() != 1) {
      fail(context, "Wildcard variables must be instantiated with a constructor of exactly 1 value for copy construction");
    }
    tQuenVarPtr value;
    {
      // The value is solved and copied under a temporary id of its own. The block ends before
      // finish, which records the variable under the caller's id.
      cQuenContextTemporaryImmutablesPush guard(context);
      value = _arguments->get_elements()[0]->solve(context, guard.get_id());
      value = copy_wildcard(context, value, scope_level(context));
    }
    return finish(context, immutables, std::move(value));
  }
  // Null means a declaration with no argument list: the type's fresh variable is used and no
  // constructor runs. An empty list is different: it goes on to construct, which looks for a
  // constructor without parameters.
  if (!_arguments) {
    const uint32_t flags = VF_MUTABLE | (_type.is_ref ? VF_REFERENCE : VF_NONE);
    return finish(context, immutables, entry.create(context, scope_level(context), flags, _type.constraints));
  }
  const auto& solvers = _arguments->get_elements();
  if (solvers.size() == 1) {
    // The usual `Type name = value;`, without a list for its one value.
    const tQuenVarPtr value = solvers[0]->solve(context, immutables);
    const int32_t depth = scope_level(context);
    return finish(context, immutables, construct(context, entry, std::span<const tQuenVarPtr>(&value, 1), depth));
  }
  // All arguments are solved, left to right, before construct is called, because the constructor
  // is chosen by their types.
  tQuenVarList values;
  values.reserve(solvers.size());
  for (const auto& solver : solvers) values.push_back(solver->solve(context, immutables));
  return finish(context, immutables, construct(context, entry, values, scope_level(context)));
}

// The same as solving with one argument, for a caller that has the value already; the solver's own
// arguments are not looked at.
tQuenVarPtr cQuenExpressionSolverCreateVariable::solve_from_value(cQuenContextStated& context, uint64_t immutables,
                                                                  const tQuenVarPtr& value) const {
  const auto& entry = *context.get_type_entry(_type.type_id);
  if (!entry.create) return finish(context, immutables, copy_wildcard(context, value, scope_level(context)));
  const tQuenVarPtr values[1] = {value};
  return finish(context, immutables, construct(context, entry, values, scope_level(context)));
}

// Makes the variable without naming it or recording it as immutable, since finish is not called.
// Null says that this short way does not apply and nothing has been made.
tQuenVarPtr cQuenExpressionSolverCreateVariable::make_unbound(cQuenContextStated& context, const tQuenVarPtr& value,
                                                               int32_t depth) const {
  if (!quen_caches_enabled() || value->is_null()) return nullptr;
  const auto& entry = *context.get_type_entry(_type.type_id);
  if (!entry.create) {
    const auto* own = context.find_type_entry(value->get_type_id());
    // The value's own type must be known and creatable, or copy_wildcard would raise an error
    // where this method should just decline.
    return own && own->create ? copy_wildcard(context, value, depth) : nullptr;
  }
  const uint32_t types[1] = {value->get_type_id()};
  // Requires a built-in constructor that the site has found before, for a value of exactly the
  // declared type. An unknown or script constructor is left to the full way.
  if (types[0] != _type.type_id || !_constructor.hit(context.get_reset_epoch(), types) ||
      _constructor.function->is_script()) {
    return nullptr;
  }
  return construct(context, entry, std::span<const tQuenVarPtr>(&value, 1), depth);
}

// The built-in copy of a scalar or the assigning copy of construct, on a variable
// left as entry.create made it.
bool cQuenExpressionSolverCreateVariable::can_remake(cQuenContextStated& context, const cQuenVar& variable,
                                                     const tQuenVarPtr& value, int32_t depth) const {
  if (!quen_caches_enabled() || !_type.constraints.empty() || value->is_null()) return false;
  const uint32_t types[1] = {value->get_type_id()};
  if (types[0] != _type.type_id || !_constructor.hit(context.get_reset_epoch(), types) ||
      _constructor.function->is_script()) {
    return false;
  }
  const cQuenFunction& copy = *_constructor.function;
  // The same two cases in which construct skips the constructor's call. They have to stay in step
  // with it: a variable remade here must end as a newly constructed one would.
  const bool copies = copy.has_scalar_kernel() ||
                      (copy.is_assigning_copy() && assigns_copy(std::span<const tQuenVarPtr>(&value, 1)));
  if (!copies) return false;
  // The flags must equal VF_MUTABLE exactly, so a variable that is also a reference fails. An
  // owner, a constraint or a description likewise shows that it is no longer as it was created.
  return variable.get_type_id() == _type.type_id && variable.get_flags() == VF_MUTABLE &&
         variable.get_scope_depth() == depth && !variable.get_owner() && variable.get_constraints().empty() &&
         variable.get_description().empty();
}

uint32_t cQuenExpressionSolverCreateVariable::plain_scalar_type() const {
  const uint32_t type = _type.type_id;
  const bool scalar = type == quen_type_boolean || type == quen_type_integer || type == quen_type_real;
  // Returns 0 as soon as the declaration is more than a named plain scalar, for example when it is
  // a reference or has constraints.
  return scalar && !_type.is_ref && !_type.name.empty() && _type.constraints.empty() ? type : 0;
}

tQuenVarPtr cQuenExpressionSolverCreateVariable::construct(cQuenContextStated& context,
                                                           const cQuenContextStated::VariableTypeEntry& entry,
                                                           std::span<const tQuenVarPtr> arguments,
                                                           int32_t depth) const {
  // Up to eight argument types fit on the stack. With three arguments the span covers the first
  // three places; with nine it starts empty and is pointed at the vector instead.
  uint32_t inline_types[8];
  std::vector<uint32_t> many_types;
  std::span<uint32_t> types(inline_types, arguments.size() <= 8 ? arguments.size() : 0);
  if (arguments.size() > 8) {
    many_types.resize(arguments.size());
    types = many_types;
  }
  for (size_t i = 0; i < arguments.size(); ++i) types[i] = arguments[i]->get_type_id();

  const uint64_t epoch = context.get_reset_epoch();
  const bool caching = quen_caches_enabled();
  std::shared_ptr<cQuenFunction> constructor;
  if (caching && _constructor.hit(epoch, types)) {
    constructor = _constructor.function;
  } else {
    // Resolved by the types of all arguments; a miss raises here, before any variable is created.
    constructor = entry.methods.find(context, "_Ctor", types);
    if (!constructor) {
      fail(context, "Could not resolve a constructor for type " + entry.name + " with the specified parameters");
    }
    if (caching) {
      _constructor.function = constructor;
      _constructor.store(epoch, types);
    }
  }
  // A null argument is kept out of this short cut and goes through the constructor's call.
  if (caching && constructor->has_scalar_kernel() && arguments.size() == 1 &&
      arguments[0]->get_type_id() == _type.type_id && !arguments[0]->is_null()) {
    // The built-in copy of a scalar: the same value without the call and its
    // temporary copy (the temporary would never make the variable a reference).
    tQuenVarPtr variable = entry.create(context, depth, VF_MUTABLE, _type.constraints);
    variable->set_from_variable(context, arguments[0]);
    return variable;
  }
  if (caching && constructor->is_assigning_copy() && assigns_copy(arguments)) {
    tQuenVarPtr variable = entry.create(context, depth, VF_MUTABLE, _type.constraints);
    variable->set_from_variable(context, arguments[0]);
    return variable;
  }
  // Without arguments the shared nil stands in, as the call needs something to pass as the lvalue.
  const tQuenVarPtr& first = arguments.empty() ? get_shared_nil() : arguments[0];
  // In a state with no host and the first argument as lvalue.
  const tQuenVarPtr result = constructor->call_as_operator(context, arguments, first, true);
  // A declared reference becomes one only if the constructor returned a scoped variable. A result
  // of depth -1 is a temporary, and the new variable then simply takes its value.
  const bool as_reference = _type.is_ref && result->get_scope_depth() != -1;
  tQuenVarPtr variable = entry.create(context, depth, VF_MUTABLE | (as_reference ? VF_REFERENCE : VF_NONE),
                                      _type.constraints);
  variable->set_from_variable(context, result);
  return variable;
}

// The copy constructor's result, assigned to the variable, would leave it as the
// argument assigned to it: the argument is passed as it is (immutable) or as a clone
// sharing its storage (scoped), and the result is no reference (its depth is -1).
bool cQuenExpressionSolverCreateVariable::assigns_copy(std::span<const tQuenVarPtr> arguments) const {
  if (arguments.size() != 1 || arguments[0]->get_type_id() != _type.type_id || arguments[0]->is_null()) return false;
  // This leaves out one case, a mutable argument of depth -1, which goes through the constructor.
  // A mutable variable of depth 2 passes, and so does an immutable value of any depth.
  return !arguments[0]->is_mutable() || arguments[0]->get_scope_depth() != -1;
}

tQuenVarPtr cQuenExpressionSolverCreateVariable::copy_wildcard(cQuenContextStated& context,
                                                               const tQuenVarPtr& value, int32_t depth) const {
  // The entry is that of the value's type and not of the declared one, which has no `create`. A
  // value whose own type has none either is refused.
  const auto& entry = *context.get_type_entry(value->get_type_id());
  if (!entry.create) fail(context, "Wildcard variables must be instantiated with a value");
  tQuenVarPtr variable =
      entry.create(context, depth, VF_MUTABLE | (_type.is_ref ? VF_REFERENCE : VF_NONE), _type.constraints);
  variable->set_from_variable(context, value);
  return variable;
}

// The last step of each way that declares a variable. It needs a complete variable: the name is
// bound first, and if the declared type is not mutable the variable is then recorded under the
// caller's `immutables` id.
tQuenVarPtr cQuenExpressionSolverCreateVariable::finish(cQuenContextStated& context, uint64_t immutables,
                                                        tQuenVarPtr variable) const {
  if (!_type.name.empty()) define(context, variable);
  if (!_type.is_mutable) context.add_temporary_immutable(immutables, variable);
  return variable;
}

// Binds the declared name; through its symbol, which hashes nothing, when caching.
void cQuenExpressionSolverCreateVariable::define(cQuenContextStated& context, const tQuenVarPtr& variable) const {
  if (!quen_caches_enabled()) {
    context.define_variable(_type.name, variable);
    return;
  }
  // The symbol is looked up once per epoch. A reserved word gets null, so it goes by its name
  // below and the context decides there what to do with it.
  if (_symbol_epoch != context.get_reset_epoch()) {
    _symbol = cQuenContextStated::is_reserved_word(_type.name) ? nullptr : &context.get_symbol(_type.name);
    _symbol_epoch = context.get_reset_epoch();
  }
  if (_symbol) {
    context.define_variable(*_symbol, variable);
  } else {
    context.define_variable(_type.name, variable);
  }
}

// This solver stays as it is. The new one shares its source record and declared type but starts
// with empty caches, so it finds its constructor for itself.
std::shared_ptr<cQuenExpressionSolverCreateVariable> cQuenExpressionSolverCreateVariable::with_arguments(
    tQuenArraySolverPtr arguments) const {
  return quen_make_solver<cQuenExpressionSolverCreateVariable>(get_source_record(), _type, std::move(arguments));
}

}  // namespace Ivra
