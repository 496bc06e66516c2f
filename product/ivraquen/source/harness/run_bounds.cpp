// Stop signals and the time limit of project code.
#include "harness/run_bounds.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <thread>

#include "context/quen_execution.h"

namespace Ivra {

namespace {

std::atomic<int> received_signal{0};
std::chrono::milliseconds time_limit{10000};
int open_bounds = 0;

// The memory watcher: what the process held as its own, and whether a run is open.
std::atomic<std::uint64_t> own_bytes{0};
std::atomic<std::uint64_t> watched_limit{0};  // the settings' limit, for the watcher's thread
std::atomic<bool> run_open{false};
constexpr auto watch_period = std::chrono::milliseconds(5);

// The process's resident bytes, from the file the watcher keeps open; 0 when unknown.
std::uint64_t resident_bytes(int statm) {
    char text[128];
    const ssize_t n = statm >= 0 ? ::pread(statm, text, sizeof text - 1, 0) : -1;
    if (n <= 0) return 0;
    text[n] = '\0';
    unsigned long long size = 0, resident = 0;
    if (std::sscanf(text, "%llu %llu", &size, &resident) != 2) return 0;
    return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

class cMemoryWatcher {
public:
    ~cMemoryWatcher() { stop(); }
    void start() {
        if (_thread.joinable()) return;
        _thread = std::jthread([this](std::stop_token stop) { watch(stop); });
    }
    void stop() {
        if (!_thread.joinable()) return;
        _thread.request_stop();
        _wake.notify_all();
        _thread.join();
    }

private:
    void watch(std::stop_token stop) {
        const int statm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
        std::unique_lock lock(_mutex);
        while (!stop.stop_requested()) {
            const std::uint64_t resident = resident_bytes(statm);
            const std::uint64_t own = own_bytes.load(std::memory_order_relaxed);
            const std::uint64_t in_use = resident > own ? resident - own : 0;
            quen_memory_in_use.store(in_use, std::memory_order_relaxed);
            const std::uint64_t limit = watched_limit.load(std::memory_order_relaxed);
            if (limit != 0 && in_use > limit && run_open.load(std::memory_order_relaxed))
                quen_memory_stop_requested.store(true, std::memory_order_relaxed);
            _wake.wait_for(lock, stop, watch_period, [] { return false; });
        }
        if (statm >= 0) ::close(statm);
    }

    std::mutex _mutex;
    std::condition_variable_any _wake;
    std::jthread _thread;
};

cMemoryWatcher& memory_watcher() {
    static cMemoryWatcher watcher;
    return watcher;
}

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

void set_script_memory_limit(std::uint64_t bytes) {
    quen_execution_settings().memory_limit = bytes;
    watched_limit.store(bytes, std::memory_order_relaxed);
    if (bytes == 0) {
        memory_watcher().stop();
        quen_memory_in_use.store(0, std::memory_order_relaxed);
        return;
    }
    if (own_bytes.load(std::memory_order_relaxed) == 0) take_script_memory_baseline();
    memory_watcher().start();
}

std::uint64_t script_memory_limit() { return quen_execution_settings().memory_limit; }

void take_script_memory_baseline() {
    const int statm = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    own_bytes.store(resident_bytes(statm), std::memory_order_relaxed);
    if (statm >= 0) ::close(statm);
    quen_memory_in_use.store(0, std::memory_order_relaxed);
}

cScriptRunBound::cScriptRunBound() : _outermost(open_bounds++ == 0) {
    if (!_outermost) return;
    cQuenExecutionSettings& settings = quen_execution_settings();
    _had_deadline = settings.has_deadline;
    _deadline = settings.deadline;
    // Armed even without a time limit: the countdown is what reads the stop request.
    settings.has_deadline = true;
    settings.deadline = time_limit.count() > 0 ? std::chrono::steady_clock::now() + time_limit
                                               : std::chrono::steady_clock::time_point::max();
    // A request the watcher made for an earlier run is not this one's.
    quen_memory_stop_requested.store(false, std::memory_order_relaxed);
    run_open.store(true, std::memory_order_relaxed);
}

cScriptRunBound::~cScriptRunBound() {
    --open_bounds;
    if (!_outermost) return;
    run_open.store(false, std::memory_order_relaxed);
    quen_memory_stop_requested.store(false, std::memory_order_relaxed);
    cQuenExecutionSettings& settings = quen_execution_settings();
    settings.has_deadline = _had_deadline;
    settings.deadline = _deadline;
}

}  // namespace Ivra
