// The parse cache's table: runs told apart by their tokens when hashes meet, the first
// solver kept under a run, and every run found again after the table grew.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dov_value.h"

#include "context/quen_solver_cache.h"
#include "language/solvers/quen_expression_solver.h"

namespace Ivra {
namespace {

// Solvers are only held here, never run: distinct addresses are all a test needs. They own
// nothing (the aliasing form), so no part of the solver type is ever touched through them.
std::shared_ptr<cQuenExpressionSolver> solver_marker(int n) {
  return std::shared_ptr<cQuenExpressionSolver>(std::shared_ptr<void>(),
                                                reinterpret_cast<cQuenExpressionSolver*>(size_t{16} * (n + 1)));
}

// A run of tokens: a word, a number and a string literal of `n`.
tQuenTokens run_of(int n) {
  return {cDovValue("key" + std::string(n / 4 % 7 * 5, 'x')), cDovValue(n), cDovValue::quoted(std::to_string(n % 5))};
}

TEST(QuenSolverCache, RunsAreFoundByTheirTokensThroughGrowthAndSharedHashes) {
  cQuenSolverCache cache;
  // Every fourth run shares its hash and length with the one before: only the tokens
  // tell them apart.
  const int count = 3000;
  std::vector<tQuenSharedTokens> runs;
  for (int n = 0; n < count; ++n) runs.push_back(std::make_shared<const tQuenTokens>(run_of(n)));
  auto hash = [&](int n) { return cQuenSolverCache::hash(*runs[n % 4 == 3 ? n - 1 : n]); };
  for (int n = 0; n < count; ++n) cache.insert(hash(n), runs[n], *runs[n], solver_marker(n));
  EXPECT_EQ(cache.size(), static_cast<size_t>(count));
  for (int n = 0; n < count; ++n) {
    // A run of equal tokens made apart (texts not shared) finds the same entry.
    const tQuenTokens again = run_of(n);
    const auto* found = cache.find(hash(n), again);
    ASSERT_NE(found, nullptr) << n;
    EXPECT_EQ(found->get(), solver_marker(n).get()) << n;
  }
  // The first solver under a run holds; a run of another length or hash is missed, and
  // so is one whose only difference is a word spelled as a string literal, or a number
  // of the other kind.
  cache.insert(hash(5), runs[5], *runs[5], solver_marker(count));
  EXPECT_EQ(cache.find(hash(5), *runs[5])->get(), solver_marker(5).get());
  EXPECT_EQ(cache.size(), static_cast<size_t>(count));
  tQuenTokens longer = run_of(5);
  longer.push_back(cDovValue("y"));
  EXPECT_EQ(cache.find(hash(5), longer), nullptr);
  EXPECT_EQ(cache.find(hash(5) + 1, *runs[5]), nullptr);
  tQuenTokens quoted = run_of(5);
  quoted[0] = cDovValue::quoted(quoted[0].as_string());
  EXPECT_EQ(cache.find(hash(5), quoted), nullptr);
  tQuenTokens real = run_of(5);
  real[1] = cDovValue(5.0);
  EXPECT_EQ(cache.find(hash(5), real), nullptr);
  EXPECT_NE(cQuenSolverCache::hash(quoted), hash(5));
  EXPECT_NE(cQuenSolverCache::hash(real), hash(5));
  // Integers hash by their low word: two that differ above it are told apart by their tokens.
  const auto low = std::make_shared<const tQuenTokens>(tQuenTokens{cDovValue(7), cDovValue(5)});
  const auto high = std::make_shared<const tQuenTokens>(tQuenTokens{cDovValue(7), cDovValue((int64_t{1} << 40) + 5)});
  cache.insert(cQuenSolverCache::hash(*low), low, *low, solver_marker(count + 1));
  cache.insert(cQuenSolverCache::hash(*high), high, *high, solver_marker(count + 2));
  EXPECT_EQ(cache.find(cQuenSolverCache::hash(*low), *low)->get(), solver_marker(count + 1).get());
  EXPECT_EQ(cache.find(cQuenSolverCache::hash(*high), *high)->get(), solver_marker(count + 2).get());
  cache.clear();
  EXPECT_TRUE(cache.empty());
  EXPECT_EQ(cache.find(hash(5), *runs[5]), nullptr);
  cache.insert(hash(5), runs[5], *runs[5], solver_marker(1));
  EXPECT_EQ(cache.find(hash(5), *runs[5])->get(), solver_marker(1).get());
}

}  // namespace
}  // namespace Ivra
