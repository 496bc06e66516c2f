// The host list: hosts made from data objects by the default builder or the game's own,
// read by index, and removed by index.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/application.h"
#include "dov_aggregate.h"
#include "hobbin_fixture.h"
#include "module/module_host_list.h"

using namespace Ivra;

namespace {

// A host object with the required keys and any others given.
cDovValue host_object(const std::string& name, const std::string& ip, bool remote = false,
                      std::initializer_list<std::pair<const char*, cDovValue>> others = {}) {
    cDovAggregate object;
    object.insert("Name", name);
    object.insert("IP", ip);
    object.insert("Remote", cDovValue(remote));
    for (const auto& [key, value] : others) object.insert(key, value);
    return object.to_value();
}

std::vector<std::string> names(const cModuleHostList& list) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.get_host_count(); ++i) out.push_back(list.get_host(i)->name);
    return out;
}

class HostListTest : public ::testing::Test {
protected:
    cApplication application;
    cModuleHostList& list = application.add_module<cModuleHostList>();
};

TEST_F(HostListTest, TheDefaultBuilderReadsEveryKeyWithItsDefaults) {
    list.add_host(host_object("Local", "127.0.0.1:4000"));
    list.add_host(host_object("Alpha", "10.0.0.2", true,
                              {{"Version", "1.2"}, {"PlayersCurrent", 3LL}, {"PlayersMax", 8LL}}));
    ASSERT_EQ(list.get_host_count(), 2u);

    const std::shared_ptr<cbHost> local = list.get_host(0);
    EXPECT_EQ(local->name, "Local");
    EXPECT_EQ(local->ip, "127.0.0.1:4000");
    EXPECT_EQ(local->version, "");
    EXPECT_EQ(local->players_current, 0);
    EXPECT_EQ(local->players_max, 0);
    EXPECT_EQ(local->health, 0);
    EXPECT_FALSE(local->remote);
    EXPECT_EQ(list.get_host(0), local);  // the host itself, shared

    const cbHost& alpha = *list.get_host(1);
    EXPECT_EQ(alpha.version, "1.2");
    EXPECT_EQ(alpha.players_current, 3);
    EXPECT_EQ(alpha.players_max, 8);
    EXPECT_EQ(alpha.health, 0);
    EXPECT_TRUE(alpha.remote);
}

TEST_F(HostListTest, AnObjectWithoutARequiredKeyIsRefusedAndAddsNothing) {
    for (const char* missing : {"Name", "IP", "Remote"}) {
        SCOPED_TRACE(missing);
        cDovAggregate object;
        for (const char* key : {"Name", "IP", "Remote"}) {
            if (std::string(key) == missing) continue;
            object.insert(key, std::string(key) == "Remote" ? cDovValue(true) : cDovValue(key));
        }
        EXPECT_THROW(list.add_host(object.to_value()), std::out_of_range);
    }
    EXPECT_EQ(list.get_host_count(), 0u);
}

TEST_F(HostListTest, RemovingByIndexKeepsTheOthersInOrder) {
    struct cCase {
        std::size_t index;
        std::vector<std::string> left;
    };
    const cCase cases[] = {
        {0, {"b", "c"}},
        {1, {"a", "c"}},
        {2, {"a", "b"}},
        {3, {"a", "b", "c"}},  // at the count: nothing
        {99, {"a", "b", "c"}},
    };
    for (const cCase& test : cases) {
        SCOPED_TRACE(test.index);
        cApplication own;
        cModuleHostList& hosts = own.add_module<cModuleHostList>();
        for (const char* name : {"a", "b", "c"}) hosts.add_host(host_object(name, "ip"));
        hosts.remove_host(test.index);
        EXPECT_EQ(names(hosts), test.left);
    }
}

TEST_F(HostListTest, AnIndexPastTheEndLogsAndGivesNull) {
    list.add_host(host_object("a", "ip"));
    test::cLogCapture log;
    EXPECT_EQ(list.get_host(1), nullptr);
    EXPECT_TRUE(log.contains("ASSERT: Invalid server id (too big for meeeee)"));
}

TEST(HostList, TheGamesBuilderMakesTheHostsAndTheModuleKeepsItsIdentity) {
    cApplication application;
    cModuleHostList& list = application.add_module<cModuleHostList>([](const cDovValue& data) {
        auto host = std::make_shared<cbHost>();
        host->name = "Game " + data.at("Name").to_string();
        host->health = 7;
        return host;
    });
    list.add_host(host_object("x", "ip"));
    EXPECT_EQ(list.get_host(0)->name, "Game x");
    EXPECT_EQ(list.get_host(0)->health, 7);
    EXPECT_EQ(cModuleHostList::get_module_id(), hash64("Server Listing Module"));
    EXPECT_EQ(list.get_priority(), 4000);
}

}  // namespace
