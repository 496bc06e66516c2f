// read_remote and write_remote through the libcurl plug-in web.so against kvs_server.py, a real
// HTTPS key-value service on 127.0.0.1; skipped while web.so is not built.
#include <cmath>
#include <sstream>

#include "binding/quen_binding.h"
#include "ivracfg_module_config.h"
#include "kvs_server_process.h"
#include "persistence_test_support.h"
#include "util/binary_stream.h"
#include "values/quen_exception.h"
#include "values/quen_var_function.h"
#include "values/quen_var_scalar.h"

namespace Ivra::test {
namespace {

// Repeats the remote round trip through the web plug-in against a real HTTPS server process,
// checking what arrives there as well as what comes back. The fixture starts the server while
// modules are being added, passes its host and certificate to the config module, and stops it
// after the pending requests are cleared. Tests steer the server with text commands that force a
// status, a delay or a body, and read its request log to see what was sent. As calls only queue
// requests, results are checked after a drain.
const std::string high_score_path = "/ivra/kvs/v1/ivraquen/mygamehighscore";

// Turns bytes into text that fits in a server command, so "\x11\x08" becomes "1108". The loop
// variable is unsigned because a negative char would index outside digits.
std::string hex_of(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char c : bytes) {
        text += digits[c >> 4];
        text += digits[c & 15];
    }
    return text;
}

class cWebPluginTest : public cPersistenceTest {
protected:
    void SetUp() override {
        // The skip returns before the base SetUp, so _application stays null, which TearDown
        // checks since googletest still calls it.
        if (!fs::exists(fs::path(IVRAQUEN_PLUGIN_DIR) / "debug" / "web.so")) GTEST_SKIP() << "web.so is not built";
        cPersistenceTest::SetUp();
    }
    void TearDown() override {
        if (!_application) return;
        cPersistenceTest::TearDown();
        // Comes after the base TearDown, which waits for pending requests that may still be
        // talking to the server.
        _server.reset();
    }

    std::string plugin() const override { return "web"; }
    void add_modules() override {
        // The server has to be running first, because its host and certificate go into the
        // arguments of the config module.
        _server = std::make_unique<cKvsServer>(_folder.string());
        const std::vector<std::string> arguments = {"ivraquen", "--kvshost", _server->get_host(), "--webpemfile",
                                                    _server->get_certificate()};
        _config = &_application->add_module<cModuleConfig>(arguments,
                                                            std::string(IVRAQUEN_DATA_DIR) + "/+ivra/defaultCli.dov");
    }
    void init_modules() override {
        // The base version initializes only the hobbin; here the config module, which holds the
        // server's options, goes ahead of it.
        _config->init();
        _hobbin->init();
    }
    void attach(const std::string& stem = "My Game") override { cPersistenceTest::attach(stem); }

    std::string address(const std::string& path) const { return "https://" + _server->get_host() + path; }
    std::vector<std::string> requests() { return _server->command("log"); }

    tQuenVarPtr recorder() {
        auto function = _create_function(
            _context, "record", [this](const tQuenVarPtr& value) { _received.push_back(value); }, {{"Value"}});
        return cQuenVarFunction::init_from_value(_context, function);
    }
    tQuenVarPtr text(const std::string& value) { return cQuenVarString::init_from_value(_context, value); }
    tQuenVarPtr number(long long value) { return cQuenVarInteger::init_from_value(_context, value); }
    tQuenVarPtr seconds(double value) { return cQuenVarReal::init_from_value(_context, value); }
    // Reads with default 5. A failed ASSERT leaves only this helper, not the calling test, so
    // callers check the size of _received before indexing it.
    void read_high_score(double timeout = 2.0) {
        _received.clear();
        call("read_remote", {text("high_score"), number(5), recorder(), seconds(timeout)});
        ASSERT_NO_THROW(ASSERT_TRUE(_requests.drain()));
    }

