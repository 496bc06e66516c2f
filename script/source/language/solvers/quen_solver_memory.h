// The memory solvers are made in: blocks of a few sizes cut from large slabs and
// reused per thread, so that a parse pays no general allocation per solver.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace Ivra {

// A block of at least `bytes`, aligned for any solver; given back by quen_solver_free
// with the same size, on any thread (the block then serves that thread).
void* quen_solver_allocate(size_t bytes);
void quen_solver_free(void* block, size_t bytes) noexcept;

template <class T>
struct cQuenSolverAllocator {
  using value_type = T;
  static_assert(alignof(T) <= alignof(std::max_align_t), "solver blocks are aligned as malloc aligns");
  cQuenSolverAllocator() = default;
  template <class U>
  cQuenSolverAllocator(const cQuenSolverAllocator<U>&) noexcept {}
  T* allocate(size_t count) { return static_cast<T*>(quen_solver_allocate(count * sizeof(T))); }
  void deallocate(T* block, size_t count) noexcept { quen_solver_free(block, count * sizeof(T)); }
  template <class U>
  bool operator==(const cQuenSolverAllocator<U>&) const noexcept {
    return true;
  }
};

// std::make_shared for solvers: the object and its count in one block of that memory.
template <class T, class... tArguments>
std::shared_ptr<T> quen_make_solver(tArguments&&... arguments) {
  return std::allocate_shared<T>(cQuenSolverAllocator<T>(), std::forward<tArguments>(arguments)...);
}

}  // namespace Ivra
