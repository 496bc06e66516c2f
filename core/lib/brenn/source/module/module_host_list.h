// cModuleHostList: the "Server Listing Module", the list of game servers a player can join,
// in display order.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "app/module.h"
#include "module/host.h"

namespace Ivra {

class cDovValue;

class cModuleHostList : public iModule {
public:
    IVRA_MODULE_ID("Server Listing Module")
    // Makes a host of a data object; the game may pass its own.
    using tHostBuilder = std::function<std::shared_ptr<cbHost>(const cDovValue&)>;

    explicit cModuleHostList(cApplication& application, tHostBuilder host_builder = &host_from_dov);

    int get_priority() const override { return 4000; }
    bool update() override { return true; }

    std::size_t get_host_count() const { return _hosts.size(); }
    // An index at or past the count logs an error and gives null.
    std::shared_ptr<cbHost> get_host(std::size_t index) const;
    // Appends what the host builder makes of host; its failure reaches the caller.
    void add_host(const cDovValue& host);
    // An index at or past the count does nothing.
    void remove_host(std::size_t index);

    // The default builder: "Name", "IP" and "Remote" required; "Version" (""), "PlayersCurrent"
    // and "PlayersMax" (0) optional; health 0. A missing required key throws the data format's error.
    static std::shared_ptr<cbHost> host_from_dov(const cDovValue& host);

private:
    tHostBuilder _host_builder;
    std::vector<std::shared_ptr<cbHost>> _hosts;
};

}  // namespace Ivra
