// The tile-map editor driven by the headless input script: palettes, painting, stamping, picking,
// objects, spawn points, saving, regions, resizing, the camera limits and its status lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "assets/asset_database.h"
#include "classes/camera.h"
#include "dov_log_capture.h"
#include "editor/editor_static_tiled.h"
#include "module/module_hobbin.h"
#include "nira_fixture.h"
#include "services/api_input.h"
#include "spirit/spirit.h"
#include "spirit/spirit_manager_cells.h"
#include "static/region.h"
#include "util/files.h"
#include "util/strings.h"
#include "world/simulation_tiled.h"

namespace Ivra::Nira::test {
namespace {

// Ten tiles t0 to t9.
std::string edt_tiles() {
    // A tile's number is its position in this text, so tile 5 is the one called t5 in the status
    // line. The tiles have no image, so no texture asset has to exist.
    std::string text;
    for (int i = 0; i < 10; ++i)
        text += "t" + std::to_string(i) + " { image NULL }\n";
    return text;
}

// A screen of 320 × 112 (a palette page of 6 rows), cells of 16 pixels; the camera at (6, 4)
// puts cell (6 + (x - 160) / 16, 4 + (y - 56) / 16) under the cursor (x, y).
class EditorTest : public cNiraTest {
protected:
    // Left empty on purpose: the platform reads the input script when it is made, so the set-up
    // waits until a test passes its script to start(). A test has to call start() before it
    // touches the zone, the editor or the folder.
    void SetUp() override {}
    // The editor holds a raw pointer to the zone, and the zone uses the database and the platform,
    // so they are released in that order before the base takes the platform down.
    void TearDown() override {
        editor.reset();
        zone.reset();
        database.reset();
        cNiraTest::TearDown();
    }
    void add_services() override { hobbin->add_api<cApiInput>(); }
    // Options and settings have to be filled in before the base SetUp, which builds the platform
    // from them. Then come the files, the database that reads them, the zone, and last the editor
    // on layer 0 of that zone.
    void start(const std::string& script, const tCell& size = {12, 8}) {
        with_shaders = true;
        headless_options = "clipdetail true\ninput { script < " + script + " > }\n";
        extra_settings = "resolution < 320 112 >\n";
        Ivra::test::cHeadlessPlatformTest::SetUp();
        folder.write("tiles.tst", edt_tiles());
        // rock gets id 1, and the tests place that one: a cell without an object reads 0, which is
        // also the id of hero.
        folder.write("objects.dov", "hero { ai { proto Tiled4D } }\nrock { ai { proto Tiled4D } }\n");
        database = std::make_shared<cnAssetDatabase>(hobbin, folder.path() + "/", "objects.dov");
        cnStaticTiledParams params{folder.path() + "/tiles.tst", 16, 3, 0, size, 0};
        zone = std::make_unique<cnSimulationTiled>(application.get(), hobbin, database, params);
        // Has to be set before create(), which runs it. Layer 0 is filled with tile 5, so a cell
        // that still reads 5 in a test is one nothing has painted.
        zone->set_generator([](cnStatic& geometry) {
            auto& map = dynamic_cast<cnStaticTiled&>(geometry);
            map.reset();
            map.fill(5, 0, {0, 0});
        });
        zone->create(0);
        const std::int16_t layer = 0;
        editor = std::make_unique<cnEditorStaticTiled>(hobbin, zone.get(), folder.path() + "/z.zone", layer);
    }
    // Frames of input and editing, each 1/60 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // The platform goes first so that the script's events for this update have arrived
            // when the editor looks at the input. One call of frames(1) therefore plays one
            // "update" number of the script.
            hobbin->update();
            editor->update(camera, 1.0f, 1.0f / 60);
        }
    }
    cnStaticTiled& map() { return zone->get_map(); }
    std::uint16_t tile(long long x, long long y) { return map().get_layer(0).at(x, y); }

    std::shared_ptr<cnAssetDatabase> database;
    std::unique_ptr<cnSimulationTiled> zone;
    std::unique_ptr<cnEditorStaticTiled> editor;
    cVector2D<double> camera{6, 4};
};

