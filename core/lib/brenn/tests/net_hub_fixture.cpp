// Test support of the hub tests: the fake network table and the hub over it.
#include "net_hub_fixture.h"

#include <cstring>

#include <ostream>

#include "network/api_network.h"
#include "network/net_connection_server.h"
#include "network/net_packet_manager.h"
#include "network/net_io.h"

namespace Ivra::test {

namespace {

using T = cNetworkTable;

// What a packet manager writes to a socket, caught by a loopback.
std::string framed(std::uint32_t marker, const cNetPacket& packet) {
    // The manager writes into the loopback's socket 0 and the same socket is read back, so the
    // result has the real framing for this marker without any network.
    cNetIOLoopback loopback;
    loopback.connect("");
    cNetPacketManager(&loopback, marker, 0).write_packet(packet);
    std::ostringstream out;
    loopback.read(0, out);
    return out.str();
}

// Failing is tested before discarding, so a socket in both sets fails. A failed send reports 0
// bytes, a discarded one the full count, and neither leaves a record.
std::int32_t record_send(std::uint32_t socket, const std::uint8_t* data, std::int32_t count) {
    cFakeNetTable& net = cFakeNetTable::state();
    if (net.failing.count(socket) != 0) return 0;
    if (net.discarding.count(socket) != 0) return count;
    // The bytes are copied with an explicit length, so zero bytes inside a packet are kept and the
    // caller's buffer may be reused.
    net.sent[socket].emplace_back(reinterpret_cast<const char*>(data), static_cast<std::size_t>(count));
    return count;
}

// Takes one queued reception per call, which lets a test split a packet over several reads. An
// empty queue writes nothing.
void read_into(std::uint32_t socket, std::ostream* out) {
    std::deque<std::string>& queue = cFakeNetTable::state().receptions[socket];
    if (queue.empty()) return;
    *out << queue.front();
    queue.pop_front();
}

}  // namespace

// The table holds plain functions, which cannot carry a fixture pointer, so they all reach their
// data through this one static object.
cFakeNetTable& cFakeNetTable::state() {
    static cFakeNetTable net;
    return net;
}

void cFakeNetTable::fill(void** table) {
    set_entry<T, T::server_is_hosting>(table, [] { return state().hosting; });
    set_entry<T, T::server_start_hosting>(table, [] {
        // The code decides both results: 0 starts hosting and returns 0, while 5 leaves hosting
        // false and returns 5. client_connect treats connect_code the same way.
        state().hosting = state().host_code == 0;
        return static_cast<std::int32_t>(state().host_code);
    });
    set_entry<T, T::server_stop_hosting>(table, [] { state().hosting = false; });
    set_entry<T, T::initialize>(table, [](const cDovValue*) { return true; });
    set_entry<T, T::server_port>(table, [] { return state().port; });
    set_entry<T, T::report_local_name>(table, [](std::string*, cNetworkAddresses* addresses) {
        // string::copy adds no terminator. Zeroing everything first and copying at most length - 1
        // characters leaves the address ended by a zero, even when it is cut short.
        std::memset(addresses, 0, sizeof(*addresses));
        state().address.copy(addresses->slots[0], cNetworkAddresses::length - 1);
    });
    set_entry<T, T::server_close_socket>(table, [](std::uint32_t socket) {
        state().closed.push_back(socket);
        // The socket leaves the live list, but its queued receptions and recorded sends stay for
        // the test to inspect.
        std::erase(state().sockets, socket);
    });
    set_entry<T, T::server_send>(table, [](std::uint32_t socket, const std::uint8_t* data, std::int32_t count) {
        return record_send(socket, data, count);
    });
    set_entry<T, T::server_list_sockets>(table, [](std::vector<std::uint32_t>* out) { *out = state().sockets; });
    set_entry<T, T::server_has_data>(table, [](std::uint32_t socket) { return !state().receptions[socket].empty(); });
    set_entry<T, T::server_read>(table, [](std::uint32_t socket, std::ostream* out) { read_into(socket, out); });
    set_entry<T, T::client_is_connected>(table, [] { return state().connected; });
    set_entry<T, T::client_connect>(table, [](const char*, std::uint16_t) {
        state().connected = state().connect_code == 0;
        return static_cast<std::int32_t>(state().connect_code);
    });
    set_entry<T, T::client_disconnect>(table, [] { state().connected = false; });
    // Client sends share record_send under the client_side key, so putting client_side in failing
    // or discarding affects them as it does a server socket.
    set_entry<T, T::client_send>(table, [](const std::uint8_t* data, std::int32_t count) {
        return record_send(client_side, data, count);
    });
    set_entry<T, T::client_has_data>(table, [] { return !state().receptions[client_side].empty(); });
    set_entry<T, T::client_read>(table, [](std::ostream* out) { read_into(client_side, out); });
}

std::string wire(std::uint32_t marker, const cNetPacket& packet) { return framed(marker, packet); }

cNetPacket join_packet(std::uint64_t user, const std::string& name, const std::string& extra) {
    cNetPacket packet(static_cast<std::uint64_t>(BRENN_PACKET_JOIN));
    packet << user << name;
    packet.write(extra.data(), extra.size());
    return packet;
}

cHubFixture::cHubFixture(cModuleNetNexus::tUserFactory factory)
    : hobbin(app.add_module<cModuleHobbin>()), hub(app.add_module<cModuleNetNexus>(std::move(factory))) {
    // Drops what the previous fixture left in the shared state. Tests must therefore set codes,
    // ports or addresses after constructing the fixture, or they are lost here.
    cFakeNetTable::state() = cFakeNetTable();
    auto api = std::make_unique<cApiNetwork>(hobbin);
    cFakeNetTable::fill(api->get_plugin_table());
    api->initialize(cDovValue());
    // The raw pointer is taken before ownership moves to hobbin on the next line. hub.init() comes
    // last, once the network API is active.
    network = api.get();
    hobbin.activate_api(std::move(api));
    hub.init();
}

std::uint32_t cHubFixture::marker() const { return network->get_guid_hash(); }

void cHubFixture::arrive(std::uint32_t socket, const std::vector<std::string>& receptions) {
    net().sockets.push_back(socket);
    for (const std::string& bytes : receptions) receive(socket, bytes);
}

// Replays every recorded send through a reader with the same marker, so framing is undone by the
// real code. The record is not consumed: a second call returns the same packets again from the
// first one.
std::vector<std::shared_ptr<cNetPacket>> cHubFixture::sent_packets(std::uint32_t socket) {
    cNetIOLoopback loopback;
    loopback.connect("");
    cNetPacketManager reader(&loopback, marker(), 0);
    for (const std::string& bytes : net().sent[socket])
        loopback.send(0, reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::int32_t>(bytes.size()));
    return reader.read_packets();
}

std::vector<std::uint64_t> cHubFixture::sent_types(std::uint32_t socket) {
    std::vector<std::uint64_t> types;
    for (const auto& packet : sent_packets(socket)) types.push_back(packet->get_type());
    return types;
}

// Hosting starts before the sockets appear, and a single frame then handles the joins. User 7
// arrives on socket 7 with a JOIN named "user7"; ids must fit 32 bits to keep their socket number.
void cHubFixture::host_with(const std::vector<std::uint64_t>& users) {
    hub.host(0, true);
    for (const std::uint64_t user : users) arrive(static_cast<std::uint32_t>(user), {wire(marker(), join_packet(user, "user" + std::to_string(user)))});
    frame();
}

// Without a server connection the list is empty, so a test can compare it without checking for
// null.
std::vector<std::uint64_t> cHubFixture::linked() {
    cNetConnectionServer* server = hub.get_server_connection();
    return server == nullptr ? std::vector<std::uint64_t>() : server->get_user_ids();
}

// Sets the frame time by hand and updates the hub alone. The application does not tick, so other
// modules do not run.
bool cHubFixture::frame(float elapsed) {
    app.get_elapsed() = elapsed;
    return hub.update();
}

}  // namespace Ivra::test
