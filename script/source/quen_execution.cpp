// Execution limits: call and nesting depth, the stack fence and the deadline.
#include "quen_execution.h"

#include "quen_context.h"
#include "quen_exception.h"

namespace Ivra {

namespace {

// Bounds script execution with per-thread counters that scoped guards raise and lower. A call
// guard checks depth, stack use and deadline before counting itself; a nesting guard checks only
// its own depth. Guards must be destroyed on the thread that created them.
thread_local uint32_t call_depth = 0;
thread_local uint32_t nesting_depth = 0;
thread_local const char* stack_base = nullptr;
thread_local uint32_t deadline_countdown = 0;

const char* current_stack_address() {
  return static_cast<const char*>(__builtin_frame_address(0));
}

}  // namespace

uint64_t quen_reset_epoch(const cQuenContextStated& context) { return context.get_reset_epoch(); }

void quen_throw_too_deep(cQuenContextStated& context) {
  throw exQuenOutOfBounds(context, "Maximum call depth exceeded");
}

void quen_check_deadline_countdown() {
  const auto& settings = quen_execution_settings();
  // The first call on a thread reads the clock, then every 256th, since 255 calls return here in
  // between.
  if (deadline_countdown-- != 0) return;
  deadline_countdown = 255;
  if (std::chrono::steady_clock::now() > settings.deadline) throw exQuenTimeLimit();
}

cQuenCallDepthGuard::cQuenCallDepthGuard(cQuenContextStated& context,
                                         void (*before_throw)(cQuenContextStated& context)) {
  const auto& settings = quen_execution_settings();
  const char* here = current_stack_address();
  // The outermost guard sets the reference point for measuring stack use.
  if (call_depth == 0) stack_base = here;
  // Usage assumes a stack growing toward lower addresses.
  const uint64_t used = stack_base > here ? static_cast<uint64_t>(stack_base - here) : 0;
  if (call_depth >= settings.max_call_depth || used > settings.max_stack_bytes) {
    if (before_throw) before_throw(context);
    quen_throw_too_deep(context);
  }
  quen_check_deadline();
  // Counting comes last because a throwing constructor runs no destructor to undo it.
  ++call_depth;
}

cQuenCallDepthGuard::~cQuenCallDepthGuard() { --call_depth; }

cQuenNestingDepthGuard::cQuenNestingDepthGuard(cQuenContextStated& context) {
  if (nesting_depth >= quen_execution_settings().max_nesting) quen_throw_too_deep(context);
  ++nesting_depth;
}

cQuenNestingDepthGuard::~cQuenNestingDepthGuard() { --nesting_depth; }

}  // namespace Ivra
