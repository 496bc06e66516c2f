// The statement executor: runs compiled statement lists with blocks, branches,
// loops, break, return and try / catch / finally.
#include "language/running/quen_executor.h"

#include <exception>
#include <optional>
#include <stdexcept>

#include "dov_exception.h"
#include "dov_value.h"
#include "context/quen_context.h"
#include "context/quen_context_guards.h"
#include "values/quen_exception.h"
#include "context/quen_execution.h"
#include "context/quen_function.h"
#include "language/running/quen_catch_clause.h"
#include "language/running/quen_each_elements.h"
#include "language/frames/quen_frame.h"
#include "language/running/quen_leaf_loop.h"
#include "language/reading/quen_parser.h"
#include "language/solvers/quen_scalar.h"
#include "language/solvers/quen_solvers.h"
#include "language/running/quen_statements.h"
#include "values/quen_var_exception.h"
#include "values/quen_var_nil.h"
#include "values/quen_var_scalar.h"

namespace Ivra {

namespace {

enum class eFlow { normal, broke, returned };

// One run of a statement list: its context, host and pending return value.
class cQuenExecutionScope {
 public:
  cQuenExecutionScope(cQuenContextStated& context, const tQuenVarPtr& host, const tQuenTokens& tokens)
      : _context(context), _host(host), _tokens(tokens) {}

  // The list's statements from `from` on.
  eFlow run_list(const cQuenStatementList& list, size_t from = 0) {
    for (size_t i = from; i < list.statements.size(); ++i) {
      const eFlow flow = run_statement(list, list.statements[i]);
      if (flow != eFlow::normal) return flow;
    }
    return eFlow::normal;
  }

  // The list of code run once (a text's top level): each expression statement's
  // solver is let go once it has run, kept neither in its slot nor in the parse cache.
  eFlow run_once(const cQuenStatementList& list) {
    for (const auto& statement : list.statements) {
      if (statement.kind != eQuenStatement::expression || statement.first.solver) {
        const eFlow flow = run_statement(list, statement);
        if (flow != eFlow::normal) return flow;
        continue;
      }
      const cQuenExpressionSlot& slot = statement.first;
      cQuenOperand discarded;
      discarded.discard = true;
      run_solver(*quen_parse_unkept(_context, tQuenTokenSpan(_tokens.data() + slot.begin, slot.size())), discarded);
    }
    return eFlow::normal;
  }

  tQuenVarPtr take_result() { return _return_value ? std::move(_return_value) : get_shared_nil(); }

 private:
  eFlow run_statement(const cQuenStatementList& list, const cQuenStatement& statement) {
    switch (statement.kind) {
      case eQuenStatement::expression:
        run_discarded(statement.first);
        return eFlow::normal;
      case eQuenStatement::return_value:
        return run_return(statement);
      case eQuenStatement::break_loop:
        return eFlow::broke;
      case eQuenStatement::block:
        return run_scoped(*statement.body);
      case eQuenStatement::if_chain:
        return run_if(statement);
      case eQuenStatement::loop:
        return run_loop(statement);
      case eQuenStatement::for_each:
        return run_for_each(list, statement);
      case eQuenStatement::try_block:
        return run_try(statement);
      case eQuenStatement::error:
        statement.error->raise(_context, _tokens);
    }
    return eFlow::normal;
  }

  cDovValue list_of(const cQuenExpressionSlot& slot) const {
    return quen_make_list(tQuenTokenSpan(_tokens.data() + slot.begin, slot.size()));
  }

  // Solves one expression with its own call state and immutables guard; a scalar
  // result may stay a scalar.
  [[gnu::always_inline]] void solve(const cQuenExpressionSlot& slot, cQuenOperand& result) {
    // The parsed solver of the slot, checked here before asking the parser.
    // A parsed solver stays in its slot for the run (only a reset, which ends what
    // runs, replaces it), so it is used without a copy of its pointer.
    // An operator over names and literals defines nothing and calls nothing: with
    // no host to read them from, it needs neither the call state nor the guard (a
    // host in the state is checked by the site: it is the one the solve would push).
    const bool parsed = slot.solver && slot.epoch == _context.get_reset_epoch() && quen_caches_enabled();
    if (parsed && _host == _context.get_call_state().get_host()) {
      if (slot.leaves && slot.leaves->apply_to_leaves(_context, result)) return;
      if (slot.name && read_name(*slot.name, result)) return;
    }
    solve_in_state(slot, parsed, result);
  }