    std::unique_ptr<cKvsServer> _server;
    cModuleConfig* _config = nullptr;
    std::vector<tQuenVarPtr> _received;
};

TEST_F(cWebPluginTest, OnePostHoldsTheVersionAndTheValueAndAReadGivesItBack) {
    attach();
    call("write_remote", {text("high_score"), number(1234), recorder(), seconds(2.0)});
    ASSERT_TRUE(_requests.drain());
    ASSERT_EQ(_received.size(), 1u);
    std::ostringstream body;
    write_binary(body, cModuleQuenDataPersistence::data_version);
    _context.serialize_variable(body, number(1234));
    // Comparing the whole log proves there was exactly one request; the last number is the body
    // size in bytes.
    EXPECT_EQ(requests(), std::vector<std::string>{"POST " + high_score_path + " " + std::to_string(body.str().size())});
    EXPECT_EQ(_server->command("value mygamehighscore"), std::vector<std::string>{hex_of(body.str())});

    read_high_score();
    ASSERT_EQ(_received.size(), 1u);
    EXPECT_TRUE(_received[0]->equals(number(1234)));
}

// An unwritten key here ends as not-found with the default, whereas the headless store answers the
// same read with a 404 failure and no callback.
TEST_F(cWebPluginTest, AnUnwrittenKeyCallsBackWithTheDefault) {
    attach();
    read_high_score();
    EXPECT_TRUE(_log.contains("recieved not-found on read-remote"));
    ASSERT_EQ(_received.size(), 1u);
    EXPECT_EQ(_received[0]->to_string(), "5");
}

TEST_F(cWebPluginTest, AFailingStatusIsLoggedWithoutACallback) {
    attach();
    _server->command("status mygamehighscore 500");
    read_high_score();
    EXPECT_TRUE(_log.contains("web get to url " + address(high_score_path) + " failed with code 500"));
    call("write_remote", {text("high_score"), number(1), recorder(), seconds(2.0)});
    ASSERT_TRUE(_requests.drain());
    EXPECT_TRUE(_log.contains("web post to url " + address(high_score_path) + " failed with code 500"));
    // read_high_score cleared the list before its read, so this covers both the failed read and
    // the failed write.
    EXPECT_TRUE(_received.empty());

    // A service slower than the time-out fails the same way.
    _server->command("clear mygamehighscore");
    _server->command("delay mygamehighscore 1500");
    // 0.2 seconds becomes 200 ms, well under the 1500 ms delay, while drain's own limit of 5000 ms
    // leaves room for the failure to arrive.
    read_high_score(0.2);
    // The code is left out of the match, as this failure comes from the time-out and not from a
    // status set on the server.
    EXPECT_TRUE(_log.contains("web get to url " + address(high_score_path) + " failed with code"));
    EXPECT_TRUE(_received.empty());
}

TEST_F(cWebPluginTest, BodiesThatCannotBeReadCallBackWithTheDefault) {
    attach();
    run("Function<Integer> twice(Integer n) { return n * 2; };");
    std::ostringstream function_record;
    write_binary(function_record, cModuleQuenDataPersistence::data_version);
    _context.serialize_variable(function_record, _context.find_variable("twice"));
    for (const std::string& body : {std::string("\x11\x08"), function_record.str()}) {
        // The server is told to answer with these bytes, one body shorter than a version word and
        // one holding a function record.
        _server->command("body mygamehighscore " + hex_of(body));
        read_high_score();
        ASSERT_EQ(_received.size(), 1u) << hex_of(body);
        EXPECT_EQ(_received[0]->to_string(), "5");
    }
}

TEST_F(cWebPluginTest, TimeoutsAndADetachedProjectDecideWhatReachesTheServer) {
    attach();
    for (const double refused : {-0.5, std::nan("")}) {
        EXPECT_THROW(call("read_remote", {text("high_score"), number(5), recorder(), seconds(refused)}),
                     exQuenFunctionInvalidParamType);
    }
    EXPECT_TRUE(requests().empty());
    // Rounds to 0 ms, which is accepted: the request still reaches the server and is answered, so
    // zero does not mean giving up at once.
    read_high_score(-0.0004);
    EXPECT_EQ(requests(), std::vector<std::string>{"GET " + high_score_path + " 0"});
    EXPECT_EQ(_received.size(), 1u);

    _module->clear_project();
    call("read_remote", {text("high_score"), number(5), recorder(), seconds(2.0)});
    call("write_remote", {text("high_score"), number(5), recorder(), seconds(2.0)});
    // Still the one GET from before; neither call made after detaching reached the server.
    EXPECT_EQ(requests().size(), 1u);
}

}  // namespace
}  // namespace Ivra::test
