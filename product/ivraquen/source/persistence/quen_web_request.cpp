// Completing a pending web request.
#include "persistence/quen_web_request.h"

#include <glog/logging.h>

#include <chrono>
#include <exception>

namespace Ivra {

// Polls a pending request without blocking and then passes its outcome to at most one handler. A
// future with no shared state counts as ready, so a polling loop does not hold on to it forever.
bool cQuenWebRequest::is_ready() const {
    return !future.valid() || future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// Getting the result uses up the future, so this is called once per request; called before
// is_ready answers true, it blocks.
void cQuenWebRequest::complete() {
    cWebResult result;
    try {
        result = future.get();
    } catch (const std::exception& error) {
        LOG(ERROR) << "A web request ended with an exception: " << error.what();
        result.code = -1;
    }
    if (result.code != 0) {
        if (failure_handler) failure_handler(result.code);
    } else if (data_handler) {
        data_handler(result.data);
    }
}

}  // namespace Ivra
