// Limits and switches of script execution: call and nesting depth, the speed
// caches, the reset epoch that validates them, and an optional time bound.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>

namespace Ivra {

class cQuenContextStated;

struct cQuenExecutionSettings {
  uint32_t max_call_depth = 512;  // nested runs of script bodies
  uint32_t max_nesting = 256;     // expression and statement nesting
  // Bytes of machine stack script calls may use below the outermost run; a second
  // fence beside the call count, as frames differ in size between builds.
  uint64_t max_stack_bytes = 6u << 20;
  // Compiled bodies, parsed solvers per expression slot and per-site lookups. Off,
  // every run re-cuts its statements and every evaluation goes through the parse
  // cache; the results are the same.
  bool caches = true;
  // When set, a run that goes on past it stops with exQuenTimeLimit, and a stop request
  // (quen_request_stop) stops it with exQuenStopped; time_point::max() bounds no time.
  bool has_deadline = false;
  std::chrono::steady_clock::time_point deadline;
  // Bytes the values of a run may take beyond what the program held before (as
  // quen_memory_in_use counts them); a value that would grow past it stops the run with
  // exQuenMemoryLimit before it is made. 0 bounds nothing.
  uint64_t memory_limit = 0;
};

// The settings in force (one set per process; scripts run on the main thread).
inline cQuenExecutionSettings quen_settings_in_force;
inline cQuenExecutionSettings& quen_execution_settings() { return quen_settings_in_force; }

inline bool quen_caches_enabled() { return quen_settings_in_force.caches; }

// Changes whenever a context is reset; caches tagged with another value are stale.
uint64_t quen_reset_epoch(const cQuenContextStated& context);

// Thrown when the deadline passes; no script clause catches it.
class exQuenTimeLimit : public std::exception {
 public:
  const char* what() const noexcept override { return "Script time limit exceeded"; }
};

// Thrown at the next check once a stop is requested; no script clause catches it.
class exQuenStopped : public exQuenTimeLimit {
 public:
  const char* what() const noexcept override { return "Script stopped: the program is ending"; }
};

// Thrown when a run's values pass memory_limit; no script clause catches it.
class exQuenMemoryLimit : public exQuenTimeLimit {
 public:
  const char* what() const noexcept override { return "Script memory limit exceeded"; }
};

// What the program holds beyond its own, kept up to date by a watcher of the process
// (another thread), and that watcher's request to stop the run in progress for it.
inline std::atomic<uint64_t> quen_memory_in_use{0};
inline std::atomic<bool> quen_memory_stop_requested{false};

// Values that grow at once by less than this are not checked: only large ones can take
// much memory in one step.
inline constexpr size_t quen_growth_checked_from = size_t{1} << 20;
[[gnu::cold]] void quen_check_large_growth(size_t bytes);
// Before a value of `bytes` is made: past the memory limit it throws exQuenMemoryLimit.
[[gnu::always_inline]] inline void quen_check_growth(size_t bytes) {
  if (bytes >= quen_growth_checked_from) [[unlikely]] quen_check_large_growth(bytes);
}

// Safe in a signal handler and from any thread: the run in progress (or the next one)
// stops at its next check, while has_deadline is set.
inline std::atomic<bool> quen_stop_requested{false};
inline void quen_request_stop() noexcept { quen_stop_requested.store(true, std::memory_order_relaxed); }

// Checks left until the clock and the stop request are read again.
inline thread_local uint32_t quen_deadline_countdown = 0;
[[gnu::cold]] void quen_check_deadline_countdown();
// Checks the deadline now and then; cheap enough for every loop iteration: a count
// down in line, the clock once every 256 checks.
[[gnu::always_inline]] inline void quen_check_deadline() {
  if (quen_settings_in_force.has_deadline && quen_deadline_countdown-- == 0) [[unlikely]]
    quen_check_deadline_countdown();
}

// Nested runs of script bodies on this thread.
inline thread_local uint32_t quen_call_depth = 0;
// The lowest frame address a nested run may have: the outermost run's frame less
// max_stack_bytes, set as that run starts. With no run open it is the highest address,
// so that the first run fails the one check and sets it (quen_enter_outermost_run).
inline thread_local uintptr_t quen_call_stack_floor = UINTPTR_MAX;

// Past the limit: runs `before_throw` (when given) and throws.
[[noreturn, gnu::cold]] void quen_throw_call_too_deep(cQuenContextStated& context,
                                                      void (*before_throw)(cQuenContextStated& context));
// Where a run fails the guard's check: the outermost run sets the stack floor (after
// its own limit and deadline checks, so that nothing is left set when they throw);
// a nested one is too deep.
[[gnu::cold]] void quen_enter_outermost_run(cQuenContextStated& context,
                                            void (*before_throw)(cQuenContextStated& context), uintptr_t here);

// Counts one nested run of a script body; past the call limit or the stack fence
// it throws exQuenOutOfBounds "Maximum call depth exceeded". One test on the way in
// stands for both fences and the outermost run's setup.
class cQuenCallDepthGuard {
 public:
  explicit cQuenCallDepthGuard(cQuenContextStated& context) : cQuenCallDepthGuard(context, nullptr) {}
  // `before_throw` runs first when the limit is met, to set up what the error reports.
  [[gnu::always_inline]] cQuenCallDepthGuard(cQuenContextStated& context,
                                             void (*before_throw)(cQuenContextStated& context)) {
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    if (quen_call_depth >= quen_settings_in_force.max_call_depth || here < quen_call_stack_floor) [[unlikely]] {
      quen_enter_outermost_run(context, before_throw, here);
    }
    quen_check_deadline();
    ++quen_call_depth;
  }
  [[gnu::always_inline]] ~cQuenCallDepthGuard() {
    if (--quen_call_depth == 0) quen_call_stack_floor = UINTPTR_MAX;
  }
  cQuenCallDepthGuard(const cQuenCallDepthGuard&) = delete;
  cQuenCallDepthGuard& operator=(const cQuenCallDepthGuard&) = delete;
};

// Counts one level of statement or expression nesting while code is cut or parsed.
class cQuenNestingDepthGuard {
 public:
  explicit cQuenNestingDepthGuard(cQuenContextStated& context);
  ~cQuenNestingDepthGuard();
  // The levels open on this thread.
  static uint32_t depth();
  // The widest limit a parse has run under so far.
  static uint32_t widest_limit();
  cQuenNestingDepthGuard(const cQuenNestingDepthGuard&) = delete;
  cQuenNestingDepthGuard& operator=(const cQuenNestingDepthGuard&) = delete;
};

[[noreturn]] void quen_throw_too_deep(cQuenContextStated& context);

}  // namespace Ivra
