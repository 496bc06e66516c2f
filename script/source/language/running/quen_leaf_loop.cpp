// Leaf passes of loops: each operator is a planned kernel over the variables its
// names read, which nothing between them can rebind.
#include "language/running/quen_leaf_loop.h"

#include "context/quen_execution.h"
#include "language/solvers/quen_solvers.h"
#include "language/running/quen_statements.h"

namespace Ivra {

namespace {

bool parsed_leaves(const cQuenExpressionSlot& slot, uint64_t epoch) { return slot.leaves && slot.epoch == epoch; }

}  // namespace

bool quen_leaf_loop_ready(const cQuenContextStated& context, const cQuenStatement& loop) {
  const uint64_t epoch = context.get_reset_epoch();
  // A failing condition is solved again by the general path, so it must change nothing.
  if (!loop.second.empty() && (!parsed_leaves(loop.second, epoch) || loop.second.leaves->assigns())) return false;
  return (loop.third.empty() || parsed_leaves(loop.third, epoch)) && quen_plain_body(context, *loop.body);
}

bool quen_plain_body(const cQuenContextStated& context, const cQuenStatementList& body) {
  const uint64_t epoch = context.get_reset_epoch();
  for (const auto& statement : body.statements) {
    if (statement.kind != eQuenStatement::expression || !parsed_leaves(statement.first, epoch)) return false;
  }
  return true;
}

bool quen_holds_leaf_loop(const cQuenContextStated& context, const cQuenStatementList& list) {
  for (const auto& statement : list.statements) {
    if (statement.kind == eQuenStatement::loop && quen_leaf_loop_ready(context, statement)) return true;
    if (statement.kind == eQuenStatement::for_each && quen_plain_body(context, *statement.body)) return true;
    const bool nested = statement.kind == eQuenStatement::loop || statement.kind == eQuenStatement::for_each ||
                        statement.kind == eQuenStatement::block;
    if (nested && quen_holds_leaf_loop(context, *statement.body)) return true;
    for (const auto& branch : statement.branches) {
      if (quen_holds_leaf_loop(context, *branch.body)) return true;
    }
  }
  return false;
}

// The plans of all parts must hold on entry (the general pass before made them);
// the kernels the passes run rebind no name and change no list, so they hold
// throughout, and so do the element reads pinned as the passes start.
cQuenLeafStop quen_run_leaf_passes(cQuenContextStated& context, const cQuenStatement& loop) {
  using ePhase = cQuenLeafStop::ePhase;
  const cQuenExpressionSolverBinaryOperation* condition = loop.second.empty() ? nullptr : loop.second.leaves;
  const cQuenExpressionSolverBinaryOperation* step = loop.third.empty() ? nullptr : loop.third.leaves;
  const auto& body = loop.body->statements;
  bool planned = (!condition || condition->plan_holds(context)) && (!step || step->plan_holds(context));
  for (size_t i = 0; planned && i < body.size(); ++i) planned = body[i].first.leaves->plan_holds(context);
  if (!planned) return {ePhase::condition, 0, true};
  if (condition) condition->pin_leaves(context);
  if (step) step->pin_leaves(context);
  for (const auto& statement : body) statement.first.leaves->pin_leaves(context);
  cQuenScalar ignored;
  for (;;) {
    quen_check_deadline();
    if (condition) {
      cQuenScalar value;
      if (!condition->run_pinned(context, value) || value.type != quen_type_boolean) return {ePhase::condition};
      if (!value.boolean) return {ePhase::finished};
    }
    for (size_t i = 0; i < body.size(); ++i) {
      if (!body[i].first.leaves->run_pinned(context, ignored)) return {ePhase::body, i};
    }
    if (step && !step->run_pinned(context, ignored)) return {ePhase::step};
  }
}

}  // namespace Ivra
