// Sprite definitions: keys, texture effects, actions, the cell tag parser and its fault rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>

#include "asset/brenn_resource_exception.h"
#include "dov_formatter.h"
#include "dov_log_capture.h"
#include "dov_reader.h"
#include "sprite/sprite.h"
#include "util/strings.h"

namespace Ivra::Nira {
namespace {

// A one-cell sprite with the given top-level keys and cell 0's tags.
std::string sprite_text(const std::string& keys, const std::string& cell = "") {
    // gridSize is left out, so the grid takes its default of one cell, and the caller's keys must
    // not repeat the three keys written before them.
    return "tileSize < 16 32 >\ndisplayAngles 1\ntextures { Tintable tex }\n" + keys + "\ngridData { 0 \"" + cell +
           "\" }\n";
}

// The second argument names the text as a file; the grid limit test looks for that name in the
// exception message.
cnSprite make(const std::string& text) { return cnSprite(dov_parse_string(text, "sprite.spt")); }

TEST(SpriteDefinition, DefaultsAndKeys) {
    const cnSprite plain = make(sprite_text(""));
    EXPECT_EQ(plain.get_tile_count(), 1u);
    EXPECT_EQ(plain.get_draw_offset().x, 0);
    EXPECT_EQ(plain.get_base_time_scale(), 1.0f);
    EXPECT_TRUE(plain.get_actions().empty());
    EXPECT_FALSE(plain.get_mirror_horizontal());
    EXPECT_EQ(plain.get_initial_action(), 0u);  // no action flagged "initial": none to start with

    // Flag names match in any letter case: MIRRORHORIZONTAL here and the "Initial" of a later test
    // both take effect.
    const cnSprite mirrored = make(sprite_text("flags MIRRORHORIZONTAL drawOffset < 3 -4 > baseTimeScale 2"));
    EXPECT_TRUE(mirrored.get_mirror_horizontal());
    EXPECT_EQ(mirrored.get_draw_offset().y, -4);
    EXPECT_EQ(mirrored.get_base_time_scale(), 2.0f);
}

// Each row: extra keys, the logged text expected (empty: no "ASSERT: " line at all).
TEST(SpriteDefinition, LoggedFaults) {
    struct Row {
        std::string text;
        std::string logged;
    };
    // The first six rows spell out a whole definition because they alter keys that sprite_text
    // fixes; the others only extend it. A frame count passes through 16 unsigned bits before the
    // check, so -1 is reported as 65535. The limit is 256 inclusive, and 0 is accepted as well.
    const std::vector<Row> rows = {
        {"tileSize < 16 32 > displayAngles 3 textures { Tintable t } gridData { 0 \"\" }",
         "Invalid number of display angles: 3"},
        {"tileSize < 0 32 > displayAngles 1 textures { Tintable t } gridData { 0 \"\" }",
         "TileSize not properly defined"},
        {"tileSize < 16 32 > displayAngles 1 gridSize < 0 1 > textures { Tintable t } gridData { }",
         "GridSize not properly defined"},
        {"tileSize < 16 32 > displayAngles 1 textures { Tintable1 t } gridData { 0 \"\" }",
         "Could not determine sprite texture effect for key: Tintable1"},
        {"tileSize < 16 32 > displayAngles 1 textures { tintable t } gridData { 0 \"\" }",
         "Could not determine sprite texture effect for key: tintable"},
        {"tileSize < 16 32 > displayAngles 1 textures { TintableMasked01 t } gridData { 0 \"\" }",
         "Masked texture channels must have exactly 2 specified textures assets"},
        {sprite_text("animations { run { frames 257 } }"), "Invalid frame count 257 in sprite animation run"},
        {sprite_text("animations { run { frames -1 } }"), "Invalid frame count 65535 in sprite animation run"},
        {sprite_text("animations { run { frames 256 } }"), ""},
        {sprite_text("animations { run { frames 0 } }"), ""},
        {sprite_text("animations { run { } run { } }"),
         "Action Id " + std::to_string(hash64("run")) + " is already taken"},
        {sprite_text("", "&40"), "could not tag frame angle 40"},
        {sprite_text("", "A*"), "Frame tag A not recognized. --skipped"},
        {sprite_text("", "@x"), "Frame tag x not recognized. --skipped"},
        {sprite_text("", "3"), "Animation frames specified with no current animation"},
        {sprite_text("", "!run:3"), "Animation run is not defined in the sprite"},
    };
    for (const auto& row : rows) {
        // A new capture for each row keeps a message of one row from satisfying the next.
        cDovLogCapture log;
        // These faults are only logged: the constructor must still finish and yield a sprite.
        EXPECT_NO_THROW(make(row.text)) << row.text;
        if (row.logged.empty())
            EXPECT_FALSE(log.contains("ASSERT: ")) << row.text;
        else
            EXPECT_TRUE(log.contains("ASSERT: " + row.logged)) << row.text;
    }
}

TEST(SpriteDefinition, TextureEffectsAndIndexLists) {
    // A key is an effect name, optionally followed by exactly two digits: "Tintable01" matches
    // while "Tintable1" does not. The longer TintableMasked must not be taken for Tintable with a
    // suffix.
    EXPECT_EQ(cnSpriteTexture::effect_of_key("Tintable"), cnSpriteTexture::Tintable);
    EXPECT_EQ(cnSpriteTexture::effect_of_key("Tintable01"), cnSpriteTexture::Tintable);
    EXPECT_EQ(cnSpriteTexture::effect_of_key("TintableMasked"), cnSpriteTexture::TintableMasked);
    EXPECT_EQ(cnSpriteTexture::effect_of_key("TintableMasked01"), cnSpriteTexture::TintableMasked);
    EXPECT_EQ(cnSpriteTexture::effect_of_key("Tintable1"), cnSpriteTexture::UNUSED);
    EXPECT_EQ(cnSpriteTexture::effect_of_key("R"), cnSpriteTexture::UNUSED);

    // Textures are numbered in the order written: Tintable 0, Untintable01 1, MonochromeRecolor 2,
    // UntintableMasked 3. They may follow gridData, since key order does not matter here.
    const cnSprite sprite = make(
        "tileSize < 8 8 > displayAngles 4 gridData { 0 \"\" }\n"
        "textures { Tintable a Untintable01 < b c d > MonochromeRecolor < e f > UntintableMasked < g h > }");
    // Texture 3 also names two assets but is absent, because the second asset of a masked texture
    // is its mask channel and not a further choice.
    EXPECT_EQ(sprite.get_multi_asset_textures(), (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(sprite.get_recolor_textures(), (std::vector<std::uint32_t>{2}));
    // The ids are flattened across textures in written order, masks included.
    EXPECT_EQ(sprite.get_texture_ids(), (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "g", "h"}));
}

TEST(SpriteDefinition, ActionsAndHitboxes) {
    // Each hitbox key is the point from which its box applies, and the numbers fill a.x, a.y, b.x,
    // b.y in turn. The flags value may be a list or a single word.
    const cnSprite sprite = make(sprite_text(
        "animations { walk { frames 4 timeScale 8 flags < Initial > hitboxes { 0 < 1 2 3 4 > 0.5 < 5 6 > } }"
        " hit { flags oneshot } }"));
    const cnSpriteAction* walk = sprite.get_action("walk");
    ASSERT_NE(walk, nullptr);
    // The initial action is held as the hash of its name, the same id that get_action and the
    // tile's frame map use.
    EXPECT_EQ(sprite.get_initial_action(), hash64("walk"));
    EXPECT_EQ(walk->get_frames(), 4);
    EXPECT_EQ(walk->get_time_scale(), 8.0);
    // Actions loop unless flagged oneshot, so walk loops without asking for it.
    EXPECT_TRUE(walk->get_loops());
    EXPECT_FALSE(sprite.get_action("hit")->get_loops());
    EXPECT_EQ(walk->get_hitbox_at(0.2)->b.y, 4.0);
    // A box applies from its own key onwards: 0.2 still finds the box at 0, while exactly 0.5
    // already finds the second. Before the first key there is none, hence the null for -1.
    EXPECT_EQ(walk->get_hitbox_at(0.5)->a.x, 5.0);
    EXPECT_EQ(walk->get_hitbox_at(0.5)->b.x, 0.0);  // a pair the list is too short for
    EXPECT_EQ(walk->get_hitbox_at(-1), nullptr);
}

// The tags of one cell, parsed against actions run (of `frames` frames) and walk (1 frame).
cnSpriteTile tags(const std::string& text, int frames = 16) {
    // The parser needs the actions because an action's frame count decides how many digits each of
    // its frame numbers takes.
    tSpriteActions actions;
    for (const auto& [name, count] : {std::pair<std::string, int>{"run", frames}, {"walk", 1}}) {
        auto action = std::make_unique<cnSpriteAction>(name, dov_parse_string("frames " + std::to_string(count)));
        // std::move is only a cast here, so get_id() still reads a live action; ownership passes
        // when the map slot is assigned.
        actions[action->get_id()] = std::move(action);
    }
    cnSpriteTile tile;
    tile.parse_tags(text, actions);
    // The actions are destroyed on return, so the tests read the tile only through hashed ids and
    // plain values.
    return tile;
}

std::map<std::uint16_t, std::int16_t> frames_of(const cnSpriteTile& tile, const char* action) {
    // Returns a copy because callers pass a temporary tile, and at() makes a missing action fail
    // the test instead of adding an empty entry.
    return tile.actionFrames.at(hash64(action)).frames;
}

TEST(SpriteTags, FramesActionsAndNegation) {
    using tFrames = std::map<std::uint16_t, std::int16_t>;
    // Frame numbers are hexadecimal. With 20 frames the highest index, 19, needs two digits, so
    // 0a13 reads as 0a and 13, which are 10 and 19.
    EXPECT_EQ(frames_of(tags("!run:0a13", 20), "run"), (tFrames{{10, 1}, {19, 1}}));
    // With 16 frames the highest index is f, so the same text gives four one-digit frames: 0, 10,
    // 1 and 3.
    EXPECT_EQ(frames_of(tags("!run:0a13", 16), "run"), (tFrames{{0, 1}, {10, 1}, {1, 1}, {3, 1}}));
    EXPECT_EQ(frames_of(tags("!run:-3"), "run"), (tFrames{{3, -1}}));
    // A second '-' does not cancel the first; the frame stays negated.
    EXPECT_EQ(frames_of(tags("!run:--3"), "run"), (tFrames{{3, -1}}));
    // Before the '!' a '-' negates the action as a whole, which shows in mode instead of in a
    // frame's value.
    EXPECT_EQ(tags("-!walk:").actionFrames.at(hash64("walk")).mode, -1);
    EXPECT_EQ(tags("!walk:0").actionFrames.at(hash64("walk")).mode, 1);
    // '*' hides the cell with or without a '-' in front.
    EXPECT_TRUE(tags("-*").hidden);
    // The '-' applies to the next tag alone: '[' is negated and ']' is not.
    EXPECT_EQ(tags("o-[]").edgeFlags, cnSpriteTile::ALTERNATE | cnSpriteTile::NOT_FACING_LEFT |
                                          cnSpriteTile::FACING_RIGHT);
    // Switch letters count from g, so g is switch 0 and l is switch 5; the '-' moves l to the off
    // set. The '_' puts the cell on layer 3.
    const cnSpriteTile switches = tags("g-l_");
    EXPECT_TRUE(switches.switchOn[0]);
    EXPECT_TRUE(switches.switchOff[5]);
    EXPECT_EQ(switches.layer, 3);
    // A tag naming an action the sprite lacks reads one-digit frames.
    EXPECT_EQ(frames_of(tags("!jump:12"), "jump"), (tFrames{{1, 1}, {2, 1}}));
}

TEST(SpriteTags, AnglesAndTranslation) {
    // Angle tags take two decimal digits. 40 lies outside the angles, so it sets nothing and the
    // count stays at 2.
    const cnSpriteTile angles = tags("&05&31&40");
    EXPECT_TRUE(angles.angleTags[5]);
    EXPECT_TRUE(angles.angleTags[31]);
    EXPECT_EQ(std::count(angles.angleTags.begin(), angles.angleTags.end(), true), 2);
    EXPECT_EQ(tags("@[@[").translation.x, -2);
    // get_translation halves the summed steps and cuts toward zero: -2 gives -1, but a single step
    // of -1 gives 0.
    EXPECT_EQ(tags("@[@[").get_translation().x, -1);
    EXPECT_EQ(tags("@[").get_translation().x, 0);
    EXPECT_EQ(tags("@^@^@^").get_translation().y, 1);
    // An unrecognised tag is skipped and the rest still read.
    EXPECT_TRUE(tags("A*").hidden);
}

// Cut tags end the string without reading past it (ASan watches the exact-size copies).
TEST(SpriteTags, CutTagsEndTheString) {
    struct Row {
        const char* text;
        const char* logged;
    };
    const Row rows[] = {{"@", "file corruption near translation tag."},
                        {"&", "file corruption near angle tag."},
                        {"&7", "file corruption near angle tag."},
                        {"!run", "file corruption near animation tag."},
                        {"!run:0a1", "file corruption near frame tag."}};
    for (const auto& row : rows) {
        cDovLogCapture log;
        const std::string exact(row.text);
        // The copy has no terminating zero and no spare byte, so reading even one character too
        // far leaves the allocation.
        auto copy = std::make_unique<char[]>(exact.size());
        std::memcpy(copy.get(), exact.data(), exact.size());
        tSpriteActions actions;
        // Twenty frames make numbers two digits wide, so "!run:0a1" reads 0a and is then cut in
        // the middle of the next number.
        auto run = std::make_unique<cnSpriteAction>("run", dov_parse_string("frames 20"));
        actions[run->get_id()] = std::move(run);
        cnSpriteTile tile;
        tile.parse_tags(std::string_view(copy.get(), exact.size()), actions);
        EXPECT_TRUE(log.contains(row.logged)) << row.text;
    }
    // The cut angle tag is reported, yet its single digit still counts as angle 7.
    EXPECT_TRUE(tags("&7").angleTags[7]);
}

TEST(SpriteDefinition, GridOutsideTheFormatThrowsBeforeAllocating) {
    // 256 × 129 is 33024 cells, one row over the limit of 32768. The last pair multiplied in 32
    // bits would wrap to 1 and pass for a one-cell grid.
    for (const char* grid : {"< -1 4 >", "< 4 -1 >", "< 256 129 >", "< 2147483647 2147483647 >"}) {
        try {
            make("tileSize < 8 8 > displayAngles 1 textures { Tintable t } gridData { } gridSize " +
                 std::string(grid));
            ADD_FAILURE() << grid;
        } catch (const exBrennResourceException& e) {
            // The message must name the source file; an exception of another type is not caught
            // here and fails the test.
            EXPECT_NE(std::string(e.what()).find("sprite.spt"), std::string::npos) << e.what();
        }
    }
    // The largest grid of the format passes the check and then needs its cells.
    try {
        // 256 × 128 is exactly 32768 cells. gridData is empty, so construction must still fail,
        // but for the missing cells.
        make("tileSize < 8 8 > displayAngles 1 textures { Tintable t } gridSize < 256 128 > gridData { }");
        ADD_FAILURE();
    } catch (const exBrennResourceException&) {
        // This type means the size itself was refused, so its handler stands before the general
        // one that accepts the expected failure.
        ADD_FAILURE();
    } catch (const std::exception&) {
    }
}

TEST(SpriteDefinition, MissingRequiredKeysThrow) {
    // Each text lacks one thing: tileSize, textures, gridData, and last the entry for cell 0,
    // since a cell numbered 1 does not stand in for it.
    for (const char* text : {"displayAngles 1 textures { } gridData { 0 \"\" }",
                             "tileSize < 1 1 > displayAngles 1 gridData { 0 \"\" }",
                             "tileSize < 1 1 > displayAngles 1 textures { }",
                             "tileSize < 1 1 > displayAngles 1 textures { } gridData { 1 \"\" }"})
        EXPECT_ANY_THROW(make(text)) << text;
}

}  // namespace
}  // namespace Ivra::Nira
