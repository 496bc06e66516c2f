// cNetIOSocket: addresses, the send loop and the choice between the server and client sides
// of the plug-in's table; cNetIOLoopback's buffer.
#include "network/net_io.h"

#include <ostream>

#include "network/api_network.h"
#include "util/strings.h"

namespace Ivra {

namespace {

using tNet = cNetworkTable;

// The table is fetched from the network API on every call, so nothing here holds on to a table
// pointer. Arguments go by value, which is why callers pass streams and vectors as pointers.
template <int entry, class... Args>
auto net_call(cApiNetwork* network, Args... args) {
    return call_entry<tNet, entry>(network->get_plugin_table(), args...);
}

// Repeats a partial send until all is out; a count of 0, below 0 or above what remains ends it.
template <class Send>
bool send_all(const std::uint8_t* data, std::int32_t count, Send send) {
    std::int32_t remaining = count;
    while (remaining > 0) {
        // With count 10 and a first send of 4, remaining drops to 6 and the next call starts at
        // data + 4.
        const std::int32_t sent = send(data + (count - remaining), remaining);
        if (sent <= 0 || sent > remaining) return false;
        remaining -= sent;
    }
    // A count of 0 succeeds without calling send; a negative one skips the loop too but answers
    // false.
    return remaining == 0;
}

}  // namespace

bool cNetIOSocket::hosting() { return net_call<tNet::server_is_hosting>(_network); }
bool cNetIOSocket::connected() { return net_call<tNet::client_is_connected>(_network); }

int cNetIOSocket::host() { return net_call<tNet::server_start_hosting>(_network); }

int cNetIOSocket::connect(const std::string& address) {
    std::string host = address;
    std::uint16_t port = 0;
    if (address.find(':') != std::string::npos) {
        std::vector<std::string> pieces;
        split(pieces, address, ":");
        host = pieces.empty() ? std::string() : pieces[0];
        // Port 0 stands for none given: "localhost:7000" yields 7000, while "localhost" keeps 0
        // and is passed on that way.
        port = pieces.size() > 1 ? static_cast<std::uint16_t>(to_integer(pieces[1])) : 0;
    }
    // Set before the attempt, so the network API has the address even when connecting fails.
    _network->set_client_address(port == 0 ? host : host + ":" + std::to_string(port));
    return net_call<tNet::client_connect>(_network, host.c_str(), port);
}

void cNetIOSocket::close() {
    if (connected()) net_call<tNet::client_disconnect>(_network);
    if (hosting()) net_call<tNet::server_stop_hosting>(_network);
}

bool cNetIOSocket::has_data(std::uint32_t socket) {
    // After a failed update nothing counts as waiting, so cNetPacketManager::receive leaves the
    // socket unread.
    if (_network->has_update_failed()) return false;
    // The client side has a single stream and ignores the socket id; the server side is asked only
    // when this finds nothing.
    if (connected() && net_call<tNet::client_has_data>(_network)) return true;
    return hosting() && net_call<tNet::server_has_data>(_network, socket);
}

int cNetIOSocket::read(std::uint32_t socket, std::ostream& out) {
    // The server side goes first here. The 1 says that a side was read, not that bytes arrived.
    if (hosting()) {
        net_call<tNet::server_read>(_network, socket, &out);
        return 1;
    }
    if (connected()) {
        net_call<tNet::client_read>(_network, &out);
        return 1;
    }
    return 0;
}

// Answers for the connection as a whole: one closed client socket does not show here.
bool cNetIOSocket::is_open(std::uint32_t) { return hosting() || connected(); }

bool cNetIOSocket::send(std::uint32_t socket, const std::uint8_t* data, std::int32_t count) {
    if (hosting())
        return send_all(data, count, [&](const std::uint8_t* from, std::int32_t size) {
            return net_call<tNet::server_send>(_network, socket, from, size);
        });
    if (connected())
        return send_all(data, count,
                        [&](const std::uint8_t* from, std::int32_t size) { return net_call<tNet::client_send>(_network, from, size); });
    return false;
}

bool cNetIOSocket::socket_has_data(std::uint32_t socket) { return net_call<tNet::server_has_data>(_network, socket); }

std::vector<std::uint32_t> cNetIOSocket::get_sockets() {
    std::vector<std::uint32_t> sockets;
    net_call<tNet::server_list_sockets>(_network, &sockets);
    return sockets;
}

// The plug-in's close reports nothing.
int cNetIOSocket::close_socket(std::uint32_t socket) {
    net_call<tNet::server_close_socket>(_network, socket);
    return 0;
}

int cNetIOLoopback::connect(const std::string&) {
    // Only get_sockets and socket_has_data look at this flag; send and read work without it.
    _open = true;
    return 0;
}

int cNetIOLoopback::read(std::uint32_t, std::ostream& out) {
    out.write(_buffer.data(), static_cast<std::streamsize>(_buffer.size()));
    // Without the clear, the next read would deliver the same bytes again.
    _buffer.clear();
    return 1;
}

bool cNetIOLoopback::send(std::uint32_t, const std::uint8_t* data, std::int32_t count) {
    if (count > 0) _buffer.append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(count));
    return true;
}

std::vector<std::uint32_t> cNetIOLoopback::get_sockets() {
    // A list of one element, the socket id 0, not an empty list.
    if (_open) return {0};
    return {};
}

}  // namespace Ivra
