// The object database over real sprite and texture assets: the list's ids and lookups, the seven
// behaviour kinds, graphic parsing and texture handles, and the failures it logs.
#include <gtest/gtest.h>

#include "asset/asset_texture.h"
#include "assets/asset_database.h"
#include "classes/bitmap.h"
#include "dov_log_capture.h"
#include "nira_fixture.h"
#include "spirit/spirit_ai_player.h"
#include "spirit/spirit_type.h"
#include "util/strings.h"
#include "view/spirit_view_image.h"
#include "view/spirit_view_sprite.h"

namespace Ivra::Nira::test {
namespace {

// Loads small object lists into a database backed by two generated textures and one sprite, and
// checks what comes out. Tests call load, which writes the list to disk and parses it, then look
// types up by name or id and inspect the behaviour and view prototypes. A log capture sees what is
// logged after its construction, so where it is declared decides which load it covers. Broken
// graphics are expected to be logged, while a malformed entry is expected to throw out of the
// constructor.
const char* const database_sprite = "tileSize < 16 16 > displayAngles 1 textures { Tintable gfx.rock } gridData { 0 \"\" }";

class ObjectDatabase : public cNiraTest {
protected:
    // The base has to run first: it provides the project and the folder used here. The textures
    // are added before hero.spt, whose definition refers to gfx.rock.
    void SetUp() override {
        cNiraTest::SetUp();
        write_png("gfx/rock.png", cBitmap(4, 4, cColor(0.5f, 0.5f, 0.5f, 1)));
        write_png("gfx/mask.png", cBitmap(4, 4, cColor(1, 1, 1, 1)));
        project->add_file(hobbin, "gfx/rock.png");
        project->add_file(hobbin, "gfx/mask.png");
        project->add_file(hobbin, folder.write("hero.spt", database_sprite));
    }
    // Each call overwrites the same objects.dov, so a test that loads twice replaces the earlier
    // list on disk. Exceptions of the database constructor pass through to the caller.
    std::unique_ptr<cnAssetDatabase> load(const std::string& list) {
        folder.write("world/objects.dov", list);
        return std::make_unique<cnAssetDatabase>(hobbin, folder.path() + "/world/", "objects.dov");
    }
    // Gives null both for a missing type and for a view of another class, so one truth check
    // covers the two. The pointer is borrowed from the type, which has to stay alive while it is
    // used.
    template <class T>
    static const T* view_of(const std::shared_ptr<cnSpiritType>& type) {
        return type ? dynamic_cast<const T*>(type->get_view_prototype().get()) : nullptr;
    }
};

// Ids follow the order of the list: A is 0, B is 1, C is 2. B has no content and so yields no
// type, A is barred from placing, and C names both a sprite and an image to show which one is
// taken.
const char* const database_list =
    "A { flags unplaceable graphic { image < gfx.rock > size < 16 16 > } ai { proto Tiled4D walkSpeed 3 } }\n"
    "B { }\n"
    "C { graphic { sprite hero image < gfx.rock > size < 4 4 > } ai { proto StdAiPlayerT4D } }\n";

TEST_F(ObjectDatabase, IdsKeepTheirPlacesAndFiltersCount) {
    auto db = load(database_list);
    const auto a = db->get_object_type("A"), c = db->get_object_type("C");
    ASSERT_TRUE(a && c);
    EXPECT_FALSE(db->get_object_type("B"));
    EXPECT_EQ(db->get_object_type(0), a);
    EXPECT_FALSE(db->get_object_type(1));
    // With the active filter the number counts the entries that pass, not ids: A is 0 and C is 1,
    // as B is skipped.
    EXPECT_EQ(db->get_object_type(1, true), c);
    struct Row {
        bool active, placeable;
        std::size_t count;
    };
    // The inactive B is no placeable entry either.
    for (const Row& r : {Row{false, false, 3}, Row{true, false, 2}, Row{true, true, 1}, Row{false, true, 1}})
        EXPECT_EQ(db->get_object_type_count(r.active, r.placeable), r.count) << r.active << r.placeable;
    // The first placeable entry is C, because A is flagged unplaceable and B is inactive; the
    // answer is C's id, 2. Filtering by activity alone, C is the second entry and gives 2 again.
    EXPECT_EQ(db->get_ordered_index(0, true), 2);
    EXPECT_EQ(db->get_ordered_index(1, false), 2);
    EXPECT_EQ(db->get_object_type(0, false, true), c);
    EXPECT_EQ(db->get_object_type(0, true, true), c);
    cDovLogCapture log;
    // Id 3 is one past the last entry. Under the placeable filter just C remains, so index 1 is
    // already out of range there, and the logged number is the one asked for.
    EXPECT_FALSE(db->get_object_type(3));
    EXPECT_FALSE(db->get_object_type(1, true, true));
    EXPECT_FALSE(db->get_object_type(1, false, true));
    EXPECT_EQ(db->get_ordered_index(2, false), -1);
    EXPECT_TRUE(log.contains("ASSERT: Invalid object type id 3"));
    EXPECT_TRUE(log.contains("ASSERT: Invalid object type id 1"));
    db->clear();
    EXPECT_EQ(db->get_object_type_count(), 0u);
    EXPECT_EQ(db->get_ai_kind_count(), 0u);
}

TEST_F(ObjectDatabase, SevenBehaviourKindsMadeWithoutASpirit) {
    auto db = load(database_list);
    EXPECT_EQ(db->get_ai_kind_count(), 7u);
    for (const char* kind : {"Tiled4DDiscreet", "Tiled4D", "Tiled4DSpriteAnimated", "PhysicsPlatformer",
                             "PhysicsPlatformerSpriteAnimated", "StdAiPlayerT4D", "StdAiPlayerPlatform"})
        EXPECT_TRUE(db->has_ai_kind(hash64(kind))) << kind;
    // A kind is found by the hash of its whole name, so the beginning of a registered name does
    // not match.
    EXPECT_FALSE(db->has_ai_kind(hash64("Physics")));
    const auto a = db->get_object_type("A")->get_behaviour_prototype();
    ASSERT_TRUE(a);
    EXPECT_STREQ(a->get_name(), "Tiled4D");
    EXPECT_EQ(a->get_spirit(), nullptr);
    // A sets walkSpeed 3 and no run speed; 6 is what the record is expected to hold for the value
    // left out.
    EXPECT_EQ(static_cast<cnSpiritAiTiled4D&>(*a).get_speed_record().runSpeed, 6.0f);
    // The factory is called directly with no spirit. Its kind was settled by the hash, so the
    // "proto x" in the definition does not change the class made.
    const auto player = db->find_ai_kind(hash64("StdAiPlayerPlatform"))(nullptr, dov_parse_string("proto x"));
    EXPECT_TRUE(std::dynamic_pointer_cast<cnStdAiPlayerPlatform>(player));
    EXPECT_TRUE(std::dynamic_pointer_cast<cnStdAiPlayerT4D>(db->get_object_type("C")->get_behaviour_prototype()));
    EXPECT_TRUE(db->get_object_type("A")->has_flag(cnSpiritType::UNPLACEABLE));
    // No "proto" or an unknown one: no behaviour, and nothing logged.
    cDovLogCapture log;
    auto quiet = load("D { ai { walkSpeed 2 } }\nE { ai { proto Wanderer } }\n");
    EXPECT_FALSE(quiet->get_object_type("D")->get_behaviour_prototype());
    EXPECT_FALSE(quiet->get_object_type("E")->get_behaviour_prototype());
    EXPECT_FALSE(log.contains("ASSERT"));
}

TEST_F(ObjectDatabase, GraphicsAndTextureHandles) {
    auto db = load(database_list +
                   std::string("D { graphic { proto unknown image < gfx.rock gfx.mask > size < 8 8 > tint red "
                               "frames < 2 2 > initialFrame < 1 1 > } }\n"
                               "E { graphic { image < gfx.rock > size < 8 8 > initialFrame < 1 1 > } }\n"
                               "F { graphic { image < gfx.rock > size < 8 8 > frames < 2 2 > } }\n"));
    EXPECT_TRUE(view_of<cnSpiritViewSprite>(db->get_object_type("C"))) << "sprite wins over image";
    const auto* d = view_of<cnSpiritViewImage>(db->get_object_type("D"));
    ASSERT_TRUE(d) << "an unknown proto falls to the image";
    // A start frame counts only together with a frame grid: D has both and starts at (1, 1), while
    // E lacks the grid and F the start frame, so both stay at (0, 0).
    EXPECT_EQ(d->get_cell(), cVector2D<long long>(1, 1));
    EXPECT_EQ(d->get_size(), cVector2D<long long>(8, 8));
    EXPECT_EQ(d->get_color().g, 0.0f);
    EXPECT_EQ(view_of<cnSpiritViewImage>(db->get_object_type("E"))->get_cell(), cVector2D<long long>(0, 0));
    EXPECT_EQ(view_of<cnSpiritViewImage>(db->get_object_type("F"))->get_cell(), cVector2D<long long>(0, 0));
    EXPECT_EQ(view_of<cnSpiritViewImage>(db->get_object_type("A"))->get_color().g, 1.0f);

    const auto rock = assets().get_texture("gfx.rock", true), mask = assets().get_texture("gfx.mask", true);
    ASSERT_TRUE(rock && mask);
    // Guards the comparisons below: if the texture had no handle, a failed lookup giving -1 could
    // pass for a match.
    EXPECT_NE(rock->get_handle(2), -1);
    EXPECT_EQ(db->make_texture_handle("gfx.rock", ""), cTextureHandle(rock->get_handle(2), rock->get_mask_handle(2)));
    EXPECT_EQ(db->make_texture_handle("gfx.rock", "gfx.mask"),
              cTextureHandle(rock->get_handle(2), mask->get_handle(2)));
    cDovLogCapture log;
    EXPECT_EQ(db->make_texture_handle("gfx.none", ""), cTextureHandle(-1, -1));
    // A missing mask voids the whole result, so the valid handle of gfx.rock is not returned on
    // its own.
    EXPECT_EQ(db->make_texture_handle("gfx.rock", "gfx.none"), cTextureHandle(-1, -1));
    EXPECT_TRUE(log.contains("ASSERT: Asset not found gfx.none"));
}

TEST_F(ObjectDatabase, FailuresAreLoggedOrThrown) {
    cDovLogCapture log;
    auto missing = std::make_unique<cnAssetDatabase>(hobbin, folder.path() + "/", "nothing.dov");
    EXPECT_TRUE(log.contains("ASSERT: Object List file does not exist"));
    EXPECT_EQ(missing->get_object_type_count(), 0u);
    // The behaviour kinds do not come from the list, so they are registered even when the file is
    // missing.
    EXPECT_EQ(missing->get_ai_kind_count(), 7u);
    auto empty = load("");
    EXPECT_EQ(empty->get_object_type_count(true, true), 0u);
    auto faulty = load("G { graphic { sprite ghost } }\nH { graphic { tint red } }\n");
    EXPECT_TRUE(log.contains("ASSERT: Sprite asset does not exist ghost"));
    EXPECT_TRUE(log.contains("ERROR: Could not find a proto, sprite, or image inside of object graphic def"));
    // A graphic that cannot be built costs the type its view, not its place in the list.
    ASSERT_TRUE(faulty->get_object_type("G"));
    EXPECT_FALSE(faulty->get_object_type("G")->get_view_prototype());
    EXPECT_FALSE(faulty->get_object_type("H")->get_view_prototype());
    // An image without a size, and an entry that is a plain number instead of a block, are errors
    // the caller has to catch.
    EXPECT_THROW(load("I { graphic { image < gfx.rock > } }\n"), std::out_of_range);
    EXPECT_THROW(load("J 5\n"), std::invalid_argument);
}

}  // namespace
}  // namespace Ivra::Nira::test
