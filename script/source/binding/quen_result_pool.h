// A per-thread free list of small blocks for the values that operators and bound
// functions return: a result is made and dropped on every operator call.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace Ivra {

// Blocks of up to quen_pool_max_bytes, in size classes of 16 bytes.
inline constexpr size_t quen_pool_max_bytes = 256;
void* quen_pool_take(size_t bytes);
void quen_pool_give(void* block, size_t bytes) noexcept;

template <class T>
struct cQuenPoolAllocator {
  using value_type = T;
  cQuenPoolAllocator() = default;
  template <class U>
  cQuenPoolAllocator(const cQuenPoolAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if constexpr (sizeof(T) > quen_pool_max_bytes || alignof(T) > alignof(std::max_align_t)) {
      return std::allocator<T>().allocate(n);
    } else {
      if (n != 1) return std::allocator<T>().allocate(n);
      return static_cast<T*>(quen_pool_take(sizeof(T)));
    }
  }
  void deallocate(T* block, size_t n) noexcept {
    if constexpr (sizeof(T) > quen_pool_max_bytes || alignof(T) > alignof(std::max_align_t)) {
      std::allocator<T>().deallocate(block, n);
    } else {
      if (n != 1) return std::allocator<T>().deallocate(block, n);
      quen_pool_give(block, sizeof(T));
    }
  }
  template <class U>
  bool operator==(const cQuenPoolAllocator<U>&) const noexcept { return true; }
};

}  // namespace Ivra
