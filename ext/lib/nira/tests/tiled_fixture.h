// Tile-map worlds for the tiled movers: a map from tileset text, a world context over it, and a
// spirit manager over a plain list of spirits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/message.h"
#include "app/message_router.h"
#include "nira_fixture.h"
#include "spirit/spirit.h"
#include "spirit/spirit_ai.h"
#include "spirit/spirit_manager.h"
#include "spirit/spirit_router.h"
#include "static/static_tiled.h"
#include "static_fixture.h"

namespace Ivra::Nira::test {

// Ids: 0 nothing, 1 open floor, 2 bit 2, 3 bit 8, 4 everything (0x40), 5 bit 1.
inline const char* const tiled_world_tiles =
    "none { image NULL }\n"
    "floor { image NULL flags \"noraycast\" }\n"
    "east { image NULL flags 2 }\n"
    "south { image NULL flags 8 }\n"
    "wall { image NULL flags 64 }\n"
    "west { image NULL flags 1 }\n";

// Visits the listed spirits the query covers.
class cListManager : public cnSpiritManager {
public:
    void for_each(const cnSpiritVisitor& visitor, const cnSpiritQuery& query) override {
        for (_cnSpiritBase* spirit : spirits)
            if (matches_query(*spirit, query))
                visitor(spirit);
    }
    std::vector<_cnSpiritBase*> spirits;
};

class cTiledContext : public iSpiritWorldContext {
public:
    cTiledContext(cnStatic* geometry, cnSpiritManager* manager) : _static(geometry), _manager(manager) {}
    cnSpiritManager* get_spirit_manager() override { return _manager; }
    cnStatic* get_static() override { return _static; }

private:
    cnStatic* _static;
    cnSpiritManager* _manager;
};

// Records the side of every "touchBorder" while it lives.
class cBorderLog {
public:
    cBorderLog() {
        get_spirit_router().subscribe(
            this,
            [this](const cMessage& m) {
                const auto* data = static_cast<const cnSpiritMessageData*>(m.get_mutable_payload());
                sides.push_back(*static_cast<const std::uint16_t*>(data->argument));
            },
            "touchBorder");
    }
    ~cBorderLog() { get_spirit_router().unsubscribe(this); }
    std::vector<int> sides;
};

class cTiledWorldTest : public cNiraTest {
protected:
    // A one-layer map of floor tiles.
    void make_map(const tCell& size) {
        folder.write("set/tiles.tst", tiled_world_tiles);
        cnStaticTiledParams params{folder.path() + "/set/tiles.tst", 16, 1, 0, size, 0};
        map = std::make_unique<cnStaticTiled>(hobbin, &drawer, params);
        map->reset();
        for (long long y = 0; y < size.y; ++y)
            for (long long x = 0; x < size.x; ++x)
                set_tile(x, y, 1);
    }
    void set_tile(long long x, long long y, std::uint16_t id) { map->get_layer(0).at(x, y) = id; }

    cRecordingDrawer drawer;
    std::unique_ptr<cnStaticTiled> map;
    cListManager manager;
    cTiledContext context{nullptr, &manager};
};

}  // namespace Ivra::Nira::test
