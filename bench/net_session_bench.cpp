// The networking modules' exchange under load (the net_load test's): raw peers on 127.0.0.1
// join one server with chat, connectivity and a test event kind, and each sends 20 chat lines
// and 20 events; every line reaches every peer. Reports delivered lines per second at 8, 32
// and 64 peers, and the cost of a delivered line at 64 peers over its cost at 8 (the target:
// at most 2). The applications' start-up is outside the timing. Two more rows run a chat server
// in real time: one peer floods lines without reading while eight readers each send one line a
// frame (the readers' delivered share and their p99 round trip), and eight peers exchange at 60
// frames a second (the p50 round trip in frames: within one).
#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#include "module/module_chat.h"
#include "module/module_hobbin.h"
#include "module/module_server.h"
#include "net_hub_fixture.h"
#include "net_session.h"
#include "network/api_network.h"
#include "network/net_packet_manager.h"
#include "raw_peer.h"

namespace {

using cClock = std::chrono::steady_clock;
constexpr int lines_each = 20;
constexpr int frame_bound = 3000;

// Seconds of the exchange and the lines it delivered; the session is made outside the time.
struct cExchange {
    double seconds = 0;
    std::size_t delivered = 0;
    bool complete = false;
};

cExchange exchange(std::size_t peers) {
    Ivra::test::cNetSession session(peers, lines_each);
    const auto start = cClock::now();
    const bool complete = session.run(frame_bound);
    return {std::chrono::duration<double>(cClock::now() - start).count(), session.delivered(),
            complete && session.all_in_order() && !session.anyone_booted()};
}

// The benchmark's own time includes the start-ups; the counter holds the exchange alone.
void BM_net_session_lines(benchmark::State& state) {
    FLAGS_minloglevel = google::GLOG_WARNING;
    double seconds = 0;
    double delivered = 0;
    for (auto _ : state) {
        const cExchange run = exchange(static_cast<std::size_t>(state.range(0)));
        if (!run.complete) state.SkipWithError("a line was lost, out of order, or a peer booted");
        seconds += run.seconds;
        delivered += static_cast<double>(run.delivered);
    }
    state.counters["lines_per_second"] = delivered / seconds;
}
BENCHMARK(BM_net_session_lines)->Arg(8)->Arg(32)->Arg(64)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_net_session_cost_64_over_8(benchmark::State& state) {
    FLAGS_minloglevel = google::GLOG_WARNING;
    double ratio = 0;
    for (auto _ : state) {
        const cExchange small = exchange(8);
        const cExchange large = exchange(64);
        if (!small.complete || !large.complete) state.SkipWithError("an exchange did not complete");
        const double small_cost = small.seconds / static_cast<double>(small.delivered);
        const double large_cost = large.seconds / static_cast<double>(large.delivered);
        ratio += large_cost / small_cost;
    }
    ratio /= static_cast<double>(state.iterations());
    state.counters["cost_per_line_64_over_8"] = ratio;
    state.counters["within_2x"] = ratio <= 2.0 ? 1 : 0;
}
BENCHMARK(BM_net_session_cost_64_over_8)->Iterations(3)->Unit(benchmark::kMillisecond);

// A raw chat peer: its own lines' send times, and the lines it got, by sender name.
struct cChatPeer {
    cChatPeer(std::uint16_t port, std::uint32_t marker, std::uint64_t user)
        : name("peer" + std::to_string(user)), socket(std::make_unique<Ivra::test::cRawPeer>(port)),
          stream(std::make_unique<Ivra::cNetPacketManager>(socket.get(), marker, 0)) {
        stream->write_packet(Ivra::test::join_packet(user, name));
    }
    void say() {
        sent_at.push_back(cClock::now());
        stream->write_packet(Ivra::cModuleChat::make_chat_packet("line " + std::to_string(sent_at.size() - 1)));
    }
    void read() {
        for (const auto& packet : stream->read_packets()) {
            if (packet->get_type() == Ivra::BRENN_PACKET_ROSTER) joined = true;
            if (packet->get_type() != Ivra::BRENN_PACKET_CHAT) continue;
            std::string line;
            *packet >> line;
            const std::string sender = line.substr(6, line.find("#C4448") - 6);
            const int index = std::stoi(line.substr(line.rfind(' ') + 1));
            std::vector<int>& lines = received[sender];
            in_order = in_order && index == static_cast<int>(lines.size());
            lines.push_back(index);
            if (sender == name && static_cast<std::size_t>(index) < sent_at.size())
                round_trips.push_back(std::chrono::duration<double>(cClock::now() - sent_at[static_cast<std::size_t>(index)]).count());
        }
    }
    std::size_t count(const std::string& sender) const {
        const auto found = received.find(sender);
        return found == received.end() ? 0 : found->second.size();
    }
    std::string name;
    std::unique_ptr<Ivra::test::cRawPeer> socket;
    std::unique_ptr<Ivra::cNetPacketManager> stream;
    bool joined = false;
    bool in_order = true;
    std::vector<cClock::time_point> sent_at;
    std::vector<double> round_trips;
    std::map<std::string, std::vector<int>> received;
};

double percentile(std::vector<double> values, double at) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(at * static_cast<double>(values.size())))];
}

