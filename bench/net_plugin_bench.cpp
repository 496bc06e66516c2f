// The net plug-in's sends, client to server on 127.0.0.1 (two copies of net.so): 116-byte
// sends, 1 and 1,000 per update, each update followed by the server's update and read.
// Targets: sends_per_frame (what fits in a 60 Hz frame at 1,000 per update) at least 2,000,
// and cost_1000_over_1 (the cost per send at 1,000 per update against 1 per update) at most
// 0.25, since the sends of an update go out in one write.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "dov_reader.h"
#include "module/dynamic_library.h"
#include "module/module_hobbin.h"
#include "network/api_network.h"

namespace {

using namespace Ivra;
using T = cNetworkTable;

// One copy of net.so, in a folder of its own so that it is an instance of its own.
struct cPeer {
    cPeer(cModuleHobbin& hobbin, const std::filesystem::path& folder, const std::string& settings)
        : api(std::make_unique<cApiNetwork>(hobbin)) {
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(IVRA_RUN_DIR "/plugin/debug/net.so", folder / "net.so",
                                   std::filesystem::copy_options::overwrite_existing);
        library = chDynamicLibrary::open(folder.string(), "net.so");
        library->call<void(void**)>("connect_network_interface", api->get_plugin_table());
        api->initialize(dov_parse_string(settings));
    }
    ~cPeer() { api->shutdown(); }
    void** table() { return api->get_plugin_table(); }

    std::unique_ptr<cApiNetwork> api;
    std::unique_ptr<chDynamicLibrary> library;
};

constexpr std::int32_t send_bytes = 116;

// Seconds per send over `updates` updates of `per_update` sends; false when bytes went missing.
bool seconds_per_send(cPeer& client, cPeer& server, int per_update, int updates, double* seconds) {
    const std::vector<std::uint8_t> message(send_bytes, 7);
    std::ostringstream received;
    std::size_t sent = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int update = 0; update < updates; ++update) {
        for (int i = 0; i < per_update; ++i)
            sent += call_entry<T, T::client_send>(client.table(), message.data(), send_bytes);
        client.api->update(1.0f / 60);
        server.api->update(1.0f / 60);
        if (call_entry<T, T::server_has_data>(server.table(), 1u))
            call_entry<T, T::server_read>(server.table(), 1u, static_cast<std::ostream*>(&received));
    }
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
               (static_cast<double>(per_update) * updates);
    // What is still on its way arrives within a bounded number of updates.
    for (int i = 0; i < 1000 && received.tellp() < static_cast<std::streamoff>(sent); ++i) {
        client.api->update(1.0f / 60);
        server.api->update(1.0f / 60);
        call_entry<T, T::server_read>(server.table(), 1u, static_cast<std::ostream*>(&received));
    }
    return sent == static_cast<std::size_t>(per_update) * updates * send_bytes &&
           received.tellp() == static_cast<std::streamoff>(sent);
}

void BM_net_plugin_coalesced_sends(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("net_bench_" + std::to_string(getpid()));
    bool intact = true;
    double one = 0, thousand = 0;
    {
        cApplication application;
        cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
        cPeer server(hobbin, folder / "server", "netport 0");
        cPeer client(hobbin, folder / "client", "");
        call_entry<T, T::server_start_hosting>(server.table());
        const std::uint16_t port = call_entry<T, T::server_port>(server.table());
        intact = call_entry<T, T::client_connect>(client.table(), "127.0.0.1", port) == 0;
        std::vector<std::uint32_t> ids;
        for (int i = 0; i < 1000 && ids.empty(); ++i) {
            server.api->update(1.0f / 60);
            call_entry<T, T::server_list_sockets>(server.table(), &ids);
        }
        intact = intact && ids == std::vector<std::uint32_t>{1};
        for (auto _ : state) {
            double seconds = 0;
            intact = seconds_per_send(client, server, 1, 2000, &seconds) && intact;
            one += seconds;
            intact = seconds_per_send(client, server, 1000, 20, &seconds) && intact;
            thousand += seconds;
        }
    }
    std::filesystem::remove_all(folder);
    if (!intact) return state.SkipWithError("bytes went missing");
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ns_per_send_1"] = 1e9 * one / iterations;
    state.counters["ns_per_send_1000"] = 1e9 * thousand / iterations;
    state.counters["cost_1000_over_1"] = thousand / one;
    state.counters["sends_per_frame"] = (1.0 / 60) / (thousand / iterations);
}
BENCHMARK(BM_net_plugin_coalesced_sends)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
