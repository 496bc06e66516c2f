// Fuzzes the static streams: the first byte picks the static (modulo 6: a data grid, a hex board,
// a block static or a line-scape, the test statics of the nira tests, a tile map that binds no
// tileset, in its map format and older forms, or a zone file of a tiled zone: spawn points, then
// the map), the rest is its stream.
// Bad input must end in an exception; a stream that loads must save, load and save again to the
// same bytes.
#include <glog/logging.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <sstream>
#include <string>

#include "static/static_tiled.h"
#include "world/simulation_tiled.h"
#include "static_fixture.h"

using namespace Ivra;
using namespace Ivra::Nira;
using namespace Ivra::Nira::test;

namespace {

std::unique_ptr<cnStatic> make(std::uint8_t which) {
    switch (which % 6) {
        case 0:
            return std::make_unique<cTestGrid>(nullptr, nullptr, std::vector<std::string>{"..", "#."});
        case 1:
            return std::make_unique<cTestHexBoard>(nullptr, nullptr, cnStaticHexBoardParams{10, 2, {3, 2}, 0});
        case 2:
            return std::make_unique<cTestBlocks>(nullptr, nullptr, cZone2D<double>({0, 0}, {100, 100}));
        case 3:
            return std::make_unique<cnStaticLinescape>(nullptr, nullptr);
        default: {
            auto map = std::make_unique<cnStaticTiled>(nullptr, nullptr, cnStaticTiledParams{"", 16, 2, 0, {2, 2}, 0});
            map->reset();
            return map;
        }
    }
}

std::unique_ptr<cnSimulationTiled> make_zone() {
    auto zone = std::make_unique<cnSimulationTiled>(nullptr, nullptr, nullptr,
                                                    cnStaticTiledParams{"", 16, 2, 0, {2, 2}, 0});
    zone->create(0);
    return zone;
}

std::string saved_zone(cnSimulationTiled& zone) {
    std::ostringstream out;
    zone.save(out);
    return out.str();
}

// The zone file's round trip; a failed load must leave the zone as it was.
void fuzz_zone(std::istringstream& in) {
    const auto zone = make_zone();
    const std::string before = saved_zone(*zone);
    try {
        zone->load(in, 0);
    } catch (const std::exception&) {
        if (saved_zone(*zone) != before)
            __builtin_trap();
        return;
    }
    const std::string first = saved_zone(*zone);
    const auto again = make_zone();
    std::istringstream back(first);
    again->load(back, 0);
    if (saved_zone(*again) != first)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FLAGS_minloglevel = google::GLOG_FATAL;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    if (data[0] % 6 == 5) {
        fuzz_zone(in);
        return 0;
    }
    const auto target = make(data[0]);
    try {
        target->load(in);
    } catch (const std::exception&) {
        return 0;
    }
    const std::string first = saved(*target);
    const auto again = make(data[0]);
    std::istringstream back(first);
    again->load(back);
    if (saved(*again) != first)
        __builtin_trap();
    return 0;
}
