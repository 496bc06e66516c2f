// Reading the net plug-in's settings, each checked against its range.
#include "net_settings.h"

#include <glog/logging.h>

#include <cstdint>
#include <exception>
#include <limits>

#include "dov_value.h"

namespace Ivra::net {

namespace {

// The bounds are inclusive, and the fallback is returned as it stands, without being held to them.
// An absent key is answered silently; a value out of range and one whose conversion throws both
// fall through to the same warning.
std::int64_t read_integer(const cDovValue& settings, const char* key, std::int64_t fallback, std::int64_t low,
                          std::int64_t high) {
    if (!settings.is_aggregate() || !settings.has_key(key)) return fallback;
    try {
        const std::int64_t value = settings.at(key).to_integer();
        if (value >= low && value <= high) return value;
    } catch (const std::exception&) {
    }
    LOG(WARNING) << "net: setting " << key << " must be a whole number from " << low << " to " << high << "; using "
                 << fallback;
    return fallback;
}

}  // namespace

cNetSettings read_net_settings(const cDovValue& settings) {
    cNetSettings read;
    // The range is what makes the narrowing cast lossless: 65536 would wrap to 0, but it is
    // refused and the default 4000 stays. 0 itself is accepted.
    read.port = static_cast<std::uint16_t>(read_integer(settings, "netport", read.port, 0, 65535));
    if (settings.is_aggregate() && settings.has_key("netbind")) {
        try {
            // When the conversion throws, the assignment never happens, so bind keeps its default.
            read.bind = settings.at("netbind").to_string();
        } catch (const std::exception&) {
            LOG(WARNING) << "net: setting netbind must be an address; hosting on every address";
        }
    }
    // In milliseconds, so 3,600,000 is the highest value either wait accepts.
    constexpr std::int64_t hour = 3600 * 1000;
    read.connect_timeout = std::chrono::milliseconds(
        read_integer(settings, "netconnecttimeout", read.connect_timeout.count(), 0, hour));
    read.close_wait = std::chrono::milliseconds(read_integer(settings, "netclosewait", read.close_wait.count(), 0, hour));
    // Up to 1,048,576 sockets; 0 is in range here, unlike for the two byte limits below.
    read.max_sockets = static_cast<std::size_t>(
        read_integer(settings, "netmaxsockets", static_cast<std::int64_t>(read.max_sockets), 0, 1 << 20));
    // Counts cross the table as 32-bit numbers.
    read.queue_bytes = static_cast<std::size_t>(read_integer(settings, "netqueuebytes",
                                                             static_cast<std::int64_t>(read.queue_bytes), 1,
                                                             std::numeric_limits<std::int32_t>::max()));
    // At least 1, because cNetSocket sizes its read chunk from this limit: with 0 there would
    // never be room, no read would start and a peer's close would go unnoticed.
    read.read_bytes = static_cast<std::size_t>(read_integer(settings, "netreadbytes",
                                                            static_cast<std::int64_t>(read.read_bytes), 1,
                                                            std::numeric_limits<std::int32_t>::max()));
    return read;
}

}  // namespace Ivra::net
