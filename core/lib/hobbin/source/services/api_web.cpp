// cApiWeb: requests as tasks over the web table, and the wait that keeps them from
// running into an unloaded library.
#include "services/api_web.h"

#include <condition_variable>
#include <mutex>

namespace Ivra {

// The count is read and changed only under the mutex; idle is signalled when it falls to zero.
struct cApiWeb::cRunning {
    std::mutex mutex;
    std::condition_variable idle;
    int count = 0;
};

// Counts a request from before its task starts until its entry has returned. The task moves
// it into a local: the callable itself lives as long as the future.
class cApiWeb::cRunningGuard {
public:
    // Runs on the caller's thread while the task's captures are built, so a wait begun right after
    // a request returns its future already sees that request.
    explicit cRunningGuard(const std::shared_ptr<cRunning>& running) : _running(running) {
        std::lock_guard lock(running->mutex);
        ++running->count;
    }
    // Moving leaves the source with an empty pointer, and the destructor skips such a guard, so
    // each request is counted down once however often its task is moved. Declaring this also rules
    // out copies.
    cRunningGuard(cRunningGuard&& other) noexcept = default;
    ~cRunningGuard() {
        if (!_running) return;
        // The lock is a local and is released before the member pointer lets go of the state, so
        // the mutex still exists when it is unlocked.
        std::lock_guard lock(_running->mutex);
        if (--_running->count == 0) _running->idle.notify_all();
    }

private:
    std::shared_ptr<cRunning> _running;
};

cApiWeb::cApiWeb(cModuleHobbin& owner) : _cApiTable(owner), _running(std::make_shared<cRunning>()) {}

// The wait comes before the base class, and the table in it, is destroyed.
cApiWeb::~cApiWeb() { wait_for_requests(); }

void cApiWeb::shutdown() {
    // Must come first, or the shutdown entry could run while a request is still inside the
    // plug-in.
    wait_for_requests();
    _cApiTable::shutdown();
}

void cApiWeb::wait_for_requests() {
    std::unique_lock lock(_running->mutex);
    // The condition is tested before sleeping and after each wake-up, so a count of zero returns
    // at once and a spurious wake-up does no harm.
    _running->idle.wait(lock, [&] { return _running->count == 0; });
}

std::future<cWebResult> cApiWeb::read(const std::string& address, std::int32_t timeout) {
    // The task holds the table's address and copies of the arguments, not the service. The future
    // comes from std::async, so destroying it blocks until the task ends. The lambda is mutable
    // because the guard is moved out of it.
    return std::async(std::launch::async, [table = _table.data(), guard = cRunningGuard(_running), address,
                                           timeout]() mutable {
        // Left in the capture, the guard of a finished request would keep the count up as long as
        // the caller held the future, and a wait could hang. As a local it also counts down when
        // the call throws.
        const cRunningGuard running = std::move(guard);
        cWebResult result;
        result.code = call_entry<cWebTable, cWebTable::read>(table, &address, &result.data, &result.detail, timeout);
        return result;
    });
}

std::future<cWebResult> cApiWeb::write(const std::string& address, const std::string& value, std::int32_t timeout) {
    // The bytes go over as they stand, with no terminator. write_bytes copies the temporary vector
    // into its task.
    return write_bytes(address, std::vector<std::uint8_t>(value.begin(), value.end()), timeout);
}

std::future<cWebResult> cApiWeb::write_bytes(const std::string& address, const std::vector<std::uint8_t>& body,
                                             std::int32_t timeout) {
    return std::async(std::launch::async, [table = _table.data(), guard = cRunningGuard(_running), address, body,
                                           timeout]() mutable {
        const cRunningGuard running = std::move(guard);
        cWebResult result;
        result.code = call_entry<cWebTable, cWebTable::write>(table, &address, &body, &result.data, &result.detail,
                                                              timeout);
        return result;
    });
}

std::future<cWebResult> cApiWeb::request_two_texts(const std::string& address, const std::string& text,
                                                   std::int32_t timeout) {
    return std::async(std::launch::async, [table = _table.data(), guard = cRunningGuard(_running), address, text,
                                           timeout]() mutable {
        const cRunningGuard running = std::move(guard);
        cWebResult result;
        // The pointer to extra comes before those to data and detail here.
        result.code = call_entry<cWebTable, cWebTable::request_two_texts>(table, &address, &text, &result.extra,
                                                                          &result.data, &result.detail, timeout);
        return result;
    });
}

}  // namespace Ivra
