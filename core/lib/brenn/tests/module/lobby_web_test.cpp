// The lobby over real parts: a server (net.so on 127.0.0.1) registers through web.so with the
// test lobby (lobby_server.py, HTTPS on 127.0.0.1), and another application's host list reads
// it back. Not under ThreadSanitizer: libcurl and OpenSSL are not instrumented.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "brenn_test_support.h"
#include "hobbin_fixture.h"
#include "dov_aggregate.h"
#include "ivracfg_module_config.h"
#include "module/module_host_list.h"
#include "module/module_master_server_applicant.h"
#include "module/module_server.h"
#include "net_apps.h"
#include "net_hub_fixture.h"
#include "network/api_network.h"
#include "network/net_messages.h"
#include "raw_peer.h"
#include "services/api_web.h"
#include "test_server_process.h"

using namespace Ivra;
using test::cNetApps;

namespace {

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool under_tsan = true;
#else
constexpr bool under_tsan = false;
#endif
#else
constexpr bool under_tsan = false;
#endif

// The text ends in a newline, so the certificate setting can be appended directly behind it as a
// line of its own.
const std::string font_setting = std::string("bitmapfont \"") + BRENN_TEST_FONT + "\"\n";

// Drives the lobby process by lines of text: one greeting line at the start, then one command at a
// time, answered by some lines and a closing "ok". An answer has to be read up to its "ok" before
// the next command is sent, or the rest of it would be taken for the next answer.
class cLobby {
public:
    explicit cLobby(const std::string& folder)
        : _process(BRENN_LOBBY_SERVER, {folder}) {
        std::string line, word;
        // A constructor cannot use the ASSERT macros, so a missing greeting is thrown and fails
        // the test from there.
        if (!_process.read_line(line)) throw std::runtime_error("the lobby printed no port");
        // The greeting is four words: a label, the port, a label and the certificate's path. Both
        // labels go into word and are dropped. Extraction stops at white space, so a path with a
        // space in it would be cut.
        std::istringstream(line) >> word >> port >> word >> cert;
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port) + "/lobby"; }
    // The lines a command prints before its "ok".
    std::vector<std::string> command(const std::string& line) {
        std::vector<std::string> lines;
        _process.write_line(line);
        // The loop also ends when read_line fails, so after the process has gone the result is
        // whatever lines had arrived, without an error.
        for (std::string answer; _process.read_line(answer) && answer != "ok";) lines.push_back(answer);
        return lines;
    }
    std::vector<std::string> posts() {
        std::vector<std::string> found;
        // The log is fetched whole each time and not cleared here, so the count covers every post
        // since the lobby started and the tests wait for 1, 2 and then 3.
        for (const std::string& line : command("log"))
            if (line.rfind("POST ", 0) == 0) found.push_back(line);
        return found;
    }
    // Until count pulses arrived, within a bound.
    bool await_posts(std::size_t count) {
        // Ten seconds on the steady clock, which changes of the system time don't move. The
        // comparison below is "at least", since more pulses than expected may have come between
        // two polls.
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10); std::chrono::steady_clock::now() < end;) {
            if (posts().size() >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    int port = 0;
    std::string cert;

private:
    test::cTestServerProcess _process;
};

// The cast gives the null payload the type const void*, as a bare nullptr would not.
void send(cApplication& application, std::uint64_t code) {
    application.get_message_router().send(cMessage(code, &application, static_cast<const void*>(nullptr)));
}

TEST(LobbyOverWeb, AServerRegistersAndAnotherApplicationListsIt) {
    if (under_tsan) GTEST_SKIP() << "libcurl and OpenSSL are not instrumented";
    if (!cNetApps::available() || !std::filesystem::exists(cNetApps::built_web()))
        GTEST_SKIP() << "net.so or web.so is not built";
    // Declared first and so destroyed last: the applications go before the lobby they talk to, and
    // the lobby goes before the folder it was started with.
    test::cTempFolder folder;
    cLobby lobby(folder.path());
    const std::string web_setting = "webpemfile \"" + lobby.cert + "\"\n";
    cNetApps apps;
    apps.with_web = true;

    cNetApps::cApp& server = apps.add(font_setting + web_setting, [](cApplication& app) {
        app.add_module<cModuleServer>(0);
        app.add_module<cModuleMasterServerApplicant>("1.0", cModuleMasterServerApplicant::tExtraFields(), 30);
    });
    cApplication& hosting = *server.application;
    test::serve_welcome(hosting);
    cModuleConfig& server_config = hosting.get_module<cModuleConfig>();
    // The address and the name are set before host(), because the first registration follows from
    // hosting and already needs both.
    server_config.set_app_value("ServerLobby", cDovValue(lobby.url()));
    server_config.set_app_value("ServerName", cDovValue("Alpha"));
    ASSERT_TRUE(hosting.get_module<cModuleServer>().host());
    ASSERT_TRUE(lobby.await_posts(1));

    // Two raw peers join; the next registration counts them.
    const std::uint16_t port = hosting.get_module<cModuleHobbin>().get_api<cApiNetwork>().get_server_port();
    // Raw peers write to the socket without a network module of their own, so the test has to put
    // the server's marker on their packets itself.
    const std::uint32_t marker = hosting.get_module<cModuleHobbin>().get_api<cApiNetwork>().get_guid_hash();
    test::cRawPeer first(port), second(port);
    ASSERT_TRUE(first.send_raw(test::wire(marker, test::join_packet(1, "one"))));
    ASSERT_TRUE(second.send_raw(test::wire(marker, test::join_packet(2, "two"))));
    // Stops as soon as both are counted and gives up after 300 frames; the assertion behind the
    // loop tells the two endings apart.
    for (int frame = 0; frame < 300 && hosting.get_module<cModuleServer>().get_active_client_count() < 2; ++frame)
        apps.tick_all();
    ASSERT_EQ(hosting.get_module<cModuleServer>().get_active_client_count(), 2u);
    // A disconnect followed by a connect brings the applicant to register again. The peers stay
    // joined meanwhile, which is why the next post counts 2.
    send(hosting, netmsg_disconnected);
    send(hosting, netmsg_connected);
    ASSERT_TRUE(lobby.await_posts(2));
    // The body is compared to the character, including the comma after the last field and the two
    // spaces before the brace.
    EXPECT_EQ(lobby.posts().back(), "POST /lobby { \"name\":\"Alpha\", \"local_ip\":\"127.0.0.1:" + std::to_string(port) +
                                        "\", \"players_active\":2, \"players_max\":0, \"game_version\":\"1.0\",  }");

    cNetApps::cApp& player = apps.add(font_setting + web_setting, [](cApplication& app) {
        app.get_module<cModuleHobbin>().add_api<cApiWeb>();
        app.add_module<cModuleHostList>();
    });
    cModuleHostList& list = player.application->get_module<cModuleHostList>();
    // A local host, added before the lobby is asked, so that it takes index 0 and the lobby's
    // server index 1.
    cDovAggregate home;
    home.insert("Name", cDovValue("Home"));
    home.insert("IP", cDovValue("192.168.1.5"));
    home.insert("Remote", cDovValue(false));
    list.add_host(home.to_value());
    player.application->get_module<cModuleConfig>().set_app_value("ServerLobby", cDovValue(lobby.url()));
    // The result is checked with no frame in between, so the reply has to be read by the time this
    // returns.
    list.refresh_lobby();
    ASSERT_EQ(list.get_host_count(), 2u);
    EXPECT_EQ(list.get_host(0)->name, "Home");
    // The reference lives only as long as the list keeps this host. A refresh replaces the remote
    // hosts, so alpha must not be used after the next one.
    const cbHost& alpha = *list.get_host(1);
    EXPECT_EQ(alpha.name, "Alpha");
    EXPECT_TRUE(alpha.remote);
    EXPECT_EQ(alpha.ip, "127.0.0.1:" + std::to_string(port));
    EXPECT_EQ(alpha.version, "1.0");
    EXPECT_EQ(alpha.players_current, 2);
    EXPECT_EQ(alpha.players_max, 0);

    // A name with a quote arrives intact; a refresh keeps the local host first.
    server_config.set_app_value("ServerName", cDovValue("Say \"hi\""));
    // Registering under a new name adds a second server at the lobby, so the final list holds both
    // names.
    send(hosting, netmsg_disconnected);
    send(hosting, netmsg_connected);
    ASSERT_TRUE(lobby.await_posts(3));
    list.refresh_lobby();
    std::vector<std::string> names;
    for (std::size_t i = 0; i < list.get_host_count(); ++i) names.push_back(list.get_host(i)->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Home", "Alpha", "Say \"hi\""}));
}