// The cursor at (8, 24) is over the tile palette, so the wheel scrolls the palette. The default is
// one column, which makes ten rows for ten tiles and puts the last row at 9.
TEST_F(EditorTest, TilePaletteScrollsWrapsAndSelects) {
    start("{ update 1 cursor < 8 24 > down < \"Mouse Wheel Up\" > up < \"Mouse Wheel Up\" > }"
          "{ update 2 down < \"Mouse Wheel Down\" > up < \"Mouse Wheel Down\" > }"
          "{ update 3 down < \"Left Shift\" \"Mouse Wheel Down\" > up < \"Mouse Wheel Down\" > }"
          "{ update 4 up < \"Left Shift\" > }"
          "{ update 5 cursor < 8 56 > down < \"Left Mouse\" > }"
          "{ update 6 up < \"Left Mouse\" > }"
          "{ update 7 cursor < 160 56 > down < \"Left Mouse\" > up < \"Left Mouse\" > }");
    frames(1);
    EXPECT_EQ(editor->get_tile_scroll(), 9u) << "back from row 0 wraps to the last row";
    frames(1);
    EXPECT_EQ(editor->get_tile_scroll(), 0u) << "forward from row 9 wraps to row 0";
    frames(1);
    EXPECT_EQ(editor->get_tile_scroll(), 6u) << "Shift pages by min(10, 112 / 16 - 1)";
    frames(3);
    EXPECT_EQ(editor->get_palette_cell(), tCell(0, 3));
    // The click at y 56 hits row 56 / 16 = 3 of a palette scrolled by 6, so the tile is 6 + 3 = 9.
    // A click on a single cell picks a tile and leaves the brush empty.
    EXPECT_EQ(editor->get_palette_tile(), 9u);
    EXPECT_TRUE(editor->get_brush().empty());
    frames(1);
    EXPECT_EQ(tile(6, 4), 9u) << "a click within one frame paints";
}

// In three columns the press at (40, 24) is cell (2, 1); in one column the release at (8, 40) is
// cell (0, 2). The start column 2 no longer exists by then, so it is cut to column 0, leaving rows
// 1 and 2 of one column: tiles 1 and 2.
TEST_F(EditorTest, PaletteDragIsLimitedToTheColumns) {
    start("{ update 1 cursor < 40 24 > down < \"Left Mouse\" > }"
          "{ update 2 cursor < 8 40 > up < \"Left Mouse\" > }");
    // The press lands in a palette of three columns, the release in one of a single column.
    editor->set_columns(3);
    frames(1);
    editor->set_columns(1);
    frames(1);
    EXPECT_EQ(editor->get_brush_size(), tCell(1, 2));
    EXPECT_EQ(editor->get_brush(), (std::vector<std::uint16_t>{1, 2}));
    // With a brush taken from the palette no single cell is selected, and x is -1 to say so.
    EXPECT_EQ(editor->get_palette_cell().x, -1);
}

TEST_F(EditorTest, PaintingStampingAndPicking) {
    // Frames 1-3: palette cell (1, 3) of three columns, past tile 9: paints tile 0 at cell (6, 4).
    // Frames 4-5: a right drag copies cells (0, 1)-(2, 3) into a brush, stamped at the last
    // column (11, 1) and then at the last row (3, 7). Frames 10-11: a right click picks tile 5.
    start("{ update 1 cursor < 24 56 > down < \"Left Mouse\" > up < \"Left Mouse\" > }"
          "{ update 2 cursor < 160 56 > down < \"Left Mouse\" > }"
          "{ update 3 up < \"Left Mouse\" > }"
          "{ update 4 cursor < 64 8 > down < \"Right Mouse\" > }"
          "{ update 5 cursor < 96 40 > up < \"Right Mouse\" > }"
          "{ update 6 cursor < 240 8 > down < \"Left Mouse\" > }"
          "{ update 7 up < \"Left Mouse\" > }"
          "{ update 8 cursor < 112 104 > down < \"Left Mouse\" > }"
          "{ update 9 up < \"Left Mouse\" > }"
          "{ update 10 cursor < 128 56 > down < \"Right Mouse\" > }"
          "{ update 11 up < \"Right Mouse\" > }");
    editor->set_columns(3);
    // Writes 1 to 9 row by row into cells (0, 1) to (2, 3): cell (2, 2) gets 1 + 2 + 3 = 6. Nine
    // different values let the stamped cells show which part of the brush they came from.
    for (long long y = 0; y < 3; ++y)
        for (long long x = 0; x < 3; ++x)
            map().get_layer(0).at(x, y + 1) = std::uint16_t(1 + x + 3 * y);
    frames(3);
    // Palette cell (1, 3) is number 1 + 3 * 3 = 10, one past the last tile, and such a cell stands
    // for tile 0.
    EXPECT_EQ(tile(6, 4), 0u);
    EXPECT_TRUE(editor->is_dirty());
    editor->set_columns(1);
    frames(2);
    ASSERT_EQ(editor->get_brush_size(), tCell(3, 3));
    frames(4);
    // The stamp starts at its own first column, whose rows hold 1, 4 and 7; the other two columns
    // fall off the map.
    for (long long y = 1; y < 4; ++y)
        EXPECT_EQ(tile(11, y), std::uint16_t(1 + 3 * (y - 1))) << "row " << y;
    EXPECT_EQ(tile(10, 1), 5u) << "only the brush's first column fits on the last column";
    EXPECT_EQ(tile(3, 7), 1u);
    EXPECT_EQ(tile(4, 7), 2u);
    EXPECT_EQ(tile(3, 6), 5u) << "only the brush's first row fits on the last row";
    frames(2);
    // With one column and no scrolling the pick lands on row 15, where the list of ten tiles is on
    // its second round: 15 - 10 = 5. Picking also drops the brush that was stamped before.
    EXPECT_EQ(editor->get_palette_cell(), tCell(0, 5 + 10 - 0));
    EXPECT_EQ(editor->get_palette_tile(), 5u);
    EXPECT_TRUE(editor->get_brush().empty());
}

