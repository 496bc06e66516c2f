// read_remote and write_remote through the web service over the headless plug-in's store, with
// requests completed the way the harness polls them.
#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>

#include "binding/quen_binding.h"
#include "persistence_test_support.h"
#include "util/binary_stream.h"
#include "values/quen_exception.h"
#include "values/quen_var_function.h"
#include "values/quen_var_nil.h"
#include "values/quen_var_scalar.h"

namespace Ivra::test {
namespace {

// Checks read_remote and write_remote against the headless plug-in's store: the address used, the
// stored bytes, the callback value and the log lines. An accepted call only queues a request in
// _requests, and its callback runs when drain() completes that request, so the tests drain before
// they look at _received or at script variables. The store can also be reached directly through
// web(), which lets a test plant or inspect a body without the module. attach() comes before any
// script call, because it registers the functions and hands over the request sink.
const std::string address_of_high_score = "https://localhost:8443/ivra/kvs/v1/ivraquen/mygamehighscore";

// Gives the bytes that stand in front of every stored value. The explicit versions 100010000 and
// 100010002 used below must stay under and over data_version, or their cases stop testing a
// mismatch.
std::string version_word(std::uint32_t version = cModuleQuenDataPersistence::data_version) {
    std::ostringstream out;
    write_binary(out, version);
    return out.str();
}

class cRemoteTest : public cPersistenceTest {
protected:
    // Default arguments follow the static type, so attach() in these tests means "My Game", while
    // the same call through the base class would mean "Demo". The expected addresses rely on this.
    void attach(const std::string& stem = "My Game") override { cPersistenceTest::attach(stem); }

    cApiWeb& web() { return _hobbin->get_api<cApiWeb>(); }

    // A callback that records what it is called with.
    tQuenVarPtr recorder() {
        // The function captures the fixture, so it must not run after the test. TearDown clears
        // the queue without running handlers.
        auto function = _create_function(_context, "record", [this](const tQuenVarPtr& value) { _received.push_back(value); },
                                         {{"Value"}});
        return cQuenVarFunction::init_from_value(_context, function);
    }

    tQuenVarPtr text(const std::string& value) { return cQuenVarString::init_from_value(_context, value); }
    tQuenVarPtr number(long long value) { return cQuenVarInteger::init_from_value(_context, value); }
    tQuenVarPtr seconds(double value) { return cQuenVarReal::init_from_value(_context, value); }

    // What the service holds at the address; "(none)" when it answers with a failure.
    std::string stored_at(const std::string& address) {
        // get() blocks until the answer is there, so no drain is needed. A stored empty body gives
        // "", which stays distinct from "(none)".
        const cWebResult result = web().read(address, 1000).get();
        return result.code == 0 ? result.get_text() : "(none)";
    }

