// Leaf passes of loops: each operator is a planned kernel over the variables its
// names read, which nothing between them can rebind.
#include "quen_leaf_loop.h"

#include "quen_execution.h"
#include "quen_solvers.h"
#include "quen_statements.h"

namespace Ivra {

namespace {

bool parsed_leaves(const cQuenExpressionSlot& slot, uint64_t epoch) { return slot.leaves && slot.epoch == epoch; }

}  // namespace

bool quen_leaf_loop_ready(const cQuenContextStated& context, const cQuenStatement& loop) {
  const uint64_t epoch = context.get_reset_epoch();
  // A failing condition is solved again by the general path, so it must change nothing.
  if (!loop.second.empty() && (!parsed_leaves(loop.second, epoch) || loop.second.leaves->assigns())) return false;
  if (!loop.third.empty() && !parsed_leaves(loop.third, epoch)) return false;
  for (const auto& statement : loop.body->statements) {
    if (statement.kind != eQuenStatement::expression || !parsed_leaves(statement.first, epoch)) return false;
  }
  return true;
}

cQuenLeafStop quen_run_leaf_passes(cQuenContextStated& context, const cQuenStatement& loop) {
  using ePhase = cQuenLeafStop::ePhase;
  const cQuenExpressionSolverBinaryOperation* condition = loop.second.empty() ? nullptr : loop.second.leaves;
  const cQuenExpressionSolverBinaryOperation* step = loop.third.empty() ? nullptr : loop.third.leaves;
  const auto& body = loop.body->statements;
  for (;;) {
    quen_check_deadline();
    if (condition) {
      cQuenScalar value;
      if (!condition->apply_to_leaves_scalar(context, value) || value.type != quen_type_boolean) {
        return {ePhase::condition};
      }
      if (!value.boolean) return {ePhase::finished};
    }
    for (size_t i = 0; i < body.size(); ++i) {
      if (!body[i].first.leaves->apply_to_leaves_for_effect(context)) return {ePhase::body, i};
    }
    if (step && !step->apply_to_leaves_for_effect(context)) return {ePhase::step};
  }
}

}  // namespace Ivra
