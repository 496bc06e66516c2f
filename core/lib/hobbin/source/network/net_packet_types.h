// The system packet types and what a packet handler answers; modules choose any other type.
#pragma once

#include <cstdint>

namespace Ivra {

enum : std::uint64_t {
    // Client to server, first on a new socket: user id, user name, the sending module's fields.
    BRENN_PACKET_JOIN = 101,
    BRENN_PACKET_CHAT = 102,
    // Client to server: event id, requesting user id, the event's fields.
    BRENN_PACKET_EVENT = 103,
    // Never sent: the server dispatches it locally for a user it rejects.
    BRENN_PACKET_CLIENT_LEFT = 104,
    BRENN_PACKET_QUIT = 105,
    BRENN_PACKET_HEARTBEAT = 106,
    BRENN_PACKET_BOOT = 107,
    // Server to clients: 8-bit count, then per user its id and its record.
    BRENN_PACKET_ROSTER = 108,
};

enum BRENN_PACKET_RESULT : int {
    // The next handler of the type is asked.
    BRENN_PACKET_UNHANDLED = 0,
    // The dispatch stops and succeeds.
    BRENN_PACKET_HANDLED = 1,
    // The dispatch stops and fails.
    BRENN_PACKET_FAILED = 2,
};

}  // namespace Ivra
