// The host list: hosts made from data objects by the default builder or the game's own,
// read by index, and removed by index; the saved local hosts and the lobby's reply through
// the headless web.
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/application.h"
#include "dov_aggregate.h"
#include "hobbin_fixture.h"
#include "dov_reader.h"
#include "module/module_host_list.h"
#include "net_web_fixture.h"

using namespace Ivra;

namespace {

// A host object with the required keys and any others given.
cDovValue host_object(const std::string& name, const std::string& ip, bool remote = false,
                      std::initializer_list<std::pair<const char*, cDovValue>> others = {}) {
    // Name, IP and Remote are the keys the default builder insists on; whatever stands in others
    // is optional to it.
    cDovAggregate object;
    object.insert("Name", name);
    object.insert("IP", ip);
    object.insert("Remote", cDovValue(remote));
    for (const auto& [key, value] : others) object.insert(key, value);
    return object.to_value();
}

// The names in list order, so that one comparison checks both which hosts are there and how they
// are sorted.
std::vector<std::string> names(const cModuleHostList& list) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.get_host_count(); ++i) out.push_back(list.get_host(i)->name);
    return out;
}

class HostListTest : public ::testing::Test {
protected:
    cApplication application;
    // A reference to the module inside application, which therefore has to be declared first.
    cModuleHostList& list = application.add_module<cModuleHostList>();
};

TEST_F(HostListTest, TheDefaultBuilderReadsEveryKeyWithItsDefaults) {
    // Only the required keys are given, so the version must come out empty and the numbers zero.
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
    // This compares pointers, not contents: each call hands out the same object, so a change made
    // through one shows through the others.
    EXPECT_EQ(list.get_host(0), local);  // the host itself, shared

    const cbHost& alpha = *list.get_host(1);
    EXPECT_EQ(alpha.version, "1.2");
    EXPECT_EQ(alpha.players_current, 3);
    EXPECT_EQ(alpha.players_max, 8);
    EXPECT_EQ(alpha.health, 0);
    EXPECT_TRUE(alpha.remote);
}

