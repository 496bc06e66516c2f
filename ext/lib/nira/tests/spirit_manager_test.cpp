// The cell-indexed spirit manager over a real database and tile map: creation by object id, the
// frame's update and step, occupancy queries that follow the cells, hand-over, drawing a cell
// range; and the tile map's object previews.
#include <gtest/gtest.h>

#include "assets/asset_database.h"
#include "classes/bitmap.h"
#include "classes/camera.h"
#include "dov_log_capture.h"
#include "spirit/spirit_ai_tiled.h"
#include "spirit/spirit_manager_cells.h"
#include "spirit/spirit_type.h"
#include "tiled_fixture.h"

namespace Ivra::Nira::test {
namespace {

// Ids: 0 rock, 1 walker.
const char* const manager_objects =
    "rock { graphic { image < gfx.rock > size < 16 16 > } }\n"
    "walker { graphic { image < gfx.rock > size < 8 8 > } ai { proto Tiled4D walkSpeed 10 } }\n";

// Joins a database read from files written on the spot to a cell manager of the same size as the
// map. Spirits go in through the manager, and the tests look at them through cell queries, tags
// and the drawing calls in the journal.
class SpiritCells : public cTiledWorldTest {
protected:
    // The order matters: the base set-up provides the folder, project and application, the image
    // and definitions must be on disk before the database opens them, and the map must exist
    // before the manager asks for its size.
    void SetUp() override {
        cTiledWorldTest::SetUp();
        write_png("gfx/rock.png", cBitmap(4, 4, cColor(0.5f, 0.5f, 0.5f, 1)));
        project->add_file(hobbin, "gfx/rock.png");
        folder.write("objects.dov", manager_objects);
        database = std::make_unique<cnAssetDatabase>(hobbin, folder.path() + "/", "objects.dov");
        make_map({6, 5});
        cells = std::make_unique<cnSpiritManagerCells>(application.get(), database.get(), map->get_size());
        context = cTiledContext(map.get(), cells.get());
    }
    // Taken down in reverse: the manager holds a raw pointer to the database and goes first, and
    // both go before the base ends the application.
    void TearDown() override {
        cells.reset();
        database.reset();
        cTiledWorldTest::TearDown();
    }
    // The tags of the spirits a query at p visits.
    std::vector<int> at(const cVector2D<double>& p) {
        std::vector<int> tags;
        // The query keeps the address of p, not a copy, so p has to live until for_each returns.
        cells->for_each([&tags](_cnSpiritBase* s) { tags.push_back(s->get_spirit_tag()); }, cnSpiritQuery{&p});
        return tags;
    }
    // Takes a journal length noted earlier and counts the clips drawn from there on, so drawing
    // done by the set-up or by an earlier call is left out.
    std::size_t draws_since(std::size_t before) const { return count_from(journal(), before, "graphics.draw_clip"); }