TEST_F(EditorTest, ObjectBrushToggleCarryAndDrop) {
    // 1: pick rock (row 1 of the object palette). 2: click (6, 4): placed, brush gone.
    // 3-4: Shift-brush again, click (6, 4) removes, (7, 4) places, brush kept. 5: Middle clears.
    // 6-7: lift (7, 4) with no brush, release over the tile palette: lost.
    start("{ update 1 cursor < 310 24 > down < \"Left Mouse\" > up < \"Left Mouse\" > }"
          "{ update 2 cursor < 160 56 > down < \"Left Mouse\" > up < \"Left Mouse\" > }"
          "{ update 3 cursor < 310 24 > down < \"Left Mouse\" > up < \"Left Mouse\" > }"
          "{ update 4 cursor < 160 56 > down < \"Left Shift\" \"Left Mouse\" > up < \"Left Mouse\" > }"
          "{ update 5 cursor < 176 56 > down < \"Left Mouse\" > up < \"Left Mouse\" > }"
          "{ update 6 down < \"Middle Mouse\" > up < \"Middle Mouse\" \"Left Shift\" > }"
          "{ update 7 down < \"Left Mouse\" > }"
          "{ update 8 cursor < 8 56 > up < \"Left Mouse\" > }");
    auto& objects = map().get_object_layer();
    frames(1);
    EXPECT_EQ(editor->get_object_brush(), 1u);
    frames(1);
    EXPECT_EQ(objects.at(6, 4), 1u);
    EXPECT_EQ(editor->get_object_brush(), cnEditorStaticTiled::no_object);
    // Covers two updates: the brush used up by the first placement is picked again, then clicked
    // on the same cell with Shift held.
    frames(2);
    EXPECT_EQ(objects.at(6, 4), 0u) << "a click on the brush's own object removes it";
    frames(1);
    EXPECT_EQ(objects.at(7, 4), 1u);
    EXPECT_EQ(editor->get_object_brush(), 1u) << "Shift keeps the brush";
    frames(2);
    // Lifting takes the object out of the layer at the press, so until the release it exists only
    // in the editor. That is why letting go over a palette loses it.
    EXPECT_EQ(objects.at(7, 4), 0u);
    EXPECT_TRUE(editor->is_carrying_object());
    frames(1);
    EXPECT_FALSE(editor->is_carrying_object());
    EXPECT_EQ(editor->get_object_brush(), cnEditorStaticTiled::no_object);
    // Searching the whole layer, not just the two cells used, shows that the lost object was not
    // dropped on some other cell.
    for (long long y = 0; y < 8; ++y)
        for (long long x = 0; x < 12; ++x)
            EXPECT_EQ(objects.at(x, y), 0u) << x << " " << y;
}

