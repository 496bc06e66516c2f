// cQuenWebRequest: one pending web request of the persistence functions, owned by whoever
// the module's request sink hands it to, and completed on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <vector>

#include "services/api_web.h"

namespace Ivra {

struct cQuenWebRequest {
    using tBytes = std::vector<std::uint8_t>;

    std::future<cWebResult> future;
    // Run with the returned bytes when the result code is 0.
    std::function<void(const tBytes&)> data_handler;
    // Run with the result code otherwise.
    std::function<void(std::int32_t)> failure_handler;

    // Whether the result has arrived; never waits.
    bool is_ready() const;
    // Takes the result and runs the handler it calls for. A future that holds an exception,
    // or none at all, is a failure with the code -1.
    void complete();
};

}  // namespace Ivra
