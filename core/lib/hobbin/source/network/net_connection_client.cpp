// cNetConnectionClient: connecting, disconnecting and the link's packets.
#include "network/net_connection_client.h"

#include <glog/logging.h>

#include <utility>

#include "network/net_io.h"

namespace Ivra {

// Keeps a client's single link to its server: construction connects through the iNetIO, packets
// pass through the link's packet manager, and destruction closes the connection. A failed connect
// leaves no link and no address, after which sends are refused and reads give an empty list. The
// iNetIO is not owned and must outlive this object, whose destructor may still call it.
cNetConnectionClient::cNetConnectionClient(iNetIO* io, std::uint32_t marker, std::string address)
    : _io(io), _marker(marker) {
    _connect(address);
}

cNetConnectionClient::~cNetConnectionClient() { _disconnect(); }

void cNetConnectionClient::_connect(const std::string& address) {
    _link.reset();
    const int code = _io->connect(address);
    _connected = code == 0;
    if (!_connected) {
        LOG(WARNING) << "Server connect error: " << code;
        return;
    }
    _address = address;
    _link = std::make_unique<cNetLink>(_io, _marker, 0, 0);
}

void cNetConnectionClient::_disconnect() {
    // Closes only a connection that was made; after a failed connect the iNetIO is left alone.
    if (_connected) {
        _io->close();
        _connected = false;
    }
    _link.reset();
    _address.clear();
}

bool cNetConnectionClient::post_packet(cNetPacket& packet) {
    if (!_connected) {
        LOG(ERROR) << "ASSERT: " << "Attempting cNetConnectionClient::post_packet while not connected";
        return false;
    }
    return _link->get_packet_manager().write_packet(packet);
}

bool cNetConnectionClient::post_packet(cNetPacket&, std::uint64_t) {
    LOG(ERROR) << "ERROR: " << "Attempt to send user-targeted packet when not a server";
    return false;
}

std::vector<std::shared_ptr<cNetPacket>> cNetConnectionClient::read_packets() {
    if (!_link) return {};
    return _link->get_packet_manager().read_packets();
}

}  // namespace Ivra