TEST_F(EditorTest, SpawnPointsMoveOnlyToFreeCells) {
    // Shift + 3 with two spawn points; then Shift + 1 over spawn point 2's cell, then a free one.
    start("{ update 1 cursor < 160 56 > down < \"Left Shift\" \"3\" > }"
          "{ update 2 cursor < 176 56 > down < \"1\" > up < \"3\" > }"
          "{ update 3 up < \"1\" > }"
          "{ update 4 cursor < 192 72 > down < \"1\" > }"
          "{ update 5 up < \"1\" \"Left Shift\" > }");
    // Key 1 belongs to index 0, the point at (1, 1), and key 3 has no point to move. The second
    // point occupies (7, 4), the cell under the cursor at (176, 56).
    zone->add_spawn_point({{1, 1}, 4});
    zone->add_spawn_point({{7, 4}, 9});
    frames(3);
    // Neither request may change anything: the third point does not exist, and the target of the
    // first is taken. A refused move must not mark the zone as edited either.
    EXPECT_EQ(std::get<0>(zone->get_spawn_point(0)), cVector2D<double>(1, 1));
    EXPECT_FALSE(editor->is_dirty());
    frames(2);
    // The cursor at (192, 72) is cell (6 + 2, 4 + 1) = (8, 5). The move changes the cell and keeps
    // the point's other value, 4.
    EXPECT_EQ(zone->get_spawn_point(0), tSpawnPoint({8, 5}, 4));
    EXPECT_TRUE(editor->is_dirty());
}

TEST_F(EditorTest, SavingKeepsTheOldFileAndTheEditsWhenItFails) {
    // Each editor paints cell (6, 4) with palette tile 3, then F2.
    std::string script;
    // The script counts platform updates, which run on when the editor is replaced. So editor i
    // gets its own four: 1 to 4, 5 to 8 and 9 to 12.
    for (int i = 0; i < 3; ++i) {
        const auto at = [i](int k) { return "{ update " + std::to_string(4 * i + k); };
        script += at(1) + " cursor < 8 56 > down < \"Left Mouse\" > up < \"Left Mouse\" > }" + at(2) +
                  " cursor < 160 56 > down < \"Left Mouse\" > }" + at(3) + " up < \"Left Mouse\" > }" + at(4) +
                  " down < F2 > up < F2 > }";
    }
    start(script);
    cDovLogCapture log;
    // Writing a file inside it makes "taken" a folder, so a zone file cannot be written under that
    // name. The other path fails because its folder "missing" does not exist.
    const std::string kept = folder.write("taken/inside", "old");
    for (const std::string& path : {folder.path() + "/missing/z.zone", folder.path() + "/taken"}) {
        // A new editor starts without unsaved edits, so the dirty flag checked below comes from
        // this round's painting. The zone is shared and keeps what earlier rounds painted.
        editor = std::make_unique<cnEditorStaticTiled>(hobbin, zone.get(), path, std::int16_t(0));
        frames(4);
        EXPECT_EQ(tile(6, 4), 3u) << path;
        EXPECT_TRUE(editor->is_dirty()) << path;
        EXPECT_TRUE(log.contains("Saving file " + path)) << path;
        EXPECT_TRUE(log.contains("Could not save the zone to " + path)) << path;
    }
    EXPECT_EQ(read_file(kept), "old");
    const std::string good = folder.path() + "/z.zone";
    editor = std::make_unique<cnEditorStaticTiled>(hobbin, zone.get(), good, std::int16_t(0));
    // The failed rounds already left tile 3 here. Putting 5 back makes the last round a real
    // change, so the 3 read from the saved file must come from its own painting.
    map().get_layer(0).at(6, 4) = 5;
    frames(4);
    EXPECT_FALSE(editor->is_dirty());
    cnStaticTiledParams params{folder.path() + "/tiles.tst", 16, 3, 0, {12, 8}, 0};
    // A separate simulation reads the file, so the check cannot be met by what is still in the
    // edited zone's memory.
    cnSimulationTiled fresh(application.get(), hobbin, database, params);
    fresh.load_file(good, 0);
    EXPECT_EQ(fresh.get_map().get_layer(0).at(6, 4), 3u);
}

