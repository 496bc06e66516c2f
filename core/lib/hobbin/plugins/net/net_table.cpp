// The net plug-in's Network table: each entry on the one cNetService of this loaded copy.
#include "net_table.h"

#include <boost/asio/error.hpp>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "abi/hobbin_abi.h"
#include "dov_value.h"
#include "net_local.h"
#include "net_service.h"
#include "net_settings.h"

namespace Ivra::net {

namespace {

// Made by the table's initialize and gone at its shutdown; entries outside that answer empty.
std::unique_ptr<cNetService>& service() {
    // Empty until initialize fills it and again after shutdown or end, so each entry tests the
    // pointer before using it.
    static std::unique_ptr<cNetService> instance;
    return instance;
}

// Either pointer may be null, and the part it stands for is then skipped.
void report_local_name(std::string* name, cNetworkAddresses* addresses) {
    if (name != nullptr) *name = login_name();
    if (addresses == nullptr) return;
    // Clearing the whole struct leaves unused slots empty and also ends each string: strncpy below
    // copies at most length - 1 bytes and adds no terminator to a longer address, so the last byte
    // must already be zero.
    std::memset(addresses, 0, sizeof(*addresses));
    const std::vector<std::string> found = local_addresses(service() ? service()->settings().bind : "");
    // Addresses beyond the number of slots are dropped.
    const std::size_t count = std::min<std::size_t>(found.size(), cNetworkAddresses::count);
    for (std::size_t i = 0; i < count; ++i)
        std::strncpy(addresses->slots[i], found[i].c_str(), cNetworkAddresses::length - 1);
}

bool initialize(const cDovValue* settings) {
    // The old service goes first; otherwise it would still be alive, with its sockets, while
    // make_unique builds the new one.
    service().reset();
    // A null settings pointer is read as a default-constructed cDovValue.
    service() = std::make_unique<cNetService>(read_net_settings(settings ? *settings : cDovValue()));
    return true;
}

// Flushes within the close wait and destroys the io_context.
void shutdown() { service().reset(); }

// Without a service there is nothing to poll and the answer is true. The argument is not used.
bool update(float) { return !service() || service()->poll(); }

bool server_is_hosting() { return service() && service()->is_hosting(); }

std::int32_t server_start_hosting() {
    // The braces turn the asio error into the same integer type start_hosting is returned as, so a
    // caller sees one kind of code.
    return service() ? service()->start_hosting() : std::int32_t{boost::asio::error::not_connected};
}

void server_stop_hosting() {
    if (service()) service()->stop_hosting();
}

std::uint16_t server_port() { return service() ? service()->hosted_port() : 0; }

void server_close_socket(std::uint32_t id) {
    if (service()) service()->close_client(id);
}

// Looked up afresh by id in each entry and not kept between calls; null when there is no service.
cNetSocket* client_socket(std::uint32_t id) { return service() ? service()->find_client(id) : nullptr; }

// 0 stands for an unknown id as well as for a send that queue refused, so the result alone does
// not tell them apart.
std::int32_t server_send(std::uint32_t id, const std::uint8_t* bytes, std::int32_t count) {
    cNetSocket* const socket = client_socket(id);
    return socket ? socket->queue(bytes, count) : 0;
}

void server_list_sockets(std::vector<std::uint32_t>* ids) {
    if (ids == nullptr) return;
    // Cleared before the service is tested, so that without one the caller gets an empty list and
    // not its old contents.
    ids->clear();
    if (service()) *ids = service()->client_ids();
}

bool server_has_data(std::uint32_t id) {
    cNetSocket* const socket = client_socket(id);
    return socket && socket->has_data();
}

void server_read(std::uint32_t id, std::ostream* out) {
    cNetSocket* const socket = client_socket(id);
    // With a null stream the bytes are not lost: read_into is not called and they stay in the
    // inbox.
    if (socket && out) socket->read_into(*out);
}

cNetSocket* connection() { return service() ? service()->connection() : nullptr; }

bool client_is_connected() { return connection() != nullptr; }

std::int32_t client_connect(const char* host, std::uint16_t port) {
    return service() ? service()->connect(host, port) : std::int32_t{boost::asio::error::not_connected};
}

void client_disconnect() {
    if (service()) service()->disconnect();
}

std::int32_t client_send(const std::uint8_t* bytes, std::int32_t count) {
    return connection() ? connection()->queue(bytes, count) : 0;
}

bool client_has_data() { return connection() && connection()->has_data(); }

void client_read(std::ostream* out) {
    if (connection() && out) connection()->read_into(*out);
}

}  // namespace

void connect_network(void** table) { IVRA_NETWORK_ENTRIES(IVRA_SET_ENTRY) }

// Resetting an empty pointer does nothing, so this may follow a shutdown that already ran.
void end() { service().reset(); }

}  // namespace Ivra::net

