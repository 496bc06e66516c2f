// The operator table: every overload found again under its code and operand types
// through the table's growth, keys that differ in one part only told apart, and a
// cleared table that holds nothing and fills again.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "context/quen_operator_table.h"

namespace Ivra {
namespace {

// Overloads are only held here, never called: distinct addresses are all a test needs. They
// own nothing (the aliasing form), so no part of the function type is ever touched through them.
std::shared_ptr<cQuenFunction> marker(int n) {
  return std::shared_ptr<cQuenFunction>(std::shared_ptr<void>(), reinterpret_cast<cQuenFunction*>(size_t{16} * (n + 1)));
}

uint64_t operands(uint32_t left, uint32_t right) { return uint64_t{left} << 32 | right; }

// Keys as registrations make them: a few codes over many pairs of type ids, where the
// same pair comes under several codes and each pair comes swapped too.
struct tKey {
  uint32_t op;
  uint64_t operands;
};
tKey key_of(int n) {
  const auto left = static_cast<uint32_t>(n / 7 % 40 + 1);
  const auto right = static_cast<uint32_t>(n / 280 + 1);
  const bool swapped = n % 7 >= 4;
  return {static_cast<uint32_t>(n % 4), swapped ? operands(right + 64, left) : operands(left, right + 64)};
}

TEST(QuenOperatorTable, OverloadsAreFoundUnderTheirKeysOnly) {
  cQuenOperatorTable table;
  EXPECT_EQ(table.find(0, operands(1, 1)), nullptr);
  const int count = 2000;  // grows the table several times over
  for (int n = 0; n < count; ++n) table.insert(key_of(n).op, key_of(n).operands, marker(n));
  for (int n = 0; n < count; ++n) {
    const auto* found = table.find(key_of(n).op, key_of(n).operands);
    ASSERT_NE(found, nullptr) << n;
    EXPECT_EQ(found->get(), marker(n).get()) << n;
  }
  // Keys one part away from a kept one: another code, the operands swapped, a word moved.
  struct tMiss {
    uint32_t op;
    uint64_t operands;
  } const misses[] = {
      {9, key_of(3).operands},
      {key_of(3).op, operands(65, 1)},
      {key_of(3).op, key_of(3).operands << 1},
      {key_of(3).op, key_of(3).operands & 0xFFFFFFFFu},
      {key_of(3).op, key_of(3).operands >> 32},
  };
  for (const auto& miss : misses) EXPECT_EQ(table.find(miss.op, miss.operands), nullptr) << miss.op << " " << miss.operands;
  table.clear();
  EXPECT_EQ(table.find(key_of(5).op, key_of(5).operands), nullptr);
  table.insert(key_of(5).op, key_of(5).operands, marker(7));
  EXPECT_EQ(table.find(key_of(5).op, key_of(5).operands)->get(), marker(7).get());
  EXPECT_EQ(table.find(key_of(6).op, key_of(6).operands), nullptr);
}

}  // namespace
}  // namespace Ivra