  // A name that reads a variable, in a state with no host, lvalue or hunter: the
  // variable itself, as the name's solve gives it; reading it runs nothing.
  bool read_name(const cQuenExpressionSolverIdentifier& name, cQuenOperand& result) {
    const auto& state = _context.get_call_state();
    if (state.get_lvalue() || state.get_function_hunter() || name.is_this() ||
        (state.get_host() && name.reads_host(_context, *state.get_host()))) {
      return false;
    }
    result.value = name.find_variable(_context);
    return result.value != nullptr;
  }

  // True when the slot was run as an operator over names and literals, for effect,
  // by a caller that checked leaves_allowed() since anything else last ran.
  bool run_leaf(const cQuenExpressionSlot& slot) {
    return slot.leaves && slot.epoch == _context.get_reset_epoch() &&
           slot.leaves->apply_to_leaves_for_effect(_context);
  }
  bool leaves_allowed() { return !_host && quen_caches_enabled() && !_context.get_call_state().get_host(); }

  // The rest of solve, apart so that the common case above sets up no frame for it.
  [[gnu::noinline]] void solve_in_state(const cQuenExpressionSlot& slot, bool parsed, cQuenOperand& result) {
    tQuenSolverPtr fresh;
    if (!parsed) fresh = quen_slot_solver(_context, _tokens, slot);
    run_solver(parsed ? *slot.solver : *fresh, result);
  }

  [[gnu::always_inline]] void run_solver(const cQuenExpressionSolver& solver, cQuenOperand& result) {
    // A call state equal to the current one is not pushed again: nothing the
    // expression runs changes a state it did not push itself.
    std::optional<cQuenContextStatedCallStatePush> state;
    const auto& current = _context.get_call_state();
    if (current.get_host() != _host || current.get_lvalue() || current.get_function_hunter() ||
        current.get_property_mode()) {
      state.emplace(_context, _host, nullptr, nullptr, false);
    }
    cQuenContextTemporaryImmutablesPush guard(_context);
    // Only a call at the top may hand back its miss: no other solver is between.
    if (result.failure && solver.get_kind() != QSK_FUNCTION) result.failure = nullptr;
    solver.solve_operand(_context, guard.get_id(), result);
  }

  // An expression run for its effects only.
  void run_discarded(const cQuenExpressionSlot& slot) {
    cQuenOperand discarded;
    discarded.discard = true;
    solve(slot, discarded);
  }

  tQuenVarPtr evaluate(const cQuenExpressionSlot& slot, uint32_t expected) {
    cQuenOperand solved;
    solve(slot, solved);
    return checked(slot, solved, expected);
  }

  tQuenVarPtr checked(const cQuenExpressionSlot& slot, cQuenOperand& solved, uint32_t expected) {
    tQuenVarPtr result = solved.value || solved.scalar.type ? quen_operand_value(_context, solved) : get_shared_nil();
    if (expected != quen_type_wildcard && expected != quen_type_nil && result->get_type_id() != expected) {
      quen_throw_bad_result(_context, _tokens, slot, *result, expected);
    }
    return result;
  }

  bool condition(const cQuenExpressionSlot& slot) {
    if (slot.empty()) return true;
    cQuenOperand solved;
    solved.number_only = true;
    solve(slot, solved);
    if (!solved.value && solved.scalar.type == quen_type_boolean) return solved.scalar.boolean;
    const tQuenVarPtr value = checked(slot, solved, quen_type_boolean);
    return *static_cast<const cQuenVarBoolean&>(*value).get_value(_context);
  }

  eFlow run_scoped(const cQuenStatementList& list) {
    return in_scope([&] { return run_list(list); });
  }

