// cNetSettings: the net plug-in's settings, read once from the service settings object.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Ivra {
class cDovValue;
}

namespace Ivra::net {

struct cNetSettings {
    // "netport": the port hosted on, and the one a connect without a port uses.
    std::uint16_t port = 4000;
    // "netbind": the numeric address hosted on; empty for every address, IPv4 and IPv6.
    std::string bind;
    // "netconnecttimeout": what resolving and connecting may take together.
    std::chrono::milliseconds connect_timeout{5000};
    // "netclosewait": how long a closed socket keeps flushing.
    std::chrono::milliseconds close_wait{500};
    // "netmaxsockets": connections the server holds at once.
    std::size_t max_sockets = 256;
    // "netqueuebytes": what one socket's outbox may hold; a send that does not fit is refused.
    std::size_t queue_bytes = 8388608;
    // "netreadbytes": what one socket's inbox may hold, so what one update reads from a peer at
    // most: a flooding peer is held back by its own connection, not served before the others.
    std::size_t read_bytes = 65536;
};

// Absent settings keep their default; a value out of range or not a number keeps it too,
// with a warning.
cNetSettings read_net_settings(const cDovValue& settings);

}  // namespace Ivra::net
