// The web plug-in through the web service, against a local HTTPS server with self-signed
// certificates made for the test: verified TLS, what is refused, limits and timeouts.
#include <gtest/gtest.h>
#include <curl/curl.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>

#include "hobbin_fixture.h"
#include "https_test_server.h"
#include "services/api_web.h"

using namespace Ivra;
using namespace Ivra::test;

namespace {

constexpr std::int32_t timeout = 5000;
constexpr int mebibyte = 1 << 20;

// The server always presents the "server" certificate; what varies is the file a test passes to
// start as the one to trust. The server lives for the whole test, while start may be called
// several times against it.
class WebPluginTest : public cHobbinTest {
protected:
    void SetUp() override {
        cHobbinTest::SetUp();
        make_certificate(base("server"));
        // A valid certificate that the server does not use, for the case where the wrong one is
        // trusted.
        make_certificate(base("other"));
        _server = std::make_unique<cHttpsTestServer>(IVRA_TEST_DATA_DIR "/https_test_server.py", base("server"));
    }
    void TearDown() override {
        // The reverse of SetUp: the server ends before the base fixture takes down what it made.
        _server.reset();
        cHobbinTest::TearDown();
    }
    std::string base(const std::string& name) const { return (_folder / name).string(); }

    // The web service of web.so alone, trusting the certificate file given ("" for none).
    cApiWeb& start(const std::string& pem_file) {
        // This lets one test call start repeatedly, as the loop over certificate files does.
        // copy_file fails when its target exists, so restart has to leave a plugins folder without
        // web.so.
        restart();
        std::filesystem::copy_file(std::string(HOBBIN_RUN_PLUGIN_DIR) + "/web.so", _folder / "plugins" / "web.so");
        // An empty name writes no webpemfile line at all, which is a different case from a line
        // naming a missing file.
        add_config(pem_file.empty() ? "" : "webpemfile \"" + pem_file + "\"\n");
        cModuleHobbin& hobbin = make_hobbin();
        hobbin.add_api<cApiWeb>();
        hobbin.init();
        return hobbin.get_api<cApiWeb>();
    }
    std::string address(const std::string& path, const std::string& host = "localhost") const {
        return _server->address(path, host);
    }