  // A loop body: its first statements that are operators over names and literals
  // run as they are, since they bind nothing and its scope is empty until then;
  // the rest runs in the scope as usual.
  eFlow run_body(const cQuenStatementList& list, size_t done = 0) {
    const auto& statements = list.statements;
    if (leaves_allowed()) {
      while (done < statements.size() && statements[done].kind == eQuenStatement::expression &&
             run_leaf(statements[done].first)) {
        ++done;
      }
      if (done == statements.size()) return eFlow::normal;
    }
    return in_scope([&] { return run_list(list, done); });
  }

  // Runs `body` in a scope of its own, popped on every way out; as with the scope
  // guard, a _Dtor failing while an error leaves is logged and the error goes on.
  // (Cheaper than the guard: the normal path asks nothing about exceptions.)
  template <class tBody>
  eFlow in_scope(tBody&& body) {
    _context.push_scope();
    eFlow flow;
    try {
      flow = body();
    } catch (...) {
      quen_pop_scope_unwinding(_context);
      throw;
    }
    _context.pop_scope();
    return flow;
  }

  eFlow run_return(const cQuenStatement& statement) {
    if (statement.first.empty()) {
      _return_value = get_shared_nil();
      return eFlow::returned;
    }
    tQuenVarPtr value = evaluate(statement.first, quen_type_wildcard);
    if (tQuenVarPtr copy = quen_copy_returned_reference(_context, *value)) value = std::move(copy);
    _return_value = std::move(value);
    return eFlow::returned;
  }

  eFlow run_if(const cQuenStatement& statement) {
    for (const auto& branch : statement.branches) {
      if (condition(branch.condition)) return run_scoped(*branch.body);
    }
    return eFlow::normal;
  }

  void run_step(const cQuenExpressionSlot& step) {
    if (!step.empty() && !(leaves_allowed() && run_leaf(step))) run_discarded(step);
  }

  eFlow run_loop(const cQuenStatement& statement) {
    return in_scope([&] {
      if (!statement.first.empty()) run_discarded(statement.first);
      eFlow flow = eFlow::normal;
      // Cleared when a pass shows that some part is no operator over names and literals,
      // or when plans still do not hold after the passes that find the operators.
      bool leafy = true;
      cFramed framed;
      int unplanned = 0;
      for (;;) {
        quen_check_deadline();
        if (!condition(statement.second)) break;
        flow = run_body(*statement.body);
        if (flow != eFlow::normal) break;
        run_step(statement.third);
        if (!leafy || !leaves_allowed() || !(leafy = quen_leaf_loop_ready(_context, statement))) {
          if (!framed.due()) continue;
          const eQuenLoopFrameEnd end = run_framed(statement, framed, [&](const cQuenFrameCode& frame, tQuenVarPtr& out) {
            return quen_run_loop_frame(_context, frame, out);
          });
          if (end == eQuenLoopFrameEnd::finished) break;
          if (end == eQuenLoopFrameEnd::returned) {
            flow = eFlow::returned;
            break;
          }
          continue;
        }
        const cQuenLeafStop stop = quen_run_leaf_passes(_context, statement);
        if (stop.unplanned) leafy = ++unplanned < 3;
        if (stop.phase == cQuenLeafStop::ePhase::finished) break;
        if (stop.phase == cQuenLeafStop::ePhase::body) {
          flow = run_body(*statement.body, stop.index);
          if (flow != eFlow::normal) break;
        }
        if (stop.phase != cQuenLeafStop::ePhase::condition) run_step(statement.third);
      }
      return flow == eFlow::broke ? eFlow::normal : flow;
    });
  }

  // Whether a loop's passes may run as its frame in this run, and how many general
  // passes it waits before it is taken again: a run that went real on its first pass
  // (a callee that raises now and then, one not a frame yet) waits twice as long as
  // the last such did, a run of more passes takes the frame again at the next pass.
  // After a few first-pass runs in a row the general way keeps the run.
  struct cFramed {
    static constexpr uint8_t most_first_pass_runs = 5;
    bool on = true;
    uint8_t first_pass_runs = 0;
    uint32_t wait = 0;
    // True when the frame is taken at this pass; a pass it waits counts down.
    bool due() {
      if (!on || wait == 0) return on;
      --wait;
      return false;
    }
    // Counts a run of the frame; false once the frame is to be left for this run.
    bool ran(bool many_passes) {
      if (many_passes) {
        first_pass_runs = 0;
        return true;
      }
      wait = 1u << first_pass_runs;
      return ++first_pass_runs <= most_first_pass_runs;
    }
  };

