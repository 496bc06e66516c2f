// libFuzzer target: received bytes cut into packets. The first byte seeds how the rest is
// split into receptions; cut in pieces or all at once, an uncorrupted stream must give the
// same packets and keep as many bytes waiting, and no payload may pass the limit. The same
// receptions then reach a server hub over a fake network table, on a socket that has not
// joined and on a joined one, with a test event kind, a handler that reads a string, and the
// server, connectivity and chat modules: no update may throw, and every booted or refused
// peer must be closed.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <glog/logging.h>

#include "module/module_chat.h"
#include "module/module_connectivity.h"
#include "module/module_net_nexus.h"
#include "module/module_server.h"
#include "network/api_network.h"
#include "net_hub_fixture.h"
#include "network/net_connection_server.h"
#include "network/net_packet_manager.h"
#include "network/rpc.h"
#include "network/scripted_net_io.h"
#include "util/strings.h"

namespace {

using namespace Ivra;

// The marker of a program without a guid setting, the hub fixture's: 01 8E 61 50 on the wire.
const std::uint32_t marker = hash32(cApiNetwork::default_program_guid);

struct cCut {
    std::vector<std::pair<std::uint64_t, std::string>> packets;
    bool corrupt = false;
};

void take(cCut& cut, cNetPacketManager& manager) {
    for (const auto& packet : manager.read_packets()) {
        if (packet->get_size() > static_cast<std::size_t>(cNetPacketManager::max_payload)) std::abort();
        cut.packets.emplace_back(packet->get_type(), packet->get_payload());
    }
    cut.corrupt = cut.corrupt || manager.is_corrupt();
}

class cFuzzEvent : public cRPC {
public:
    using cRPC::cRPC;
    void run(cApplication&) override {}
    void write(cNetPacket& packet) const override { packet << _text << _number; }
    void read(cNetPacket& packet) override { packet >> _text >> _number; }

private:
    std::string _text;
    std::uint32_t _number = 0;
};

struct cFuzzEventFactory : cRPC::Factory {
    std::shared_ptr<cRPC> create(std::uint64_t user) override { return std::make_shared<cFuzzEvent>(1, user); }
};

constexpr std::uint64_t string_type = 5000;

// Socket 1 has not joined; socket 2 joined as user 2 before the bytes arrive.
void feed_hub(const std::vector<std::string>& receptions) {
    test::cHubFixture f;
    cModuleServer& server = f.app.add_module<cModuleServer>(0);
    cModuleConnectivity& connectivity = f.app.add_module<cModuleConnectivity>(2, 5.0f, 1.0f);
    cModuleChat& chat = f.app.add_module<cModuleChat>(4, -20, cVector2D<long long>(100, 20));
    server.init();
    chat.init();
    f.app.get_elapsed() = 0.5f;
    f.hub.add_packet_handler(string_type, cModuleNetNexus::tPacketOnlyHandler([](cNetPacket& packet) {
        std::string text;
        packet >> text;
        return packet.read_failed() ? BRENN_PACKET_FAILED : BRENN_PACKET_HANDLED;
    }));
    f.host_with({2});
    f.arrive(1);
    for (const std::string& bytes : receptions) {
        f.receive(1, bytes);
        f.receive(2, bytes);
        try {
            f.hub.update();
            connectivity.update();
            chat.update();
        } catch (...) {
            std::abort();
        }
    }
    f.hub.update();
    // A user is linked only while its socket is open.
    const std::vector<std::uint32_t>& open = f.net().sockets;
    for (const std::uint64_t user : f.linked()) {
        const std::uint32_t socket = f.hub.get_server_connection()->get_user_link(user)->get_packet_manager().get_socket_id();
        if (std::find(open.begin(), open.end(), socket) == open.end()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FLAGS_minloglevel = google::GLOG_FATAL;
    static cFuzzEventFactory factory;
    cRPC::factoryMap()[1] = &factory;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::uint32_t seed = data[0];
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    test::cScriptedNetIO whole_io;
    cNetPacketManager whole(&whole_io, marker, 0);
    whole_io.receptions[0].push_back(bytes);
    cCut at_once;
    take(at_once, whole);

    test::cScriptedNetIO pieces_io;
    cNetPacketManager pieces(&pieces_io, marker, 0);
    cCut in_pieces;
    std::vector<std::string> receptions;
    for (std::size_t at = 0; at < bytes.size();) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t length = 1 + (seed >> 16) % 64;
        receptions.push_back(bytes.substr(at, length));
        pieces_io.receptions[0].push_back(receptions.back());
        at += length;
        take(in_pieces, pieces);
    }
    take(in_pieces, pieces);

    if (!at_once.corrupt && !in_pieces.corrupt) {
        if (at_once.packets != in_pieces.packets) std::abort();
        if (whole.get_pending_size() != pieces.get_pending_size()) std::abort();
    }
    feed_hub(receptions);
    return 0;
}
