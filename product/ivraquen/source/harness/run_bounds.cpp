// Stop signals and the time limit of project code.
#include "harness/run_bounds.h"

#include <atomic>
#include <csignal>

#include "context/quen_execution.h"

namespace Ivra {

namespace {

std::atomic<int> received_signal{0};
std::chrono::milliseconds time_limit{10000};
int open_bounds = 0;

// Only lock-free atomics: the handler may run on any thread, between any two instructions.
extern "C" void on_stop_signal(int signal) {
    received_signal.store(signal, std::memory_order_relaxed);
    quen_request_stop();
}

}  // namespace

void install_stop_signals() {
    static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
    // Installed before the plug-ins start: SDL then leaves these signals to us instead of
    // turning them into a window close that a busy script would never see.
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

int stop_signal_received() { return received_signal.load(std::memory_order_relaxed); }

void forget_stop_signal() {
    received_signal.store(0, std::memory_order_relaxed);
    quen_stop_requested.store(false, std::memory_order_relaxed);
}

void set_script_time_limit(std::chrono::milliseconds limit) {
    time_limit = limit.count() > 0 ? limit : std::chrono::milliseconds(0);
}

std::chrono::milliseconds script_time_limit() { return time_limit; }

cScriptRunBound::cScriptRunBound() : _outermost(open_bounds++ == 0) {
    if (!_outermost) return;
    cQuenExecutionSettings& settings = quen_execution_settings();
    _had_deadline = settings.has_deadline;
    _deadline = settings.deadline;
    // Armed even without a time limit: the countdown is what reads the stop request.
    settings.has_deadline = true;
    settings.deadline = time_limit.count() > 0 ? std::chrono::steady_clock::now() + time_limit
                                               : std::chrono::steady_clock::time_point::max();
}

cScriptRunBound::~cScriptRunBound() {
    --open_bounds;
    if (!_outermost) return;
    cQuenExecutionSettings& settings = quen_execution_settings();
    settings.has_deadline = _had_deadline;
    settings.deadline = _deadline;
}

}  // namespace Ivra
