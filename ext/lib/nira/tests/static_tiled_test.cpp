// Tile maps: layers and their neighbour masks, tileset binding, tile queries and move blocking,
// growing, populating, the map format with its older forms and the three draw modes.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

#include "classes/bitmap.h"
#include "classes/camera.h"
#include "dov_log_capture.h"
#include "graphics/api_graphics.h"
#include "nira_fixture.h"
#include "spirit/spirit_manager.h"
#include "static/static_tiled.h"
#include "static_fixture.h"
#include "tiles/tileset.h"
#include "util/binary_stream.h"

namespace Ivra::Nira::test {
namespace {

// Ids: 0 empty, 1 solid, 2 "top", 3 flags exactly 128, 4 "bind" with "left", 5 water.
const char* const query_tiles =
    "empty { image NULL }\n"
    "solid { image NULL flags < ALL > }\n"
    "top { image NULL flags \"top\" }\n"
    "ignored { image NULL flags 128 pathfindCost 7 }\n"
    "bindleft { image NULL flags \"bind,left\" }\n"
    "water { image NULL flags \"noraycast,water\" pathfindCost 3 }\n";

class TiledMap : public cNiraTest {
protected:
    // A map of size cells on a tileset file written from text (its images beside it).
    std::unique_ptr<cnStaticTiled> map(const std::string& tiles, const tCell& size, std::int16_t layers = 2,
                                       std::uint32_t mode = 0) {
        folder.write("set/tiles.tst", tiles);
        cnStaticTiledParams params{folder.path() + "/set/tiles.tst", 16, layers, 0, size, mode};
        auto made = std::make_unique<cnStaticTiled>(hobbin, &drawer, params);
        made->reset();
        return made;
    }
    std::size_t count_since(std::size_t before, const std::string& text) const {
        return count_from(journal(), before, text);
    }
public:
    std::size_t journal_size() const { return journal().size(); }

protected:
    cRecordingDrawer drawer;
};

std::string map_bytes(const cnStatic& s) {
    std::ostringstream out;
    s.save(out);
    return out.str();
}

TEST(TiledLayer, NeighbourMasks) {
    cnStaticTiledLayer layer;
    EXPECT_EQ(layer.get_name(), "UNNAMED");
    layer.add_row(false).ids = {4};
    EXPECT_EQ(layer.neighbour_mask(0, 0), 0xFF);  // every neighbour outside
    layer.clear_rows();
    for (int y = 0; y < 3; ++y)
        layer.add_row(false).ids = {1, 1, 1};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(layer.neighbour_mask(x, y), 0xFF) << x << "," << y;
    layer.at(1, 1) = 2;
    EXPECT_EQ(layer.neighbour_mask(1, 1), 0x00);
    EXPECT_EQ(layer.neighbour_mask(0, 0), 0xFF & ~0x80);  // down-right is the odd one
    EXPECT_EQ(layer.neighbour_mask(1, 0), 0xFF & ~0x40);
    layer.add_row(true).ids = {7, 7, 7};  // rows may be added in front
    EXPECT_EQ(layer.at(0, 0), 7);
    layer.set_name("a name longer than fifteen");
    EXPECT_EQ(layer.get_name(), "a name longer t");
}

TEST_F(TiledMap, QueriesAnswerTheLastCollidableTile) {
    auto m = map(query_tiles, {6, 2});
    auto& l0 = m->get_layer(0);
    auto& l1 = m->get_layer(1);
    l0.at(0, 0) = 3;                   // only a tile of flags 128
    l0.at(1, 0) = 5;                   // water
    l0.at(2, 0) = 1, l1.at(2, 0) = 2;  // the upper layer decides
    l0.at(3, 0) = 2, l1.at(3, 0) = 3;  // a 128 tile above does not
    struct Row {
        cVector2D<long long> cell;
        int collision, special;
        float cost;
        bool water;
    };
    const Row rows[] = {
        {{0, 0}, 0x40, 0, 7, false}, {{1, 0}, 0x00, 0x20, 3, true}, {{2, 0}, 4, 0, 1, false},
        {{3, 0}, 4, 0, 7, false},    {{4, 0}, 0x40, 0, 0, false},   {{5, 1}, 0x40, 0, 0, false},
        {{-1, 0}, 0x40, 0, 0, false}, {{6, 0}, 0x40, 0, 0, false},  {{0, 99}, 0x40, 0, 0, false},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(m->get_collision_flags(r.cell), r.collision) << r.cell.x << "," << r.cell.y;
        EXPECT_EQ(m->get_special_flags(r.cell), r.special) << r.cell.x;
        EXPECT_EQ(m->get_path_cost(r.cell), r.cost) << r.cell.x;
        EXPECT_EQ(m->has_tag(r.cell, "water"), r.water) << r.cell.x;
    }
    // A non-collidable layer takes no part.
    l1.at(4, 0) = 1;
    l1.set_collidable(false);
    EXPECT_EQ(m->get_collision_flags(tCell{4, 0}), 0x40);
    EXPECT_EQ(m->get_collision_flags(tCell{2, 0}), 31);
    // Real positions truncate and clamp into the storage.
    EXPECT_EQ(m->cell_at({1.9, 0.2}), tCell(1, 0));
    EXPECT_EQ(m->cell_at({-3, 40}), tCell(0, 1));
    EXPECT_EQ(m->get_special_flags(cVector2D<double>(1.5, 0.5)), 0x20);
}

// The answers come from a cache the queries bring current: after each kind of edit, the edited
// cell answers anew and every cell answers as a map read fresh from the same bytes.
TEST_F(TiledMap, QueriesFollowEveryKindOfEdit) {
    auto m = map(query_tiles, {4, 3});
    cnStaticTiledLayer solid;  // as wide as the map once grown
    for (int y = 0; y < 3; ++y)
        solid.add_row(false).ids.assign(5, 1);
    const auto answers = [](const cnStaticTiled& map) {
        std::vector<int> all;
        for (long long y = 0; y < map.get_size().y; ++y)
            for (long long x = 0; x < map.get_size().x; ++x)
                all.push_back(map.get_collision_flags(x, y) << 8 | map.get_special_flags(x, y));
        return all;
    };
    struct Edit {
        const char* name;
        std::function<void()> apply;
        tCell cell;
        int collision;
    };
    auto& l0 = m->get_layer(0);
    const Edit edits[] = {
        {"a cell", [&] { l0.at(1, 1) = 1; }, {1, 1}, 31},
        {"a row", [&] { m->get_layer(1).row(2).ids[3] = 2; }, {3, 2}, 4},
        {"collidable", [&] { l0.set_collidable(false); }, {1, 1}, 0x40},
        {"collidable again", [&] { l0.set_collidable(true); }, {1, 1}, 31},
        {"fill", [&] { m->fill(5, 1, {0, 0}); }, {0, 0}, 0},
        {"grow", [&] { m->grow(_cnStaticGridlike::SIDE_LEFT); }, {0, 0}, 0x40},
        {"a layer moved in", [&] { m->get_layer(0) = std::move(solid); }, {0, 0}, 31},
        {"load",
         [&] {
             std::istringstream in(map_bytes(*map(query_tiles, {2, 2})));
             m->load(in);
         },
         {1, 1}, 0x40},
    };
    answers(*m);
    for (const Edit& edit : edits) {
        edit.apply();
        EXPECT_EQ(m->get_collision_flags(edit.cell), edit.collision) << edit.name;
        auto fresh = map(query_tiles, {1, 1});
        std::istringstream in(map_bytes(*m));
        fresh->load(in);
        EXPECT_EQ(answers(*m), answers(*fresh)) << edit.name;
    }
}

TEST_F(TiledMap, MovesIntoPlatformsAndOutOfBoundCells) {
    auto m = map(query_tiles, {3, 3});
    m->get_layer(0).at(1, 1) = 2;  // "top"
    m->get_layer(0).at(0, 2) = 4;  // "bind" + "left"
    m->get_layer(0).at(2, 2) = 1;  // solid
    m->get_layer(0).at(2, 0) = 5;  // water: special 0x20
    struct Row {
        tCell from, to;
        cVector2D<double> d;
        std::uint8_t mask, ignore;
        bool blocked;
    };
    const Row rows[] = {
        {{1, 0}, {1, 1}, {0, 1}, 0, 0, true},    // down onto the platform
        {{1, 2}, {1, 1}, {0, -1}, 0, 0, false},  // up through it
        {{1, 0}, {1, 1}, {0, 1}, 0, 4, false},   // ignored
        {{0, 2}, {-1, 2}, {-1, 0}, 0, 0, true},  // leaving "bind"+"left" to the left, past the edge
        {{0, 2}, {1, 2}, {1, 0}, 0, 0, false},   // to the right it may leave
        {{1, 2}, {2, 2}, {1, 0}, 0, 0, true},    // into solid
        {{2, 2}, {2, 2}, {0, 0}, 0, 0, true},    // standing in solid
        {{1, 1}, {1, 1}, {0, 1}, 0, 0, true},    // inside the platform falling
        {{0, 0}, {2, 0}, {1, 0}, 0x20, 0, true}, // the mask asks the special flags
        {{0, 0}, {1, 0}, {1, 0}, 0x20, 0, false},
    };
    for (const Row& r : rows)
        EXPECT_EQ(m->is_move_blocked(r.from, r.to, r.d, r.mask, r.ignore), r.blocked)
            << r.from.x << "," << r.from.y << " -> " << r.to.x << "," << r.to.y;
    // A ray falls through the platform with ignore value 4 only.
    EXPECT_TRUE(m->raycast({1.5, 0.5}, {0, 1}, 1.4, 0).hit);
    EXPECT_FALSE(m->raycast({1.5, 0.5}, {0, 1}, 1.4, 4).hit);
}

TEST_F(TiledMap, GrowBringsHiddenCellsBackFirst) {
    auto m = map(query_tiles, {2, 1}, 1);
    m->get_layer(0).default_id = 3;
    m->grow(_cnStaticGridlike::SIDE_RIGHT);
    m->grow(_cnStaticGridlike::SIDE_RIGHT | _cnStaticGridlike::SIDE_BOTTOM);
    EXPECT_EQ(m->get_size(), tCell(4, 2));
    EXPECT_EQ(m->get_layer(0).at(3, 1), 3);
    EXPECT_EQ(m->get_object_layer().at(3, 1), 0);
    m->trim(_cnStaticGridlike::SIDE_LEFT);
    m->trim(_cnStaticGridlike::SIDE_LEFT);
    EXPECT_EQ(m->get_window_offset(), tCell(2, 0));
    EXPECT_TRUE(m->grow(_cnStaticGridlike::SIDE_LEFT));
    EXPECT_EQ(m->get_window_offset(), tCell(1, 0));
    EXPECT_EQ(m->get_window_extent(), tCell(3, 2));
    EXPECT_EQ(m->get_size(), tCell(4, 2));
    m->grow(_cnStaticGridlike::SIDE_LEFT);
    m->grow(_cnStaticGridlike::SIDE_LEFT | _cnStaticGridlike::SIDE_TOP);
    EXPECT_EQ(m->get_size(), tCell(5, 3));
    EXPECT_EQ(m->get_window_offset(), tCell(0, 0));
    EXPECT_EQ(m->get_layer(0).get_column_count(), 5u);
    EXPECT_EQ(m->get_layer(0).at(0, 0), 3);
    m->fill(1, -1, {1, 1});
    EXPECT_EQ(m->get_layer(0).at(1, 1), 1);
    EXPECT_EQ(m->get_layer(0).at(0, 1), 3);
    EXPECT_EQ(m->get_layer(0).at(4, 1), 3);
    // A negative margin fills the whole storage, however far it reaches.
    m->fill(2, 0, {-(1LL << 62), -1});
    EXPECT_EQ(m->get_layer(0).at(0, 0), 2);
    EXPECT_EQ(m->get_layer(0).at(4, 2), 2);
}

struct cRecordingManager : _cnSpiritManagerContextualBase {
    void create(const cVector2D<double>& position, std::uint32_t type) override { made.push_back({position, type}); }
    std::vector<std::pair<cVector2D<double>, std::uint32_t>> made;
};
struct cOtherManager : cnSpiritManager {};

TEST_F(TiledMap, SpawnsTheWindowsObjects) {
    auto m = map(query_tiles, {3, 2}, 1);
    m->get_object_layer().at(0, 0) = 9;
    m->get_object_layer().at(2, 1) = 4;
    cRecordingManager manager;
    EXPECT_EQ(m->spawn_objects(&manager), 2);
    ASSERT_EQ(manager.made.size(), 2u);
    EXPECT_EQ(manager.made[0].first, cVector2D<double>(0.5, 0.5));
    EXPECT_EQ(manager.made[0].second, 9u);
    EXPECT_EQ(manager.made[1].first, cVector2D<double>(2.5, 1.5));
    cOtherManager other;
    EXPECT_EQ(m->spawn_objects(&other), 0);
    EXPECT_EQ(m->spawn_objects(nullptr), 0);
}

TEST_F(TiledMap, TilesetsFromAssetsFilesOrNowhere) {
    write_png("grass.png", cBitmap(2, 2, cColor(0, 1, 0, 1)));
    folder.write("bare.tst", "grass { image grass.png }");
    {
        // A bare file name finds its images in the working folder.
        const std::size_t before = journal().size();
        cnStaticTiled bare(hobbin, nullptr, {"bare.tst", 16, 1, 0, {1, 1}, 0});
        ASSERT_TRUE(bare.get_tileset());
        EXPECT_EQ(count_since(before, "graphics.load_bitmap \"grass.png\""), 1u);
    }
    write_png("maps/rock.png", cBitmap(2, 2, cColor(0.5f, 0.5f, 0.5f, 1)));
    folder.write("maps/cave.tst", "rock { image rock.png }\nmore { image rock.png }");
    const auto asset = project->add_file(hobbin, "maps/cave.tst");
    {
        cnStaticTiled from_asset(hobbin, nullptr, {"maps.cave", 16, 1, 0, {1, 1}, 0});
        ASSERT_TRUE(from_asset.get_tileset());
        EXPECT_EQ(from_asset.get_tileset()->get_tile_count(), 2u);
        EXPECT_EQ(asset->get_request_count(), 1);
    }
    EXPECT_EQ(asset->get_request_count(), 0);
    cDovLogCapture log;
    cnStaticTiled none(hobbin, nullptr, {"nowhere", 16, 1, 0, {2, 2}, 0});
    EXPECT_FALSE(none.get_tileset());
    EXPECT_TRUE(log.contains("ASSERT: Could not find tileset nowhere"));
    none.reset();
    const std::size_t before = journal().size();
    none.draw(cCamera2D({1, 1}, 1), cColor(1, 1, 1, 1));
    EXPECT_TRUE(log.contains("ASSERT: No Tileset Supplied"));
    EXPECT_EQ(count_since(before, "graphics.draw_c"), 0u);
    EXPECT_EQ(none.get_collision_flags(tCell{0, 0}), 0x40);
}

// The map format: the current form, kind 2 (regions, window extent, spirit layer, layer count,
// layers, objects), written by hand for the older forms.
std::string older_map(std::uint32_t first_word, bool with_static_part) {
    std::ostringstream out;
    write_binary(out, first_word);
    if (with_static_part) {
        write_binary(out, std::uint32_t(0));  // no regions
        write_binary(out, std::int16_t(1));   // spirit layer
        write_binary(out, std::uint16_t(1));  // one layer in the file
    }
    write_binary(out, 2LL);
    write_binary(out, 1LL);
    char name[16] = "ground";
    out.write(name, 16);
    write_binary(out, std::uint8_t(0));
    write_binary(out, 2.0f);
    write_binary(out, std::uint16_t(5));
    write_binary(out, std::uint16_t(1));
    write_binary(out, std::uint16_t(2));
    write_binary(out, std::uint16_t(0));  // objects
    write_binary(out, std::uint16_t(8));
    return out.str();
}

TEST_F(TiledMap, OlderFormsLoadAndSaveAsTheCurrentOne) {
    for (const auto& [bytes, spirit] : {std::pair{older_map(0, true), 1}, std::pair{older_map(1, true), 1},
                                        std::pair{older_map((1u << 16) | 3u, false), 3}}) {
        auto m = map(query_tiles, {1, 1}, 2);
        std::istringstream in(bytes);
        m->load(in);
        EXPECT_EQ(m->kind(), 2u);
        EXPECT_EQ(m->spirit_layer, spirit);
        EXPECT_EQ(m->get_size(), tCell(2, 1));
        const auto& ground = m->get_layer(0);
        EXPECT_EQ(ground.get_name(), "ground");
        EXPECT_FALSE(ground.collidable());
        EXPECT_EQ(ground.scale, 2.0f);
        EXPECT_EQ(ground.default_id, 5);
        EXPECT_EQ(ground.at(1, 0), 2);
        // The layer the file lacks takes layer 0's collision and scale, and zeros.
        EXPECT_FALSE(m->get_layer(1).collidable());
        EXPECT_EQ(m->get_layer(1).scale, 2.0f);
        EXPECT_EQ(m->get_layer(1).at(1, 0), 0);
        EXPECT_EQ(m->get_object_layer().at(1, 0), 8);
        const std::string saved = map_bytes(*m);
        EXPECT_EQ(saved.substr(0, 4), std::string("\2\0\0\0", 4));
        auto again = map(query_tiles, {1, 1}, 2);
        std::istringstream back(saved);
        again->load(back);
        EXPECT_EQ(map_bytes(*again), saved);
    }
}

TEST_F(TiledMap, ATrimmedWindowSavesAsThatWindow) {
    auto m = map(query_tiles, {2, 2}, 2);
    // Saved before reset or load, a map still writes kind 2.
    cnStaticTiled fresh(hobbin, nullptr, {folder.path() + "/set/tiles.tst", 16, 1, 0, {2, 1}, 0});
    EXPECT_EQ(map_bytes(fresh).substr(0, 4), std::string("\2\0\0\0", 4));
    m->grow(_cnStaticGridlike::SIDE_RIGHT);
    m->grow(_cnStaticGridlike::SIDE_RIGHT);
    for (long long x = 0; x < 4; ++x)
        m->get_layer(1).at(x, 1) = std::uint16_t(x + 1);
    m->get_object_layer().at(3, 0) = 6;
    m->get_layer(1).set_name("upper");
    m->trim(_cnStaticGridlike::SIDE_LEFT);
    const std::string saved = map_bytes(*m);
    auto loaded = map(query_tiles, {1, 1}, 2);
    std::istringstream in(saved);
    loaded->load(in);
    EXPECT_EQ(loaded->get_size(), tCell(3, 2));
    EXPECT_EQ(loaded->get_window_offset(), tCell(0, 0));
    EXPECT_EQ(loaded->get_layer(1).at(0, 1), 2);
    EXPECT_EQ(loaded->get_layer(1).at(2, 1), 4);
    EXPECT_EQ(loaded->get_layer(1).get_name(), "upper");
    EXPECT_EQ(loaded->get_object_layer().at(2, 0), 6);
    EXPECT_EQ(map_bytes(*loaded), saved);
    // A file with more layers than the map drops the extra ones.
    auto single = map(query_tiles, {1, 1}, 1);
    std::istringstream again(saved);
    single->load(again);
    EXPECT_EQ(single->get_object_layer().at(2, 0), 6);
}

TEST_F(TiledMap, BadMapsThrowAndKeepTheMap) {
    auto source = map(query_tiles, {3, 2}, 2);
    source->fill(2, 0, {0, 0});
    const std::string good = map_bytes(*source);
    auto m = map(query_tiles, {1, 1}, 2);
    m->get_layer(0).at(0, 0) = 1;
    const std::string kept = map_bytes(*m);
    std::vector<std::string> bad;
    for (std::size_t cut = 0; cut < good.size(); ++cut)
        bad.push_back(good.substr(0, cut));
    std::string negative = good;
    negative[8] = '\xff';  // the window's x extent, little-endian: -1 in its top byte
    negative[15] = '\xff';
    bad.push_back(negative);
    std::string huge = older_map(1, true);
    huge[12] = '\x7f';  // a size of far more cells than bytes
    bad.push_back(huge);
    std::string tall = older_map(1, true);
    std::ostringstream side;
    write_binary(side, 0LL);
    write_binary(side, 1LL << 20);  // no cells, but a million rows
    tall.replace(12, 16, side.str());
    bad.push_back(tall);
    std::string many = good;
    many[26] = '\xff';  // the layer count: 255 layers
    bad.push_back(many);
    for (const std::string& bytes : bad) {
        std::istringstream in(bytes);
        EXPECT_THROW(m->load(in), std::runtime_error) << bytes.size();
        EXPECT_EQ(map_bytes(*m), kept) << bytes.size();
    }
    folder.write("cut.bin", good.substr(0, 30));
    try {
        m->load_file(folder.path() + "/cut.bin");
        ADD_FAILURE() << "a cut map loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("cut.bin"), std::string::npos) << e.what();
    }
    ASSERT_TRUE(source->save_file(folder.path() + "/whole.bin"));
    m->load_file(folder.path() + "/whole.bin");
    EXPECT_EQ(map_bytes(*m), good);
}

// Journal positions of the spirit drawer's calls, beside what it was asked.
class cJournalDrawer : public iStaticSpiritDrawer {
public:
    explicit cJournalDrawer(const TiledMap* test) : _test(test) {}
    void draw(const cCamera2D&, const cColor&, float, const cVector2D<double>& first,
              const cVector2D<double>& last) override {
        calls.push_back({_test->journal_size(), first, last});
    }
    struct Call {
        std::size_t at;
        cVector2D<double> first, last;
    };
    std::vector<Call> calls;

private:
    const TiledMap* _test;
};

class TiledDraw : public TiledMap {
protected:
    void SetUp() override {
        TiledMap::SetUp();
        write_png("set/a.png", cBitmap(2, 2, cColor(1, 0, 0, 1)));
        write_png("set/b.png", cBitmap(2, 2, cColor(0, 0, 1, 1)));
    }
    // Ids 0 and 1 on a.png, 2 on b.png of priority 2, 3 of priority 3, 4 drawn nowhere.
    const std::string tiles = "a { image a.png }\nb { image a.png }\nc { image b.png flags \"pri:2\" }\n"
                              "d { image b.png flags \"pri:3\" }\ne { image NULL }";
};

TEST_F(TiledDraw, BatchedLayersAroundTheSpirits) {
    auto m = map(tiles, {4, 3}, 3);
    m->spirit_layer = 1;
    m->fill(1, 0, {0, 0});
    m->get_layer(1).at(1, 1) = 2;
    m->get_layer(1).at(2, 1) = 1;
    m->fill(4, 2, {0, 0});
    const cCamera2D camera({2, 1.5}, 1);
    for (int frame = 0; frame < 2; ++frame) {
        drawer.calls.clear();
        const std::size_t before = journal().size();
        m->draw(camera, cColor(1, 1, 1, 1));
        // Layer 0 one texture, layer 1 two, layer 2 none: one cache per layer and texture.
        EXPECT_EQ(count_since(before, "graphics.draw_cache "), 3u);
        EXPECT_EQ(count_since(before, "graphics.draw_clip "), 0u);
        ASSERT_EQ(drawer.calls.size(), 1u);
        EXPECT_EQ(drawer.calls[0].first, cVector2D<double>(0, 0));
        EXPECT_EQ(drawer.calls[0].last, cVector2D<double>(4, 3));
    }
    // Mode 2 draws every tile at once; mode 3 nothing.
    m->draw_mode = cnStaticTiled::DRAW_DIRECT;
    std::size_t before = journal().size();
    m->draw(camera, cColor(1, 1, 1, 1));
    EXPECT_EQ(count_since(before, "graphics.draw_clip "), 36u);
    m->draw_mode = 3;
    before = journal().size();
    m->draw(camera, cColor(1, 1, 1, 1));
    EXPECT_EQ(count_since(before, "graphics.draw_c"), 0u);
}

TEST_F(TiledDraw, OnlyTheVisibleRangeIsDrawn) {
    ASSERT_EQ(graphics().get_width(), 1024);
    ASSERT_EQ(graphics().get_height(), 768);
    auto m = map(tiles, {200, 200}, 2, cnStaticTiled::DRAW_DIRECT);
    m->get_layer(1).scale = 2;
    struct Row {
        cVector2D<double> camera;
        float zoom;
        int layer;
        tCell first, last;
    };
    // Half the screen is (32, 24) cells of 16 pixels at zoom 1; each end goes half a cell and one
    // more cell out.
    const Row rows[] = {
        {{100, 100}, 1, 0, {66, 74}, {133, 125}},
        {{100, 100}, 2, 0, {82, 86}, {117, 113}},
        {{100, 100}, 1, 1, {82, 86}, {117, 113}},  // the layer's scale zooms it
        {{2, 198}, 1, 0, {0, 172}, {35, 199}},     // clamped to the window
    };
    for (const Row& r : rows) {
        const auto [first, last] = m->get_visible_range(cCamera2D(r.camera, r.zoom), r.layer);
        EXPECT_EQ(first, r.first) << r.camera.x << " " << r.zoom << " " << r.layer;
        EXPECT_EQ(last, r.last) << r.camera.x << " " << r.zoom << " " << r.layer;
    }
    const std::size_t before = journal().size();
    m->draw(cCamera2D({100, 100}, 1), cColor(1, 1, 1, 1));
    EXPECT_EQ(count_since(before, "graphics.draw_clip "), 68u * 52u + 36u * 28u);
}

TEST_F(TiledDraw, SlicesOpacityAndBadIds) {
    auto m = map(tiles, {4, 1}, 1);
    auto& layer = m->get_layer(0);
    layer.row(0).ids = {0, 2, 3, 9};
    layer.opacity = 0.5f;
    const cCamera2D camera({2, 0.5}, 1);
    cDovLogCapture log;
    auto alphas = [&](int slice) {
        const std::size_t before = journal().size();
        layer.draw(graphics(), m->get_tileset().get(), 16, camera, cColor(1, 1, 1, 0.8f), {0, 0}, {3, 0}, 0,
                   nullptr, slice);
        std::vector<std::string> found;
        const auto lines = journal();
        for (std::size_t i = before; i < lines.size(); ++i)
            if (lines[i].find("graphics.draw_clip ") != std::string::npos) {
                std::istringstream in(lines[i]);
                std::vector<std::string> fields;
                for (std::string field; in >> field;)
                    fields.push_back(field);
                found.push_back(fields[9]);
            }
        return found;
    };
    EXPECT_EQ(alphas(-1), (std::vector<std::string>{"0.4", "0.4", "0.4"}));  // the bad id skipped
    EXPECT_TRUE(log.contains("ASSERT: Invalid Tile Id 9"));
    EXPECT_EQ(alphas(3).size(), 1u);
    EXPECT_EQ(alphas(5).size(), 0u);
    m->reset_layer_opacity();
    EXPECT_EQ(alphas(2), (std::vector<std::string>{"0.8"}));
    // Ranges past the stored cells draw only what is stored.
    const std::size_t before = journal().size();
    layer.draw(graphics(), m->get_tileset().get(), 16, camera, cColor(1, 1, 1, 1), {-5, -5}, {50, 50}, 0, nullptr, -1);
    EXPECT_EQ(count_since(before, "graphics.draw_clip "), 3u);
}

TEST_F(TiledDraw, InterleavedRowsDrawPrioritiesAfterTheSpiritsAbove) {
    cJournalDrawer rows(this);
    folder.write("set/tiles.tst", tiles);
    cnStaticTiled m(hobbin, &rows, {folder.path() + "/set/tiles.tst", 16, 1, 0, {4, 10}, 1});
    m.reset();
    m.fill(4, 0, {0, 0});  // drawn nowhere: no cache
    m.get_layer(0).at(1, 5) = 2;
    const std::size_t before = journal().size();
    m.draw(cCamera2D({2, 5}, 1), cColor(1, 1, 1, 1));
    const auto lines = journal();
    std::size_t drawn = 0;
    for (std::size_t i = before; i < lines.size(); ++i)
        if (lines[i].find("graphics.draw_cache ") != std::string::npos) {
            ++drawn;
            // After the spirits of the pass for row 6, before those of row 7.
            ASSERT_EQ(rows.calls.size(), 20u);
            EXPECT_EQ(rows.calls[6].last.y, 6);
            EXPECT_LE(rows.calls[6].at, i);
            EXPECT_EQ(rows.calls[7].last.y, 7);
            EXPECT_GT(rows.calls[7].at, i);
        }
    EXPECT_EQ(drawn, 1u);
}

}  // namespace
}  // namespace Ivra::Nira::test
