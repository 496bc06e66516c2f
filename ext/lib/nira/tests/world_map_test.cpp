// The world map: edges read from the world file (mirrored, one-way), zone loading and its
// failures, shared databases, the five slots with their offsets and drawing order, the border
// messages and the avatar's transfer into a neighbour.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/asset_database.h"
#include "classes/camera.h"
#include "dov_log_capture.h"
#include "dov_reader.h"
#include "spirit/spirit_ai_tiled.h"
#include "spirit/spirit_manager_cells.h"
#include "spirit/spirit_tiled_border.h"
#include "tiled_fixture.h"
#include "world/simulation_tiled.h"
#include "world/world_map_tiled.h"

namespace Ivra::Nira::test {
namespace {

TEST(WorldEdges, OwnEdgesMirroredEdgesAndOneWay) {
    // Each row reads a single zone out of a small world text and checks one of its four edges; an
    // empty name with offset 0 stands for no neighbour.
    struct Row {
        const char* zones;
        const char* zone;
        int edge;
        const char* name;
        int offset;
    };
    // A mirrored edge takes the opposite side and the negated offset: A's right to B at 2 becomes
    // B's left to A at -2. The one-way rows show which direction the word stops: A takes no
    // mirrored edge from C, yet A's own edge is still mirrored into B.
    const Row rows[] = {
        {"A { right < B 2 > } B { }", "B", cnWorldMap::EDGE_LEFT, "a", -2},
        {"A { right < B 2 > } B { }", "A", cnWorldMap::EDGE_RIGHT, "b", 2},
        // A zone's top names A: A's bottom neighbour, not its top.
        {"A { } B { top < A > }", "A", cnWorldMap::EDGE_BOTTOM, "b", 0},
        {"A { } B { top < A > }", "A", cnWorldMap::EDGE_TOP, "", 0},
        {"A { } B { left < A > }", "A", cnWorldMap::EDGE_RIGHT, "b", 0},
        {"A { left < B 0 oneway > } C { left < A > }", "A", cnWorldMap::EDGE_LEFT, "b", 0},
        {"A { left < B 0 oneway > } C { left < A > }", "A", cnWorldMap::EDGE_RIGHT, "", 0},
        {"A { left < B 0 oneway > } B { }", "B", cnWorldMap::EDGE_RIGHT, "a", 0},
        // The mirrored edge overwrites the zone's own.
        {"A { right < C 1 > } B { left < A 3 > }", "A", cnWorldMap::EDGE_RIGHT, "b", -3},
    };
    for (const Row& r : rows) {
        const cDovValue zones = dov_parse_string(r.zones);
        cnWorldMap::Zone zone;
        // The lower-cased name is set before the edges are read, while the look-up two lines down
        // uses the key as the text spells it. Neighbour names come out in lower case too, hence
        // "b" for B.
        zone.name = to_lower(r.zone);
        // The whole zone table goes in beside the zone's own body, because mirrored edges can only
        // be found in the other zones that name this one.
        zone.read_edges(r.zone, zones.at(cDovValue(r.zone)), zones);
        EXPECT_EQ(zone.edges[std::size_t(r.edge)].name, r.name) << r.zones << " / " << r.zone << " " << r.edge;
        EXPECT_EQ(zone.edges[std::size_t(r.edge)].offset, r.offset) << r.zones << " / " << r.zone << " " << r.edge;
    }
}

// Counts the zone changes it is told of.
class cCountingWorld : public cnWorldMapTiled {
public:
    using cnWorldMapTiled::cnWorldMapTiled;
    // The pair is kept in argument order, current first and previous second.
    void on_zone_changed(cnSimulation* current, cnSimulation* previous) override {
        changes.emplace_back(current, previous);
    }
    // Plain pointers that own nothing; they are for comparing with zones the world still holds.
    std::vector<std::pair<cnSimulation*, cnSimulation*>> changes;
};

// Records the zone's name and the camera position each draw.
class cDrawRecorder : public cnSimulationOverlayLayer {
public:
    // The log is held by reference and the layer stays with its zone, which the fixture keeps
    // until TearDown, so no zone may be drawn once the test's list is gone.
    cDrawRecorder(std::string name, std::vector<std::pair<std::string, cVector2D<double>>>& log)
        : _name(std::move(name)), _log(log) {}
    void update(float) override {}
    // The pass number is ignored. The camera position is what shows how far the world shifted this
    // zone, since each zone is drawn with a camera of its own.
    void draw(const cCamera2D& camera, std::int32_t) override { _log.emplace_back(_name, camera.position()); }

private:
    std::string _name;
    std::vector<std::pair<std::string, cVector2D<double>>>& _log;
};

class WorldMap : public cNiraTest {
protected:
    void SetUp() override {
        cNiraTest::SetUp();
        folder.write("world/tiles.tst", tiled_world_tiles);
        // The order of the entries matters: walker() picks a type by number, 0 for hero and 1 for
        // rock. Both need the Tiled4D proto, as walker() casts to that AI.
        folder.write("world/objects.dov", "hero { ai { proto Tiled4D } }\nrock { ai { proto Tiled4D } }\n");
        // The capitals are deliberate: a zone asks for this file as "other.dov".
        folder.write("world/Other.DOV", "rock { ai { proto Tiled4D } }\n");
    }
    void TearDown() override {
        // The world was built with the base fixture's hobbin, so it is destroyed before the base
        // tears down.
        world.reset();
        cNiraTest::TearDown();
    }
    // A world file of these zones, over the tiles and objects above.
    void make_world(const std::string& zones) {
        // Each call overwrites the same world.dov, so only the world made last matches the file on
        // disk.
        folder.write("world/world.dov", "tileset tiles.tst\nobjects objects.dov\nZones {\n" + zones + "\n}\n");
        world = std::make_unique<cCountingWorld>(hobbin, folder.path() + "/world/", "test", "world.dov");
        // Every zone floor, so that walkers walk.
        world->set_zone_builder([](const std::string&, cnSimulationTiled& zone) { zone.get_map().fill(1, 0, {0, 0}); });
    }
    cnSimulationTiled& tiled(const std::string& name) {
        // The pointer form of the cast gives null for a missing zone as well as for one of another
        // class, and the name in the message tells which zone it was.
        auto* zone = dynamic_cast<cnSimulationTiled*>(world->find_simulation(name).get());
        EXPECT_NE(zone, nullptr) << name;
        return *zone;
    }
    // A walker of type hero (0) or rock (1) in the zone, holding the input given.
    cnSpirit* walker(const std::string& zone, const cVector2D<double>& at, std::uint32_t type, std::uint16_t input) {
        cnSpirit* spirit = tiled(zone).get_spirits().spawn(at, type);
        EXPECT_NE(spirit, nullptr);
        // The reference form of the cast throws std::bad_cast if the spirit has some other AI,
        // which ends the test at once.
        dynamic_cast<cnSpiritAiTiled4D&>(*spirit->get_ai()).set_input_flags(input);
        return spirit;
    }
    std::unique_ptr<cCountingWorld> world;
};

TEST_F(WorldMap, NeighbourSlotsOffsetsAndDrawingOrder) {
    // With c at 10 by 8, l begins at x = -(6 - 1) = -5, r at 10 - 1 = 9, b at y = 8 - 1 = 7 and t
    // at y = -(3 - 1) = -2. The edge's own number shifts the neighbour along the border.
    make_world("c { size < 10 8 > left < l 1 > right < r 2 > bottom < b 3 > top < t 4 > }\n"
               "l { size < 6 5 > } r { size < 7 5 > } b { size < 4 6 > } t { size < 5 3 > }");
    world->set_zone("c");
    ASSERT_EQ(world->changes.size(), 1u);
    EXPECT_EQ(world->changes[0].first, world->get_current_simulation());
    EXPECT_EQ(world->changes[0].second, nullptr);
    std::vector<std::pair<std::string, cVector2D<double>>> draws;
    // Slot 0 is the current zone, followed by left, right, bottom and top.
    const char* names[] = {"c", "l", "r", "b", "t"};
    // The border column or row is shared: a right neighbour of 10 columns begins on column 9.
    const cVector2D<double> offsets[] = {{0, 0}, {-5, 1}, {9, 2}, {3, 7}, {4, -2}};
    for (std::size_t slot = 0; slot < 5; ++slot) {
        ASSERT_EQ(world->get_zone_simulation(slot), world->find_simulation(names[slot])) << slot;
        EXPECT_EQ(world->get_zone_offset(slot), offsets[slot]) << names[slot];
        world->get_zone_simulation(slot)->add_overlay_layer(std::make_shared<cDrawRecorder>(names[slot], draws));
    }
    // Each zone gets the camera less its offset: b at (3, 7) sees (20 - 3, 30 - 7) = (17, 23). The
    // current zone comes last, so it is drawn over the shared border cells.
    world->draw(cCamera2D({20, 30}, 1), 0);
    const std::vector<std::pair<std::string, cVector2D<double>>> expected{
        {"b", {17, 23}}, {"l", {25, 29}}, {"r", {11, 28}}, {"t", {16, 32}}, {"c", {20, 30}}};
    EXPECT_EQ(draws, expected);
    draws.clear();
    world->set_draw_neighbours(false);
    world->draw(cCamera2D({20, 30}, 1), 0);
    EXPECT_EQ(draws, decltype(draws)({{"c", {20, 30}}}));
}

TEST_F(WorldMap, ZonesShareADatabaseByObjectListIgnoringCase) {
    make_world("a { right < b > } b { } c { objects other.dov }");
    world->set_zone("a");
    // Both a and its neighbour b are loaded by now, and neither names an object list, so they
    // share the world file's objects.dov.
    EXPECT_EQ(world->get_database_count(), 1u);
    EXPECT_EQ(tiled("a").get_object_database(), tiled("b").get_object_database());
    world->set_zone("c");
    // The count goes up to 2 because the first database is kept after the move to c.
    ASSERT_EQ(world->get_database_count(), 2u);
    EXPECT_EQ(world->find_database("other.dov")->get_object_type_count(), 1u) << "Other.DOV found";
}

TEST_F(WorldMap, AnUnknownZoneEmptiesTheSlotsAndACapitalisedKeyIsNotFound) {
    make_world("a { right < b > } b { } C { } d { left < C > }");
    world->set_zone("a");
    // The count is taken after the first zone is set, so that only a call made for the unknown
    // zone would alter it.
    const std::size_t changes = world->changes.size();
    world->set_zone("nowhere");
    for (std::size_t slot = 0; slot < 5; ++slot) {
        EXPECT_FALSE(world->get_zone_simulation(slot)) << slot;
        EXPECT_EQ(world->get_zone_offset(slot), cVector2D<double>(0, 0)) << slot;
    }
    EXPECT_EQ(world->changes.size(), changes) << "no change is told of";
    cDovLogCapture log;
    try {
        // The edge's C is lower-cased to c before the look-up, but the world file's key is the
        // capital C, so loading d's neighbour fails.
        world->set_zone("d");
        ADD_FAILURE() << "the lower-cased neighbour c was found";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), ("World file " + folder.path() + "/world/world.dov: no zone \"c\" under \"Zones\" "
                                    "(a zone named by an edge needs a lower-case key)").c_str());
    }
    EXPECT_TRUE(log.contains("Could not find zone c"));
}

