// Execution limits: call and nesting depth, the stack fence and the deadline.
#include "context/quen_execution.h"

#include <atomic>
#include <chrono>

#include "context/quen_context.h"
#include "values/quen_exception.h"

namespace Ivra {

namespace {

thread_local uint32_t execution_nesting_depth = 0;
// The widest nesting limit any parse ran under: a run cached then may be deeper than
// the present limit allows.
std::atomic<uint32_t> widest_nesting_limit{0};

}  // namespace

uint64_t quen_reset_epoch(const cQuenContextStated& context) { return context.get_reset_epoch(); }

void quen_throw_too_deep(cQuenContextStated& context) {
  throw exQuenOutOfBounds(context, "Maximum call depth exceeded");
}

void quen_check_deadline_countdown() {
  quen_deadline_countdown = 255;
  // Taken back as it is thrown: the stop hooks that follow run their scripts whole.
  if (quen_stop_requested.exchange(false, std::memory_order_relaxed)) throw exQuenStopped();
  if (quen_memory_stop_requested.exchange(false, std::memory_order_relaxed)) throw exQuenMemoryLimit();
  if (std::chrono::steady_clock::now() > quen_execution_settings().deadline) throw exQuenTimeLimit();
}

void quen_check_large_growth(size_t bytes) {
  const uint64_t limit = quen_settings_in_force.memory_limit;
  if (limit != 0 && bytes + quen_memory_in_use.load(std::memory_order_relaxed) > limit) throw exQuenMemoryLimit();
}

void quen_throw_call_too_deep(cQuenContextStated& context, void (*before_throw)(cQuenContextStated& context)) {
  if (before_throw) before_throw(context);
  quen_throw_too_deep(context);
}

void quen_enter_outermost_run(cQuenContextStated& context, void (*before_throw)(cQuenContextStated& context),
                              uintptr_t here) {
  const auto& settings = quen_settings_in_force;
  if (quen_call_depth != 0 || settings.max_call_depth == 0) quen_throw_call_too_deep(context, before_throw);
  quen_check_deadline();
  quen_call_stack_floor = here > settings.max_stack_bytes ? here - settings.max_stack_bytes : 0;
}

cQuenNestingDepthGuard::cQuenNestingDepthGuard(cQuenContextStated& context) {
  const uint32_t limit = quen_execution_settings().max_nesting;
  if (limit > widest_nesting_limit.load(std::memory_order_relaxed)) widest_nesting_limit.store(limit);
  if (execution_nesting_depth >= limit) quen_throw_too_deep(context);
  ++execution_nesting_depth;
}

cQuenNestingDepthGuard::~cQuenNestingDepthGuard() { --execution_nesting_depth; }

uint32_t cQuenNestingDepthGuard::depth() { return execution_nesting_depth; }

uint32_t cQuenNestingDepthGuard::widest_limit() { return widest_nesting_limit.load(std::memory_order_relaxed); }

}  // namespace Ivra
