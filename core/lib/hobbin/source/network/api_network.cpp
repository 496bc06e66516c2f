// cApiNetwork: the service's start-up (program guid, the plug-in's initialise and report) and
// its per-frame update.
#include "network/api_network.h"

#include <cstring>

#include "dov_value.h"
#include "util/strings.h"

namespace Ivra {

cApiNetwork::cApiNetwork(cModuleHobbin& owner) : _cApiTable(owner) {}

bool cApiNetwork::initialize(const cDovValue& settings) {
    const std::string guid = settings.is_aggregate() && settings.has_key("programguid")
                                 ? settings.at("programguid").to_string()
                                 : std::string(default_program_guid);
    _guid_hash = hash32(guid);
    const bool accepted = call_entry<cNetworkTable, cNetworkTable::initialize>(_table.data(), &settings);
    call_entry<cNetworkTable, cNetworkTable::report_local_name>(_table.data(), &_local_name, &_addresses);
    return accepted;
}

void cApiNetwork::update(float elapsed) {
    _update_failed = !call_entry<cNetworkTable, cNetworkTable::update>(_table.data(), elapsed);
}

std::string cApiNetwork::get_address(int index) const {
    if (index < 0 || index >= cNetworkAddresses::count) return {};
    const char* slot = _addresses.slots[index];
    // A plug-in that filled the whole slot without a terminator still gives a bounded text.
    return std::string(slot, strnlen(slot, cNetworkAddresses::length));
}

std::uint16_t cApiNetwork::get_server_port() {
    return call_entry<cNetworkTable, cNetworkTable::server_port>(_table.data());
}

}  // namespace Ivra
