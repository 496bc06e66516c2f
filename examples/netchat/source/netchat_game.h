// What the netchat server and client share: the welcome packet the game sends itself, the Roll
// event, the modules both run and how a chat line is printed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Ivra {
class cApplication;
}

namespace netchat {

// The server's answer to a JOIN: the joined user id and a welcome value.
constexpr std::uint64_t welcome_packet = 5100;
// hash64("Roll"): the one event kind the server runs.
std::uint64_t roll_event();
// The number a name rolls, 1 to 6, the same on every machine.
int roll_of(const std::string& name);
// A nonzero user id for a name.
std::uint64_t user_id_of(const std::string& name);
// The line without its "#C" colour codes.
std::string without_codes(const std::string& line);

// Configuration (settings: "--name parameters" over the defaults file), the platform
// preferring the net and headless plug-ins unless the settings prefer others, the hub, connectivity and chat; the Roll kind registered.
void add_common_modules(Ivra::cApplication& application, const std::vector<std::string>& settings);

}  // namespace netchat
