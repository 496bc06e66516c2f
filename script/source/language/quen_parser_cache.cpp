// The parser's entry points and the parse cache. The context keys its cache by
// the 64-bit hash of a token run's key text; as different texts can share a hash,
// each entry is a bucket that keeps every text parsed under that key with its
// solver, so a colliding text is a miss and gets a solver of its own.
#include <stdexcept>

#include "dov_value.h"
#include "context/quen_context.h"
#include "values/quen_exception.h"
#include "context/quen_execution.h"
#include "language/quen_executor.h"
#include "language/quen_expression_solver.h"
#include "language/quen_parser.h"
#include "language/quen_solvers.h"
#include "language/quen_statements.h"
#include "util/strings.h"

namespace Ivra {

namespace {

class cQuenSolverCacheBucket : public cQuenExpressionSolver {
 public:
  int get_kind() const override { return -1; }
  tQuenVarPtr solve(cQuenContextStated&, uint64_t) const override {
    throw std::logic_error("A parse cache bucket is not an expression");
  }
  std::string describe() const override { return "ParseCacheBucket"; }

  std::vector<std::pair<std::string, std::shared_ptr<cQuenExpressionSolver>>> entries;
};

bool is_token_list(const cDovValue& value) {
  return value.get_type() == cDovValue::LIST || value.get_type() == cDovValue::TOKEN_LIST;
}

}  // namespace

tQuenSolverPtr quen_parse_tokens(cQuenContextStated& context, tQuenTokenSpan tokens) {
  // The bucket tells texts apart by their spelling and their lengths.
  std::string lengths;
  std::string text = quen_key_text(tokens, &lengths);
  const uint64_t key = hash64(text);
  text += '\0';
  text += lengths;
  auto& cache = context.get_solver_cache();
  auto found = cache.find(key);
  if (found != cache.end()) {
    const auto& bucket = static_cast<const cQuenSolverCacheBucket&>(*found->second);
    for (const auto& [key_text, solver] : bucket.entries) {
      if (key_text == text) return solver;
    }
  }
  tQuenSolverPtr solver = quen_parse_uncached(context, tokens);
  // The parse may have run code that reset the context, or added keys: look the key
  // up again, in the one look-up that also makes its bucket.
  auto& held = cache.try_emplace(key).first->second;
  if (!held) held = std::make_shared<cQuenSolverCacheBucket>();
  auto& bucket = static_cast<cQuenSolverCacheBucket&>(*held);
  bucket.entries.emplace_back(std::move(text), std::const_pointer_cast<cQuenExpressionSolver>(solver));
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