    std::unique_ptr<cHttpsTestServer> _server;
};

TEST_F(WebPluginTest, WrittenBytesReadBack) {
    cApiWeb& web = start(base("server") + ".pem");
    // The length is passed because the text holds a zero byte; built from the pointer alone it
    // would end after "12".
    const std::string value("12\0\xff end", 7);
    const cWebResult written = web.write(address("/store/scores"), value, timeout).get();
    EXPECT_EQ(written.code, 0);
    // On success code is 0 and the HTTP status is found in detail.
    EXPECT_EQ(written.detail, 200);
    const cWebResult read = web.read(address("/store/scores"), timeout).get();
    EXPECT_EQ(read.code, 0);
    EXPECT_EQ(read.get_text(), value);

    EXPECT_EQ(web.write(address("/store/empty"), "", timeout).get().code, 0);
    const cWebResult empty = web.read(address("/store/empty"), timeout).get();
    EXPECT_EQ(empty.code, 0);
    EXPECT_TRUE(empty.data.empty());

    // The two-text request posts its text; extra counts the answer's bytes.
    const cWebResult posted = web.request_two_texts(address("/store/text"), "second text", timeout).get();
    EXPECT_EQ(posted.code, 0);
    // The server answers this post with an empty body, so the count is 0 although text was sent.
    EXPECT_EQ(posted.extra, 0);
    EXPECT_EQ(web.read(address("/store/text"), timeout).get().get_text(), "second text");

    // Two requests in flight each keep their own result.
    std::future<cWebResult> slow = web.read(address("/delay?ms=200"), timeout);
    std::future<cWebResult> fast = web.read(address("/store/scores"), timeout);
    // The later request is collected first, while the earlier one may still be waiting out its 200
    // ms; swapped results would show as "ok" here.
    EXPECT_EQ(fast.get().get_text(), value);
    EXPECT_EQ(slow.get().get_text(), "ok");
}

TEST_F(WebPluginTest, AnswersOtherThan2xxAreTheirStatus) {
    cApiWeb& web = start(base("server") + ".pem");
    struct cCase {
        const char* path;
        std::int32_t code;
    };
    // A redirect is not followed, although its target would answer.
    web.write(address("/store/redirected"), "moved", timeout).get();
    for (const cCase& c : {cCase{"/store/unknown", 404}, cCase{"/redirect", 302}, cCase{"/status?code=500", 500},
                           cCase{"/status?code=204", 0}}) {
        const cWebResult result = web.read(address(c.path), timeout).get();
        EXPECT_EQ(result.code, c.code) << c.path;
        // The status is in detail whether or not the request succeeded: 204 gives code 0 and
        // detail 204, while 404 gives 404 in both.
        EXPECT_EQ(result.detail, c.code == 0 ? 204 : c.code) << c.path;
    }
}

TEST_F(WebPluginTest, PeersThatCannotBeVerifiedAreRefused) {
    struct cCase {
        std::string pem_file;
        std::string host;
        const char* why;
    };
    // The cases differ in the trusted file or in the host name. A file that does not exist ends
    // like no file: the self-signed certificate is unknown to the system's store and the request
    // is refused, not let through unverified.
    for (const cCase& c : {cCase{base("other") + ".pem", "localhost", "another certificate"},
                           cCase{base("server") + ".pem", "127.0.0.1", "a certificate for localhost alone"},
                           cCase{"", "localhost", "the system's store"},
                           cCase{base("missing") + ".pem", "localhost", "no such file: the system's store"}}) {
        cApiWeb& web = start(c.pem_file);
        const cWebResult result = web.read(address("/store/unknown", c.host), timeout).get();
        EXPECT_EQ(result.code, CURLE_PEER_FAILED_VERIFICATION) << c.why;
        // The refusal comes during the TLS handshake, before any HTTP answer, so there is no
        // status. Had the peer been accepted, this path would have given 404.
        EXPECT_EQ(result.detail, 0) << c.why;
    }
}

TEST_F(WebPluginTest, RefusedAddressesLimitsAndTimeouts) {
    cApiWeb& web = start(base("server") + ".pem");
    write_text(_folder / "local.txt", "local");
    // The file exists, so the failure comes from the scheme and not from a missing file.
    EXPECT_EQ(web.read("file://" + (_folder / "local.txt").string(), timeout).get().code, CURLE_UNSUPPORTED_PROTOCOL);
    EXPECT_EQ(web.write("ftp://localhost/x", "x", timeout).get().code, CURLE_UNSUPPORTED_PROTOCOL);

    // Over 16 MiB fails and keeps nothing, with or without a declared length; 16 MiB is whole.
    // Their timeout is no part of the case: a loaded machine moves 16 MiB slowly.
    constexpr std::int32_t transfer_timeout = 60000;
    const std::string limit = std::to_string(16 * mebibyte);
    const std::string over = std::to_string(17 * mebibyte);
    // With length=0 the server declares no length, so the limit must also hold while the bytes
    // arrive, not just against a header.
    for (const std::string& path : {"/bytes?count=" + over, "/bytes?count=" + over + "&length=0"}) {
        const cWebResult big = web.read(address(path), transfer_timeout).get();
        EXPECT_NE(big.code, 0) << path;
        EXPECT_TRUE(big.data.empty()) << path;
    }
    // Exactly 16 * 1048576 = 16777216 bytes still pass: the limit itself is allowed.
    const cWebResult whole = web.read(address("/bytes?length=0&count=" + limit), transfer_timeout).get();
    EXPECT_EQ(whole.code, 0);
    EXPECT_EQ(whole.data.size(), std::size_t(16 * mebibyte));

    const auto started = std::chrono::steady_clock::now();
    // The server never completes this answer, so only the 300 ms given here can end the request.
    // The bound of 3 s leaves room for a slow machine but stays below the usual 5000 ms.
    const cWebResult hung = web.read(address("/hang"), 300).get();
    EXPECT_EQ(hung.code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
}

}  // namespace