TEST_F(EditorTest, RegionsAreCreatedDraggedAndDeleted) {
    // 1: region mode. 2-3: a click on empty space at (6, 4). 4-6: corner 0 of (2, 2)-(5, 5)
    // taken at its screen corner and dragged to grid point (6, 1). 7: Delete.
    start("{ update 1 cursor < 160 56 > down < R > up < R > }"
          "{ update 2 cursor < 160 56 > down < \"Left Mouse\" > }"
          "{ update 3 up < \"Left Mouse\" > }"
          "{ update 4 cursor < 96 24 > down < \"Left Mouse\" > }"
          "{ update 5 cursor < 160 8 > }"
          "{ update 6 up < \"Left Mouse\" > }"
          "{ update 7 down < Delete > up < Delete > }");
    auto& regions = map().regions();
    // Takes the names "#0" and "#2" so that the region created by the click has to fill the gap
    // with "#1".
    for (const char* name : {"#0", "#2"})
        regions[hash64(name)] = std::make_shared<cnRegion>(name, cVector2D<double>(0, 0), cVector2D<double>(1, 1),
                                                           cColor(1, 1, 1, 1));
    regions[hash64("box")] = std::make_shared<cnRegion>("box", cVector2D<double>(2, 2), cVector2D<double>(5, 5),
                                                        cColor(1, 1, 1, 1));
    frames(3);
    ASSERT_EQ(editor->get_mode(), 1);
    ASSERT_TRUE(regions.count(hash64("#1")));
    const cnRegion& made = *regions[hash64("#1")];
    // A click makes a region of one cell: its first corner is the clicked cell and its second lies
    // one further on both axes.
    EXPECT_EQ(made.first, cVector2D<double>(6, 4));
    EXPECT_EQ(made.second, cVector2D<double>(7, 5));
    // The press at (96, 24) is grid point (2, 2), corner 0 of the box. The drag goes to (6, 1),
    // where x = 6 would pass the far side at 5 and is refused, while y = 1 is taken. The axes are
    // judged separately.
    frames(2);
    EXPECT_EQ(editor->get_region_handle(), 0);
    // Refers to the region inside the map's shared pointer, so it must not be read after the
    // Delete played by the next frames.
    const cnRegion& box = *regions[hash64("box")];
    EXPECT_EQ(box.first, cVector2D<double>(2, 1)) << "only first.y follows, first.x would cross second.x";
    EXPECT_EQ(box.second, cVector2D<double>(5, 5));
    frames(2);
    EXPECT_FALSE(regions.count(hash64("box")));
    EXPECT_EQ(editor->get_selected_region(), 0u);
    EXPECT_FALSE(editor->is_dirty());
}

TEST_F(EditorTest, GrowingOnTheLeftShiftsSpawnPointsAndSpirits) {
    start("{ update 1 cursor < 32 56 > down < \"+\" \"Left Mouse\" > }"
          "{ update 2 up < \"+\" \"Left Mouse\" > }");
    zone->add_spawn_point({{1, 1}, 4});
    // Type id 1 is rock. The pointer is borrowed: the spirit belongs to the zone.
    cnSpirit* rock = zone->get_spirits().spawn({3.5, 3.5}, 1);
    ASSERT_NE(rock, nullptr);
    frames(2);
    EXPECT_EQ(map().get_size(), tCell(13, 8));
    // The new column becomes column 0, so what stood at x now stands at x + 1: the spawn point
    // goes from 1 to 2 and the spirit from 3.5 to 4.5. The rows are untouched.
    EXPECT_EQ(zone->get_spawn_point(0), tSpawnPoint({2, 1}, 4));
    EXPECT_EQ(rock->get_position(), cVector2D<double>(4.5, 3.5));
    EXPECT_EQ(camera, cVector2D<double>(6, 4)) << "growing on the left leaves the camera";
}

// Frames of a click with a key held on a side handle: press, then release.
std::string edt_handle_click(int first_update, const std::string& handle, const std::string& key) {
    // A click takes two updates, the press and the release, so the next script part has to start
    // at first_update + 2 or later.
    const std::string at = "{ update " + std::to_string(first_update);
    return at + " cursor < " + handle + " > down < \"" + key + "\" \"Left Mouse\" > }" + "{ update " +
           std::to_string(first_update + 1) + " up < \"" + key + "\" \"Left Mouse\" > }";
}