// A chat server and peers in real time: each frame the server ticks once, then the peers read
// until the frame's time is over; readers say one line a frame for `lines` frames.
struct cChatRun {
    explicit cChatRun(std::size_t readers, bool flooding) {
        server = &apps.add("bitmapfont \"" + std::string(BRENN_TEST_FONT) + "\"\n", [](Ivra::cApplication& app) {
            app.add_module<Ivra::cModuleServer>(0);
            app.add_module<Ivra::cModuleChat>(8, -20, Ivra::cVector2D<long long>(200, 20));
        });
        server->application->get_module<Ivra::cModuleServer>().host();
        Ivra::cApiNetwork& network = server->application->get_module<Ivra::cModuleHobbin>().get_api<Ivra::cApiNetwork>();
        marker = network.get_guid_hash();
        if (flooding) flooder = std::make_unique<cChatPeer>(network.get_server_port(), marker, 1);
        for (std::size_t i = 0; i < readers; ++i)
            peers.push_back(std::make_unique<cChatPeer>(network.get_server_port(), marker, i + 2));
        for (int frame = 0; frame < 200 && !all_joined(); ++frame) step(std::chrono::milliseconds(1), false);
        if (flooder)
            for (int i = 0; i < 300000; ++i) flood += Ivra::test::wire(marker, Ivra::cModuleChat::make_chat_packet("line " + std::to_string(i)));
    }
    bool all_joined() const {
        for (const auto& peer : peers)
            if (!peer->joined) return false;
        return true;
    }
    void step(cClock::duration frame, bool say) {
        const auto end = cClock::now() + frame;
        if (flooder) flooded += flooder->socket->send_some(flood, flooded, 256 * 1024);
        if (say)
            for (const auto& peer : peers) peer->say();
        apps.tick_all();
        do {
            for (const auto& peer : peers) peer->read();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        } while (cClock::now() < end);
    }
    // Of the lines the readers said, the share that reached every reader, in order.
    double delivered_share() const {
        std::size_t got = 0, expected = 0;
        for (const auto& peer : peers) {
            if (!peer->in_order) return 0;
            for (const auto& sender : peers) {
                expected += sender->sent_at.size();
                got += peer->count(sender->name);
            }
        }
        return expected == 0 ? 0 : static_cast<double>(got) / static_cast<double>(expected);
    }
    std::vector<double> round_trips() const {
        std::vector<double> all;
        for (const auto& peer : peers) all.insert(all.end(), peer->round_trips.begin(), peer->round_trips.end());
        return all;
    }

    Ivra::test::cNetApps apps;
    Ivra::test::cNetApps::cApp* server = nullptr;
    std::uint32_t marker = 0;
    std::unique_ptr<cChatPeer> flooder;
    std::vector<std::unique_ptr<cChatPeer>> peers;
    std::string flood;
    std::size_t flooded = 0;
};

constexpr auto frame_60 = std::chrono::microseconds(16667);

void run_frames(cChatRun& run, int lines) {
    for (int i = 0; i < lines; ++i) run.step(frame_60, true);
    // Frames for the last lines to come back.
    for (int i = 0; i < 30; ++i) run.step(frame_60, false);
}

void BM_net_session_flood(benchmark::State& state) {
    FLAGS_minloglevel = google::GLOG_ERROR;
    double share = 0, p99 = 0;
    for (auto _ : state) {
        cChatRun run(8, true);
        run_frames(run, 60);
        share += run.delivered_share();
        p99 += percentile(run.round_trips(), 0.99) * 1000.0;
    }
    state.counters["readers_delivered_share"] = share / static_cast<double>(state.iterations());
    state.counters["readers_p99_round_trip_ms"] = p99 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_net_session_flood)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_net_session_round_trip_60fps(benchmark::State& state) {
    FLAGS_minloglevel = google::GLOG_ERROR;
    double p50 = 0;
    for (auto _ : state) {
        cChatRun run(8, false);
        run_frames(run, 60);
        if (run.delivered_share() < 1.0) state.SkipWithError("a line was lost or out of order");
        p50 += percentile(run.round_trips(), 0.5) / std::chrono::duration<double>(frame_60).count();
    }
    p50 /= static_cast<double>(state.iterations());
    state.counters["p50_round_trip_frames"] = p50;
    state.counters["p50_within_one_frame"] = p50 <= 1.0 ? 1 : 0;
}
BENCHMARK(BM_net_session_round_trip_60fps)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