TEST_F(WorldMap, BorderMessagesFromOtherTypesOrZonesChangeNothing) {
    make_world("a { size < 10 8 > right < b > } b { size < 10 8 > }");
    world->set_avatar_type("hero");
    world->set_zone("a");
    cnSpirit* rock = walker("a", {9.5, 4.5}, 1, 0);
    cnSpirit* stranger = walker("b", {0.5, 4.5}, 0, 0);
    cnSpirit* hero = walker("a", {0.5, 4.5}, 0, 0);
    // The last argument is the edge touched, 1 for right and 0 for left. The rock stands in the
    // right zone with the wrong type; the stranger below has the avatar's type but stands in the
    // neighbour.
    broadcast_touch_border(*rock->get_ai(), &tiled("a"), 1);
    broadcast_touch_border(*stranger->get_ai(), &tiled("b"), 1);
    EXPECT_EQ(world->get_pending_transfer(), -1);
    // The left edge is empty: the transfer is only cleared.
    broadcast_touch_border(*hero->get_ai(), &tiled("a"), 0);
    // The pending value is the edge's number, so 0 is a real request for the left edge and only -1
    // means none.
    EXPECT_EQ(world->get_pending_transfer(), 0);
    // A step of no time is enough to settle a pending transfer.
    world->update(0);
    EXPECT_EQ(world->get_pending_transfer(), -1);
    EXPECT_EQ(world->get_current_simulation(), &tiled("a"));
    EXPECT_EQ(hero->get_position(), cVector2D<double>(0.5, 4.5));
    // Gone before the transfer: nothing moves.
    broadcast_touch_border(*hero->get_ai(), &tiled("a"), 1);
    // The message is already recorded when the hero vanishes, so the update has to cope with an
    // avatar it can no longer find.
    tiled("a").get_spirits().clear();
    world->update(0);
    EXPECT_EQ(world->get_pending_transfer(), -1);
    EXPECT_EQ(world->get_current_simulation(), &tiled("a"));
}

