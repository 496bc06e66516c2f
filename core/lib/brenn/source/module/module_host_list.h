// cModuleHostList: the "Server Listing Module", the list of game servers a player can join,
// in display order: local hosts kept in the configuration, and the lobby's remote hosts.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/module.h"
#include "dov_value.h"
#include "module/host.h"

namespace Ivra {

class cModuleHostList : public iModule {
public:
    IVRA_MODULE_ID("Server Listing Module")
    // Makes a host of a data object; the game may pass its own.
    using tHostBuilder = std::function<std::shared_ptr<cbHost>(const cDovValue&)>;
    // Turns the "ServerLobby" text into the key of the web read.
    using tLobbyKeyMaker = std::function<std::string(const std::string&)>;
    // Turns a lobby entry (server name, its list) into a host object for the builder.
    using tLobbyEntryConverter = std::function<cDovValue(const std::string&, const cDovValue&)>;

    // An empty function stands for the default.
    explicit cModuleHostList(cApplication& application, tHostBuilder host_builder = &host_from_dov,
                             tLobbyKeyMaker lobby_key_maker = &lobby_key_unchanged,
                             tLobbyEntryConverter lobby_entry_converter = &lobby_entry_to_dov);
    // Saves the local hosts when a configuration module is registered; never throws.
    ~cModuleHostList() override;

    int get_priority() const override { return 4000; }
    // Needs the configuration module; adds the platform module and the hub when missing.
    void pre_init() override;
    // The saved local hosts, then the lobby's.
    void init() override;
    bool update() override { return true; }

    std::size_t get_host_count() const { return _hosts.size(); }
    // An index at or past the count logs an error and gives null.
    std::shared_ptr<cbHost> get_host(std::size_t index) const;
    // Appends what the host builder makes of host; its failure reaches the caller.
    void add_host(const cDovValue& host);
    // An index at or past the count does nothing.
    void remove_host(std::size_t index);

    // Drops the remote hosts and asks the lobby (blocking) for the current ones.
    void refresh_lobby();
    // Adds the remote hosts of a lobby reply. Remote data never throws out of here: what does
    // not parse or fit is logged, and the hosts already listed stay.
    void read_lobby_reply(const std::string& text);

    // The default builder: "Name", "IP" and "Remote" required; "Version" (""), "PlayersCurrent"
    // and "PlayersMax" (0) optional; health 0. A missing required key throws the data format's error.
    static std::shared_ptr<cbHost> host_from_dov(const cDovValue& host);
    static std::string lobby_key_unchanged(const std::string& lobby) { return lobby; }
    // {"Name": name, "IP": item 0, "Version": item 1, "PlayersCurrent": item 2,
    //  "PlayersMax": item 3, "Remote": true}.
    static cDovValue lobby_entry_to_dov(const std::string& name, const cDovValue& entry);

private:
    void load_local_hosts();
    void save_local_hosts();
    void read_server_list(const cDovValue& servers);

    tHostBuilder _host_builder;
    tLobbyKeyMaker _lobby_key_maker;
    tLobbyEntryConverter _lobby_entry_converter;
    std::vector<std::shared_ptr<cbHost>> _hosts;
};

}  // namespace Ivra