// Leaves out one required key per round. The count is checked after all three rounds, so a host
// added before its missing key was noticed would show.
TEST_F(HostListTest, AnObjectWithoutARequiredKeyIsRefusedAndAddsNothing) {
    for (const char* missing : {"Name", "IP", "Remote"}) {
        SCOPED_TRACE(missing);
        cDovAggregate object;
        for (const char* key : {"Name", "IP", "Remote"}) {
            if (std::string(key) == missing) continue;
            // Remote has to be a boolean; for the other two the key's own name serves as the
            // value.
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
        // Each case removes from its own list of a, b and c, since a removal would shift the
        // indices of the cases after it.
        cApplication own;
        cModuleHostList& hosts = own.add_module<cModuleHostList>();
        for (const char* name : {"a", "b", "c"}) hosts.add_host(host_object(name, "ip"));
        // An index at or past the count is ignored without an exception, so 3 and 99 leave all
        // three hosts.
        hosts.remove_host(test.index);
        EXPECT_EQ(names(hosts), test.left);
    }
}

TEST_F(HostListTest, AnIndexPastTheEndLogsAndGivesNull) {
    list.add_host(host_object("a", "ip"));
    test::cLogCapture log;
    // With one host, index 1 equals the count and is the first invalid one. The result is a null
    // pointer, so a caller has to test it before using the host.
    EXPECT_EQ(list.get_host(1), nullptr);
    EXPECT_TRUE(log.contains("ASSERT: Invalid server id (too big for meeeee)"));
}

TEST(HostList, TheGamesBuilderMakesTheHostsAndTheModuleKeepsItsIdentity) {
    cApplication application;
    // The builder gets the whole data object and its result is taken as it is. This one ignores IP
    // and Remote, so nothing but the builder itself asks for keys.
    cModuleHostList& list = application.add_module<cModuleHostList>([](const cDovValue& data) {
        auto host = std::make_shared<cbHost>();
        host->name = "Game " + data.at("Name").to_string();
        host->health = 7;
        return host;
    });
    list.add_host(host_object("x", "ip"));
    EXPECT_EQ(list.get_host(0)->name, "Game x");
    EXPECT_EQ(list.get_host(0)->health, 7);
    // The id is the hash of this exact text, so rewording the text would change the module's
    // identity.
    EXPECT_EQ(cModuleHostList::get_module_id(), hash64("Server Listing Module"));
    EXPECT_EQ(list.get_priority(), 4000);
}

// A host list over the headless web, whose store answers for the lobby at mem://lobby.
class HostListLobbyTest : public test::cLobbyWebTest {
protected:
    static constexpr const char* lobby = "mem://lobby";

    // Puts everything in place before the module exists: the lobby's address, the saved hosts and
    // the reply. The module picks them up during pre_init and init, so a setting made later would
    // be seen only by another refresh.
    cModuleHostList& start_list(const std::string& reply, bool with_lobby = true) {
        start();
        if (with_lobby) set_app("ServerLobby", cDovValue(lobby));
        cDovAggregate saved;
        // Saved hosts are plain pairs of name and address; they come back as local hosts.
        saved.insert(cDovValue("Home"), cDovValue("192.168.1.5:4000"));
        saved.insert(cDovValue("Work"), cDovValue("10.1.1.1"));
        set_app("ModuleHostList-Servers", saved.to_value());
        // Written even when no lobby is set, so a test can show that a reply lying ready is not
        // fetched.
        write_reply(reply);
        cModuleHostList& list = application->add_module<cModuleHostList>();
        list.pre_init();
        list.init();
        return list;
    }
    // get() waits until the reply is stored, so the next read finds it. A failed ASSERT leaves
    // only this function, and the caller goes on.
    void write_reply(const std::string& reply) { ASSERT_EQ(web().write(lobby, reply, 1000).get().code, 0); }
};

TEST_F(HostListLobbyTest, TheLobbysLongEntriesFollowTheSavedLocalHosts) {
    test::cLogCapture log;
    cModuleHostList& list = start_list(
        "ServerList { \"Alpha\" < \"10.0.0.2:4000\" \"1.2\" 3 8 > \"Short\" < \"10.0.0.3\" \"1.0\" 1 > }");
    // A usable entry has four values: address, version, current and maximum players. Short has
    // three and is left out, though the logged length of 2 still counts it.
    EXPECT_EQ(names(list), (std::vector<std::string>{"Home", "Work", "Alpha"}));
    EXPECT_FALSE(list.get_host(0)->remote);
    EXPECT_EQ(list.get_host(0)->ip, "192.168.1.5:4000");
    const cbHost& alpha = *list.get_host(2);
    EXPECT_TRUE(alpha.remote);
    EXPECT_EQ(alpha.ip, "10.0.0.2:4000");
    EXPECT_EQ(alpha.version, "1.2");
    EXPECT_EQ(alpha.players_current, 3);
    EXPECT_EQ(alpha.players_max, 8);
    EXPECT_TRUE(log.contains("lobbyServers length: 2"));
    EXPECT_TRUE(log.contains("server name: Short"));
    EXPECT_TRUE(log.contains("server length: 3"));
    // The lobby is read with the web service's default timeout.
    EXPECT_EQ(journalled("web.read").size(), 1u);
    EXPECT_EQ(journalled("web.read \"mem://lobby\" 0").size(), 1u);
}

TEST_F(HostListLobbyTest, ARefreshReplacesTheRemoteHostsAndKeepsTheLocalOnesInPlace) {
    cModuleHostList& list = start_list("ServerList { \"Old\" < \"a\" \"1\" 0 0 > }");
    // Added after the first reply, so the list is Home, Work, Old, Added. The refresh has to take
    // Old out of the middle and append the new hosts behind Added.
    list.add_host(host_object("Added", "10.9.9.9"));
    write_reply("ServerList { \"New1\" < \"b\" \"1\" 0 0 > \"New2\" < \"c\" \"1\" 0 0 > }");
    list.refresh_lobby();
    EXPECT_EQ(names(list), (std::vector<std::string>{"Home", "Work", "Added", "New1", "New2"}));
}

TEST_F(HostListLobbyTest, WithoutALobbySettingOnlyTheSavedHostsAppear) {
    test::cLogCapture log;
    cModuleHostList& list = start_list("ServerList { \"Alpha\" < \"a\" \"1\" 0 0 > }", false);
    EXPECT_EQ(names(list), (std::vector<std::string>{"Home", "Work"}));
    EXPECT_TRUE(log.contains("ServerLobby unset - not asking lobby for servers."));
    // No request at all may be made, not merely one whose reply is ignored.
    EXPECT_TRUE(journalled("web.read").empty());
}

TEST_F(HostListLobbyTest, RemoteDataThatDoesNotFitLeavesOnlyTheLocalHosts) {
    struct cCase {
        const char* reply;
        const char* logged;
    };
    // The replies fail at successive stages: text that breaks off, a missing key, a ServerList of
    // the wrong kind, entries with four values of the wrong type, and an entry that is no list and
    // so has length 0.
    const cCase cases[] = {
        {"ServerList { \"Alpha\" < \"a\" ", "Got exception parsing lobby servers: "},
        {"Nothing here", "No 'ServerList' key in the lobby server data."},
        {"ServerList < \"a\" \"b\" \"c\" \"d\" >", "'ServerList' is no object"},
        {"ServerList 12", "'ServerList' is no object"},
        {"ServerList { \"Alpha\" < < 1 > < 2 > < 3 > < 4 > > }", "Skipping a lobby server"},
        {"ServerList { \"Alpha\" < \"a\" \"1\" \"many\" 0 > }", "Skipping a lobby server"},
        {"ServerList { \"Alpha\" 7 }", "server length: 0"},
    };
    start();
    for (const cCase& test : cases) {
        SCOPED_TRACE(test.reply);
        test::cLogCapture log;
        // Built directly and not added to the application, so neither pre_init nor init runs and
        // the reply is the only input besides Home.
        cModuleHostList list(*application);
        list.add_host(host_object("Home", "ip"));
        EXPECT_NO_THROW(list.read_lobby_reply(test.reply));
        // The local host has to survive each bad reply, including those given up halfway.
        EXPECT_EQ(names(list), std::vector<std::string>{"Home"});
        EXPECT_TRUE(log.contains(test.logged));
    }
}

TEST_F(HostListLobbyTest, SavingKeepsOnlyTheLocalHostsInOrder) {
    std::string reply = "ServerList {";
    // Five remote hosts join the two saved ones, which makes the 7 asserted below; only the 2
    // local ones may reach the file.
    for (int i = 0; i < 5; ++i) reply += " \"R" + std::to_string(i) + "\" < \"ip\" \"1\" 0 0 >";
    cModuleHostList& list = start_list(reply + " }");
    ASSERT_EQ(list.get_host_count(), 7u);
    // The list belongs to the application, so the reference is dead from here on and the rest
    // reads only the file.
    application.reset();  // the host list saves into the configuration, which writes its file

    const cDovValue saved = dov_read_file(folder.path() + "/local/prog.dov").at("app").at("ModuleHostList-Servers");
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved.entry(0).first.to_string(), "Home");
    EXPECT_EQ(saved.entry(1).second.to_string(), "10.1.1.1");
}

TEST(HostList, ItNeedsTheConfigurationModuleAndSavesNothingWithoutIt) {
    cApplication application;
    cModuleHostList& list = application.add_module<cModuleHostList>();
    // Adding the module works without a configuration; pre_init is the step that refuses. The
    // application is then destroyed as usual, and the list's end has to cope with having nowhere
    // to save.
    EXPECT_THROW(list.pre_init(), std::runtime_error);
}

}  // namespace