  // The rest of a loop's passes as a frame, once its expressions are parsed, in a
  // call state with the run's host (or none) and no lvalue or hunter; `framed` is
  // cleared when that will not do for this run of the loop (yielded also when it
  // did not run). A frame built for another host (or none) is built again.
  // `run(frame, returned)` runs the frame.
  template <class tRun>
  eQuenLoopFrameEnd run_framed(const cQuenStatement& statement, cFramed& framed, tRun&& run) {
    const auto& state = _context.get_call_state();
    if (!quen_caches_enabled() || state.get_host() != _host || state.get_lvalue() || state.get_function_hunter() ||
        state.get_property_mode()) {
      framed.on = false;
      return eQuenLoopFrameEnd::yielded;
    }
    const uint64_t epoch = _context.get_reset_epoch();
    const uint32_t host_type = _host ? _host->get_type_id() : 0;
    cQuenBuiltFrame& built = statement.frame;
    if (const cQuenFrameCode* held = built.get(epoch);
        held && (held->hosted != (_host != nullptr) || held->host_type != host_type)) {
      built.frame.reset();
    }
    quen_build_in_slot(built, epoch, [&](bool& retry) {
      return _host ? quen_build_host_loop_frame(_context, statement, _tokens, host_type, retry)
                   : quen_build_loop_frame(_context, statement, _tokens, retry);
    });
    const std::shared_ptr<const cQuenFrameCode> frame = built.frame;  // alive while it runs
    if (!frame || (frame->declined && !quen_frame_retries(*frame))) {
      framed.on = !frame && !built.tries.given_up();
      return eQuenLoopFrameEnd::yielded;
    }
    tQuenVarPtr returned;
    const uint64_t passes = frame->calls;
    const eQuenLoopFrameEnd end = run(*frame, returned);
    if (end == eQuenLoopFrameEnd::returned) _return_value = std::move(returned);
    // Finished, or yielded to the general way after a pass that made it real: the
    // frame takes the passes on after its wait (cFramed), unless it declined now; one
    // that met a branch not parsed when it was built is built again.
    const bool again = framed.ran(frame->calls - passes > 1);
    framed.on = end == eQuenLoopFrameEnd::yielded && (frame->stale || (again && !frame->declined)) &&
                !built.tries.given_up();
    return end;
  }

  eFlow run_for_each(const cQuenStatementList& list, const cQuenStatement& statement) {
    const tQuenVarPtr container = evaluate(statement.second, quen_type_wildcard);
    if (!container->is_container()) {
      const tQuenTokens tokens(_tokens.begin() + list.begin, _tokens.begin() + list.end);
      throw exQuenExecuteParse(_context,
                               "for( : ) form must act on a container type with iterable children, recieved " +
                                   container->get_type_name(),
                               statement.index, tokens);
    }
    if (statement.error) statement.error->raise(_context, _tokens);
    return in_scope([&] { return run_children(statement, *container); });
  }

