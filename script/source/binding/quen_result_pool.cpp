// The per-thread free lists of the result pool.
#include "binding/quen_result_pool.h"

#include <cstdint>

namespace Ivra {

namespace {

constexpr size_t class_count = quen_pool_max_bytes / 16;
constexpr uint32_t kept_per_class = 256;  // more freed blocks go back to the heap

struct cFreeBlock {
  cFreeBlock* next;
};

// Trivially destructible, so a block freed after the thread's flush (by a static
// destructor at exit) still finds them: it then goes to the heap.
thread_local cFreeBlock* free_heads[class_count];
thread_local uint32_t free_counts[class_count];
thread_local bool flushed = false;

size_t class_of(size_t bytes) { return (bytes + 15) / 16 - 1; }

// Hands the kept blocks back to the heap when the thread ends.
struct cFlush {
  ~cFlush() {
    for (size_t i = 0; i < class_count; ++i) {
      while (cFreeBlock* block = free_heads[i]) {
        free_heads[i] = block->next;
        ::operator delete(block);
      }
      free_counts[i] = 0;
    }
    flushed = true;
  }
};
thread_local cFlush flush;

}  // namespace

void* quen_pool_take(size_t bytes) {
  const size_t index = class_of(bytes);
  if (cFreeBlock* block = free_heads[index]) {
    free_heads[index] = block->next;
    --free_counts[index];
    return block;
  }
  (void)&flush;  // registers the flush with the first block this thread makes
  return ::operator new((index + 1) * 16);
}

void quen_pool_give(void* block, size_t bytes) noexcept {
  const size_t index = class_of(bytes);
  if (flushed || free_counts[index] >= kept_per_class) {
    ::operator delete(block);
    return;
  }
  auto* free_block = static_cast<cFreeBlock*>(block);
  free_block->next = free_heads[index];
  free_heads[index] = free_block;
  ++free_counts[index];
}

}  // namespace Ivra
