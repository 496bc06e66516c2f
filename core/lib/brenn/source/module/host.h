// cbHost: one game server a player can join, as the host list keeps it.
#pragma once

#include <cstdint>
#include <string>

namespace Ivra {

struct cbHost {
    std::string name;
    // The server's address as the player or the lobby gave it.
    std::string ip;
    std::string version;
    std::int32_t players_current = 0;
    std::int32_t players_max = 0;
    // The status the main menu shows; 0 as the host list builds it.
    std::int16_t health = 0;
    // True for entries that came from the lobby.
    bool remote = false;
};

}  // namespace Ivra
