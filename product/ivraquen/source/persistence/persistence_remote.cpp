// The remote persistence functions: single values sent to and fetched from the key-value
// service, answered later through a script callback.
#include <glog/logging.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

#include "context/quen_context.h"
#include "persistence/module_quen_data_persistence.h"
#include "persistence/quen_web_request.h"
#include "util/binary_stream.h"
#include "values/quen_exception.h"
#include "values/quen_var_function.h"
#include "values/quen_var_nil.h"

namespace Ivra {

namespace {

// The leading slash closes off the host and the trailing one lets the cleaned key follow directly,
// since remote_url joins the pieces without separators.
const char* const base_path = "/ivra/kvs/v1/ivraquen/";

// Spelled-out ranges do not depend on the locale and take a negative char without trouble, so each
// byte of a non-ASCII UTF-8 character is rejected.
bool is_ascii_alphanumeric(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

std::string cModuleQuenDataPersistence::remote_url(const std::string& remote_key) const {
    std::string url = "https://" + _remote_host + base_path;
    for (const char c : remote_key) {
        if (!is_ascii_alphanumeric(c)) continue;
        url += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return url;
}

// Only the last name part goes in front of the key, with nothing between them: parts "demo" and
// "Pong" with the key "score" give an address ending in "pongscore".
std::string cModuleQuenDataPersistence::remote_address(const std::string& key) const {
    return remote_url((_name_parts.empty() ? std::string() : _name_parts.back()) + key);
}

// For example, 2.5 gives 2500, -0.0005 gives 0, and -0.001 is refused.
std::int32_t cModuleQuenDataPersistence::timeout_milliseconds(double seconds) {
    const double milliseconds = seconds * 1000.0;
    // Above -1 the truncation gives 0, which is accepted.
    if (std::isnan(milliseconds) || milliseconds <= -1.0) {
        throw exDovScriptFunctionInvalidParamTypeInternal(3, "Positive Real Number", "Real");
    }
    constexpr auto largest = std::numeric_limits<std::int32_t>::max();
    // Compared as doubles before the cast, since converting an out-of-range double to an integer
    // is undefined. 3000000 seconds would be 3000000000 ms and becomes 2147483647.
    if (milliseconds >= static_cast<double>(largest)) return largest;
    return static_cast<std::int32_t>(milliseconds);
}

// Takes ownership. Without a sink, as after clear_project, the request is destroyed on return and
// neither of its handlers runs.
void cModuleQuenDataPersistence::submit(std::unique_ptr<cQuenWebRequest> request) {
    if (!_request_sink) {
        LOG(ERROR) << "A remote persistence request was made with nowhere to complete it";
        return;
    }
    _request_sink(std::move(request));
}

void cModuleQuenDataPersistence::read_remote(cApiWeb& web, const std::string& key, const tQuenVarPtr& fallback,
                                             const std::shared_ptr<cQuenVarFunction>& callback, double timeout) {
    if (!_context) return;
    const std::string address = remote_address(key);
    LOG(INFO) << "sending read-remote";
    // Converted before the web call, so that a refused time-out throws with no request begun.
    const std::int32_t milliseconds = timeout_milliseconds(timeout);
    auto request = std::make_unique<cQuenWebRequest>();
    request->future = web.read(address, milliseconds);
    // The answer comes after this call has returned, so the handler holds its own copies of the
    // fallback and the function instead of references to the parameters.
    request->data_handler = [this, fallback, function = callback->get_pointer()](const cQuenWebRequest::tBytes& bytes) {
        on_remote_value(bytes, fallback, function);
    };
    request->failure_handler = [address](std::int32_t code) {
        LOG(ERROR) << "web get to url " << address << " failed with code " << code;
    };
    submit(std::move(request));
}

void cModuleQuenDataPersistence::write_remote(cQuenContextStated& context, cApiWeb& web, const std::string& key,
                                              const tQuenVarPtr& value,
                                              const std::shared_ptr<cQuenVarFunction>& callback, double timeout) {
    if (!_context) return;
    const std::string address = remote_address(key);
    LOG(INFO) << "sending write-remote";
    const std::int32_t milliseconds = timeout_milliseconds(timeout);
    std::ostringstream body;
    // The version word comes first, then the value: on_remote_value reads them back in this order.
    write_binary(body, data_version);
    // The bytes are fixed here, so a later change to the value does not alter what is sent.
    context.serialize_variable(body, value);
    auto request = std::make_unique<cQuenWebRequest>();
    request->future = web.write(address, body.str(), milliseconds);
    // The reply's bytes are ignored: the callback receives the value that was handed to
    // write_remote.
    request->data_handler = [this, value, function = callback->get_pointer()](const cQuenWebRequest::tBytes&) {
        // The project can be detached while the request is pending, and call_back dereferences
        // _context.
        if (!_context) {
            LOG(WARNING) << "A write-remote completed with no project attached; its callback is dropped";
            return;
        }
        LOG(INFO) << "recieved callback on write-remote";
        call_back(function, value);
    };
    request->failure_handler = [address](std::int32_t code) {
        LOG(ERROR) << "web post to url " << address << " failed with code " << code;
    };
    submit(std::move(request));
}

// The body comes from outside: read untrusted, and whatever fails calls back with the default.
void cModuleQuenDataPersistence::on_remote_value(const std::vector<std::uint8_t>& bytes,
                                                 const tQuenVarPtr& fallback,
                                                 const std::shared_ptr<cQuenFunction>& callback) {
    if (!_context) {
        LOG(WARNING) << "A read-remote completed with no project attached; its callback is dropped";
        return;
    }
    // An empty body means the service holds nothing under this key, which is an ordinary result
    // and not an error.
    if (bytes.empty()) {
        LOG(INFO) << "recieved not-found on read-remote";
        call_back(callback, fallback);
        return;
    }
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::uint32_t version = 0;
    // A body of one to three bytes cannot fill the 32-bit version word and ends here.
    if (!read_binary(in, version)) {
        LOG(ERROR) << "Remote persistent data of " << bytes.size() << " bytes is too short and has been ignored";
        call_back(callback, fallback);
        return;
    }
    if (version > data_version) {
        LOG(ERROR) << "Local persistent data was of a higher version than quen and has been ignored";
        return;
    }
    if (version < data_version) {
        LOG(ERROR) << "Local persistent data was of a lower version than quen and has been ignored (we may fix "
                      "this later with migrations/backwards compat)";
        return;
    }
    tQuenVarPtr value;
    // The try covers the decoding alone. With the final call_back inside it, an exception from the
    // script function would be logged as corrupt data and the callback called a second time.
    try {
        // The stream already stands behind the version word, where the value begins. Untrusted
        // reading throws on a Function, so such a body ends in the fallback.
        value = _context->deserialize_variable(in, eQuenStreamTrust::untrusted);
    } catch (const std::exception& error) {
        LOG(ERROR) << "Remote persistent data was corrupted and has been ignored: " << error.what();
        call_back(callback, fallback);
        return;
    }
    // A stored Nil is read as a null pointer; the script function gets the shared Nil object in
    // its place.
    if (!value) value = get_shared_nil();
    LOG(INFO) << "recieved callback on read-remote";
    call_back(callback, value);
}

void cModuleQuenDataPersistence::call_back(const std::shared_ptr<cQuenFunction>& callback,
                                           const tQuenVarPtr& argument) {
    // The script's callback variable may hold no function, which shows only now, when the answer
    // has arrived.
    if (!callback) {
        LOG(ERROR) << "A remote persistence callback holds no function";
        return;
    }
    const tQuenVarPtr arguments[] = {argument};
    // Callers must have checked _context first, as it is dereferenced here without a test.
    callback->call(*_context, arguments);
}

}  // namespace Ivra
