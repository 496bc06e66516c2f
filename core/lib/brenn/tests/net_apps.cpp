// cNetApps: folders of plug-in copies, the settings file, the frame clock and the start.
#include "net_apps.h"

#include <unistd.h>

#include <fstream>

#include "ivracfg_module_config.h"
#include "module/module_client.h"
#include "module/module_hobbin.h"
#include "network/net_connection_server.h"
#include "network/net_packet.h"

namespace Ivra::test {

namespace {

// Each reading moves 0.025 s: a frame reads the clock three times, so its step is 0.05 s.
class cSteppingClock : public iFrameClock {
public:
    // A reading advances the count before returning it, so the first one is 250000 and no two are
    // equal. With 250000 ticks to 0.025 s, a tick is 100 ns.
    std::int64_t now_ticks() override { return _ticks += 250000; }
    // Sleeping only moves the count and never waits, so frames run as fast as the machine allows.
    // At 10 ticks a microsecond, a sleep of 1000 adds 10000 ticks, or 1 ms.
    void sleep_microseconds(std::int64_t microseconds) override { _ticks += microseconds * 10; }

private:
    std::int64_t _ticks = 0;
};

}  // namespace

void serve_welcome(cApplication& server) {
    cModuleNetNexus& hub = server.get_module<cModuleNetNexus>();
    hub.add_packet_handler(BRENN_PACKET_JOIN, cModuleNetNexus::tPacketHandler([&hub](cNetPacket&, std::uint64_t user) {
        cNetPacket welcome(welcome_type);
        welcome << user << std::uint64_t{1};
        // The connection is looked up when the JOIN arrives, not when the handler is added, so
        // this can be set up before the server hosts.
        hub.get_server_connection()->post_packet(welcome, user);
        return BRENN_PACKET_HANDLED;
    }));
}

void take_welcome(cApplication& client) {
    cModuleClient& module = client.get_module<cModuleClient>();
    client.get_module<cModuleNetNexus>().add_packet_handler(
        welcome_type, cModuleNetNexus::tPacketOnlyHandler([&module](cNetPacket& packet) {
            std::uint64_t user = 0, value = 0;
            packet >> user >> value;
            // A payload too short for both numbers is refused here, before the client module sees
            // the zeros they started from.
            if (packet.read_failed()) return BRENN_PACKET_FAILED;
            module._on_welcome(user, value);
            return BRENN_PACKET_HANDLED;
        }));
}

// The process id keeps test programs running side by side apart, and the object's address does the
// same for two instances alive in one process. The working directory is noted here, before add()
// changes it.
cNetApps::cNetApps()
    : _folder(std::filesystem::temp_directory_path() / ("net_apps_" + std::to_string(::getpid()) + "_" +
                                                        std::to_string(reinterpret_cast<std::uintptr_t>(this)))),
      _previous(std::filesystem::current_path()) {
    // Process ids and addresses recur, so a folder left by an earlier run may have this name. Its
    // files would make copy_file in add() throw, as it does not overwrite.
    std::filesystem::remove_all(_folder);
    std::filesystem::create_directories(_folder);
}

cNetApps::~cNetApps() {
    // The applications go first, while their settings and plug-in copies still exist. The working
    // directory then leaves the folder before the folder is deleted.
    _apps.clear();
    std::filesystem::current_path(_previous);
    std::filesystem::remove_all(_folder);
}

// The returned reference stays valid while more applications are added, because the vector holds
// pointers and growing it moves only those.
cNetApps::cApp& cNetApps::add(const std::string& extra_settings, const std::function<void(cApplication&)>& modules,
                              const std::string& headless) {
    const std::filesystem::path folder = _folder / ("app" + std::to_string(_apps.size()));
    const std::filesystem::path plugins = folder / "plugin";
    std::filesystem::create_directories(plugins);
    std::filesystem::copy_file(built_net(), plugins / "net.so");
    std::filesystem::copy_file(HOBBIN_RUN_PLUGIN_DIR "/headless.so", plugins / "headless.so");
    if (with_web) std::filesystem::copy_file(built_web(), plugins / "web.so");
    const std::filesystem::path settings = folder / "defs.dov";
    const std::filesystem::path options = folder / "headless.dov";
    // Both streams are temporaries, closed at the end of their statement, so the files are
    // complete before the application reads them.
    std::ofstream(options) << headless;
    std::ofstream(settings) << "programguid \"ivra hub tests\"\nnetport 0\nnetbind \"127.0.0.1\"\n"
                            << (with_web ? "prefermodules < net web >\n" : "prefermodules < net >\n")
                            << "headless \"" << options.string() << "\"\n" << extra_settings;

    auto made = std::make_unique<cApp>();
    cApp& app = *made;
    app.application = std::make_unique<cApplication>();
    // The application moved to the executable's folder; its files go to its own.
    std::filesystem::current_path(folder);
    app.application->add_module<cModuleConfig>(std::vector<std::string>{"prog"}, settings.string());
    app.application->add_module<cModuleHobbin>().set_plugin_folder(plugins.string());
    app.hub = &app.application->add_module<cModuleNetNexus>();
    if (modules) modules(*app.application);
    // The clock is replaced before start(), so that no frame is timed by real time.
    app.application->set_clock(std::make_unique<cSteppingClock>());
    app.application->start();
    _apps.push_back(std::move(made));
    return app;
}

// Applications tick in the order they were added, so a server added first runs its frame before
// its clients. Nothing run by a tick may call add(), which could reallocate the vector being
// walked.
void cNetApps::tick_all() {
    for (const auto& app : _apps) app->application->tick();
}

}  // namespace Ivra::test
