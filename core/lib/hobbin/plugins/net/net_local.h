// What the net plug-in reports of the machine: the login name and its addresses.
#pragma once

#include <string>
#include <vector>

namespace Ivra::net {

// The login name of the user running the program; "unknown" when the system has none.
std::string login_name();
// bind's address when it names one, then the non-loopback IPv4 addresses, the non-loopback
// IPv6 ones, and the loopback ones, each once.
std::vector<std::string> local_addresses(const std::string& bind);

}  // namespace Ivra::net
