// The codes of the messages the networking modules exchange through the application's router:
// hash64 of each name. "RecievedPacketFrom" is spelt as the peers spell it.
#pragma once

#include <cstdint>

#include "util/strings.h"

namespace Ivra {

// Payload: pointer to the sending user's 64-bit id (0 on a client).
static const std::uint64_t netmsg_recieved_packet_from = hash64("RecievedPacketFrom");
// Payload: pointer to the 64-bit id of the user admitted, rejected, quit or lost.
static const std::uint64_t netmsg_client_connected = hash64("ClientConnected");
static const std::uint64_t netmsg_client_disconnected = hash64("ClientDisconnected");
static const std::uint64_t netmsg_client_lost = hash64("ClientLost");
static const std::uint64_t netmsg_client_quit = hash64("ClientQuit");
// No payload.
static const std::uint64_t netmsg_connected = hash64("Connected");
static const std::uint64_t netmsg_disconnected = hash64("Disconnected");
// Payload: pointer to the 64-bit user id the server assigned.
static const std::uint64_t netmsg_handshake_complete = hash64("HandshakeComplete");

}  // namespace Ivra
