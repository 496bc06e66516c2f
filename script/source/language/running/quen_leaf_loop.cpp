// Leaf passes of loops: each operator is a planned kernel over the variables its
// names read, which nothing between them can rebind.
#include "language/running/quen_leaf_loop.h"

#include <iterator>
#include <memory>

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

namespace {

bool run_part(cQuenContextStated& context, const cQuenLeafPart& part, cQuenScalar& result) {
  if (part.integers) [[likely]] return part.integers(part.integer_left, part.integer_right, result);
  if (part.keyed) return part.keyed->run_pinned_key(context, result);
  bool assigned = false;
  return part.kernel(part.op, *part.left, *part.right, result, assigned);
}

// The parts of a loop, condition and step apart, in room of their own for most loops.
class cLeafParts {
 public:
  explicit cLeafParts(size_t count) {
    if (count > std::size(_room)) _more = std::make_unique<cQuenLeafPart[]>(count);
  }
  cQuenLeafPart* get() { return _more ? _more.get() : _room; }

 private:
  cQuenLeafPart _room[6];
  std::unique_ptr<cQuenLeafPart[]> _more;
};

}  // namespace

// The plans of all parts must hold on entry (the general pass before made them);
// the kernels the passes run rebind no name and change no list, so they hold
// throughout, and so do the operands and element reads taken as the passes start.
cQuenLeafStop quen_run_leaf_passes(cQuenContextStated& context, const cQuenStatement& loop) {
  using ePhase = cQuenLeafStop::ePhase;
  const cQuenExpressionSolverBinaryOperation* condition = loop.second.empty() ? nullptr : loop.second.leaves;
  const cQuenExpressionSolverBinaryOperation* step = loop.third.empty() ? nullptr : loop.third.leaves;
  const auto& body = loop.body->statements;
  bool planned = (!condition || condition->plan_holds(context)) && (!step || step->plan_holds(context));
  for (size_t i = 0; planned && i < body.size(); ++i) planned = body[i].first.leaves->plan_holds(context);
  if (!planned) return {ePhase::condition, 0, true};
  const size_t count = body.size();
  cLeafParts room(count);
  cQuenLeafPart* parts = room.get();
  for (size_t i = 0; i < count; ++i) parts[i] = body[i].first.leaves->pin_part(context);
  const cQuenLeafPart tested = condition ? condition->pin_part(context) : cQuenLeafPart{};
  const cQuenLeafPart stepped = step ? step->pin_part(context) : cQuenLeafPart{};
  cQuenScalar ignored;
  for (;;) {
    quen_check_deadline();
    if (condition) {
      cQuenScalar value;
      if (!run_part(context, tested, value) || value.type != quen_type_boolean) return {ePhase::condition};
      if (!value.boolean) return {ePhase::finished};
    }
    for (size_t i = 0; i < count; ++i) {
      if (!run_part(context, parts[i], ignored)) return {ePhase::body, i};
    }
    if (step && !run_part(context, stepped, ignored)) return {ePhase::step};
  }
}

}  // namespace Ivra
