// Counting replacements of the global allocation functions, for the benchmarks that report
// heap allocations. Include it in one file of a benchmark program only: it defines them.
#pragma once

#include <cstdlib>
#include <new>

namespace Ivra::bench {

inline unsigned long long allocations = 0;

}  // namespace Ivra::bench

// They pair malloc with free on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++Ivra::bench::allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The standard algorithms' temporary buffers (stable_sort, stable_partition) use these.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++Ivra::bench::allocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
