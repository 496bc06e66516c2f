// The parser's entry points and the parse cache, which keeps each solver under the
// token run it was parsed from.
#include <stdexcept>

#include "dov_value.h"
#include "context/quen_context.h"
#include "values/quen_exception.h"
#include "context/quen_execution.h"
#include "language/running/quen_executor.h"
#include "language/solvers/quen_expression_solver.h"
#include "language/reading/quen_parser.h"
#include "language/solvers/quen_solvers.h"
#include "language/running/quen_statements.h"
#include "util/strings.h"

namespace Ivra {

namespace {

bool is_token_list(const cDovValue& value) {
  return value.get_type() == cDovValue::LIST || value.get_type() == cDovValue::TOKEN_LIST;
}

}  // namespace

// Looks up first, parses second and inserts last. A parse that throws leaves before the insert, so
// the cache only gains solvers of runs that parsed.
tQuenSolverPtr quen_parse_tokens(cQuenContextStated& context, tQuenTokenSpan tokens) {
  const uint64_t hash = cQuenSolverCache::hash(tokens);
  auto& cache = context.get_solver_cache();
  if (const auto* found = cache.find(hash, tokens)) return *found;
  tQuenSolverPtr solver = tokens.size() == 1 ? quen_parse_lone_literal(context, tokens[0]) : nullptr;
  if (!solver) solver = quen_parse_uncached(context, tokens);
  // The entry views the tokens where the running code holds them, else a copy.
  tQuenSharedTokens held;
  tQuenTokenSpan run = tokens;
  const tQuenSharedTokens* owner = cQuenParseOwner::current();
  // The run must lie wholly inside the owner's vector, compared by address: equal tokens stored
  // elsewhere do not count and are copied.
  if (owner && *owner && tokens.data() >= (*owner)->data() &&
      tokens.data() + tokens.size() <= (*owner)->data() + (*owner)->size()) {
    held = *owner;
  } else {
    held = std::make_shared<const tQuenTokens>(tokens.begin(), tokens.end());
    // The caller's tokens may die after this call, so the entry's view is moved onto the copy that
    // `held` keeps alive. Moving `held` into the insert leaves the vector where it is, so `run`
    // stays valid.
    run = tQuenTokenSpan(*held);
  }
  // The parse may have run code that reset the context or added keys: the insert looks again.
  cache.insert(hash, std::move(held), run, std::const_pointer_cast<cQuenExpressionSolver>(solver));
  return solver;
}

tQuenSolverPtr quen_parse_unkept(cQuenContextStated& context, tQuenTokenSpan tokens) {
  if (const auto* found = context.get_solver_cache().find(cQuenSolverCache::hash(tokens), tokens)) return *found;
  tQuenSolverPtr solver = tokens.size() == 1 ? quen_parse_lone_literal(context, tokens[0]) : nullptr;
  return solver ? solver : quen_parse_uncached(context, tokens);
}

tQuenSolverPtr quen_slot_solver(cQuenContextStated& context, const tQuenTokens& tokens,
                                       const cQuenExpressionSlot& slot) {
  // Read before the parse: if parsing runs code that resets the context, the slot is stamped with
  // the old epoch and the next call parses again.
  const uint64_t epoch = quen_reset_epoch(context);
  if (slot.solver && slot.epoch == epoch && quen_caches_enabled()) return slot.solver;
  tQuenSolverPtr solver = quen_parse_tokens(context, tQuenTokenSpan(tokens.data() + slot.begin, slot.size()));
  slot.solver = solver;
  slot.epoch = epoch;
  slot.leaves = nullptr;
  // `name` and `leaves` are plain pointers into the solver, kept alive by `slot.solver`. They must
  // be set anew with it, or they would point into the solver it replaced. The kind check is what
  // permits each static_cast.
  slot.name = solver->get_kind() == QSK_IDENTIFIER ? static_cast<const cQuenExpressionSolverIdentifier*>(solver.get())
                                                  : nullptr;
  if (solver->get_kind() == QSK_BINARY_OPERATION) {
    const auto& binary = static_cast<const cQuenExpressionSolverBinaryOperation&>(*solver);
    if (binary.has_leaf_operands()) slot.leaves = &binary;
  }
  return solver;
}

uint64_t parse_expression_key(cQuenContextStated&, const cDovValue& tokens) {
  const std::vector<cDovValue> values = tokens.values();
  return hash64(quen_key_text(values));
}

// The tokens are a local vector here, outside the running code's share, so a cache miss stores a
// copy of them. The cast drops const from a solver the cache also holds: a change made through the
// result would reach later parses of the same tokens.
std::shared_ptr<cQuenExpressionSolver> parse_expression(cQuenContextStated& context, const cDovValue& tokens,
                                                        const tQuenVarPtr&) {
  if (!is_token_list(tokens)) {
    throw exQuenExecuteParse(context, "supplied dovValue is not a type we know how to parse", 0, tokens);
  }
  const std::vector<cDovValue> values = tokens.values();
  return std::const_pointer_cast<cQuenExpressionSolver>(quen_parse_tokens(context, values));
}

}  // namespace Ivra
