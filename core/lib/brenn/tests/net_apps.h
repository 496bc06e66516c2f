// Test support of the hub's socket runs: cNetApps, applications each in a folder of its own
// holding copies of the built net.so and headless.so, preferring net, with a network hub, and
// stepped by tick() under a clock that moves 0.05 s a frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "module/module_net_nexus.h"

namespace Ivra::test {

// The game's welcome, which no system packet carries: the server answers each JOIN with the
// joined id, and the client hands it to its client module.
constexpr std::uint64_t welcome_type = 5100;
void serve_welcome(cApplication& server);
void take_welcome(cApplication& client);

class cNetApps {
public:
    static std::string built_net() { return HOBBIN_RUN_PLUGIN_DIR "/net.so"; }
    static bool available() { return std::filesystem::exists(built_net()); }
    static std::string built_web() { return HOBBIN_RUN_PLUGIN_DIR "/web.so"; }

    struct cApp {
        std::unique_ptr<cApplication> application;
        cModuleNetNexus* hub = nullptr;
    };

    cNetApps();
    ~cNetApps();
    cNetApps(const cNetApps&) = delete;
    cNetApps& operator=(const cNetApps&) = delete;

    // A started application with its settings beside the defaults of the test (programguid,
    // netport 0 on 127.0.0.1, prefermodules < net >). modules adds the game's modules before
    // the start; headless is the Dov text of the headless plug-in's options (an input script).
    cApp& add(const std::string& extra_settings = "", const std::function<void(cApplication&)>& modules = {},
              const std::string& headless = "");
    void tick_all();

    // Applications added after this also carry the built web.so, preferred for the web service.
    bool with_web = false;

private:
    std::filesystem::path _folder;
    std::filesystem::path _previous;
    std::vector<std::unique_ptr<cApp>> _apps;
};

}  // namespace Ivra::test
