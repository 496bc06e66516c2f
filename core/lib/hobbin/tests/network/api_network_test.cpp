// The network service: what its start-up asks of the plug-in (entries 1 then 0 only), the
// program guid's hash, the local name and addresses, and the per-frame failure flag.
#include <gtest/gtest.h>

#include <cstring>

#include "dov_reader.h"
#include "headless_fixture.h"
#include "hobbin_fixture.h"
#include "network/api_network.h"
#include "util/strings.h"

using namespace Ivra;
using namespace Ivra::test;

namespace {

// Checks the network service from three sides: behind a test library that hobbin's init loads and
// connects, behind a table of static functions filled by the test, and behind the headless
// plug-in. The library shows the order of the calls through its log lines. The table makes it
// possible to choose answers, such as a refusal or a failed update. In each case the service is
// then asked for what it kept: name, addresses, hash or flag.
class ApiNetworkTest : public cHobbinTest {
protected:
    // The test plug-in "network" (local name "Tester") as the platform module connects it.
    cApiNetwork& start(const char* definitions) {
        add_plugin("network", "network.so");
        // Null means no configuration at all, which gives another guid than a configuration
        // without the setting.
        if (definitions != nullptr) add_config(definitions);
        cModuleHobbin& hobbin = make_hobbin();
        hobbin.add_api<cApiNetwork>();
        hobbin.init();
        return hobbin.get_api<cApiNetwork>();
    }
};

TEST_F(ApiNetworkTest, StartUpInitialisesThenAsksForTheNameAndNothingElse) {
    cLogCapture log;
    cApiNetwork& network = start(nullptr);

    EXPECT_EQ(network.get_local_name(), "Tester");
    EXPECT_EQ(network.get_address(0), "127.0.0.1");
    EXPECT_EQ(network.get_address(1), "");
    // An unfilled slot and an index this high both read as empty instead of failing.
    EXPECT_EQ(network.get_address(8), "");
    std::vector<std::string> events;
    for (const std::string& line : log.matching("plugin network: ")) events.push_back(line.substr(line.find(": ") + 2));
    // Comparing the whole list, not single lines, is what proves that no further entry was called.
    EXPECT_EQ(events, (std::vector<std::string>{"initialize", "connect Network", "initialize Network",
                                                "report_local_name"}));
}

TEST_F(ApiNetworkTest, TheGuidHashComesFromTheProgramGuidSetting) {
    struct cCase {
        const char* definitions;
        const char* hashed;
    };
    // A guid written as a number is hashed as its text, so 42 counts as "42".
    const cCase cases[] = {
        {nullptr, "NoGuidSpecifed"},
        // The configuration always publishes the guid, empty unless the program set one.
        {"other 1\n", ""},
        {"programguid MyGame\n", "MyGame"},
        {"programguid 42\n", "42"},
    };
    for (const cCase& test : cases) {
        SCOPED_TRACE(test.definitions == nullptr ? "no configuration" : test.definitions);
        restart();
        EXPECT_EQ(start(test.definitions).get_guid_hash(), hash32(test.hashed));
    }
}

// A table of plain functions: the update's answers come from a list, the initialise's from a flag.
struct cFakeNetwork {
    // The table takes plain functions, which can't capture, so their state is static. It outlives
    // a test, and each test sets what it uses.
    static inline std::vector<bool> updates;
    static inline std::vector<std::string> calls;
    static inline bool accepts = true;

    static void fill(void** table) {
        using T = cNetworkTable;
        set_entry<T, T::initialize>(table, [](const cDovValue*) {
            calls.push_back("initialize");
            return accepts;
        });
        set_entry<T, T::report_local_name>(table, [](std::string* name, cNetworkAddresses* addresses) {
            calls.push_back("report");
            *name = "fake";
            // A slot filled to its end without a terminator.
            std::memset(addresses->slots[7], 'x', cNetworkAddresses::length);
        });
        set_entry<T, T::update>(table, [](float) {
            // Each update consumes one answer, so the list must hold at least as many as there are
            // updates.
            const bool answer = updates.front();
            updates.erase(updates.begin());
            return answer;
        });
    }
};

TEST(ApiNetworkTable, ARefusedInitialiseStillReportsAndIsHandedBack) {
    cApplication application;
    cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
    cApiNetwork network(hobbin);
    cFakeNetwork::fill(network.get_plugin_table());
    cFakeNetwork::calls.clear();
    cFakeNetwork::accepts = false;

    EXPECT_FALSE(network.initialize(cDovValue()));
    // The name is asked for even after a refusal, and the refusal is still returned.
    EXPECT_EQ(cFakeNetwork::calls, (std::vector<std::string>{"initialize", "report"}));
    EXPECT_EQ(network.get_local_name(), "fake");
    // The slot has no terminator, so reading must stop at its length and not run on.
    EXPECT_EQ(network.get_address(7), std::string(cNetworkAddresses::length, 'x'));
    // Shared with later tests, so it is put back.
    cFakeNetwork::accepts = true;
}

TEST(ApiNetworkTable, AFailedUpdateIsFlaggedUntilTheNextOne) {
    cApplication application;
    cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
    cApiNetwork network(hobbin);
    cFakeNetwork::fill(network.get_plugin_table());
    cFakeNetwork::updates = {true, false, true};

    std::vector<bool> flags;
    for (int frame = 0; frame < 3; ++frame) {
        network.update(0.016f);
        flags.push_back(network.has_update_failed());
    }
    // Each update overwrites the flag: the failure of the second frame is gone after the third.
    EXPECT_EQ(flags, (std::vector<bool>{false, true, false}));
}

TEST(ApiNetworkHeadless, TheLocalNameComesFromTheOptions) {
    for (const char* options : {"", "localname \"Menu Player\"\n"}) {
        SCOPED_TRACE(options);
        cHeadlessFixture fixture(options);
        const cApiNetwork& network = fixture.connect<cApiNetwork>("connect_network_interface");
        // Without the option the plug-in's own default name is used; the quoted value keeps its
        // space.
        EXPECT_EQ(network.get_local_name(), *options == '\0' ? "headless" : "Menu Player");
        EXPECT_EQ(network.get_address(0), "127.0.0.1");
    }
}

}  // namespace