TEST_F(WorldMap, TheAvatarWalksIntoTheNeighbourItTouches) {
    struct Row {
        const char* zones;
        cVector2D<double> from;
        std::uint16_t input;
        const char* arrives_in;
        cVector2D<long long> cell;
        // The new zone's slot that holds a.
        std::size_t behind;
    };
    // Right of a 10-cell zone with offset 2; off row 0 into the top neighbour's last row.
    for (const Row& r : {Row{"a { size < 10 8 > right < b 2 > } b { size < 6 9 > }", {9.5, 4.5},
                             cnSpiritAiTiled4D::INPUT_RIGHT, "b", {0, 2}, 1},
                         Row{"a { size < 10 8 > top < t 3 > } t { size < 12 6 > }", {4.5, 0.5},
                             cnSpiritAiTiled4D::INPUT_UP, "t", {1, 5}, 3}}) {
        make_world(r.zones);
        world->set_avatar_type("hero");
        world->set_zone("a");
        cnSpirit* hero = walker("a", r.from, 0, r.input);
        // Taken before the move, so that the same spirit can be looked for in both zones
        // afterwards.
        const std::int32_t tag = hero->get_spirit_tag();
        // Reaching the border and changing zone may take more than one frame. The loop stops at
        // the change, so the hero does not walk on from its arrival cell.
        for (int frame = 0; frame < 3 && world->get_current_simulation() == &tiled("a"); ++frame)
            world->update(0.01f);
        ASSERT_EQ(world->get_current_simulation(), &tiled(r.arrives_in)) << r.zones;
        EXPECT_EQ(tiled("a").get_spirits().find(tag), nullptr) << r.zones;
        // The same pointer under the same tag shows that the spirit itself is handed over, not
        // copied.
        ASSERT_EQ(tiled(r.arrives_in).get_spirits().find(tag), hero) << r.zones;
        EXPECT_EQ(cell_of(hero->get_position()), r.cell) << r.zones;
        // The way back exists through the mirrored edge alone, as neither b nor t names a.
        EXPECT_EQ(world->get_zone_simulation(r.behind), world->find_simulation("a")) << r.zones;
        // The old world goes before the next row rewrites its world file.
        world.reset();
    }
}

}  // namespace
}  // namespace Ivra::Nira::test
