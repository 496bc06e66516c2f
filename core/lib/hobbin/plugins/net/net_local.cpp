// The login name (getpwuid_r) and the machine's addresses (getifaddrs).
#include "net_local.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <unistd.h>

#include <boost/asio/ip/address.hpp>

#include <algorithm>
#include <array>
#include <cstring>

namespace Ivra::net {

// Asks the system for the user's name and the machine's addresses afresh on each call, keeping no
// state. login_name looks up the real user id in the password database. local_addresses walks the
// interface list, converts its entries through address_of, sorts them into three groups and merges
// these with add_once.
std::string login_name() {
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // A result of 0 with a null found means that no entry exists. The name lies in buffer, so it
    // is copied into the returned string before buffer goes.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_name != nullptr && *found->pw_name != '\0')
        return found->pw_name;
    return "unknown";
}

namespace {

// The address of an interface entry, or the unspecified address when it holds none.
boost::asio::ip::address address_of(const sockaddr* where) {
    if (where == nullptr) return {};
    if (where->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(where);
        // Asio takes the number in host byte order, the socket structure holds it in network
        // order.
        return boost::asio::ip::address_v4(ntohl(v4->sin_addr.s_addr));
    }
    if (where->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(where);
        std::array<unsigned char, 16> bytes{};
        std::memcpy(bytes.data(), v6->sin6_addr.s6_addr, bytes.size());
        return boost::asio::ip::address_v6(bytes, v6->sin6_scope_id);
    }
    return {};
}

void add_once(std::vector<std::string>& list, const std::string& text) {
    if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}

}  // namespace

std::vector<std::string> local_addresses(const std::string& bind) {
    std::vector<std::string> found;
    boost::system::error_code error;
    const boost::asio::ip::address bound = boost::asio::ip::make_address(bind, error);
    // An empty bind or a host name fails to parse, and a wildcard is no address a peer could use;
    // neither is listed.
    if (!error && !bound.is_unspecified()) found.push_back(bound.to_string());

    std::vector<std::string> v4, v6, loopback;
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) == 0) {
        for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
            if ((entry->ifa_flags & IFF_UP) == 0) continue;
            const boost::asio::ip::address address = address_of(entry->ifa_addr);
            if (address.is_unspecified()) continue;
            // Loopback is tested first, or an IPv4 loopback address would land in v4.
            std::vector<std::string>& group = address.is_loopback() ? loopback : address.is_v4() ? v4 : v6;
            group.push_back(address.to_string());
        }
        ::freeifaddrs(interfaces);
    }
    // If bind names the second IPv4 address, that one leads and its later copy is dropped.
    for (const auto* group : {&v4, &v6, &loopback})
        for (const std::string& text : *group) add_once(found, text);
    return found;
}

}  // namespace Ivra::net