// A lobby whose certificate the player's web service refuses: the refusal and its reason are
// logged, and no reply is read.
TEST(LobbyOverWeb, ARefusedCertificateIsLoggedWithItsReason) {
    if (under_tsan) GTEST_SKIP() << "libcurl and OpenSSL are not instrumented";
    if (!cNetApps::available() || !std::filesystem::exists(cNetApps::built_web()))
        GTEST_SKIP() << "net.so or web.so is not built";
    test::cTempFolder folder;
    cLobby lobby(folder.path());
    cNetApps apps;
    apps.with_web = true;
    // No certificate file: the system's store, which does not know the lobby's own certificate.
    cNetApps::cApp& player = apps.add(font_setting, [](cApplication& app) {
        app.get_module<cModuleHobbin>().add_api<cApiWeb>();
        app.add_module<cModuleHostList>();
    });
    cModuleHostList& list = player.application->get_module<cModuleHostList>();
    player.application->get_module<cModuleConfig>().set_app_value("ServerLobby", cDovValue(lobby.url()));
    // Captured from here on, so the checks see only what the refresh logs.
    cLogCapture log;
    list.refresh_lobby();
    EXPECT_EQ(list.get_host_count(), 0u);
    // The text stops before the number of the code, so the test doesn't depend on which code the
    // library gives.
    EXPECT_TRUE(log.contains("The lobby " + lobby.url() + " did not answer: the web request failed with code"));
    EXPECT_TRUE(log.contains("certificate")) << "the reason";
    // Neither message of the reading stage may appear: a failed request must not be passed on as
    // an empty reply.
    EXPECT_FALSE(log.contains("Got lobby data"));
    EXPECT_FALSE(log.contains("No 'ServerList' key"));
}

}  // namespace
