// The master-server applicant: the pulse text, and the pulse thread over the headless web
// while the hub hosts through the fake network table (run under ThreadSanitizer in CI).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/message.h"
#include "dov_aggregate.h"
#include "hobbin_fixture.h"
#include "module/module_master_server_applicant.h"
#include "module/module_net_nexus.h"
#include "module/module_server.h"
#include "net_web_fixture.h"
#include "network/net_messages.h"

using namespace Ivra;
using namespace std::chrono_literals;

namespace {

using cState = cModuleMasterServerApplicant::cPulseState;

// The pulse is compared byte for byte, so a moved field or a lost space fails here. The address
// and the port are joined into one value, "A" and 4000 giving A:4000.
TEST(MasterServerPulse, TheTextKeepsItsOrderAndSpacingAndEscapesOnlyTheQuotedValues) {
    const cState state{"A", 4000, 2, 0};
    // Empty extra fields still leave the comma after the version and both spaces around the
    // missing text, hence the two spaces before the closing brace.
    EXPECT_EQ(cModuleMasterServerApplicant::make_pulse("Alpha", state, "1.0", ""),
              "{ \"name\":\"Alpha\", \"local_ip\":\"A:4000\", \"players_active\":2, \"players_max\":0, "
              "\"game_version\":\"1.0\",  }");
    EXPECT_EQ(cModuleMasterServerApplicant::make_pulse("Al\"p\\ha\n", cState{"10.0.0.1", 65535, 0, 8}, "v\t1",
                                                       "\"mode\":\"ctf\""),
              "{ \"name\":\"Al\\\"p\\\\ha\\u000a\", \"local_ip\":\"10.0.0.1:65535\", \"players_active\":0, "
              "\"players_max\":8, \"game_version\":\"v\\u00091\", \"mode\":\"ctf\" }");
}

class ApplicantTest : public test::cLobbyWebTest {
protected:
    static constexpr const char* lobby = "mem://lobby";

    // The modules with both settings unless told otherwise; period 1 s.
    cModuleMasterServerApplicant& start_applicant(bool with_name = true, const cDovValue& flags = cDovValue()) {
        start("", true);
        set_app("ServerLobby", cDovValue(lobby));
        if (with_name) set_app("ServerName", cDovValue("Alpha"));
        // A nil default leaves Flags unset altogether, which is not the same as setting an empty
        // list.
        if (!flags.is_nil()) set_app("Flags", flags);
        hub = &application->add_module<cModuleNetNexus>();
        server = &application->add_module<cModuleServer>(0);
        // The trailing 1 is the pulse period in seconds that the timing tests below count on.
        cModuleMasterServerApplicant& applicant =
            application->add_module<cModuleMasterServerApplicant>("1.0", cModuleMasterServerApplicant::tExtraFields(), 1);
        // pre_init comes first, and the hub and the server are initialised before the applicant,
        // which depends on what they report about hosting.
        applicant.pre_init();
        hub->init();
        server->init();
        applicant.init();
        return applicant;
    }
    std::size_t pulses() const { return journalled("web.write \"mem://lobby\"").size(); }
    // Until the thread's first answer, within a bound.
    static bool answered(const cModuleMasterServerApplicant& applicant) {
        for (auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end;) {
            if (applicant.get_reply() != "N/A") return true;
            std::this_thread::sleep_for(1ms);
        }
        return false;
    }
    // Puts a network message on the router with no payload, so a test can start or stop the
    // applicant without a real connection changing state.
    void send(std::uint64_t code) {
        application->get_message_router().send(cMessage(code, this, static_cast<const void*>(nullptr)));
    }

    // Plain pointers to modules created through the application; start_applicant sets them anew
    // for each application it builds.
    cModuleNetNexus* hub = nullptr;
    cModuleServer* server = nullptr;
};

TEST_F(ApplicantTest, HostingPulsesOncePerPeriodAndADisconnectEndsTheWaitAtOnce) {
    cModuleMasterServerApplicant& applicant = start_applicant();
    ASSERT_TRUE(server->host());
    ASSERT_TRUE(applicant.is_running());
    // With a period of 1 s, pulses fall near 0, 1, 2 and 3 s of this 3.5 s window. That makes
    // four, or three when a slow run pushes the last one past the end.
    for (auto end = std::chrono::steady_clock::now() + 3500ms; std::chrono::steady_clock::now() < end;) {
        server->update();
        applicant.update();
        std::this_thread::sleep_for(50ms);
    }
    const auto stopping = std::chrono::steady_clock::now();
    server->disconnect();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 1s);
    EXPECT_FALSE(applicant.is_running());

