// Solver blocks: per thread, a free list for each size (in steps of 16 bytes up to
// 1 KiB) and a slab that new blocks are cut from. Slabs are never given back: the
// blocks of a parse are mostly kept until a reset, and one given back serves the next.
#include "language/solvers/quen_solver_memory.h"

#include <cstdint>

namespace Ivra {

namespace {

constexpr size_t step = 16;
constexpr size_t largest = 1024;
constexpr size_t solver_slab_bytes = 64 * 1024;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool pooled = false;  // the sanitizer sees each solver's own allocation
#else
constexpr bool pooled = true;
#endif

struct cSolverFreeBlock {
  cSolverFreeBlock* next;
};

// Trivially destructible: a thread that ends leaves its slabs to the blocks in use.
struct cThreadBlocks {
  cSolverFreeBlock* free[largest / step + 1];
  std::byte* slab;
  size_t left;
};

thread_local cThreadBlocks blocks;

size_t size_class(size_t bytes) { return (bytes + step - 1) / step; }

[[gnu::noinline]] void* cut_from_new_slab(size_t bytes) {
  blocks.slab = static_cast<std::byte*>(::operator new(solver_slab_bytes));
  blocks.left = solver_slab_bytes;
  void* block = blocks.slab;
  blocks.slab += bytes;
  blocks.left -= bytes;
  return block;
}

}  // namespace

void* quen_solver_allocate(size_t bytes) {
  if (!pooled || bytes > largest || bytes == 0) return ::operator new(bytes);
  const size_t kind = size_class(bytes);
  if (cSolverFreeBlock* reused = blocks.free[kind]) {
    blocks.free[kind] = reused->next;
    return reused;
  }
  const size_t rounded = kind * step;
  if (blocks.left < rounded) return cut_from_new_slab(rounded);
  void* block = blocks.slab;
  blocks.slab += rounded;
  blocks.left -= rounded;
  return block;
}

void quen_solver_free(void* block, size_t bytes) noexcept {
  if (!pooled || bytes > largest || bytes == 0) {
    ::operator delete(block);
    return;
  }
  auto* freed = static_cast<cSolverFreeBlock*>(block);
  const size_t kind = size_class(bytes);
  freed->next = blocks.free[kind];
  blocks.free[kind] = freed;
}

}  // namespace Ivra
