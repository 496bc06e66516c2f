// cApiNetwork: the "Network" service. Holds the network plug-in's table and what the plug-in
// reports (the local name, the machine's addresses, whether its last update failed) and the
// client side's last connect address.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "module/api_table.h"

namespace Ivra {

class cApiNetwork : public _cApiTable<cNetworkTable> {
public:
    static const char* get_tag() { return "Network"; }
    static constexpr bool from_plugin = true;
    // What the packet start marker is made of when the settings name no program guid.
    static constexpr const char* default_program_guid = "NoGuidSpecifed";

    explicit cApiNetwork(cModuleHobbin& owner);

    std::string get_api_tag() const override { return get_tag(); }
    // Hashes "programguid", then the plug-in's initialise and its report of name and addresses.
    bool initialize(const cDovValue& settings) override;
    void update(float elapsed) override;

    // The packet start marker of every link: hash32 of the program guid setting.
    std::uint32_t get_guid_hash() const { return _guid_hash; }
    bool has_update_failed() const { return _update_failed; }
    const std::string& get_local_name() const { return _local_name; }
    // Address slot 0 to 7; an index outside them gives an empty text.
    std::string get_address(int index) const;
    std::uint16_t get_server_port();
    // The client side's last connect: the host, and ":" and the port unless it was 0.
    const std::string& get_client_address() const { return _client_address; }
    void set_client_address(std::string address) { _client_address = std::move(address); }

private:
    std::uint32_t _guid_hash = 0;
    bool _update_failed = false;
    std::string _local_name;
    cNetworkAddresses _addresses{};
    std::string _client_address;
};

}  // namespace Ivra
