// cNetchatLobby and cNetchatList: the lobby settings and the printed host list.
#include "netchat_lobby.h"

#include <iostream>

#include "app/application.h"
#include "dov_value.h"
#include "ivracfg_module_config.h"
#include "module/module_host_list.h"

namespace netchat {

using namespace Ivra;

void cNetchatLobby::init() {
    cModuleConfig& config = get_application().get_module<cModuleConfig>();
    // Both names must be in the configuration before a networking module reads them; the priority
    // of 3000 places this init() ahead of those modules.
    config.set_app_value("ServerLobby", cDovValue(_lobby));
    config.set_app_value("ServerName", cDovValue(server_name));
}

// Prints the whole list in one go and never asks again, so the list must be filled by now; an
// empty one prints nothing.
void cNetchatList::init() {
    const cModuleHostList& list = get_application().get_module<cModuleHostList>();
    for (std::size_t i = 0; i < list.get_host_count(); ++i) {
        const cbHost& host = *list.get_host(i);
        std::cout << "netchat: host " << host.name << " " << host.ip << " " << host.version << " "
                  << host.players_current << " of " << host.players_max << (host.remote ? " remote" : " local")
                  << std::endl;
    }
}

}  // namespace netchat