    std::vector<tQuenVarPtr> _received;
};

// Stem and key are joined without a separator and then filtered: "My Game" plus "/../x?y=1" leaves
// "mygamexy1", so a key cannot add path or query parts. The two UTF-8 bytes of the accented letter
// are dropped, not converted to "e".
TEST_F(cRemoteTest, TheAddressKeepsTheLowerCasedLettersAndDigitsOfProjectAndKey) {
    attach();
    const struct {
        const char* key;
        const char* address;
    } cases[] = {
        {"high_score", "https://localhost:8443/ivra/kvs/v1/ivraquen/mygamehighscore"},
        {"Level 2: Caf\xC3\xA9!", "https://localhost:8443/ivra/kvs/v1/ivraquen/mygamelevel2caf"},
        {"/../x?y=1", "https://localhost:8443/ivra/kvs/v1/ivraquen/mygamexy1"},
    };
    for (const auto& c : cases) EXPECT_EQ(_module->remote_url(std::string("My Game") + c.key), c.address) << c.key;
}

TEST_F(cRemoteTest, AWrittenValueIsPostedWithItsVersionAndReadBack) {
    attach();
    run("mutable Integer wrote = 0; mutable Integer got = 0;"
        "Function done(Integer v) { wrote = v; }; Function take(Integer v) { got = v; };"
        "write_remote(\"high_score\", 1234, done, 1.0);");
    ASSERT_TRUE(_requests.drain());
    EXPECT_EQ(run("return wrote;")->to_string(), "1234");
    EXPECT_TRUE(_log.contains("sending write-remote"));
    EXPECT_TRUE(_log.contains("recieved callback on write-remote"));
    std::ostringstream value;
    // The expected bytes come from the same serializer the script context uses, so the check
    // covers the layout, version first and value after it, without fixing the value's encoding
    // here.
    _context.serialize_variable(value, number(1234));
    EXPECT_EQ(stored_at(address_of_high_score), version_word() + value.str());

    // The default 0 equals the starting value of got, so a later 1234 can only have come from the
    // store.
    run("read_remote(\"high_score\", 0, take, 1.0);");
    EXPECT_EQ(run("return got;")->to_string(), "0");  // only once the request is completed
    ASSERT_TRUE(_requests.drain());
    EXPECT_EQ(run("return got;")->to_string(), "1234");
    EXPECT_TRUE(_log.contains("recieved callback on read-remote"));
}

// Whatever the body holds, the callback gets a real value, and nothing leaves the handler.
TEST_F(cRemoteTest, ABodyThatCannotBeReadCallsBackWithTheDefault) {
    attach();
    std::ostringstream function_record;
    // A function defined in script can be serialized, unlike one with a bound functor, so this
    // body is well formed and must be turned down on reading.
    run("Function<Integer> twice(Integer n) { return n * 2; };");
    _context.serialize_variable(function_record, _context.find_variable("twice"));
    std::ostringstream seven, nil, unknown;
    _context.serialize_variable(seven, number(7));
    _context.serialize_variable(nil, get_shared_nil());
    write_string(unknown, "NoSuchType");
    write_binary<std::int32_t>(unknown, 0);
    // A stored nil is a value in its own right and is passed on instead of the default 5. A
    // version mismatch is the one group here that gives no callback at all.
    const struct {
        const char* name;
        std::string body;
        const char* received;  // type and text, or empty for no callback
        const char* line;
    } cases[] = {
        {"empty", "", "Integer 5", "recieved not-found on read-remote"},
        {"two bytes", "\x11\x08", "Integer 5", "too short"},
        {"version only", version_word(), "Integer 5", "Remote persistent data was corrupted"},
        {"a function", version_word() + function_record.str(), "Integer 5", "Refusing to read a Function"},
        {"unknown type", version_word() + unknown.str(), "Integer 5", "Unknown type"},
        {"nil", version_word() + nil.str(), "Nil Nil", "recieved callback on read-remote"},
        {"a value", version_word() + seven.str(), "Integer 7", "recieved callback on read-remote"},
        {"higher version", version_word(100010002) + seven.str(), "",
         "Local persistent data was of a higher version than quen and has been ignored"},
        {"lower version", version_word(100010000) + seven.str(), "",
         "Local persistent data was of a lower version than quen and has been ignored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Planted straight in the store, since write_remote puts the current version and a
        // serialized value in front of the reader. The address must match the one read_remote
        // derives from "high_score".
        ASSERT_EQ(web().write(address_of_high_score, c.body, 1000).get().code, 0);
        _received.clear();
        // A fresh capture for each case, so that a line logged by an earlier case cannot satisfy
        // this one.
        cDovLogCapture log;
        call("read_remote", {text("high_score"), number(5), recorder(), seconds(1.0)});
        // Handlers run inside drain(), so an exception leaving one would surface here.
        ASSERT_NO_THROW(ASSERT_TRUE(_requests.drain()));
        EXPECT_TRUE(log.contains(c.line));
        if (*c.received == '\0') {
            EXPECT_TRUE(_received.empty());
        } else {
            ASSERT_EQ(_received.size(), 1u);
            EXPECT_EQ(_received[0]->get_type_name() + " " + _received[0]->to_string(), c.received);
        }
    }
}

// The headless store answers 404 for a key never written, and the default is not handed out. An
// empty body, by contrast, does call back with the default.
TEST_F(cRemoteTest, AFailedReadIsOnlyLogged) {
    attach();
    call("read_remote", {text("never"), number(5), recorder(), seconds(1.0)});
    ASSERT_TRUE(_requests.drain());
    EXPECT_TRUE(_log.contains("web get to url https://localhost:8443/ivra/kvs/v1/ivraquen/mygamenever failed with code "
                              "404"));
    EXPECT_TRUE(_received.empty());
}

TEST_F(cRemoteTest, TimeoutsBecomeMillisecondsOrAreRefused) {
    constexpr auto largest = std::numeric_limits<std::int32_t>::max();
    // Seconds are multiplied by 1000, cut toward zero and capped at the 32-bit maximum: 0.0019
    // gives 1.9 and so 1, -0.0004 gives -0.4 and so 0, and 1e10 is capped.
    const struct {
        double seconds;
        std::int32_t milliseconds;
    } accepted[] = {{-0.0004, 0}, {0.0, 0}, {0.0019, 1}, {1.5, 1500}, {2147483.647, largest}, {1e10, largest},
                    {std::numeric_limits<double>::infinity(), largest}};
    for (const auto& c : accepted) EXPECT_EQ(cModuleQuenDataPersistence::timeout_milliseconds(c.seconds), c.milliseconds);

    attach();
    // -0.001 is already a whole negative millisecond and is refused, as are NaN and negative
    // infinity; positive infinity is capped instead.
    for (const double refused : {-0.5, -0.001, std::nan(""), -std::numeric_limits<double>::infinity()}) {
        for (const char* function : {"read_remote", "write_remote"}) {
            const std::string message = message_of<exQuenFunctionInvalidParamType>(
                [&] { call(function, {text("high_score"), number(5), recorder(), seconds(refused)}); });
            EXPECT_NE(message.find("Positive Real Number"), std::string::npos) << message;
            // Parameters are counted from zero, so the fourth argument, the time-out, is number 3.
            EXPECT_NE(message.find("parameter 3"), std::string::npos) << message;
        }
    }
    // The refusal is thrown before anything is queued, so the single request counted below belongs
    // to the accepted -0.0004.
    EXPECT_EQ(_requests.size(), 0u);
    call("read_remote", {text("high_score"), number(5), recorder(), seconds(-0.0004)});
    EXPECT_EQ(_requests.size(), 1u);
}

TEST_F(cRemoteTest, WithoutAProjectNothingIsSentAndNothingCalledBack) {
    attach();
    // Detaching leaves the script functions registered; they can still be called and return nil.
    _module->clear_project();
    EXPECT_EQ(call("write_remote", {text("high_score"), number(1), recorder(), seconds(1.0)})->get_type_id(),
              quen_type_nil);
    EXPECT_EQ(call("read_remote", {text("high_score"), number(1), recorder(), seconds(1.0)})->get_type_id(),
              quen_type_nil);
    EXPECT_EQ(_requests.size(), 0u);
    EXPECT_EQ(stored_at(address_of_high_score), "(none)");

    // A request still pending when the project is detached completes without its callback.
    attach();
    call("write_remote", {text("high_score"), number(1), recorder(), seconds(1.0)});
    call("read_remote", {text("high_score"), number(1), recorder(), seconds(1.0)});
    // The queue belongs to the test, so both requests outlive the detaching and still complete in
    // drain().
    _module->clear_project();
    ASSERT_TRUE(_requests.drain());
    EXPECT_TRUE(_received.empty());
    EXPECT_TRUE(_log.contains("completed with no project attached"));
}

TEST_F(cRemoteTest, AValueTheStreamCannotHoldIsRefusedInTheCall) {
    attach();
    // The value is serialized during the call itself, so the script sees the exception at once and
    // no request is queued.
    const std::string message =
        message_of<exQuen>([&] { run("Function f(Integer v) { }; write_remote(\"k\", console_print, f, 1.0);"); });
    EXPECT_NE(message.find("Attempt to call serialize targeting a Function type variable with a bound functor"),
              std::string::npos)
        << message;
    EXPECT_EQ(_requests.size(), 0u);
}

// Uses no fixture, because SetUp there adds the web service. read_local is missing too, so the
// failed lookup comes before that function is registered.
TEST(cPersistenceRegistration, WithoutTheWebServiceNothingIsRegistered) {
    cApplication application;
    application.add_module<cModuleHobbin>();
    auto& module = application.add_module<cModuleQuenDataPersistence>();
    cQuenContextStated context;
    const std::string message = message_of<std::runtime_error>([&] { module.register_script_functions(context); });
    EXPECT_EQ(message, "Requesting an inactive or nonexistant api");
    EXPECT_TRUE(context.find_functions("read_local").empty());
}

}  // namespace
}  // namespace Ivra::test
