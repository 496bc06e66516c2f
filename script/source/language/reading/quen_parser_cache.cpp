// The parser's entry points and the parse cache. The cache keys a token run by its
// key text: each token's kind and spelling, then the spellings' lengths, so that no
// two runs share a key.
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

tQuenSolverPtr quen_parse_tokens(cQuenContextStated& context, tQuenTokenSpan tokens) {
  // The key is built in a buffer kept from the last probe: a hit allocates nothing.
  thread_local std::string key;
  thread_local std::string lengths;
  key.clear();
  lengths.clear();
  quen_key_text(tokens, key, &lengths);
  key += '\0';
  key += lengths;
  const uint64_t hash = cQuenSolverCache::hash(key);
  auto& cache = context.get_solver_cache();
  if (const auto* found = cache.find(hash, key)) return *found;
  // The parse reads further token runs through this buffer.
  std::string held = key;
  tQuenSolverPtr solver = quen_parse_uncached(context, tokens);
  // The parse may have run code that reset the context or added keys: the insert looks again.
  cache.insert(hash, std::move(held), std::const_pointer_cast<cQuenExpressionSolver>(solver));
  return solver;
}

tQuenSolverPtr quen_slot_solver(cQuenContextStated& context, const tQuenTokens& tokens,
                                       const cQuenExpressionSlot& slot) {
  const uint64_t epoch = quen_reset_epoch(context);
  if (slot.solver && slot.epoch == epoch && quen_caches_enabled()) return slot.solver;
  tQuenSolverPtr solver = quen_parse_tokens(context, tQuenTokenSpan(tokens.data() + slot.begin, slot.size()));
  slot.solver = solver;
  slot.epoch = epoch;
  slot.leaves = nullptr;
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

std::shared_ptr<cQuenExpressionSolver> parse_expression(cQuenContextStated& context, const cDovValue& tokens,
                                                        const tQuenVarPtr&) {
  if (!is_token_list(tokens)) {
    throw exQuenExecuteParse(context, "supplied dovValue is not a type we know how to parse", 0, tokens);
  }
  const std::vector<cDovValue> values = tokens.values();
  return std::const_pointer_cast<cQuenExpressionSolver>(quen_parse_tokens(context, values));
}

}  // namespace Ivra
