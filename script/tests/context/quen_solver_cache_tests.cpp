// The parse cache's table: keys told apart by their text when hashes meet, the first
// solver kept under a key, and every key found again after the table grew.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "context/quen_solver_cache.h"
#include "language/solvers/quen_expression_solver.h"

namespace Ivra {
namespace {

// Solvers are only held here, never run: distinct addresses are all a test needs.
std::shared_ptr<cQuenExpressionSolver> marker(int n) {
  return std::shared_ptr<cQuenExpressionSolver>(reinterpret_cast<cQuenExpressionSolver*>(size_t{16} * (n + 1)),
                                                [](cQuenExpressionSolver*) {});
}

TEST(QuenSolverCache, KeysAreFoundByTextThroughGrowthAndSharedHashes) {
  cQuenSolverCache cache;
  // Every fourth key shares its hash and length with the one before: only the text
  // tells them apart.
  const int count = 3000;
  auto key = [](int n) { return "key " + std::string(n / 4 % 7 * 5, 'x') + std::to_string(n); };
  auto hash = [&](int n) { return n % 4 == 3 ? cQuenSolverCache::hash(key(n - 1)) : cQuenSolverCache::hash(key(n)); };
  for (int n = 0; n < count; ++n) cache.insert(hash(n), key(n), marker(n));
  EXPECT_EQ(cache.size(), static_cast<size_t>(count));
  for (int n = 0; n < count; ++n) {
    const auto* found = cache.find(hash(n), key(n));
    ASSERT_NE(found, nullptr) << n;
    EXPECT_EQ(found->get(), marker(n).get()) << n;
  }
  // The first solver under a key holds; a key of another length or hash is missed.
  cache.insert(hash(5), key(5), marker(count));
  EXPECT_EQ(cache.find(hash(5), key(5))->get(), marker(5).get());
  EXPECT_EQ(cache.size(), static_cast<size_t>(count));
  EXPECT_EQ(cache.find(hash(5), key(5) + "y"), nullptr);
  EXPECT_EQ(cache.find(hash(5) + 1, key(5)), nullptr);
  cache.clear();
  EXPECT_TRUE(cache.empty());
  EXPECT_EQ(cache.find(hash(5), key(5)), nullptr);
  cache.insert(hash(5), key(5), marker(1));
  EXPECT_EQ(cache.find(hash(5), key(5))->get(), marker(1).get());
}

}  // namespace
}  // namespace Ivra
