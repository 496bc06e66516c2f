// Counting replacements of the global allocation functions, for the benchmarks that report
// allocations. Defines them: include it in exactly one file of a benchmark program.
#pragma once

#include <cstdlib>
#include <new>

namespace bench_allocations {
inline unsigned long long count = 0;
}  // namespace bench_allocations

// They pair malloc with free on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  ++bench_allocations::count;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The standard algorithms' temporary buffers use the nothrow forms.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++bench_allocations::count;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop
