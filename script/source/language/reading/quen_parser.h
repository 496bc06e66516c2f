// The expression parser: token runs into solver trees, through the context's
// parse cache.
#pragma once

#include <cstdint>
#include <memory>

#include "language/reading/quen_syntax.h"

namespace Ivra {

class cQuenContextStated;
class cQuenExpressionSolver;
struct cQuenExpressionSlot;

using tQuenSolverPtr = std::shared_ptr<const cQuenExpressionSolver>;

// While one lives, the solvers parsed from runs inside its tokens (the code being
// run) quote them from that share instead of a copy of their own; the innermost
// one counts. The tokens must outlive it.
class cQuenParseOwner {
 public:
  explicit cQuenParseOwner(const tQuenSharedTokens& tokens);
  ~cQuenParseOwner();
  cQuenParseOwner(const cQuenParseOwner&) = delete;
  cQuenParseOwner& operator=(const cQuenParseOwner&) = delete;
  static const tQuenSharedTokens* current();

 private:
  const tQuenSharedTokens* _outer;
};

// Parses a run of tokens, or returns the solver an earlier parse of the same
// tokens left in the cache. A parse that fails stores nothing.
tQuenSolverPtr quen_parse_tokens(cQuenContextStated& context, tQuenTokenSpan tokens);

// The solver of a run parsed for a single use: the one the cache holds, else a parse
// that the cache does not keep.
tQuenSolverPtr quen_parse_unkept(cQuenContextStated& context, tQuenTokenSpan tokens);

// The solver of a slot of compiled code, kept in the slot while the reset epoch
// holds and the caches are on.
tQuenSolverPtr quen_slot_solver(cQuenContextStated& context, const tQuenTokens& tokens,
                                       const cQuenExpressionSlot& slot);

// The solver of a run of one string or number literal, as a parse of it gives,
// made without a parser (the elements of data literals are mostly such runs);
// null for any other token.
tQuenSolverPtr quen_parse_lone_literal(cQuenContextStated& context, const cDovValue& token);

// Parses without consulting the cache (sub-runs, and the tests).
tQuenSolverPtr quen_parse_uncached(cQuenContextStated& context, tQuenTokenSpan tokens);

// The cache key of a token list: hash64 of its key text.
uint64_t parse_expression_key(cQuenContextStated& context, const cDovValue& tokens);

}  // namespace Ivra
