// Headless web: requests answered from an in-memory store, each after the delay that the
// option "webdelays" gives its address. Codes: 0 success, 404 unknown address, 408 a delay
// beyond the request's timeout (a timeout of 0 or less sets no limit); detail carries the
// same number, or 200 on success.
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dov_value.h"
#include "headless_journal.h"
#include "headless_options.h"
#include "headless_services.h"

namespace Ivra::headless {

namespace {

constexpr std::int32_t code_not_found = 404;
constexpr std::int32_t code_timeout = 408;
constexpr std::int32_t detail_ok = 200;

struct cWebState {
    std::mutex mutex;
    std::map<std::string, std::vector<std::uint8_t>> store;
    std::map<std::string, std::int64_t> delays;
};

cWebState& state() {
    static cWebState instance;
    return instance;
}

// Waits the address's delay; false, after waiting the timeout, when the delay is longer.
bool wait_for(const std::string& address, std::int32_t timeout) {
    std::int64_t delay = 0;
    {
        std::lock_guard lock(state().mutex);
        const auto found = state().delays.find(address);
        if (found != state().delays.end()) delay = found->second;
    }
    const bool late = timeout > 0 && delay > timeout;
    std::this_thread::sleep_for(std::chrono::milliseconds(late ? timeout : delay));
    return !late;
}

bool initialize(const cDovValue* settings) {
    const bool accepted = begin_initialize(settings, "Web", "web.initialize");
    std::lock_guard lock(state().mutex);
    state().store.clear();
    state().delays.clear();
    if (options().is_aggregate() && options().has_key("webdelays"))
        for (const auto& [address, delay] : options().at("webdelays"))
            state().delays[address.to_string()] = delay.to_integer();
    return accepted;
}

void shutdown() { journal().write("web.shutdown"); }

void update(float elapsed) {
    journal().count_update(eService::web);
    journal().write("web.update", elapsed);
}

std::int32_t read(const std::string* address, std::vector<std::uint8_t>* data, std::int32_t* detail,
                  std::int32_t timeout) {
    journal().write("web.read", *address, timeout);
    if (!wait_for(*address, timeout)) return *detail = code_timeout;
    std::lock_guard lock(state().mutex);
    const auto found = state().store.find(*address);
    if (found == state().store.end()) return *detail = code_not_found;
    *data = found->second;
    *detail = detail_ok;
    return 0;
}

std::int32_t store(const std::string& address, std::vector<std::uint8_t> body, std::int32_t* detail,
                   std::int32_t timeout) {
    if (!wait_for(address, timeout)) return *detail = code_timeout;
    std::lock_guard lock(state().mutex);
    state().store[address] = std::move(body);
    *detail = detail_ok;
    return 0;
}

std::int32_t write(const std::string* address, const std::vector<std::uint8_t>* body, std::vector<std::uint8_t>*,
                   std::int32_t* detail, std::int32_t timeout) {
    journal().write("web.write", *address, std::string(body->begin(), body->end()), timeout);
    return store(*address, *body, detail, timeout);
}

// Stores the text as the address's body; extra is the text's length.
std::int32_t request_two_texts(const std::string* address, const std::string* text, std::int32_t* extra,
                               std::vector<std::uint8_t>*, std::int32_t* detail, std::int32_t timeout) {
    journal().write("web.request_two_texts", *address, *text, timeout);
    *extra = static_cast<std::int32_t>(text->size());
    return store(*address, std::vector<std::uint8_t>(text->begin(), text->end()), detail, timeout);
}

}  // namespace

void connect_web(void** table) {
    IVRA_WEB_ENTRIES(IVRA_SET_ENTRY)
}

}  // namespace Ivra::headless
