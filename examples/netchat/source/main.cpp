// Entry of netchat: "netchat serve PORT" hosts a chat (registering with a lobby after "--lobby
// URL"), "netchat join HOST:PORT NAME TEXT" joins one, says TEXT, rolls, and leaves, and "netchat
// list URL" prints the lobby's host list. The exit code of a join is 0 once it saw its roll.
// Settings may follow as "--name parameters" (--prefermodules sdl net opens a window).

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/application.h"
#include "module/module_client.h"
#include "module/module_hobbin.h"
#include "module/module_host_list.h"
#include "module/module_master_server_applicant.h"
#include "module/module_server.h"
#include "netchat_client.h"
#include "netchat_game.h"
#include "netchat_lobby.h"
#include "netchat_server.h"
#include "sample_main.h"
#include "services/api_web.h"

namespace {

int usage() {
    std::cerr << "usage: netchat serve PORT [--lobby URL] [--SETTING PARAMETERS ...]\n"
                 "       netchat join HOST:PORT NAME TEXT [--SETTING PARAMETERS ...]\n"
                 "       netchat list URL [--SETTING PARAMETERS ...]\n";
    return 2;
}

bool is_port(const std::string& text) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    return std::stoi(text) <= 65535;
}

// Takes "--lobby URL" out of the settings; empty when it is not there.
std::string take_lobby(std::vector<std::string>& settings) {
    const auto flag = std::find(settings.begin(), settings.end(), "--lobby");
    if (flag == settings.end() || flag + 1 == settings.end()) return {};
    std::string lobby = *(flag + 1);
    settings.erase(flag, flag + 2);
    return lobby;
}

int run(int count, char** arguments) {
    using namespace Ivra;
    const std::string mode = count > 1 ? arguments[1] : "";
    cApplication application;
    application.set_target_fps(60);
    // The settings after the positional arguments; the first "--" starts them.
    auto settings_from = [&](int first) {
        std::vector<std::string> settings(arguments + std::min(first, count), arguments + count);
        return settings.empty() || settings.front().rfind("--", 0) == 0 ? std::optional(settings) : std::nullopt;
    };
    if (mode == "serve" && count >= 3 && is_port(arguments[2]) && settings_from(3)) {
        std::vector<std::string> settings = *settings_from(3);
        const std::string lobby = take_lobby(settings);
        settings.insert(settings.end(), {"--netport", arguments[2]});
        netchat::add_common_modules(application, settings);
        application.add_module<cModuleServer>(0);
        if (!lobby.empty()) {
            application.add_module<netchat::cNetchatLobby>(lobby);
            application.add_module<cModuleMasterServerApplicant>(netchat::cNetchatLobby::game_version,
                                                                 cModuleMasterServerApplicant::tExtraFields(), 10);
        }
        netchat::cNetchatServer& server = application.add_module<netchat::cNetchatServer>();
        // Read before run destroys the modules.
        int result = 1;
        application.add_stop_hook([&](cApplication&) { result = server.is_hosting() ? 0 : 1; });
        application.run();
        return result;
    }
    if (mode == "join" && count >= 5 && settings_from(5)) {
        netchat::add_common_modules(application, *settings_from(5));
        application.add_module<cModuleClient>();
        netchat::cNetchatClient& client =
            application.add_module<netchat::cNetchatClient>(arguments[2], arguments[3], arguments[4]);
        int result = 1;
        application.add_stop_hook([&](cApplication&) { result = client.saw_roll() ? 0 : 1; });
        application.run();
        return result;
    }
    if (mode == "list" && count >= 3 && settings_from(3)) {
        netchat::add_common_modules(application, *settings_from(3));
        application.get_module<cModuleHobbin>().add_api<cApiWeb>();
        application.add_module<netchat::cNetchatLobby>(arguments[2]);
        application.add_module<cModuleHostList>();
        application.add_module<netchat::cNetchatList>();
        application.run();
        return 0;
    }
    return usage();
}

}  // namespace

int main(int count, char** arguments) { return Ivra::samples::run_sample("netchat", count, arguments, run); }
