// The result pool: blocks handed out once while live, across threads that end.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "binding/quen_result_pool.h"

namespace Ivra {
namespace {

constexpr size_t block_bytes = 88;

// Takes `count` blocks, each filled with its own mark.
std::vector<void*> take_marked(size_t count, unsigned char mark) {
  std::vector<void*> blocks;
  for (size_t i = 0; i < count; ++i) {
    blocks.push_back(quen_pool_take(block_bytes));
    std::memset(blocks.back(), mark, block_bytes);
  }
  return blocks;
}

bool keeps_mark(const std::vector<void*>& blocks, unsigned char mark) {
  for (void* block : blocks) {
    for (size_t i = 0; i < block_bytes; ++i) {
      if (static_cast<unsigned char*>(block)[i] != mark) return false;
    }
  }
  return true;
}

// Blocks made on a thread that then ends are freed on another thread, and the
// blocks left by ended threads are taken up again: no live block is handed out twice.
TEST(QuenResultPool, BlocksOutliveTheirThreadAndAreNeverSharedWhileLive) {
  std::vector<void*> from_worker;
  std::thread([&] {
    from_worker = take_marked(5000, 0xA1);
    std::vector<void*> freed_there = take_marked(3000, 0xA2);
    for (void* block : freed_there) quen_pool_give(block, block_bytes);
  }).join();
  std::vector<void*> from_main = take_marked(9000, 0xB1);
  std::vector<void*> from_second;
  std::thread([&] { from_second = take_marked(9000, 0xC1); }).join();

  EXPECT_TRUE(keeps_mark(from_worker, 0xA1));
  EXPECT_TRUE(keeps_mark(from_main, 0xB1));
  EXPECT_TRUE(keeps_mark(from_second, 0xC1));
  std::set<void*> distinct(from_worker.begin(), from_worker.end());
  distinct.insert(from_main.begin(), from_main.end());
  distinct.insert(from_second.begin(), from_second.end());
  EXPECT_EQ(distinct.size(), from_worker.size() + from_main.size() + from_second.size());

  for (const auto* list : {&from_worker, &from_main, &from_second}) {
    for (void* block : *list) quen_pool_give(block, block_bytes);
  }
}

}  // namespace
}  // namespace Ivra
