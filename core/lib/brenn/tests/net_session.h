// Test support of the networking modules under load: cNetSession, one server application
// (the server, chat and connectivity modules and a test event kind) over the built net.so, and
// raw peers that join it, send heartbeats, and each send their chat lines and events one a
// frame. The load test and bench/net_session_bench run the same exchange.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net_apps.h"

namespace Ivra {
class cNetPacketManager;
}

namespace Ivra::test {

class cRawPeer;

class cNetSession {
public:
    cNetSession(std::size_t peers, int lines_each);
    ~cNetSession();
    cNetSession(const cNetSession&) = delete;
    cNetSession& operator=(const cNetSession&) = delete;

    // One frame of the server and of every peer; true once every peer has every line.
    bool step();
    // Frames until done or the bound; true when done.
    bool run(int frame_bound);

    std::size_t peer_count() const { return _peers.size(); }
    int get_frames() const { return _frames; }
    // Lines that reached a peer, summed over the peers.
    std::size_t delivered() const;
    std::size_t expected_per_peer() const { return _peers.size() * static_cast<std::size_t>(_lines_each); }
    // Every peer got every sender's lines, each sender's in the order sent.
    bool all_in_order() const;
    int events_run() const { return _events_run; }
    // A boot packet reached a peer, or the server lost one.
    bool anyone_booted() const;
    static std::string line_of(std::size_t peer, int index);

private:
    struct cPeer;
    void step_peer(cPeer& peer);

    cNetApps _apps;
    cNetApps::cApp* _server = nullptr;
    std::vector<std::unique_ptr<cPeer>> _peers;
    int _lines_each;
    int _frames = 0;
    int _events_run = 0;
};

}  // namespace Ivra::test