    // Counted after the disconnect has returned, so the comparison at the end shows whether the
    // thread wrote anything later.
    const std::size_t written = pulses();
    EXPECT_TRUE(written == 3 || written == 4) << written;
    const std::vector<std::string> lines = journalled("web.write");
    EXPECT_NE(lines.back().find("\"{ \\\"name\\\":\\\"Alpha\\\", \\\"local_ip\\\":\\\"192.0.2.7:4000\\\", "
                                "\\\"players_active\\\":0, \\\"players_max\\\":0, \\\"game_version\\\":\\\"1.0\\\",  }\" 3000"),
              std::string::npos)
        << lines.back();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(pulses(), written) << "a pulse followed the stop";
}

TEST_F(ApplicantTest, AStartAfterAStopPulsesAgainAndASecondStartIsIgnored) {
    cModuleMasterServerApplicant& applicant = start_applicant();
    ASSERT_TRUE(server->host());
    // Waits for the first answer, so exactly one pulse has gone out before the messages below are
    // sent.
    ASSERT_TRUE(answered(applicant));
    send(netmsg_connected);  // while running: ignored
    send(netmsg_disconnected);
    // Still one: the ignored start brought no second pulse of its own.
    EXPECT_EQ(pulses(), 1u);
    send(netmsg_connected);
    EXPECT_TRUE(applicant.is_running());
    for (auto end = std::chrono::steady_clock::now() + 5s; pulses() < 2 && std::chrono::steady_clock::now() < end;)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(pulses(), 2u);
    // Destroyed while running: the destructor stops and joins.
}

// Each block builds its own application, so TearDown is called by hand between them and the
// framework runs it once more after the last.
TEST_F(ApplicantTest, NothingIsWrittenForAClientOrWhenRegistrationIsOffOrUnnamed) {
    {
        cModuleMasterServerApplicant& applicant = start_applicant();
        test::cLogCapture log;
        send(netmsg_connected);  // a client's: the hub is no server
        EXPECT_FALSE(applicant.is_running());
        EXPECT_FALSE(log.contains("Not registering"));
    }
    TearDown();
    {
        // The flag sits second in the list, so a check of the first entry alone would miss it.
        cDovAggregate flags(cDovValue::LIST);
        flags.append(cDovValue("Fast"));
        flags.append(cDovValue("DontRegister"));
        cModuleMasterServerApplicant& applicant = start_applicant(true, flags.to_value());
        test::cLogCapture log;
        ASSERT_TRUE(server->host());
        EXPECT_FALSE(applicant.is_running());
        // Registration turned off by a flag is silent; the log line is kept for a missing setting,
        // as the next block shows.
        EXPECT_FALSE(log.contains("Not registering"));
    }
    TearDown();
    {
        // ServerLobby is set here and ServerName is not: one missing setting is enough to stop the
        // pulses.
        cModuleMasterServerApplicant& applicant = start_applicant(false);
        test::cLogCapture log;
        ASSERT_TRUE(server->host());
        EXPECT_FALSE(applicant.is_running());
        EXPECT_TRUE(log.contains("Not registering with lobby because either ServerLobby or ServerName isn't set."));
    }
    EXPECT_TRUE(journalled("web.write").empty());
}

TEST(MasterServerApplicant, ItNeedsTheConfigurationModule) {
    cApplication application;
    cModuleMasterServerApplicant& applicant =
        application.add_module<cModuleMasterServerApplicant>("1.0", cModuleMasterServerApplicant::tExtraFields(), 30);
    // The application holds no other module that the test added, so the failure shows up in
    // pre_init, before a thread could start.
    EXPECT_THROW(applicant.pre_init(), std::runtime_error);
    EXPECT_EQ(cModuleMasterServerApplicant::get_module_id(), hash64("Master Server Applicant Module"));
    EXPECT_EQ(applicant.get_priority(), 4000);
}

}  // namespace