  eFlow run_children(const cQuenStatement& statement, cQuenVar& container) {
    const tQuenSolverPtr parsed = quen_slot_solver(_context, _tokens, statement.first);
    if (parsed->get_kind() != QSK_CREATE_VARIABLE) {
      throw exQuenExecuteParse(_context, "Line Evaluate and Set expects the solved expression to resolve to a CreateVariable solver",
                               0, list_of(statement.first));
    }
    const auto& definition = static_cast<const cQuenExpressionSolverCreateVariable&>(*parsed);
    cQuenContextTemporaryImmutablesPush guard(_context);
    const cQuenEachElements children(_context, container);
    eFlow flow = eFlow::normal;
    bool leafy = true;  // cleared when the first pass shows a body that is not plain
    cFramed framed;
    for (size_t i = 0; i < children.size(); ++i) {
      quen_check_deadline();
      if (i > 0 && leafy && (leafy = plain_each(statement, definition))) {
        flow = in_scope([&] { return run_plain_children(statement, definition, guard.get_id(), children, i); });
      } else {
        const eEach framed_end =
            i > 0 && framed.due() ? run_each_framed(statement, children, guard.get_id(), i, framed, flow) : eEach::none;
        if (framed_end == eEach::ended) break;
        if (framed_end == eEach::ran) continue;  // the frame dropped its temporaries
        tQuenVarPtr room;
        const tQuenVarPtr& child = children.value(_context, i, room);
        flow = in_scope([&] { return run_child(statement, definition, guard.get_id(), child); });
      }
      _context.drop_unshared_temporaries(guard.get_id());
      if (flow != eFlow::normal) break;
    }
    return flow == eFlow::broke ? eFlow::normal : flow;
  }

  // What a frame did with a for-each's elements: none of them run, some (the general
  // way goes on after them), or the for-each ended in it.
  enum class eEach : uint8_t { none, ran, ended };

  // The elements from `i` on as a frame, which runs each as run_child would, with
  // the for-each's scope and temporaries; once it ended (its elements run out, a
  // break or a return, in `flow`), or after a pass that made it real, with `i` at
  // the last element it ran.
  eEach run_each_framed(const cQuenStatement& statement, const cQuenEachElements& children, uint64_t immutables, size_t& i,
                        cFramed& framed, eFlow& flow) {
    size_t next = i;
    const eQuenLoopFrameEnd end = run_framed(statement, framed, [&](const cQuenFrameCode& frame, tQuenVarPtr& out) {
      return quen_run_each_frame(_context, frame, children, next, immutables, out);
    });
    if (end == eQuenLoopFrameEnd::returned) flow = eFlow::returned;
    if (end != eQuenLoopFrameEnd::yielded) return eEach::ended;
    if (next == i) return eEach::none;
    i = next - 1;
    return eEach::ran;
  }

  eFlow run_child(const cQuenStatement& statement, const cQuenExpressionSolverCreateVariable& definition,
                  uint64_t immutables, const tQuenVarPtr& child) {
    {
      cQuenContextStatedCallStatePush state(_context, _host, nullptr, nullptr, false);
      definition.solve_from_value(_context, immutables, child);
    }
    return run_list(*statement.body);
  }

  // A for-each over scalars whose body is only operators over names and literals:
  // nothing can keep or rebind the declared variable, so one variable takes each
  // element in turn in one scope. Stops (with `i` at the last element run) before
  // an element that the variable cannot take in place.
  bool plain_each(const cQuenStatement& statement, const cQuenExpressionSolverCreateVariable& definition) {
    if (!definition.plain_scalar_type() || !leaves_allowed() || !quen_plain_body(_context, *statement.body)) return false;
    const auto* entry = _context.find_type_entry(definition.plain_scalar_type());
    return entry && !entry->destructor;
  }

  eFlow run_plain_children(const cQuenStatement& statement, const cQuenExpressionSolverCreateVariable& definition,
                           uint64_t immutables, const cQuenEachElements& children, size_t& i) {
    tQuenVarPtr variable;
    {
      tQuenVarPtr room;
      cQuenContextStatedCallStatePush state(_context, _host, nullptr, nullptr, false);
      variable = definition.solve_from_value(_context, immutables, children.value(_context, i, room));
    }
    const uint32_t type = definition.plain_scalar_type();
    for (;;) {
      const eFlow flow = run_plain_body(*statement.body);
      if (flow != eFlow::normal || i + 1 == children.size()) return flow;
      if (!take_scalar(type, *variable, children, i + 1)) return eFlow::normal;
      ++i;
      quen_check_deadline();
    }
  }

  // The element's value copied into the variable of the type given; false (nothing
  // done) for another type of element or a null reference.
  bool take_scalar(uint32_t type, cQuenVar& variable, const cQuenEachElements& children, size_t i) {
    tQuenVarPtr room;
    if (!children.numbers()) return quen_copy_scalar(type, variable, *children.value(_context, i, room));
    cQuenScalar number;
    return children.number(i, number) && number.type == type && quen_store_scalar(variable, number);
  }

