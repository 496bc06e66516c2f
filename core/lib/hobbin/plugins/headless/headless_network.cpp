// Headless network: the lifecycle entries and the report of a local name, without sockets.
// The option "localname" names the machine (default "headless"); the one address is 127.0.0.1.
#include <cstring>
#include <string>

#include "dov_value.h"
#include "headless_journal.h"
#include "headless_options.h"
#include "headless_services.h"

namespace Ivra::headless {

namespace {

constexpr const char* default_local_name = "headless";
constexpr const char* local_address = "127.0.0.1";

bool initialize(const cDovValue* settings) { return begin_initialize(settings, "Network", "network.initialize"); }

void report_local_name(std::string* name, cNetworkAddresses* addresses) {
    *name = options().is_aggregate() && options().has_key("localname") ? options().at("localname").to_string()
                                                                       : std::string(default_local_name);
    std::memset(addresses, 0, sizeof(*addresses));
    std::strncpy(addresses->slots[0], local_address, cNetworkAddresses::length - 1);
    journal().write("network.report_local_name", *name);
}

void shutdown() { journal().write("network.shutdown"); }

bool update(float elapsed) {
    journal().count_update(eService::network);
    journal().write("network.update", elapsed);
    return true;
}

}  // namespace

void connect_network(void** table) {
    IVRA_NETWORK_LIFECYCLE_ENTRIES(IVRA_SET_ENTRY)
}

}  // namespace Ivra::headless
