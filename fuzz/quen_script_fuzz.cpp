// Fuzzes the script language end to end: any text given to execute_string (or, for
// a text of odd length, to load_string, which cuts its statements as it runs them)
// must run, or stop with an exception that says why, within a time and depth bound;
// never a crash, a leak or a hang.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "context/quen_context.h"
#include "context/quen_execution.h"

// Allocations over 64 MiB fail with std::bad_alloc instead of ending the run, so
// scripts that double a value in a loop stay bounded.
extern "C" const char* __asan_default_options() {
  return "max_allocation_size_mb=64:allocator_may_return_null=1";
}

// Scripts print and read the console: the fuzzer neither shows nor waits.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::cout.setstate(std::ios::failbit);
  std::cin.setstate(std::ios::failbit);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace Ivra;
  auto& settings = quen_execution_settings();
  settings.has_deadline = true;
  settings.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  const std::string code(reinterpret_cast<const char*>(data), size);
  try {
    cQuenContextStated context;
    try {
      if (size % 2 == 1) {
        (void)context.load_string(code, nullptr, quen_type_wildcard);
      } else {
        (void)context.execute_string(code, nullptr, quen_type_wildcard);
      }
    } catch (const std::exception&) {
      // Script errors, data-format errors, the time bound and refused allocations
      // all end the run with their message; the context must still be whole.
    }
    if (context.get_scope_depth() != 1 || context.get_call_state_count() != 1 || context.get_frame_chain()) {
      std::abort();
    }
  } catch (const std::bad_alloc&) {
  }
  return 0;
}