// A spawn point, a region and a spirit, each on a cell marked by its own tile.
class EditorResizeTest : public EditorTest {
protected:
    // Tile 7 marks the spawn point, 8 the region's first corner and 9 the cell the spirit stands
    // in, (3.5, 3.5) cut to (3, 3). The untouched zone is then saved for comparison. A failing
    // ASSERT here leaves this helper, not the test that called it.
    void place() {
        zone->add_spawn_point({{3, 2}, 4});
        map().regions()[hash64("box")] = std::make_shared<cnRegion>("box", cVector2D<double>(2, 2),
                                                                    cVector2D<double>(5, 5), cColor(1, 1, 1, 1));
        rock = zone->get_spirits().spawn({3.5, 3.5}, 1);
        ASSERT_NE(rock, nullptr);
        map().get_layer(0).at(3, 2) = 7;
        map().get_layer(0).at(2, 2) = 8;
        map().get_layer(0).at(3, 3) = 9;
        before = folder.path() + "/before.zone";
        ASSERT_TRUE(zone->save_file(before));
    }
    // Every placed thing stands on its marked tile.
    void expect_on_tiles(cnSimulationTiled& z, const std::string& when) {
        // Looks up the tile under each thing's present position instead of comparing coordinates.
        // If an edit moved the tiles and the things by different amounts, the tile found would no
        // longer be the mark.
        const cnStaticTiledLayer& layer = z.get_map().get_layer(0);
        const cVector2D<double> p = std::get<0>(z.get_spawn_point(0));
        EXPECT_EQ(layer.at((long long)p.x, (long long)p.y), 7u) << when << ": spawn point at " << p.x << "," << p.y;
        const cnRegion& box = *z.get_map().regions().at(hash64("box"));
        EXPECT_EQ(layer.at((long long)box.first.x, (long long)box.first.y), 8u) << when << ": region";
        EXPECT_EQ(box.second - box.first, cVector2D<double>(3, 3)) << when;
        // rock lives in the edited zone, so its position says nothing about a reloaded one.
        if (&z == zone.get()) {
            EXPECT_EQ(layer.at((long long)rock->get_position().x, (long long)rock->get_position().y), 9u)
                << when << ": spirit";
        }
    }
    std::unique_ptr<cnSimulationTiled> reload() {
        // The file read is the one the editor writes on F2, so the script has to have played a
        // save before this is called.
        cnStaticTiledParams params{folder.path() + "/tiles.tst", 16, 3, 0, {12, 8}, 0};
        auto fresh = std::make_unique<cnSimulationTiled>(application.get(), hobbin, database, params);
        fresh->load_file(folder.path() + "/z.zone", 0);
        return fresh;
    }
    // Grow a side, trim it again, save: the file is the one from before the edits.
    void grow_trim_save(const std::string& handle, const tCell& grown) {
        // Updates 1 and 2 grow the side, 3 and 4 trim the same side, and 5 saves. The frames()
        // calls below follow these steps.
        start(edt_handle_click(1, handle, "+") + edt_handle_click(3, handle, "-") + "{ update 5 down < F2 > up < F2 > }");
        place();
        frames(2);
        EXPECT_EQ(map().get_size(), grown);
        expect_on_tiles(*zone, "grown");
        frames(2);
        // Checks the visible window, not get_size(): trimming can hide a row or column that the
        // map still holds.
        EXPECT_EQ(map().get_window_extent(), tCell(12, 8));
        expect_on_tiles(*zone, "trimmed");
        frames(1);
        // Comparing the complete files also catches a hidden row or column that was written out,
        // or a shift that was not taken back.
        EXPECT_EQ(read_file(folder.path() + "/z.zone"), read_file(before));
        auto fresh = reload();
        EXPECT_EQ(fresh->get_spawn_point(0), tSpawnPoint({3, 2}, 4));
        expect_on_tiles(*fresh, "reloaded");
    }

    cnSpirit* rock = nullptr;
    std::string before;
};

// Growing on the left shifts x coordinates, with 12 columns becoming 13.
TEST_F(EditorResizeTest, GrowingThenTrimmingTheLeftKeepsEverythingOnItsTiles) { grow_trim_save("32 56", {13, 8}); }

// The same round trip along y, with 8 rows becoming 9; a shift applied to the wrong axis shows up
// here.
TEST_F(EditorResizeTest, GrowingThenTrimmingTheTopKeepsEverythingOnItsTiles) { grow_trim_save("160 16", {12, 9}); }