    std::unique_ptr<cnAssetDatabase> database;
    std::unique_ptr<cnSpiritManagerCells> cells;
};

TEST_F(SpiritCells, SpiritsFromObjectIdsWithTagsOfTheirOwn) {
    cnSpirit* rock = cells->spawn({3.5, 1.5}, 0);
    cnSpirit* walker = cells->spawn({1.5, 1.5}, 1);
    ASSERT_TRUE(rock && walker);
    EXPECT_NE(rock->get_spirit_tag(), walker->get_spirit_tag());
    EXPECT_EQ(walker->get_type(), database->get_object_type("walker").get());
    ASSERT_TRUE(walker->get_ai());
    // Spirits of one type must not share a behaviour, since each behaviour holds the one spirit it
    // is attached to.
    EXPECT_NE(walker->get_ai(), walker->get_type()->get_behaviour_prototype().get()) << "a clone per spirit";
    EXPECT_EQ(walker->get_ai()->get_spirit(), walker);
    // The same manager, reached through its base interface; this third spirit is the one counted
    // in cell (0, 0) below.
    _cnSpiritManagerContextualBase& contextual = *cells;
    contextual.create({0.5, 0.5}, 0);
    cDovLogCapture log;
    // Only ids 0 and 1 are defined, so 7 yields null and adds nothing: the size stays at the three
    // made before. The capture is in place first to take whatever the failure logs.
    EXPECT_FALSE(cells->spawn({0.5, 0.5}, 7));
    EXPECT_EQ(cells->size(), 3u);
    // The spirit stands at (0.5, 0.5) and the query at (0.9, 0.1); both fall into cell (0, 0).
    EXPECT_EQ(at({0.9, 0.1}).size(), 1u) << "a query covers the whole cell";
    EXPECT_EQ(cells->find(walker->get_spirit_tag()), walker);
}

TEST_F(SpiritCells, QueriesFollowTheSpiritsAsTheyWalk) {
    const int rock = cells->spawn({3.5, 1.5}, 0)->get_spirit_tag();
    cnSpirit* walker = cells->spawn({1.5, 1.5}, 1);
    const int tag = walker->get_spirit_tag();
    // Flag 2 sends the walker towards greater x, where the rock stands two cells away in the same
    // row.
    static_cast<cnSpiritAiTiled4D*>(walker->get_ai())->set_input_flags(2);
    // More updates than the single free cell needs, so the walker also tries to enter the rock's
    // cell and has to be turned back.
    for (int i = 0; i < 4; ++i)
        cells->update(&context, 0.1f);
    // One cell on, then the rock's cell refuses it.
    EXPECT_EQ(walker->get_position(), cVector2D<double>(2.5, 1.5));
    // The index has to move with the walker: its new cell finds it, the cell it left is empty, and
    // the rock is still alone in its own.
    EXPECT_EQ(at({2.5, 1.5}), std::vector<int>({tag}));
    EXPECT_TRUE(at({1.5, 1.5}).empty());
    EXPECT_EQ(at({3.5, 1.5}), std::vector<int>({rock}));
    // Outside the indexed cells the shared list still answers by cell.
    walker->set_position({-0.5, 9.5});
    // The position was set directly, so one update runs before the next queries. Its time is zero,
    // which gives the walker no time to walk on although its input flag is still set.
    cells->update(&context, 0.0f);
    // Column -1 and row 9 lie outside the 6 by 5 cells. (-0.2, 9.9) and the spirit's (-0.5, 9.5)
    // share that cell, so the answer goes by cell here too and not by exact position.
    EXPECT_EQ(at({-0.2, 9.9}), std::vector<int>({tag}));
    EXPECT_TRUE(at({2.5, 1.5}).empty());
}

// Moves the first of three spirits to a second manager. Taking out the first is the telling case,
// because the entries after it must still be found under their own cells and tags.
TEST_F(SpiritCells, HandOverKeepsTheTagAndTheIndex) {
    cnSpirit* first = cells->spawn({0.5, 0.5}, 0);
    const int a = first->get_spirit_tag();
    const int b = cells->spawn({1.5, 0.5}, 0)->get_spirit_tag();
    const int c = cells->spawn({2.5, 0.5}, 0)->get_spirit_tag();
    cnSpiritManagerCells next(application.get(), database.get(), {4, 4});
    EXPECT_TRUE(cells->hand_over(a, next));
    // The tag has already left this manager, so a second request finds nothing to move and answers
    // false.
    EXPECT_FALSE(cells->hand_over(a, next));
    // The pointer is the same as before, so the spirit itself changes owner and is not rebuilt;
    // pointers to it stay good across the move.
    EXPECT_EQ(next.find(a), first);
    EXPECT_FALSE(cells->find(a));
    EXPECT_EQ(at({1.5, 0.5}), std::vector<int>({b}));
    EXPECT_EQ(at({2.5, 0.5}), std::vector<int>({c}));
    EXPECT_TRUE(at({0.5, 0.5}).empty());
    std::vector<int> moved;
    const cVector2D<double> p(0.5, 0.5);
    // Written out because the helper asks only the fixture's own manager. The spirit must be
    // indexed in its new manager without an update there.
    next.for_each([&moved](_cnSpiritBase* s) { moved.push_back(s->get_spirit_tag()); }, cnSpiritQuery{&p});
    EXPECT_EQ(moved, std::vector<int>({a}));
}

// Hands its spirit over from its own update, as the world map does on "touchBorder".
class cLeavingAi : public cnSpiritAi {
public:
    // Both managers are borrowed. A clone keeps the same two pointers, so they have to outlive
    // each copy.
    cLeavingAi(cnSpiritManagerCells* from, cnSpiritManagerCells* to)
        : cnSpiritAi(nullptr, nullptr, cDovValue()), _from(from), _to(to) {}
    // Called while the manager is going through its spirits. The hand-over is accepted at once
    // with true, and returning 0 keeps the spirit from being taken as finished, so that it is
    // moved and not removed.
    std::int32_t update(iSpiritWorldContext*, float) override {
        EXPECT_TRUE(_from->hand_over(_spirit->get_spirit_tag(), *_to));
        return 0;
    }
    std::shared_ptr<cnSpiritAi> clone() const override { return std::make_shared<cLeavingAi>(*this); }
    const char* get_name() const override { return "Leaving"; }

private:
    cnSpiritManagerCells *_from, *_to;
};

TEST_F(SpiritCells, AHandOverDuringTheUpdateWaitsForItsEnd) {
    cnSpiritManagerCells next(application.get(), database.get(), {4, 4});
    const int stays = cells->spawn({0.5, 0.5}, 0)->get_spirit_tag();
    // The spirit has no type and brings its own tag, 77, which adopt keeps. The pointer is noted
    // here so that the check after the update can show that the same object arrived.
    auto* leaving = cells->adopt(std::make_unique<cnSpirit>(
        cnSpiritParams(nullptr, 0, 77, {1.5, 0.5}, nullptr, std::make_shared<cLeavingAi>(cells.get(), &next))));
    cells->update(&context, 0.1f);
    EXPECT_EQ(next.find(77), leaving);
    EXPECT_FALSE(cells->find(77));
    // Only the spirit that stayed is left, and it is still found in its cell, so the loop got past
    // the one that went.
    EXPECT_EQ(cells->size(), 1u);
    EXPECT_EQ(at({0.5, 0.5}), std::vector<int>({stays}));
}

TEST_F(SpiritCells, DrawsOnlyTheCellsAsked) {
    cells->spawn({0.5, 0.5}, 0);
    cells->spawn({2.5, 2.5}, 0);
    cells->spawn({5.5, 4.5}, 0);
    const cCamera2D camera({3, 2.5}, 1);
    std::size_t before = journal().size();
    // Both corners belong to the range: the spirit in cell (2, 2) is drawn along with the one in
    // (0, 0), while (5, 4) is left out.
    cells->draw(camera, cColor(1, 1, 1, 1), 16, {0, 0}, {2, 2});
    EXPECT_EQ(draws_since(before), 2u);
    before = journal().size();
    // The far corner lies beyond the 6 by 5 map, which must do no harm; the one spirit from (3, 3)
    // on is drawn.
    cells->draw(camera, cColor(1, 1, 1, 1), 16, {3, 3}, {9, 9});
    EXPECT_EQ(draws_since(before), 1u);
}

TEST_F(SpiritCells, ObjectPreviewsAtThreeQuartersInHalfGrey) {
    map->get_object_layer().at(1, 1) = 1;
    map->get_object_layer().at(2, 1) = 9;  // no such type
    const cCamera2D camera({3, 2.5}, 1);
    const std::size_t before = journal().size();
    cDovLogCapture log;
    map->draw_object_previews(*database, camera);
    EXPECT_FALSE(log.contains("Invalid object type id")) << "an unknown id is skipped quietly";
    std::vector<std::string> lines;
    const auto all = journal();
    // Drops the size queries, whose number is of no interest here, and cuts each line after its
    // first space so that the text starts with the call's name.
    for (std::size_t i = before; i < all.size(); ++i)
        if (all[i].find("graphics.get_") == std::string::npos)
            lines.push_back(all[i].substr(all[i].find(' ') + 1));
    // W div 2 + (1 - 3) × 16, H div 2 + (1 - 2.5) × 16, then half a cell.
    const long long x = graphics().get_width() / 2 - 32 + 8, y = graphics().get_height() / 2 - 24 + 8;
    // Stops the test here if too little was drawn, because the lines below are read by index.
    ASSERT_GE(lines.size(), 4u);
    // Cell (1, 1) lies 2 columns left of and 1.5 rows above the camera. With a width of 640, for
    // example, x is 320 - 32 + 8 = 296.
    EXPECT_EQ(lines[0], "graphics.push_translation " + std::to_string(x) + " " + std::to_string(y));
    EXPECT_EQ(lines[1], "graphics.push_scale_3d 0.75 0.75 1");
    // Id 1 is the walker, hence the 8 by 8 size; the 0.75 comes from the scale pushed before and
    // not from the clip. Only the start of the line is compared.
    EXPECT_EQ(lines[2].find("graphics.draw_clip 0 0 8 8 0.5 0.5 0.5 0.5"), 0u) << lines[2];
    // One clip for the whole layer: the unknown id 9 and the cells without an object draw nothing.
    EXPECT_EQ(count_from(all, before, "graphics.draw_clip"), 1u);
}

}  // namespace
}  // namespace Ivra::Nira::test