  // Runs the body's operators in place, and the rest of the body as usual from the
  // first one that needs its bound operator; all in the current scope.
  eFlow run_plain_body(const cQuenStatementList& list) {
    const auto& statements = list.statements;
    for (size_t i = 0; i < statements.size(); ++i) {
      if (!statements[i].first.leaves->apply_to_leaves_for_effect(_context)) return run_list(list, i);
    }
    return eFlow::normal;
  }

  eFlow run_try(const cQuenStatement& statement);
  bool run_trying(const cQuenExpressionSlot& slot, std::optional<exQuenSolverError>& failure);
  void leave_try_scope(const cQuenStatement& statement);
  const cQuenCatchClause* choose_clause(const cQuenStatement& statement, bool scoped, const std::string* own_kind);
  eFlow run_caught(const cQuenStatement& statement, const cQuenCatchClause& clause, exQuen&& exception);
  eFlow run_finally(const cQuenStatement& statement, eFlow flow);
  eFlow run_clause(const cQuenCatchClause& clause, exQuen&& exception);

  cQuenContextStated& _context;
  const tQuenVarPtr& _host;
  const tQuenTokens& _tokens;
  tQuenVarPtr _return_value;
};

// Catches what leaves the try body: script exceptions answer to "Exception" and
// their own kind, data-format and engine errors only to "Exception". Whatever
// no clause takes goes on after the finally body has run. The clause runs inside
// the handler, so the exception is not thrown again. A call of the body that
// finds no function hands its error back unthrown, and it is caught the same way.
eFlow cQuenExecutionScope::run_try(const cQuenStatement& statement) {
  eFlow flow = eFlow::normal;
  bool scoped = false;  // the body's scope is to be popped by a handler
  std::optional<exQuenSolverError> failure;
  try {
    _context.push_scope();
    scoped = true;
    // run_list, with expressions solved right here: a frame less for errors to unwind.
    for (const auto& inner : statement.body->statements) {
      if (inner.kind == eQuenStatement::expression) {
        if (!run_trying(inner.first, failure)) break;
        continue;
      }
      flow = run_statement(*statement.body, inner);
      if (flow != eFlow::normal) break;
    }
    if (!failure) {
      scoped = false;
      _context.pop_scope();
    }
  } catch (const exQuen& exception) {
    const cQuenCatchClause* clause = choose_clause(statement, scoped, &exception.get_name());
    if (!clause) throw;
    flow = run_caught(statement, *clause, exQuen(exception));
  } catch (const cDovException& exception) {
    const cQuenCatchClause* clause = choose_clause(statement, scoped, nullptr);
    if (!clause) throw;
    flow = run_caught(statement, *clause, exQuen("Exception_DOV", _context, exception.what()));
  } catch (const std::runtime_error& exception) {
    const cQuenCatchClause* clause = choose_clause(statement, scoped, nullptr);
    if (!clause) throw;
    flow = run_caught(statement, *clause, exQuen("Exception_ENGINE", _context, exception.what()));
  } catch (...) {
    if (scoped) leave_try_scope(statement);
    run_finally(statement, eFlow::normal);
    throw;
  }
  if (failure) {
    // As the exQuen handler above, outside it: the body's scope is still pushed.
    const cQuenCatchClause* clause = choose_clause(statement, true, &failure->get_name());
    if (!clause) throw std::move(*failure);
    flow = run_caught(statement, *clause, std::move(*failure));
  }
  return run_finally(statement, flow);
}

// One expression statement of a try body, as run_discarded; false when its call
// stored a miss in `failure` in place of throwing it.
bool cQuenExecutionScope::run_trying(const cQuenExpressionSlot& slot, std::optional<exQuenSolverError>& failure) {
  cQuenOperand solved;
  solved.discard = true;
  solved.failure = &failure;
  solve(slot, solved);
  return !failure;
}

// Pops the try body's scope while an error leaves it. As in in_scope, a failing
// _Dtor is logged and the error goes on; one that is no std::exception takes its
// place, and no clause can take that.
void cQuenExecutionScope::leave_try_scope(const cQuenStatement& statement) {
  try {
    quen_pop_scope_unwinding(_context);
  } catch (...) {
    run_finally(statement, eFlow::normal);
    throw;
  }
}

// Called for a caught error: ends the body's scope and picks the first clause for
// "Exception" or, for a script exception, for its own kind. With none, the
// finally body runs and null tells the caller to raise the error again.
const cQuenCatchClause* cQuenExecutionScope::choose_clause(const cQuenStatement& statement, bool scoped,
                                                           const std::string* own_kind) {
  if (scoped) leave_try_scope(statement);
  const size_t index = quen_catch_clause(statement, own_kind);
  if (index < statement.catches.size()) return &statement.catches[index];
  run_finally(statement, eFlow::normal);
  return nullptr;
}

// Runs the chosen clause; the finally body runs too when the clause raises.
eFlow cQuenExecutionScope::run_caught(const cQuenStatement& statement, const cQuenCatchClause& clause,
                                      exQuen&& exception) {
  try {
    return run_clause(clause, std::move(exception));
  } catch (...) {
    run_finally(statement, eFlow::normal);
    throw;
  }
}

// Runs the finally body in full; a break or return it makes itself wins, else the
// pending one of the try statement survives it.
eFlow cQuenExecutionScope::run_finally(const cQuenStatement& statement, eFlow flow) {
  if (!statement.finally_body || statement.finally_body->statements.empty()) return flow;
  tQuenVarPtr pending_value = _return_value;
  const eFlow own = run_scoped(*statement.finally_body);
  if (own != eFlow::normal) return own;
  _return_value = std::move(pending_value);
  return flow;
}

eFlow cQuenExecutionScope::run_clause(const cQuenCatchClause& clause, exQuen&& exception) {
  return in_scope([&] {
    _context.define_variable(clause.variable_name, cQuenVarException::init_from_value(_context, std::move(exception)));
    return run_list(*clause.body);
  });
}

// Runs statements of `tokens` through `run` (a scope's flow), with the checks of a
// top level: no break outside a loop, a result of the type expected.
template <class tRun>
[[gnu::always_inline]] inline tQuenVarPtr run_top_level(cQuenContextStated& context, const tQuenSharedTokens& tokens,
                                                        const tQuenVarPtr& host, uint32_t expected,
                                                        const cDovValue& body, tRun&& run) {
  cQuenCallDepthGuard depth(context);
  cQuenExecutionScope scope(context, host, *tokens);
  const cQuenParseOwner owner(tokens);
  if (run(scope) == eFlow::broke) {
    throw exQuenExecuteParse(context, "break called in script execute while not inside of any breakable loops", 0,
                             *tokens);
  }
  tQuenVarPtr result = scope.take_result();
  if (expected != quen_type_wildcard && expected != quen_type_nil && result->get_type_id() != expected) {
    throw exQuenEvalBadReturnType(context, result->get_type_name(), context.get_type_name(expected), body);
  }
  return result;
}

[[gnu::always_inline]] inline tQuenVarPtr run_code(cQuenContextStated& context, const cQuenCompiledCode& code,
                                                   const tQuenVarPtr& host, uint32_t expected, const cDovValue& body) {
  return run_top_level(context, code.tokens, host, expected, body,
                       [&](cQuenExecutionScope& scope) { return scope.run_list(code.root); });
}

std::shared_ptr<const cQuenCompiledCode> compile(tQuenSharedTokens tokens, uint16_t loop_frame_pass = 1) {
  return quen_compile_statements(std::move(tokens), quen_execution_settings().max_nesting, loop_frame_pass);
}

// A function body becomes a frame, its loops within it, from its second run: a loop
// of a body's first runs is built a frame of its own only once it has run passes
// enough to pay for the build.
constexpr uint16_t body_loop_frame_pass = 8;

}  // namespace

tQuenVarPtr quen_copy_returned_reference(cQuenContextStated& context, cQuenVar& value) {
  if ((value.get_flags() & (VF_REFERENCE | VF_EXTERNAL)) != VF_REFERENCE) return nullptr;
  const auto* entry = context.find_type_entry(value.get_type_id());
  if (!entry || !entry->create) return nullptr;
  tQuenVarPtr copy = entry->create(context, -1, VF_NONE, {});
  copy->set_from_variable(context, value.shared_from_this());
  return copy;
}

void quen_throw_body_result(cQuenContextStated& context, uint32_t return_type, const cQuenVar& result,
                            const cDovValue& body) {
  throw exQuenSolverError(context, "Function Call", context.get_type_name(return_type), result.get_type_name(), body,
                          "LAMBDA");
}

void quen_throw_bad_result(cQuenContextStated& context, const tQuenTokens& tokens, const cQuenExpressionSlot& slot,
                           const cQuenVar& value, uint32_t expected) {
  throw exQuenEvalBadReturnType(context, value.get_type_name(), context.get_type_name(expected),
                                quen_make_list(tQuenTokenSpan(tokens.data() + slot.begin, slot.size())));
}

bool quen_ran_loop_frame(const cQuenStatementList& list, uint64_t epoch) {
  const auto holds = [epoch](const std::unique_ptr<cQuenStatementList>& body) {
    return body && quen_ran_loop_frame(*body, epoch);
  };
  for (const auto& statement : list.statements) {
    if (statement.frame.get(epoch) || holds(statement.body) || holds(statement.finally_body)) return true;
    for (const auto& branch : statement.branches) {
      if (holds(branch.body)) return true;
    }
    for (const auto& clause : statement.catches) {
      if (holds(clause.body)) return true;
    }
  }
  return false;
}

tQuenVarPtr execute_script(cQuenContextStated& context, const cDovValue& body, const tQuenVarPtr& host,
                           uint32_t expected_type) {
  if (body.get_type() != cDovValue::LIST && body.get_type() != cDovValue::TOKEN_LIST) {
    throw exQuenExecuteParse(context, "supplied dovValue is not a type we know how to parse", 0, body);
  }
  const auto code = compile(quen_tokens_of(body));
  return run_code(context, *code, host, expected_type, body);
}

tQuenVarPtr quen_run_compiled(cQuenContextStated& context, const cQuenCompiledCode& code, const tQuenVarPtr& host,
                              uint32_t expected_type, const cDovValue& body) {
  return run_code(context, code, host, expected_type, body);
}

tQuenVarPtr quen_run_once(cQuenContextStated& context, const tQuenSharedTokens& tokens, const tQuenVarPtr& host,
                          uint32_t expected_type, const cDovValue& body) {
  return run_top_level(context, tokens, host, expected_type, body, [&](cQuenExecutionScope& scope) {
    cQuenStatementStream stream(*tokens, quen_execution_settings().max_nesting);
    cQuenStatementList statement;
    while (stream.next(statement)) {
      const eFlow flow = scope.run_once(statement);
      if (flow != eFlow::normal) return flow;
    }
    return eFlow::normal;
  });
}

// A body's run expects any result (the call checks its type), so the text a wrong
// result quotes is never made: no list of the body is built for it.
const cDovValue& unquoted_body() {
  static const cDovValue none;
  return none;
}

tQuenVarPtr execute_function_body(cQuenContextStated& context, _cQuenFunctionInternalFunctorScript& body,
                                  const tQuenVarPtr& host) {
  auto& cache = body.get_executor_cache();
  // The body owns its cached code, and the running function is kept alive by its call.
  if (cache && quen_caches_enabled()) {
    const auto& code = *static_cast<const cQuenCompiledCode*>(cache.get());
    return run_code(context, code, host, quen_type_wildcard, unquoted_body());
  }
  const auto code = quen_compile_statements(body.get_shared_body(), body.body_begin(), body.body_end(),
                                            quen_execution_settings().max_nesting, body_loop_frame_pass);
  if (quen_caches_enabled()) cache = code;
  return run_code(context, *code, host, quen_type_wildcard, unquoted_body());
}

}  // namespace Ivra
