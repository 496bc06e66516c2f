// cApiWeb: the "Web" service. Each request runs its table entry on a task of its own and
// hands back a future of the result.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "module/api_table.h"

namespace Ivra {

struct cWebResult {
    // The plug-in's result code: 0 is success, anything else a failure.
    std::int32_t code = 0;
    std::int32_t detail = 0;
    // Filled only by the two-text request.
    std::int32_t extra = 0;
    std::int32_t spare = 0;
    std::vector<std::uint8_t> data;

    std::string get_text() const { return std::string(data.begin(), data.end()); }
};

class cApiWeb : public _cApiTable<cWebTable> {
public:
    static const char* get_tag() { return "Web"; }
    static constexpr bool from_plugin = true;

    explicit cApiWeb(cModuleHobbin& owner);
    // Waits for the requests still running: none may outlive the table.
    ~cApiWeb() override;

    std::string get_api_tag() const override { return get_tag(); }
    // Waits for the running requests (each bounded by its timeout), then entry 1.
    void shutdown() override;

    // Each copies its arguments and starts its task at once; timeouts in milliseconds.
    std::future<cWebResult> read(const std::string& address, std::int32_t timeout);
    std::future<cWebResult> write(const std::string& address, const std::string& value, std::int32_t timeout);
    std::future<cWebResult> write_bytes(const std::string& address, const std::vector<std::uint8_t>& body,
                                        std::int32_t timeout);
    std::future<cWebResult> request_two_texts(const std::string& address, const std::string& text,
                                              std::int32_t timeout);
    // Blocks until no request is running.
    void wait_for_requests();

private:
    struct cRunning;
    class cRunningGuard;

    // Shared with the tasks, so that the last one may finish after the wait has returned.
    std::shared_ptr<cRunning> _running;
};

}  // namespace Ivra
