// The blocks solvers are made in: sizes, reuse and what outlives its maker.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "language/solvers/quen_solver_memory.h"

namespace Ivra::test {

namespace {

// Blocks of many sizes at once: each aligned, none overlapping another, each keeping
// what was written into it; freed and taken again, they still do.
TEST(QuenSolverMemory, BlocksOfEverySizeAreApartAndKeepTheirBytes) {
  const size_t sizes[] = {1, 15, 16, 17, 48, 100, 256, 1000, 1024, 1025, 5000};
  for (int round = 0; round < 2; ++round) {
    std::vector<std::pair<unsigned char*, size_t>> taken;
    for (int copy = 0; copy < 300; ++copy) {
      for (size_t size : sizes) {
        auto* block = static_cast<unsigned char*>(quen_solver_allocate(size));
        ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u) << size;
        std::memset(block, static_cast<int>(taken.size() & 0xff), size);
        taken.emplace_back(block, size);
      }
    }
    std::set<std::pair<uintptr_t, uintptr_t>> spans;
    for (size_t k = 0; k < taken.size(); ++k) {
      const auto [block, size] = taken[k];
      for (size_t i = 0; i < size; ++i) ASSERT_EQ(block[i], k & 0xff) << "block " << k << " of " << size;
      spans.emplace(reinterpret_cast<uintptr_t>(block), reinterpret_cast<uintptr_t>(block) + size);
    }
    uintptr_t end = 0;
    for (const auto& [first, last] : spans) {
      EXPECT_GE(first, end);
      end = last;
    }
    for (const auto& [block, size] : taken) quen_solver_free(block, size);
  }
}

// A solver made on one thread and dropped on another, and the made one outliving
// the thread that made it.
TEST(QuenSolverMemory, SharedObjectsOutliveTheirThreadAndDieOnAnother) {
  std::shared_ptr<std::string> kept;
  std::thread([&kept] { kept = quen_make_solver<std::string>(std::string(40, 'k')); }).join();
  std::vector<std::shared_ptr<std::string>> made;
  for (int i = 0; i < 1000; ++i) made.push_back(quen_make_solver<std::string>(std::to_string(i)));
  std::thread([&made] { made.clear(); }).join();
  for (int i = 0; i < 1000; ++i) made.push_back(quen_make_solver<std::string>(std::to_string(i + 7)));
  EXPECT_EQ(*kept, std::string(40, 'k'));
  EXPECT_EQ(*made[999], "1006");
}

}  // namespace

}  // namespace Ivra::test