TEST_F(EditorResizeTest, AHiddenLeftColumnIsSavedAwayAndShownAgainInPlace) {
    // Trim the left, save, grow the left (the hidden column comes back), save.
    start(edt_handle_click(1, "32 56", "-") + "{ update 3 down < F2 > up < F2 > }" + edt_handle_click(4, "32 56", "+") +
          "{ update 6 down < F2 > up < F2 > }");
    map().grow(2);  // one column above the least the map keeps, so the left one can be hidden
    // Comes after grow() so that the marks and the comparison file belong to the map of 13
    // columns.
    place();
    frames(3);
    // The trimmed column is still in the map, but the visible window now starts one column in.
    EXPECT_EQ(map().get_window_offset(), tCell(1, 0));
    expect_on_tiles(*zone, "trimmed");
    auto fresh = reload();
    EXPECT_EQ(fresh->get_map().get_size(), tCell(12, 8));
    // The file leaves out the hidden column, so column 1 is saved as column 0 and the spawn point
    // at x = 3 is read back at 2.
    EXPECT_EQ(fresh->get_spawn_point(0), tSpawnPoint({2, 2}, 4));
    expect_on_tiles(*fresh, "reloaded without the hidden column");
    frames(3);
    EXPECT_EQ(map().get_size(), tCell(13, 8)) << "the hidden column is shown, none is made";
    EXPECT_EQ(zone->get_spawn_point(0), tSpawnPoint({3, 2}, 4));
    expect_on_tiles(*zone, "shown again");
    // Once the column is shown again it is saved with its content, so the file matches the one
    // written before the trim.
    EXPECT_EQ(read_file(folder.path() + "/z.zone"), read_file(before));
}

TEST_F(EditorTest, CameraLimitsAndViewScale) {
    start("{ update 1 down < R > up < R > }");
    struct Row {
        int frames;
        double x;
    };
    // A level 12 cells wide on a screen of 20: the upper bound wins, one cell past the object
    // palette in tile mode, the level's edge in region mode.
    for (const Row& r : {Row{0, 3}, Row{1, 2}}) {
        // The first row plays no frame and so tests tile mode; the second plays the R key and
        // tests region mode.
        frames(r.frames);
        cVector2D<double> at{6, 4};
        editor->constrain_camera(at, 1.0f);
        // Half the screen is 10 cells, so the level's right edge allows 12 - 10 = 2 in region
        // mode, and one more cell in tile mode gives 3. The left edge would ask for 10, which is
        // why it matters that the upper bound wins. Vertically 7 of 8 rows fit, so y = 4 is
        // already within its limits.
        EXPECT_EQ(at, cVector2D<double>(r.x, 4)) << "mode " << editor->get_mode();
    }
    map().get_layer(0).scale = 2;
    // The scale belongs to the edited layer, and the view takes its inverse: 1 / 2 = 0.5.
    EXPECT_EQ(editor->get_view_scale(), 0.5);
}

TEST_F(EditorTest, StatusLinesAndBrushLine) {
    start("{ update 1 cursor < 160 56 > }"
          "{ update 2 cursor < 128 56 > down < \"Right Mouse\" > }"
          "{ update 3 cursor < 144 56 > up < \"Right Mouse\" > }");
    // Cell (5, 4) differs from its neighbours in both tile and object, so the last status line can
    // only be right if it is read from that cell.
    map().get_layer(0).at(5, 4) = 7;
    map().get_object_layer().at(5, 4) = 1;
    frames(1);
    editor->draw(cCamera2D(camera, 1.0f), 0);
    // Reads the journal afresh at each call, so it has to be called after the draw whose texts are
    // wanted.
    const auto texts = [this] { return journalled("graphics.draw_text"); };
    EXPECT_EQ(count_from(texts(), 0, "Reset (#C4688F10#C8888)#C8888, Layer - 1 (#C04881#C5558-#C04883#C8888)"), 1u);
    EXPECT_EQ(count_from(texts(), 0, "Cursor (6,4): t5"), 1u);
    EXPECT_EQ(count_from(texts(), 0, " - Object: "), 0u);
    // A right drag over one row of two cells: a 2 x 1 brush; then a single cell: its tile's name.
    frames(2);
    // The journal keeps the first draw's texts too; counting from here limits the checks to the
    // second draw. The drag ran from (4, 4) to (5, 4), hence the brush of 2 by 1, and the cursor
    // stayed on the last cell.
    std::size_t before = texts().size();
    editor->draw(cCamera2D(camera, 1.0f), 0);
    EXPECT_EQ(count_from(texts(), before, "Brush: Collection (2,1)"), 1u);
    EXPECT_EQ(count_from(texts(), before, "Cursor (5,4): t7 - Object: rock"), 1u);
}

