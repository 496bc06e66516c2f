// cNetSession: the server with its modules and event kind, the raw peers' frames.
#include "net_session.h"

#include "module/module_chat.h"
#include "module/module_connectivity.h"
#include "module/module_hobbin.h"
#include "module/module_server.h"
#include "net_hub_fixture.h"
#include "network/api_network.h"
#include "network/net_connection_server.h"
#include "network/net_packet_manager.h"
#include "network/rpc.h"
#include "raw_peer.h"
#include "util/strings.h"

namespace Ivra::test {

namespace {

const std::uint64_t load_event = hash64("LoadTestEvent");
// A heartbeat a second of the apps' 0.05 s frames.
constexpr int heartbeat_frames = 20;

class cLoadEvent : public cRPC {
public:
    // The counter belongs to the session; the event only points at it, so it must not run after
    // the session is gone.
    cLoadEvent(std::uint64_t user, int* runs) : cRPC(load_event, user), _runs(runs) {}
    void run(cApplication&) override { ++*_runs; }
    // The payload is just the index. step_peer builds the same event by hand, so a field added
    // here must be added there too, in the same order.
    void write(cNetPacket& packet) const override { packet << _index; }
    void read(cNetPacket& packet) override { packet >> _index; }
    std::uint32_t _index = 0;

private:
    int* _runs;
};

struct cLoadEventFactory : cRPC::Factory {
    int* runs = nullptr;
    std::shared_ptr<cRPC> create(std::uint64_t user) override { return std::make_shared<cLoadEvent>(user, runs); }
};

// The factory map keeps a plain pointer to this object, so it is static and outlives each session
// that registers it.
cLoadEventFactory& factory() {
    static cLoadEventFactory made;
    return made;
}

}  // namespace

struct cNetSession::cPeer {
    std::uint64_t id = 0;
    // Declared before the stream that points at it, so the stream is destroyed first.
    std::unique_ptr<cRawPeer> socket;
    std::unique_ptr<cNetPacketManager> stream;
    bool joined = false;
    bool booted = false;
    int sent = 0;
    // The lines received, by the sender's index.
    std::map<std::size_t, std::vector<int>> received;
    // Lines from all senders together, kept so that step() need not add up the lists.
    std::size_t count = 0;
};

cNetSession::cNetSession(std::size_t peers, int lines_each) : _lines_each(lines_each) {
    // The counter and factory are in place before any peer can send an event.
    factory().runs = &_events_run;
    cRPC::factoryMap()[load_event] = &factory();
    // Lines kept on the server's list do not matter here; the chat logs every line it forwards.
    _server = &_apps.add("bitmapfont \"" + std::string(BRENN_TEST_FONT) + "\"\nnetmaxsockets 512\n", [](cApplication& app) {
        app.add_module<cModuleServer>(0);
        app.add_module<cModuleChat>(8, -20, cVector2D<long long>(200, 20));
        app.add_module<cModuleConnectivity>(2, 5.0f, 1.0f);
    });
    // The settings ask for port 0, so the real port is known only once hosting has begun. The
    // peers below connect to the number reported then.
    _server->application->get_module<cModuleServer>().host();
    cApiNetwork& network = _server->application->get_module<cModuleHobbin>().get_api<cApiNetwork>();
    for (std::size_t i = 0; i < peers; ++i) {
        auto peer = std::make_unique<cPeer>();
        // Ids start at 1 while names use the index: the first peer is user 1, named "peer0".
        peer->id = i + 1;
        peer->socket = std::make_unique<cRawPeer>(network.get_server_port());
        peer->stream = std::make_unique<cNetPacketManager>(peer->socket.get(), network.get_guid_hash(), 0);
        peer->stream->write_packet(join_packet(peer->id, "peer" + std::to_string(i)));
        _peers.push_back(std::move(peer));
    }
}

cNetSession::~cNetSession() {
    _peers.clear();
    // The factory outlives the session but counts into it, so its entry is removed before that
    // counter goes away.
    cRPC::factoryMap().erase(load_event);
}

std::string cNetSession::line_of(std::size_t peer, int index) {
    return "#C6668peer" + std::to_string(peer) + "#C4448: #C8888line " + std::to_string(index);
}

void cNetSession::step_peer(cPeer& peer) {
    for (const auto& packet : peer.stream->read_packets()) {
        if (packet->get_type() == BRENN_PACKET_ROSTER) peer.joined = true;
        if (packet->get_type() == BRENN_PACKET_BOOT) peer.booted = true;
        if (packet->get_type() != BRENN_PACKET_CHAT) continue;
        std::string line;
        *packet >> line;
        // "#C6668peer<k>#C4448: #C8888line <j>"
        const std::size_t name = line.find("peer") + 4;
        // In "#C6668peer12#C4448: #C8888line 7" the digits between "peer" and the next '#' give
        // sender 12, and the text after the last space gives index 7.
        const std::size_t index = line.rfind(' ') + 1;
        const std::size_t sender = std::stoul(line.substr(name, line.find('#', name) - name));
        // The line is rebuilt from the two numbers and must match in full. A damaged line is not
        // counted, so the peer stays short of its total and run() does not succeed.
        if (line != line_of(sender, std::stoi(line.substr(index)))) continue;
        peer.received[sender].push_back(std::stoi(line.substr(index)));
        ++peer.count;
    }
    // Nothing but the JOIN is sent until the roster arrives, so no line or event goes out ahead of
    // the server's answer.
    if (!peer.joined) return;
    if (_frames % heartbeat_frames == 0)
        peer.stream->write_packet(cNetPacket(static_cast<std::uint64_t>(BRENN_PACKET_HEARTBEAT)));
    // One line and one event go out per frame, so 20 of each take 20 frames after joining.
    if (peer.sent < _lines_each) {
        peer.stream->write_packet(cModuleChat::make_chat_packet("line " + std::to_string(peer.sent)));
        cNetPacket event(static_cast<std::uint64_t>(BRENN_PACKET_EVENT));
        // The event id and user come first, then the index as the 32-bit value cLoadEvent::read
        // takes.
        event << load_event << peer.id << static_cast<std::uint32_t>(peer.sent);
        peer.stream->write_packet(event);
        ++peer.sent;
    }
}

// The server ticks first, then each peer reads and sends, so what a peer sends now is handled in a
// later frame. Completion is judged by lines alone, not by events.
bool cNetSession::step() {
    _apps.tick_all();
    ++_frames;
    bool done = true;
    for (const auto& peer : _peers) {
        // Called outside the condition, so peers are still served after one is found unfinished.
        step_peer(*peer);
        done = done && peer->count >= expected_per_peer();
    }
    return done;
}

// The bound is on the session's total frames, not on this call: a second run(3000) after 3000
// frames returns false at once.
bool cNetSession::run(int frame_bound) {
    while (_frames < frame_bound)
        if (step()) return true;
    return false;
}

std::size_t cNetSession::delivered() const {
    std::size_t sum = 0;
    for (const auto& peer : _peers) sum += peer->count;
    return sum;
}

bool cNetSession::all_in_order() const {
    std::vector<int> sent(static_cast<std::size_t>(_lines_each));
    for (int i = 0; i < _lines_each; ++i) sent[static_cast<std::size_t>(i)] = i;
    for (const auto& peer : _peers) {
        // A sender never heard from has no entry, and the loop below would miss it. A peer must
        // also receive its own lines, so the sizes have to be equal.
        if (peer->received.size() != _peers.size()) return false;
        for (const auto& [sender, lines] : peer->received)
            if (lines != sent) return false;
    }
    return true;
}

bool cNetSession::anyone_booted() const {
    cNetConnectionServer* server = _server->hub->get_server_connection();
    // A user missing from the server's list counts as booted even if no BOOT packet reached the
    // peer, and so does a server that has stopped hosting.
    if (server == nullptr || server->get_user_ids().size() != _peers.size()) return true;
    for (const auto& peer : _peers)
        if (peer->booted) return true;
    return false;
}

}  // namespace Ivra::test
