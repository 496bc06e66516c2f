// The bounds of a run: the signals that end it, the time project code may take at once and
// the memory its values may take.
#pragma once

#include <chrono>
#include <cstdint>

namespace Ivra {

// SIGTERM, SIGINT and SIGHUP end the run cleanly: a script in progress stops at its next
// check, and the harness ends the frame loop so that the stop hooks run and data is saved.
void install_stop_signals();
// The signal that asked the run to end; 0 while none has.
int stop_signal_received();
// Forgets a received signal (tests run several programs' worth of modules in one process).
void forget_stop_signal();

// How long one guarded run of project code may take; zero: no bound.
void set_script_time_limit(std::chrono::milliseconds limit);
std::chrono::milliseconds script_time_limit();

// How much more memory than the program's own project code may make its values take; zero:
// no bound. While there is one, a watcher thread reads the process's resident size every few
// milliseconds for the script checks, and stops a run that holds more.
void set_script_memory_limit(std::uint64_t bytes);
std::uint64_t script_memory_limit();
// Takes what the process holds now as the program's own (before a project's scripts run).
void take_script_memory_baseline();

// While the outermost one lives, script loops check the stop request and the time limit;
// nested ones (a widget callback inside on_update) run within the outer bound.
class cScriptRunBound {
public:
    cScriptRunBound();
    ~cScriptRunBound();
    cScriptRunBound(const cScriptRunBound&) = delete;
    cScriptRunBound& operator=(const cScriptRunBound&) = delete;

private:
    bool _outermost;
    bool _had_deadline = false;
    std::chrono::steady_clock::time_point _deadline;
};

}  // namespace Ivra
