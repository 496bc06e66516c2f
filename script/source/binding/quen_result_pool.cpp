// The per-thread free lists of the result pool, fed from slabs that are never
// handed back to the heap.
#include "binding/quen_result_pool.h"

#include <cstdint>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#define QUEN_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUEN_POOL_BYPASS 1
#endif
#endif

namespace Ivra {

#ifdef QUEN_POOL_BYPASS

// Under AddressSanitizer every block goes to the heap, so a value used after it
// is freed is still reported.
void* quen_pool_take(size_t bytes) { return ::operator new(bytes); }
void quen_pool_give(void* block, size_t) noexcept { ::operator delete(block); }

#else

namespace {

constexpr size_t class_count = quen_pool_max_bytes / 16;
constexpr size_t pool_slab_bytes = 32 * 1024;

struct cPoolFreeBlock {
  cPoolFreeBlock* next;
  cPoolFreeBlock* next_chain;  // at the head of a spare chain: the next spare chain
};

// What a thread leaves when it ends: its free lists and the rest of its slabs,
// taken up whole by the next thread that runs dry. Slabs live until the process
// ends, so a block may be freed on any thread, before or after its maker ends.
constinit std::mutex spare_lock;
constinit cPoolFreeBlock* spare_chains[class_count] = {};

// Trivially destructible, so a block freed after the thread's flush (by a static
// destructor at exit) still finds them: it then goes to the shared spare chains.
thread_local cPoolFreeBlock* free_heads[class_count];
thread_local char* slab_next[class_count];
thread_local char* slab_end[class_count];
thread_local bool flushed = false;

size_t class_of(size_t bytes) { return (bytes + 15) / 16 - 1; }

void leave_chain(size_t index, cPoolFreeBlock* chain) noexcept {
  std::lock_guard<std::mutex> hold(spare_lock);
  chain->next_chain = spare_chains[index];
  spare_chains[index] = chain;
}

// Hands the thread's free blocks and unused slab rests to the shared spares.
struct cFlush {
  ~cFlush() {
    const bool was_flushed = flushed;
    flushed = true;
    if (was_flushed) return;
    for (size_t i = 0; i < class_count; ++i) {
      const size_t size = (i + 1) * 16;
      for (; slab_next[i] && slab_next[i] + size <= slab_end[i]; slab_next[i] += size) {
        auto* block = reinterpret_cast<cPoolFreeBlock*>(slab_next[i]);
        block->next = free_heads[i];
        free_heads[i] = block;
      }
      if (free_heads[i]) leave_chain(i, free_heads[i]);
      free_heads[i] = nullptr;
    }
  }
};
thread_local cFlush flush;

// A chain another thread left, or null.
cPoolFreeBlock* take_spare_chain(size_t index) {
  std::lock_guard<std::mutex> hold(spare_lock);
  cPoolFreeBlock* chain = spare_chains[index];
  if (chain) spare_chains[index] = chain->next_chain;
  return chain;
}

[[gnu::noinline]] void* refill(size_t index) {
  const size_t size = (index + 1) * 16;
  if (flushed) return ::operator new(size);  // the thread is ending: its blocks would not be flushed
  (void)&flush;  // registers the flush with the first block this thread makes
  if (cPoolFreeBlock* chain = take_spare_chain(index)) {
    free_heads[index] = chain->next;
    return chain;
  }
  if (!slab_next[index] || slab_next[index] + size > slab_end[index]) {
    slab_next[index] = static_cast<char*>(::operator new(pool_slab_bytes));
    slab_end[index] = slab_next[index] + pool_slab_bytes;
  }
  void* block = slab_next[index];
  slab_next[index] += size;
  return block;
}

}  // namespace

void* quen_pool_take(size_t bytes) {
  const size_t index = class_of(bytes);
  if (cPoolFreeBlock* block = free_heads[index]) {
    free_heads[index] = block->next;
    return block;
  }
  const size_t size = (index + 1) * 16;
  if (slab_next[index] && slab_next[index] + size <= slab_end[index]) {
    void* block = slab_next[index];
    slab_next[index] += size;
    return block;
  }
  return refill(index);
}

void quen_pool_give(void* block, size_t bytes) noexcept {
  const size_t index = class_of(bytes);
  auto* free_block = static_cast<cPoolFreeBlock*>(block);
  if (flushed) {
    free_block->next = nullptr;
    leave_chain(index, free_block);
    return;
  }
  if (!free_heads[index]) (void)&flush;  // a thread that only frees still hands its list on
  free_block->next = free_heads[index];
  free_heads[index] = free_block;
}

#endif

}  // namespace Ivra
