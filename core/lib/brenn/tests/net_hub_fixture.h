// Test support of the hub tests: a network plug-in table of plain functions over one shared
// state (sockets, their receptions, what each send carried, closes), and an application whose
// hub runs over it.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/message.h"
#include "module/module_hobbin.h"
#include "module/module_net_nexus.h"
#include "network/net_packet.h"

namespace Ivra::test {

struct cFakeNetTable {
    bool hosting = false;
    bool connected = false;
    int host_code = 0;
    int connect_code = 0;
    std::vector<std::uint32_t> sockets;
    // Server side by socket; the client side under client_side.
    std::map<std::uint32_t, std::deque<std::string>> receptions;
    std::map<std::uint32_t, std::vector<std::string>> sent;
    std::set<std::uint32_t> failing;
    // Sockets whose sends are taken but not kept.
    std::set<std::uint32_t> discarding;
    std::vector<std::uint32_t> closed;
    // What the plug-in reports: the port hosted on and the first local address.
    std::uint16_t port = 4000;
    std::string address;

    static constexpr std::uint32_t client_side = 0xFFFFFFFF;

    // The one state the table's functions reach; fresh for each fixture.
    static cFakeNetTable& state();
    static void fill(void** table);
};

// One packet as the wire carries it.
std::string wire(std::uint32_t marker, const cNetPacket& packet);
// A JOIN payload: user id, name, then what extra holds.
cNetPacket join_packet(std::uint64_t user, const std::string& name, const std::string& extra = "");

// The messages of one code, each as the user id its payload points at (0 for none).
struct cMessageLog {
    cMessageLog(cApplication& app, std::uint64_t code) : router(app.get_message_router()) {
        router.subscribe(this, [this](const cMessage& message) {
            const auto* user = static_cast<const std::uint64_t*>(message.get_payload());
            users.push_back(user ? *user : 0);
        }, code);
    }
    ~cMessageLog() { router.unsubscribe(this); }
    cMessageRouter& router;
    std::vector<std::uint64_t> users;
};

class cHubFixture {
public:
    explicit cHubFixture(cModuleNetNexus::tUserFactory factory = &cModuleNetNexus::make_default_user);

    cFakeNetTable& net() { return cFakeNetTable::state(); }
    std::uint32_t marker() const;
    // A socket appears with these receptions queued, one per frame.
    void arrive(std::uint32_t socket, const std::vector<std::string>& receptions = {});
    void receive(std::uint32_t socket, const std::string& bytes) { net().receptions[socket].push_back(bytes); }
    // The packets sent to the socket, and their types, in order.
    std::vector<std::shared_ptr<cNetPacket>> sent_packets(std::uint32_t socket);
    std::vector<std::uint64_t> sent_types(std::uint32_t socket);
    // Hosts, and lets each id join on the socket of the same number.
    void host_with(const std::vector<std::uint64_t>& users);
    std::vector<std::uint64_t> linked();
    // Frames run with this much frame time each.
    bool frame(float elapsed = 0.05f);

    cApplication app;
    cModuleHobbin& hobbin;
    cApiNetwork* network = nullptr;
    cModuleNetNexus& hub;
};

}  // namespace Ivra::test
