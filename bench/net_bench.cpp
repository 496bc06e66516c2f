// The packet stream's costs: cutting 100-byte packets per byte at a 16 MiB backlog against a
// 64 KiB one (the target: at most 1.5x), a 1 MiB packet's late 1 KiB receptions against its
// early ones (at most 2x: nothing is rescanned or recopied per reception), and 100-byte
// packets from a client connection to a server connection through two copies of net.so
// (at least 2,000 per 60 Hz frame).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>

#include "network/net_connection_client.h"
#include "network/net_connection_server.h"
#include "network/net_packet_manager.h"
#include "network/net_packet_types.h"
#include "network/net_plugin_pair.h"
#include "network/scripted_net_io.h"

namespace {

using namespace Ivra;
using cClock = std::chrono::steady_clock;

constexpr std::uint32_t marker = 0xC0FFEE;

// A frame of `size` bytes in all, header included.
std::string frame_of(std::size_t size) {
    test::cScriptedNetIO sink;
    const std::string payload(size - cNetPacketManager::header_size, 'p');
    cNetPacketManager(&sink, marker, 0).write_packet(cNetPacket(std::uint64_t{500}, payload.data(), payload.size()));
    return sink.sent_to(0).at(0);
}

// Seconds per byte to cut a backlog of `pending` bytes of 100-byte packets.
double cut_seconds_per_byte(std::size_t pending, int rounds) {
    const std::string one = frame_of(100);
    std::string backlog;
    while (backlog.size() < pending) backlog += one;
    test::cScriptedNetIO io;
    double seconds = 0;
    for (int round = 0; round < rounds; ++round) {
        cNetPacketManager manager(&io, marker, 0);
        io.receptions[0].push_back(backlog);
        const auto start = cClock::now();
        auto packets = manager.read_packets();
        seconds += std::chrono::duration<double>(cClock::now() - start).count();
        benchmark::DoNotOptimize(packets);
    }
    return seconds / (static_cast<double>(backlog.size()) * rounds);
}

// The allocator keeps what it was given, as a server's does after its first busy frames:
// otherwise the large backlog's packets pay for fresh pages from the system each round, which
// measures the system rather than the cutting.
void BM_net_cut_backlog(benchmark::State& state) {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);  // the largest it takes
    cut_seconds_per_byte(16 * 1024 * 1024, 1);
    double ratio = 0;
    for (auto _ : state) {
        const double small = cut_seconds_per_byte(64 * 1024, 256);
        const double large = cut_seconds_per_byte(16 * 1024 * 1024, 3);
        ratio += large / small;
    }
    state.counters["large_over_small_per_byte"] = ratio / static_cast<double>(state.iterations());
}
BENCHMARK(BM_net_cut_backlog)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_net_large_packet_receptions(benchmark::State& state) {
    constexpr std::size_t chunk = 1024, window = 64;
    const std::string whole = frame_of(1024 * 1024 + cNetPacketManager::header_size);
    const std::size_t receptions = (whole.size() + chunk - 1) / chunk;
    double early = 0, late = 0;
    std::size_t arrived = 0;
    for (auto _ : state) {
        test::cScriptedNetIO io;
        cNetPacketManager manager(&io, marker, 0);
        cClock::time_point start;
        for (std::size_t i = 0; i < receptions; ++i) {
            if (i == 1 || i == receptions - 1 - window) start = cClock::now();
            io.receptions[0].push_back(whole.substr(i * chunk, chunk));
            arrived += manager.read_packets().size();
            const double seconds = std::chrono::duration<double>(cClock::now() - start).count();
            if (i == window) early += seconds;
            if (i == receptions - 2) late += seconds;
        }
    }
    state.counters["late_over_early_reception"] = late / early;
    state.counters["packets"] = static_cast<double>(arrived) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_net_large_packet_receptions)->Iterations(20)->Unit(benchmark::kMillisecond);

// 100-byte frames (84-byte payloads) from a client connection to a server connection.
void BM_net_plugin_packets_per_frame(benchmark::State& state) {
    const std::string built = IVRA_RUN_DIR "/plugin/debug/net.so";
    if (!std::filesystem::exists(built)) {
        state.SkipWithError("net.so is not built");
        return;
    }
    test::cNetPluginPair pair(built);
    if (!pair.ready()) {
        state.SkipWithError("net.so did not start");
        return;
    }
    const std::uint32_t guid = pair.server.network->get_guid_hash();
    cNetConnectionServer server(pair.server.io.get(), guid, 0, true);
    cNetConnectionClient client(pair.client.io.get(), guid,
                                "127.0.0.1:" + std::to_string(pair.server.network->get_server_port()));
    cNetPacket join(std::uint64_t{BRENN_PACKET_JOIN});
    join << std::uint64_t{1} << std::string("bench");
    client.post_packet(join);
    std::uint32_t socket = 0;
    for (int update = 0; update < 1000 && socket == 0; ++update) {
        pair.update();
        for (const auto& [from, packets] : server.read_unjoined_packets()) socket = from;
    }
    if (socket == 0) {
        state.SkipWithError("the client did not join");
        return;
    }
    server.add_client(socket, 1);

    const std::string payload(100 - cNetPacketManager::header_size, 'x');
    constexpr int per_update = 1000;
    std::size_t received = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto start = cClock::now();
        for (int i = 0; i < per_update; ++i) {
            cNetPacket packet(std::uint64_t{600}, payload.data(), payload.size());
            client.post_packet(packet);
        }
        pair.update();
        received += server.read_packets_for_user(1).size();
        seconds += std::chrono::duration<double>(cClock::now() - start).count();
    }
    // Let the last ones in, so that the count is of packets that crossed.
    for (int update = 0; update < 1000 && received < static_cast<std::size_t>(state.iterations() * per_update); ++update) {
        const auto start = cClock::now();
        pair.update();
        received += server.read_packets_for_user(1).size();
        seconds += std::chrono::duration<double>(cClock::now() - start).count();
    }
    state.counters["packets_per_60Hz_frame"] = static_cast<double>(received) / seconds / 60.0;
}
BENCHMARK(BM_net_plugin_packets_per_frame)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
