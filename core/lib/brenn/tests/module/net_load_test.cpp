// The networking modules under load: 32 raw peers on 127.0.0.1 that send heartbeats join one
// server with chat, connectivity and a test event kind; each sends 20 chat lines and 20 events.
// Runs as the ctest net_load (label "load"), which sets IVRA_NET_LOAD; skipped elsewhere.
#include <gtest/gtest.h>

#include <cstdlib>

#include "net_session.h"

namespace Ivra {
namespace {

TEST(NetLoad, ThirtyTwoPeersGetEveryLineInOrderAndEveryEventRuns) {
    if (std::getenv("IVRA_NET_LOAD") == nullptr) GTEST_SKIP() << "runs as the ctest net_load";
    if (!test::cNetApps::available()) GTEST_SKIP() << test::cNetApps::built_net() << " is not built";
    test::cNetSession session(32, 20);
    EXPECT_TRUE(session.run(3000)) << session.delivered() << " of " << 32 * 640 << " lines in "
                                   << session.get_frames() << " frames";
    EXPECT_EQ(session.delivered(), 32u * 640u);
    EXPECT_TRUE(session.all_in_order());
    EXPECT_EQ(session.events_run(), 640);
    EXPECT_FALSE(session.anyone_booted());
    RecordProperty("frames", session.get_frames());
}

}  // namespace
}  // namespace Ivra
