// The web table over libcurl. Entries 3 to 5 run on the service's worker tasks, several at
// once: each request has its own easy handle and copies the settings it needs.
//
// Every request verifies the peer and its host name, against the certificate file
// "webpemfile" alone when that file exists, else against the system's store; nothing turns
// that off. Only http and https are spoken, a redirect is not followed (its status is the
// answer), and a response over most_response_bytes fails. Codes: 0 for a 2xx answer, else libcurl's error
// code, else the HTTP status; detail is the HTTP status (0 when none came).
#include "web_requests.h"

#include <curl/curl.h>
#include <glog/logging.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "abi/hobbin_abi.h"
#include "dov_value.h"

namespace Ivra::web {

namespace {

struct cWebState {
    std::mutex mutex;
    // An absolute path, or empty for the system store.
    std::string ca_file;
    bool global_ready = false;
};

cWebState& state() {
    static cWebState instance;
    return instance;
}

std::string find_ca_file(const cDovValue& settings) {
    const std::string path = settings.is_aggregate() ? settings.get("webpemfile", cDovValue("")).to_string() : "";
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) return "";
    return std::filesystem::absolute(path, error).string();
}

bool initialize(const cDovValue* settings) {
    std::lock_guard lock(state().mutex);
    state().ca_file = find_ca_file(*settings);
    if (!state().global_ready) state().global_ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!state().global_ready) LOG(ERROR) << "web: libcurl could not be initialised";
    return state().global_ready;
}

void shutdown() { end_global(); }

void update(float) {}

struct cResponse {
    std::vector<std::uint8_t>* data;
    bool too_large = false;
};

std::size_t receive(char* bytes, std::size_t size, std::size_t count, void* user) {
    auto* const response = static_cast<cResponse*>(user);
    const std::size_t length = size * count;
    if (response->data->size() + length > most_response_bytes) {
        response->too_large = true;
        return 0;  // stops the transfer with CURLE_WRITE_ERROR
    }
    response->data->insert(response->data->end(), bytes, bytes + length);
    return length;
}

using tEasy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using tHeaders = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// The options every request has; false when libcurl refuses one of them.
bool set_common(CURL* easy, const std::string& address, const std::string& ca_file, std::int32_t timeout,
                cResponse* response) {
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, address.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout > 0 ? timeout : default_timeout_ms)) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    if (!ca_file.empty()) {
        ok = ok && curl_easy_setopt(easy, CURLOPT_CAINFO, ca_file.c_str()) == CURLE_OK;
        ok = ok && curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr) == CURLE_OK;
    }
    ok = ok && curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(most_response_bytes)) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &receive) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_WRITEDATA, response) == CURLE_OK;
    return ok;
}

// A POST of the body's bytes as they are; no "Expect: 100-continue" round trip.
bool set_post(CURL* easy, const std::uint8_t* body, std::size_t size, curl_slist* headers) {
    static const std::uint8_t empty = 0;
    bool ok = curl_easy_setopt(easy, CURLOPT_POST, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size)) == CURLE_OK;
    ok = ok && curl_easy_setopt(easy, CURLOPT_POSTFIELDS, size == 0 ? &empty : body) == CURLE_OK;
    return ok && curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers) == CURLE_OK;
}

struct cBody {
    const std::uint8_t* bytes;
    std::size_t size;
};

// Headers of a POST; null when out of memory.
curl_slist* post_headers() {
    curl_slist* list = nullptr;
    for (const char* line : {"Content-Type: application/octet-stream", "Expect:"}) {
        curl_slist* const more = curl_slist_append(list, line);
        if (more == nullptr) {
            curl_slist_free_all(list);
            return nullptr;
        }
        list = more;
    }
    return list;
}

// A GET when body is null, else a POST of its bytes.
std::int32_t perform(const std::string& address, const cBody* body, std::vector<std::uint8_t>* data,
                     std::int32_t* detail, std::int32_t timeout) {
    data->clear();
    *detail = 0;
    std::string ca_file;
    {
        std::lock_guard lock(state().mutex);
        ca_file = state().ca_file;
    }
    const tEasy easy(curl_easy_init(), &curl_easy_cleanup);
    if (!easy) return CURLE_FAILED_INIT;
    cResponse response{data};
    tHeaders headers(nullptr, &curl_slist_free_all);
    bool ok = set_common(easy.get(), address, ca_file, timeout, &response);
    if (ok && body != nullptr) {
        headers.reset(post_headers());
        if (!headers) return CURLE_OUT_OF_MEMORY;
        ok = set_post(easy.get(), body->bytes, body->size, headers.get());
    }
    char reason[CURL_ERROR_SIZE] = {};
    ok = ok && curl_easy_setopt(easy.get(), CURLOPT_ERRORBUFFER, reason) == CURLE_OK;
    const CURLcode code = ok ? curl_easy_perform(easy.get()) : CURLE_FAILED_INIT;
    long status = 0;
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &status);
    *detail = static_cast<std::int32_t>(status);
    if (code != CURLE_OK) {
        // Only the code crosses the table: the reason (a refused certificate, say) is told here.
        LOG(WARNING) << "web: " << address << " failed: " << curl_easy_strerror(code)
                     << (reason[0] != '\0' ? std::string(": ") + reason : std::string());
        data->clear();
        return code;
    }
    return status >= 200 && status < 300 ? 0 : static_cast<std::int32_t>(status);
}

std::int32_t read(const std::string* address, std::vector<std::uint8_t>* data, std::int32_t* detail,
                  std::int32_t timeout) {
    return perform(*address, nullptr, data, detail, timeout);
}

// A POST of the text; extra is the number of response bytes.
std::int32_t request_two_texts(const std::string* address, const std::string* text, std::int32_t* extra,
                               std::vector<std::uint8_t>* data, std::int32_t* detail, std::int32_t timeout) {
    const cBody body{reinterpret_cast<const std::uint8_t*>(text->data()), text->size()};
    const std::int32_t code = perform(*address, &body, data, detail, timeout);
    *extra = static_cast<std::int32_t>(data->size());
    return code;
}

std::int32_t write(const std::string* address, const std::vector<std::uint8_t>* body,
                   std::vector<std::uint8_t>* data, std::int32_t* detail, std::int32_t timeout) {
    const cBody bytes{body->data(), body->size()};
    return perform(*address, &bytes, data, detail, timeout);
}

}  // namespace

void end_global() {
    std::lock_guard lock(state().mutex);
    if (state().global_ready) curl_global_cleanup();
    state().global_ready = false;
}

void connect_web(void** table) {
    IVRA_WEB_ENTRIES(IVRA_SET_ENTRY)
}

}  // namespace Ivra::web
