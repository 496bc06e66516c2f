// Test support: copies of the built net.so, each loaded at a path of its own (so each is a
// separate instance with its own sockets) and connected to a cApiNetwork on 127.0.0.1.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/application.h"
#include "dov_reader.h"
#include "module/dynamic_library.h"
#include "module/module_hobbin.h"
#include "network/api_network.h"
#include "network/net_io.h"

namespace Ivra::test {

// One loaded copy: its library, its service and an iNetIO over it.
class cNetPluginCopy {
public:
    // Null library when `built` is missing; the caller skips.
    cNetPluginCopy(const std::string& built, const std::filesystem::path& folder, const std::string& name)
        : hobbin(application.add_module<cModuleHobbin>()) {
        if (!std::filesystem::exists(built)) return;
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(built, folder / name, std::filesystem::copy_options::overwrite_existing);
        library = chDynamicLibrary::open(folder.string(), name);
        if (!library) return;
        network = std::make_unique<cApiNetwork>(hobbin);
        library->call<void(void**)>("connect_network_interface", network->get_plugin_table());
        started = network->initialize(
            dov_parse_string("programguid \"ivra net tests\"\nnetport 0\nnetbind \"127.0.0.1\"\nnetclosewait 500\n"));
        io = std::make_unique<cNetIOSocket>(network.get());
    }
    ~cNetPluginCopy() {
        io.reset();
        if (network) network->shutdown();
        network.reset();
        library.reset();
    }
    bool ready() const { return library && started; }
    void update() { network->update(1.0f / 60.0f); }

    cApplication application;
    cModuleHobbin& hobbin;
    std::unique_ptr<chDynamicLibrary> library;
    std::unique_ptr<cApiNetwork> network;
    std::unique_ptr<cNetIOSocket> io;
    bool started = false;
};

// A server copy and a client copy in a fresh folder of their own.
struct cNetPluginPair {
    explicit cNetPluginPair(const std::string& built)
        : folder(std::filesystem::temp_directory_path() / ("net_pair_" + std::to_string(::getpid()) + "_" +
                                                          std::to_string(reinterpret_cast<std::uintptr_t>(this)))),
          server(built, folder, "server_net.so"),
          client(built, folder, "client_net.so") {}
    ~cNetPluginPair() { std::filesystem::remove_all(folder); }
    bool ready() const { return server.ready() && client.ready(); }
    void update() {
        server.update();
        client.update();
    }

    std::filesystem::path folder;
    cNetPluginCopy server;
    cNetPluginCopy client;
};

}  // namespace Ivra::test
