// The image record (keys, texture, clip, requests) and the image widget over the headless platform.
#include <gtest/gtest.h>

#include "asset/brenn_resource_exception.h"
#include "dov_log_capture.h"
#include "dov_reader.h"
#include "ui/kinds/ui_image.h"
#include "ui_kinds_support.h"
#include "util/strings.h"

namespace Ivra::test {
namespace {

using tImageZone = cZone2D<double>;

// Image records are parsed from definition text and checked alone, and then as part of an image
// widget that draws, takes presses and holds textures. The record tests need no platform; the
// widget tests call start() first and read the draw journal, the event log and the assets' request
// counts. Those counts tie the widget tests on textures together: a widget requests its named
// asset when built, swaps the request when its texture changes and gives it back when destroyed.
struct tRecordCase {
    const char* definition;
    cVector2D<long long> grid, tile;
    tImageZone slicing;
    cColor tint;
};

TEST(UIImageParam, KeysAndTheirDefaults) {
    const tImageZone unit({0, 0}, {1, 1});
    const cColor white(1, 1, 1, 1);
    // Each row names only some keys, and the rest must keep their defaults. A pair for Slicing
    // sets the first corner and leaves the far one at (1, 1), while a single number is too short
    // for Slicing or TileId and leaves the default whole.
    const tRecordCase cases[] = {
        {"", {1, 1}, {0, 0}, unit, white},
        {"Slicing < 0.25 0.25 >", {1, 1}, {0, 0}, tImageZone({0.25, 0.25}, {1, 1}), white},
        {"Slicing < 0.25 >", {1, 1}, {0, 0}, unit, white},
        {"Slicing < 0.1 0.2 0.6 0.8 >", {1, 1}, {0, 0}, tImageZone({0.1, 0.2}, {0.6, 0.8}), white},
        {"TileId < 3 >", {1, 1}, {0, 0}, unit, white},
        {"TileId < 3 4 > GridSize < 8 2 >", {8, 2}, {3, 4}, unit, white},
        {"Tint < 1 0 0 1 >", {1, 1}, {0, 0}, unit, cColor(1, 0, 0, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition);
        const cUIImageParam record(dov_parse_string(c.definition));
        EXPECT_EQ(record.grid_size, c.grid);
        EXPECT_EQ(record.tile_id, c.tile);
        EXPECT_EQ(record.slicing, c.slicing);
        EXPECT_EQ(record.tint, c.tint);
        // No row has a Texture key, so the record counts as unset whatever else it holds.
        EXPECT_TRUE(record.is_unset());
    }
    // The name is only stored at this point: no asset of that name exists in this test, and none
    // is looked up.
    EXPECT_EQ(cUIImageParam(dov_parse_string("Texture gfx.wall")).texture, "gfx.wall");
}

TEST(UIImageParam, TheDefaultStyleHasNoTextureAndTheWholeCell) {
    const cUIImageParam& style = default_image_style();
    EXPECT_EQ(style.handle.texture, -1);
    EXPECT_EQ(style.handle.overlay, -1);
    EXPECT_EQ(style.texture, "");
    EXPECT_EQ(style.tint, cColor(1, 1, 1, 1));
    EXPECT_EQ(style.grid_size, cVector2D<long long>(1, 1));
    EXPECT_EQ(style.tile_id, cVector2D<long long>(0, 0));
    EXPECT_EQ(style.slicing, tImageZone({0, 0}, {1, 1}));
}

class UIImage : public cUIKindsTest {};

TEST_F(UIImage, NoKeysDrawsTextureMinusOneInWhiteOverItsZone) {
    start();
    auto image = build<cUIImage>("Image { Zone < 10 20 30 40 > }");
    ASSERT_TRUE(image);
    // The default tile (0, 0) in a grid of 1 by 1 becomes column 0, row 0 of one column and one
    // row, which is the whole texture.
    const cTextureClip clip = image->get_image().to_clip(*ui);
    EXPECT_EQ(clip.texture, -1);
    EXPECT_EQ((std::vector<int>{clip.column, clip.row, clip.columns, clip.rows}), (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(clip.sub_zone, tImageZone({0, 0}, {1, 1}));
    step();
    EXPECT_EQ(frame_journal(current_frame(), {"graphics.draw_clip"}),
              (std::vector<std::string>{"graphics.draw_clip 10 20 30 40 1 1 1 1"}));
}

TEST_F(UIImage, DefaultKeyWordsRequestNothingAndMatchAsWritten) {
    start();
    // WHITE names an image of the default store. No texture asset is made in this test, so a
    // lookup by that name would throw, as the lower-case word does below.
    auto image = build<cUIImage>("Image { Texture WHITE Tint < 0.5 0.5 0.5 1 > }");
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->get_image().is_default_image());
    EXPECT_EQ(image->get_image().get_texture(*ui), ui->get_store().get(cAssetsUIDefaultStore::WHITE));
    // The tint and the widget colour multiply.
    image->set_color(cColor(1, 0, 1, 0.5f));
    step();
    // Channel by channel: 0.5 x 1, 0.5 x 0, 0.5 x 1 and 1 x 0.5. Without a Zone key the image
    // covers the whole 800 by 600.
    EXPECT_EQ(frame_journal(current_frame(), {"graphics.draw_clip"}).at(0), "graphics.draw_clip 0 0 800 600 0.5 0 0.5 0.5");
    try {
        build<cUIImage>("Image { Texture white }");
        // Reached only when the build does not throw, so a missing exception fails the test.
        ADD_FAILURE();
    } catch (const exBrennResourceException& error) {
        EXPECT_STREQ(error.what(), "Could not find hobbin texture asset white");
    }
}

TEST_F(UIImage, APressSendsImagePressedOnlyWhenNoChildIsHovered) {
    start("script < { update 1 cursor < 50 50 > } { update 2 down < \"Left Mouse\" > } { update 3 up < \"Left Mouse\" > } "
          "{ update 4 cursor < 5 5 > down < \"Left Mouse\" > } >");
    auto image = build<cUIImage>("Image { Zone < 0 0 100 100 > Children { Image { Zone < 0 0 10 10 > } } }");
    cUIEventLog log({"ImagePressed"});
    int triggers = 0;
    image->add_trigger_callback([&] { ++triggers; });
    // Hover, press and release take one step each, and the three together send a single event.
    step(3);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].sender, static_cast<const iUI*>(image.get()));
    EXPECT_EQ(log.events[0].payload, nullptr);
    EXPECT_EQ(triggers, 1);
    // Over its child the press is the child's.
    step();
    ASSERT_EQ(log.events.size(), 2u);
    // The child at (0, 0) to (10, 10) holds the cursor at (5, 5), so it is the sender. It is the
    // only child, which makes the first entry the right one, and the parent's trigger count stays
    // at 1.
    EXPECT_EQ(log.events[1].sender, static_cast<const iUI*>(image->get_children().begin()->second.get()));
    EXPECT_EQ(triggers, 1);
}

TEST_F(UIImage, SettersBalanceRequestsAndABadNameKeepsTheOldTexture) {
    start();
    // Both assets must exist before the build, which looks up the name in the definition.
    auto wall = texture_asset("wall");
    auto door = texture_asset("door");
    auto image = build<cUIImage>("Image { Texture gfx.wall Tint < 1 0 0 1 > TileId < 1 2 > GridSize < 4 4 > "
                                 "Slicing < 0.5 0.5 > }");
    // Building the widget makes the one request; the handle is read two steps later and must be
    // above 0 by then.
    EXPECT_EQ(wall->get_request_count(), 1);
    step(2);
    const std::int32_t wall_handle = wall->get_handle(2);
    EXPECT_GT(wall_handle, 0);
    EXPECT_EQ(image->get_image().to_clip(*ui).texture, wall_handle);

    try {
        // The name is one letter short. The failed call must leave the stored name, the request
        // and the drawn texture as they were, so the old request may not be given up before the
        // new name is found.
        image->set_texture("gfx.wal");
        ADD_FAILURE();
    } catch (const exBrennResourceException& error) {
        EXPECT_STREQ(error.what(), "Could not find hobbin texture asset gfx.wal");
    }
    EXPECT_EQ(image->get_image().texture, "gfx.wall");
    EXPECT_EQ(wall->get_request_count(), 1);
    step();
    EXPECT_EQ(image->get_image().to_clip(*ui).texture, wall_handle);

    // The request moves from one asset to the other, and only the texture changes: tint, tile,
    // grid and slicing stay.
    image->set_texture("gfx.door");
    EXPECT_EQ(wall->get_request_count(), 0);
    EXPECT_EQ(door->get_request_count(), 1);
    const cUIImageParam& kept = image->get_image();
    EXPECT_EQ(kept.tint, cColor(1, 0, 0, 1));
    EXPECT_EQ(kept.tile_id, (cVector2D<long long>(1, 2)));
    EXPECT_EQ(kept.grid_size, (cVector2D<long long>(4, 4)));
    EXPECT_EQ(kept.slicing, tImageZone({0.5, 0.5}, {1, 1}));

    // A whole new record replaces the old one. WHITE needs no request, so the door's count falls
    // to 0, and it returns to 1 when the door is set again.
    image->set_image(cUIImageParam(dov_parse_string("Texture WHITE")));
    EXPECT_EQ(door->get_request_count(), 0);
    image->set_image(cUIImageParam(dov_parse_string("Texture gfx.door")));
    EXPECT_EQ(door->get_request_count(), 1);
    // The manager shares ownership of the widget, so both pointers have to go before the
    // destructor runs and gives the request back.
    manager.reset();
    image.reset();
    EXPECT_EQ(door->get_request_count(), 0);
}

TEST_F(UIImage, AnAssetGoneBeforeTheWidgetIsLoggedNotThrown) {
    start();
    texture_asset("wall");
    // Made directly and not through the manager, so this pointer is the sole owner and the reset
    // below destroys the widget.
    auto image = std::make_shared<cUIImage>(
        iUI::UIInternalParam(ui, "i", cInterfaceLayout(), cZone2D<long long>({0, 0}, {10, 10})),
        cUIImageParam(dov_parse_string("Texture gfx.wall")));
    // The asset disappears while the widget still holds its request, so giving it back on
    // destruction finds no such name. An exception leaving a destructor would normally end the
    // program, which is why the message has to arrive in the log.
    assets().clear_manifests();
    cDovLogCapture log;
    image.reset();
    EXPECT_TRUE(log.contains("Could not find hobbin texture asset gfx.wall"));
}

}  // namespace
}  // namespace Ivra::test
