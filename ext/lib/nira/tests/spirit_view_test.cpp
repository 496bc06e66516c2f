// Spirit views: the image view's cells and translation, the sprite view's updates, hit box and
// texture requests.
#include <gtest/gtest.h>

#include "asset/asset_texture.h"
#include "classes/bitmap.h"
#include "nira_fixture.h"
#include "view/spirit_view_image.h"
#include "view/spirit_view_sprite.h"

namespace Ivra::Nira::test {
namespace {

using tPoint = iSpiritViewNira::tPoint;

class SpiritView : public cNiraTest {
protected:
    // Cuts the journal at a length noted earlier, leaving only the calls made since. The length
    // must not exceed the journal's present size, or the range would be invalid.
    std::vector<std::string> since(std::size_t before) const {
        const auto all = journal();
        return {all.begin() + static_cast<std::ptrdiff_t>(before), all.end()};
    }
};

TEST_F(SpiritView, ImageCellsAndTranslation) {
    cnSpiritViewImage view(*application, cTextureHandle(3, -1), {16, 8}, cColor(1, 0.5f, 1, 1), {4, 2}, {0, 0});
    view.set_state_text("5");
    // The text is a cell number counted row by row: with 4 columns, 5 gives column 5 % 4 = 1 and
    // row 5 / 4 = 1.
    EXPECT_EQ(view.get_cell().x, 1);
    EXPECT_EQ(view.get_cell().y, 1);
    EXPECT_EQ(view.get_state_text(), "5");

    std::size_t before = journal().size();
    view.draw({10, 0}, cColor(0.5f, 1, 1, 1));
    // The position goes into the pushed translation, so the clip itself is drawn at 0 0. The
    // colours multiply per channel: (0.5, 1) times (1, 0.5) gives 0.5 0.5. The pop must follow, or
    // later draws would stay shifted.
    EXPECT_EQ(since(before), (std::vector<std::string>{"0 graphics.push_translation 10 0",
                                                       "0 graphics.draw_clip 0 0 16 8 0.5 0.5 1 1 3 -1 1 1 4 2 1 0 0",
                                                       "0 graphics.pop"}));
    before = journal().size();
    view.draw_sized({0, 0}, {4, 4}, cColor(1, 1, 1, 1));  // no translation; its own colour is not applied
    EXPECT_EQ(since(before), (std::vector<std::string>{"0 graphics.draw_clip 0 0 4 4 1 1 1 1 3 -1 1 1 4 2 1 0 0"}));

    // A grid without cells draws the whole texture and keeps its cell.
    cnSpiritViewImage whole(*application, cTextureHandle(3, 4), {16, 8}, cColor(1, 1, 1, 1), {0, 0}, {2, 1});
    whole.set_state_text("7");
    EXPECT_EQ(whole.get_cell().x, 2);
    before = journal().size();
    whole.clone()->draw({0, 0}, cColor(1, 1, 1, 1));
    // The stored cell (2, 1) is not passed on: without a grid the call asks for cell 0 0 of a 1 by
    // 1 grid. Drawing through a clone also shows that it carries over the texture and size.
    EXPECT_EQ(since(before), (std::vector<std::string>{"0 graphics.draw_clip 0 0 16 8 1 1 1 1 3 4 0 0 1 1 1 0 0"}));
    EXPECT_EQ(whole.get_type_name(), "IMAGE");
}

class SpriteView : public SpiritView {
protected:
    // The one-shot action has a box as large as the tile and the initial one has none, so a test
    // can switch between both cases by playing "hit".
    std::shared_ptr<const cnSprite> hitter() {
        return sprite("tileSize < 16 32 > displayAngles 1 textures { Tintable < gfx.a gfx.b > Untintable gfx.c }"
                      " animations { idle { flags initial } hit { frames 2 flags oneshot hitboxes { 0 < 0 0 16 32 > } } }"
                      " gridData { 0 \"\" }");
    }
};

TEST_F(SpriteView, UpdateReportsTheEndOnce) {
    cnSpiritViewSprite view(*application, hitter());
    EXPECT_EQ(view.get_state_text(), "idle");
    view.play_action("hit", false);
    EXPECT_TRUE(view.is_action_playing("hit"));
    EXPECT_EQ(view.update(1.5f), 0);
    // The two frames last 2.0 in all: 1.5 is still inside, and 1.5 + 1.0 = 2.5 passes the end,
    // which returns 1. The time then stays at 2.0, and later updates return 0.
    EXPECT_EQ(view.update(1.0f), 1);
    EXPECT_TRUE(view.is_animation_finished());
    EXPECT_EQ(view.update(1.0f), 0);
    // Without force the playing action goes on; with force it restarts.
    view.play_action("hit", false);
    EXPECT_EQ(view.get_state().get_time(), 2.0);
    view.play_action("hit", true);
    EXPECT_EQ(view.get_state().get_time(), 0.0);
    view.play_action("idle", false);
    EXPECT_EQ(view.update(0.1f), 0);
}

TEST_F(SpriteView, HitboxCentredOnTheCell) {
    cnSpiritViewSprite view(*application, hitter());
    EXPECT_EQ(view.get_hitbox(), (iSpiritViewNira::tBox{{0, 0}, {0, 0}}));  // idle has no box
    view.play_action("hit", false);
    // The box is shifted by half the 16 by 32 tile: corner (0, 0) becomes (-8, -16) and (16, 32)
    // becomes (8, 16).
    EXPECT_EQ(view.get_hitbox(), (iSpiritViewNira::tBox{{-8, -16}, {8, 16}}));
    EXPECT_EQ(view.get_size(), (tPoint{16, 32}));
}

TEST_F(SpriteView, ViewsAndClonesReleaseTheirOwnRequests) {
    std::vector<std::shared_ptr<cAssetTexture>> textures;
    for (const char* id : {"a", "b", "c"}) {
        const std::string path = write_png(std::string("gfx/") + id + ".png", cBitmap(4, 4, cColor(0, 0, 1, 1)));
        // The files must be in the project before a view is built, since a view requests its
        // textures on construction and an unknown id is not counted. The sprite's id gfx.a stands
        // for gfx/a.png.
        textures.push_back(std::static_pointer_cast<cAssetTexture>(project->add_file(hobbin, path)));
    }
    const auto counts = [&] {
        std::vector<int> n;
        for (const auto& texture : textures)
            n.push_back(texture->get_request_count());
        return n;
    };
    // Held by pointer so that the original can be destroyed before its clone. The counts go from 2
    // to 1, not to 0, because the clone made requests of its own; without them its textures could
    // be given up while it still draws them.
    auto view = std::make_unique<cnSpiritViewSprite>(*application, hitter());
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1}));
    auto copy = view->clone();
    EXPECT_EQ(copy->get_type_name(), "SPRITE");
    EXPECT_EQ(counts(), (std::vector<int>{2, 2, 2}));
    view.reset();
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 1}));
    copy.reset();
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 0}));
    // An id the manager does not know is requested and released without effect.
    cnSpiritViewSprite unknown(*application, sprite("tileSize < 1 1 > displayAngles 1 textures { Tintable nowhere }"
                                                    " gridData { 0 \"\" }"));
}

TEST_F(SpriteView, ZeroTileSizeMakesSizedDrawsEmpty) {
    // A single zero side is enough: no factor scales a width of 0 to 16, even though the height of
    // 8 is usable.
    cnSpiritViewSprite view(*application, sprite("tileSize < 0 8 > displayAngles 1 textures { Tintable t }"
                                                 " gridData { 0 \"~\" }"));
    // Noted after construction, so that only calls from the two draws would show up.
    const std::size_t before = journal().size();
    view.draw_sized({0, 0}, {16, 16}, cColor(1, 1, 1, 1));
    view.draw_sized_neutral({0, 0}, {16, 16}, cColor(1, 1, 1, 1));
    EXPECT_TRUE(since(before).empty());
}

}  // namespace
}  // namespace Ivra::Nira::test
