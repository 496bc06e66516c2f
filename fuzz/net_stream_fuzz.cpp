// libFuzzer target: received bytes cut into packets. The first byte seeds how the rest is
// split into receptions; cut in pieces or all at once, an uncorrupted stream must give the
// same packets and keep as many bytes waiting, and no payload may pass the limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "network/net_packet_manager.h"
#include "network/scripted_net_io.h"

namespace {

using namespace Ivra;

// 'N', 'E', 'T', 'S' on the wire.
constexpr std::uint32_t marker = 0x5354454E;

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

}  // namespace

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
    for (std::size_t at = 0; at < bytes.size();) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t length = 1 + (seed >> 16) % 64;
        pieces_io.receptions[0].push_back(bytes.substr(at, length));
        at += length;
        take(in_pieces, pieces);
    }
    take(in_pieces, pieces);

    if (!at_once.corrupt && !in_pieces.corrupt) {
        if (at_once.packets != in_pieces.packets) std::abort();
        if (whole.get_pending_size() != pieces.get_pending_size()) std::abort();
    }
    return 0;
}