TEST_F(EditorTest, PalettesHighlightsMarkersAndTheRegionMode) {
    // Palette cell (0, 0) of three columns: tile 0, shown again in row 4 and past tile 9 in row 3.
    start("{ update 1 cursor < 8 8 > down < \"Left Mouse\" > up < \"Left Mouse\" > }"
          "{ update 2 cursor < 160 56 > }"
          "{ update 3 down < R > up < R > }");
    zone->add_spawn_point({{7, 4}, 0});
    editor->set_columns(3);
    frames(2);
    editor->draw(cCamera2D(camera, 2.0f), 0);
    // Ten tiles in three columns end at cell (0, 3). Cells (1, 3) and (2, 3) lie past the end and
    // count as tile 0, and the list starts again at (0, 4). With the picked cell (0, 0) that makes
    // four boxes, at 16 pixels a cell.
    for (const char* box : {"0 0 16 16 ", "0 64 16 16 ", "16 48 16 16 ", "32 48 16 16 "})
        EXPECT_EQ(count_from(calls("draw_box"), 0, std::string("graphics.draw_box ") + box), 1u) << box;
    EXPECT_EQ(count_from(calls("draw_box"), 0, " 16 16 "), 4u) << "only the cells of tile 0";
    // Spawn point 1 at (7, 4) placed as at zoom 1: 'P' a quarter cell left of (176, 56), 16 wide.
    EXPECT_EQ(count_from(calls("draw_clip"), 0, "graphics.draw_clip 172 56 16 16 "), 1u);
    // Three columns of 16 pixels make the panel 48 wide, over the full screen height of 112.
    EXPECT_EQ(count_from(calls("draw_clip"), 0, "graphics.draw_clip 0 0 48 112 "), 1u) << "the left panel";
    frames(1);
    // Taken before the second draw, because the journal still holds the panel drawn in tile mode
    // and the counts below expect none.
    const std::size_t before = journal().size();
    editor->draw(cCamera2D(camera, 1.0f), 0);
    const auto lines = journal();
    EXPECT_EQ(count_from(lines, before, "graphics.draw_clip 0 0 48 112 "), 0u);
    EXPECT_EQ(count_from(lines, before, "Brush: "), 0u);
    EXPECT_EQ(count_from(lines, before, "Cursor (6,4)"), 1u) << "the second line stays";
}

TEST_F(EditorTest, ALayerOutsideTheMapOrNoTilesLeaveThePalettesInert) {
    const std::string clicks = "{ update 1 cursor < 8 24 > down < \"Mouse Wheel Down\" \"Left Mouse\" > }"
                               "{ update 2 up < \"Mouse Wheel Down\" \"Left Mouse\" > }"
                               "{ update 3 cursor < 160 56 > down < \"Left Mouse\" \"Right Mouse\" > }"
                               "{ update 4 cursor < 192 72 > up < \"Left Mouse\" \"Right Mouse\" > }";
    start(clicks);
    // The zone has three layers, so layer 7 does not exist. The script then scrolls, clicks in the
    // palette and drags with both buttons over the map, and none of it may have an effect.
    editor = std::make_unique<cnEditorStaticTiled>(hobbin, zone.get(), folder.path() + "/z.zone", std::int16_t(7));
    frames(4);
    EXPECT_EQ(editor->get_tile_scroll(), 0u);
    EXPECT_EQ(editor->get_palette_cell().x, -1);
    EXPECT_TRUE(editor->get_brush().empty());
    EXPECT_FALSE(editor->is_dirty());
    // With no layer to take a scale from, the view stays at 1.
    EXPECT_EQ(editor->get_view_scale(), 1.0);
    for (long long y = 0; y < 8; ++y)
        for (long long x = 0; x < 12; ++x)
            ASSERT_EQ(tile(x, y), 5u) << x << " " << y;
    // A tileset without tiles: nothing to pick or paint, and drawing the palette is safe.
    folder.write("empty.tst", "");
    // Declared before the editor that points to it, so it is destroyed after that editor.
    cnSimulationTiled bare(application.get(), hobbin, database, {folder.path() + "/empty.tst", 16, 1, 0, {4, 4}, 0});
    bare.create(0);
    cnEditorStaticTiled idle(hobbin, &bare, folder.path() + "/bare.zone", std::int16_t(0));
    // The platform is not updated again here, so this runs one editor step on the input state left
    // by the script.
    idle.update(camera, 1.0f, 0.1f);
    idle.draw(cCamera2D(camera, 1.0f), 0);
    EXPECT_EQ(idle.get_palette_tile(), 0u);
    EXPECT_FALSE(idle.is_dirty());
}

}  // namespace
}  // namespace Ivra::Nira::test
