// The web service: requests through the headless plug-in's store, their results and
// timing, and the rules that keep tasks and the plug-in apart.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "hobbin_fixture.h"
#include "services/api_web.h"

using namespace Ivra;
using namespace Ivra::test;

namespace {

using namespace std::chrono_literals;

// Tests use one of two set-ups: headless_web goes through a real plug-in with a store, while
// bare_web gives a service whose table entries the test sets itself, to make them throw, wait or
// stay empty.
class WebTest : public cHobbinTest {
protected:
    // The web service of the headless plug-in, with these options.
    cApiWeb& headless_web(const std::string& options) {
        add_headless();
        write_text(_folder / "headless.dov", options);
        add_config("headless headless.dov\n");
        cModuleHobbin& hobbin = make_hobbin();
        hobbin.add_api<cApiWeb>();
        hobbin.init();
        return hobbin.get_api<cApiWeb>();
    }
    // A web service over a table the test fills, without a plug-in.
    cApiWeb& bare_web() {
        // init is not called on this hobbin, and the service is owned by the fixture instead of
        // being added with add_api.
        cModuleHobbin& hobbin = make_hobbin();
        _bare = std::make_unique<cApiWeb>(hobbin);
        return *_bare;
    }
    // Valid only after bare_web, since _bare is null until then.
    void** table() { return _bare->get_plugin_table(); }

    std::unique_ptr<cApiWeb> _bare;
};

TEST_F(WebTest, WrittenBytesReadBackFromTheStore) {
    cApiWeb& web = headless_web("journal web.journal\n");
    std::string address = "mem://scores";
    std::string value = std::string("12\0\xff end", 7);
    std::future<cWebResult> written = web.write(address, value, 1000);
    // Changed while the request may still be running: had it kept references, it could store the
    // wrong bytes under the wrong address.
    address = "mem://changed";  // the request works on its copies
    value.clear();
    EXPECT_EQ(written.get().code, 0);

    const cWebResult read = web.read("mem://scores", 1000).get();
    EXPECT_EQ(read.code, 0);
    EXPECT_EQ(read.get_text(), std::string("12\0\xff end", 7));

    EXPECT_EQ(web.write("mem://empty", "", 1000).get().code, 0);
    const cWebResult empty = web.read("mem://empty", 1000).get();
    EXPECT_EQ(empty.code, 0);
    EXPECT_TRUE(empty.data.empty());

    const cWebResult unknown = web.read("mem://nothing", 1000).get();
    // An address never written answers 404, as a web server would.
    EXPECT_EQ(unknown.code, 404);
    EXPECT_TRUE(unknown.data.empty());

    const std::vector<std::string> journal = read_lines(_folder / "web.journal");
    // The line holds the address, the body and the timeout, so the empty body shows as "".
    EXPECT_NE(std::find(journal.begin(), journal.end(), "0 web.write \"mem://empty\" \"\" 1000"), journal.end());
}

TEST_F(WebTest, RequestsRunAtOnceAndEachKeepsItsResult) {
    cApiWeb& web = headless_web("webdelays { \"mem://slow\" 50 \"mem://late\" 200 }\n");
    web.write("mem://slow", "slow", 1000).get();
    web.write("mem://fast", "fast", 1000).get();

    // The slow read starts first and takes 50 ms. If requests queued, it would be finished by the
    // time the fast one came back.
    std::future<cWebResult> slow = web.read("mem://slow", 1000);
    std::future<cWebResult> fast = web.read("mem://fast", 1000);
    EXPECT_EQ(fast.get().get_text(), "fast");
    // A wait of 0 ms only asks for the state. It also tells a running task from a deferred one,
    // which would answer deferred instead of timeout.
    EXPECT_EQ(slow.wait_for(0ms), std::future_status::timeout) << "the slow read finished first";
    EXPECT_EQ(slow.get().get_text(), "slow");

    // Beyond its timeout a request fails.
    const cWebResult late = web.read("mem://late", 20).get();
    // The delay of 200 ms is far beyond the 20 ms allowed.
    EXPECT_NE(late.code, 0);
    EXPECT_TRUE(late.data.empty());
}

TEST_F(WebTest, AnExceptionInATaskComesOutOfGet) {
    cApiWeb& web = bare_web();
    // The unary plus turns the lambda into a plain function pointer, the form a table entry takes.
    set_entry<cWebTable, cWebTable::read>(
        table(), +[](const std::string* address, std::vector<std::uint8_t>*, std::int32_t*, std::int32_t) -> std::int32_t {
            throw std::runtime_error("refused " + *address);
        });
    // This call stands outside the try block, so the exception must not leave read itself; it has
    // to be kept in the future until get.
    std::future<cWebResult> result = web.read("mem://x", 100);
    try {
        result.get();
        ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "refused mem://x");
    }
}

// These are globals because the table's lambdas cannot capture, and atomic because the request
// runs on another thread than the test.
std::atomic<bool> request_done{false};
std::atomic<bool> done_at_shutdown{false};

TEST_F(WebTest, ShutdownWaitsForRunningRequests) {
    cApiWeb& web = bare_web();
    request_done = false;
    set_entry<cWebTable, cWebTable::write>(
        table(), +[](const std::string*, const std::vector<std::uint8_t>*, std::vector<std::uint8_t>*, std::int32_t*,
                     std::int32_t) -> std::int32_t {
            // Keeps the request running when shutdown is called below. A shutdown that did not
            // wait would reach the plug-in's entry with request_done still false.
            std::this_thread::sleep_for(50ms);
            request_done = true;
            return 0;
        });
    set_entry<cWebTable, cWebTable::shutdown>(table(), +[] { done_at_shutdown = request_done.load(); });
    std::future<cWebResult> pending = web.write("mem://x", "body", 1000);
    web.shutdown();
    EXPECT_TRUE(done_at_shutdown);
    // The future outlives the shutdown and still delivers the result.
    EXPECT_EQ(pending.get().code, 0);
}

TEST_F(WebTest, EmptyEntriesAnswerFailureWithOneWarning) {
    cApiWeb& web = bare_web();
    // The capture must exist before the first call: a warning comes once per entry, so a later one
    // would miss it.
    cLogCapture log;
    EXPECT_FALSE(web.initialize(cDovValue()));
    EXPECT_NE(web.read("mem://x", 10).get().code, 0);
    // The second read fails like the first but adds no warning, which the count of 1 below checks.
    EXPECT_NE(web.read("mem://x", 10).get().code, 0);
    EXPECT_NE(web.request_two_texts("mem://x", "y", 10).get().code, 0);
    web.update(0.5f);
    EXPECT_EQ(log.matching("The Web plug-in left entry 3 (read) empty").size(), 1u);
    EXPECT_EQ(log.matching("The Web plug-in left entry 0 (initialize) empty").size(), 1u);
    EXPECT_EQ(log.matching("The Web plug-in left entry 4 (request_two_texts) empty").size(), 1u);
}

}  // namespace
