// cModuleHostList: the hosts in display order, and the default host builder.
#include "module/module_host_list.h"

#include <glog/logging.h>

#include "dov_value.h"

namespace Ivra {

cModuleHostList::cModuleHostList(cApplication& application, tHostBuilder host_builder)
    : iModule(application), _host_builder(std::move(host_builder)) {
    if (!_host_builder) _host_builder = &host_from_dov;
}

std::shared_ptr<cbHost> cModuleHostList::get_host(std::size_t index) const {
    if (index >= _hosts.size()) {
        LOG(ERROR) << "ASSERT: " << "Invalid server id (too big for meeeee)";
        return nullptr;
    }
    return _hosts[index];
}

void cModuleHostList::add_host(const cDovValue& host) { _hosts.push_back(_host_builder(host)); }

void cModuleHostList::remove_host(std::size_t index) {
    if (index < _hosts.size()) _hosts.erase(_hosts.begin() + static_cast<std::ptrdiff_t>(index));
}

std::shared_ptr<cbHost> cModuleHostList::host_from_dov(const cDovValue& host) {
    auto made = std::make_shared<cbHost>();
    made->name = host.at("Name").to_string();
    made->ip = host.at("IP").to_string();
    made->version = host.get("Version", cDovValue("")).to_string();
    made->players_current = host.get("PlayersCurrent", cDovValue(0LL)).to_int();
    made->players_max = host.get("PlayersMax", cDovValue(0LL)).to_int();
    made->remote = host.at("Remote").to_bool();
    return made;
}

}  // namespace Ivra
