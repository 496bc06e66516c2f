// Sprite playback: timing, frames, facing tests, offsets and the layered draw as journalled.
#include <gtest/gtest.h>

#include <cmath>

#include "nira_fixture.h"
#include "sprite/sprite_state.h"
#include "util/strings.h"

namespace Ivra::Nira::test {
namespace {

constexpr double PI = 3.14159265358979323846;

class SpriteState : public cNiraTest {
protected:
    // A 4 × 1 sheet: cell i is frame i of walk (4 frames at rate 8), cell 3 also of hit (one-shot).
    std::shared_ptr<const cnSprite> walker(const std::string& extra = "", int angles = 1) {
        return sprite("tileSize < 16 32 > displayAngles " + std::to_string(angles) + " gridSize < 4 1 >" + extra +
                      " textures { Tintable t }"
                      " animations { walk { frames 4 timeScale 8 flags initial } hit { frames 4 timeScale 8 flags"
                      " oneshot } zero { frames 0 } }"
                      " gridData { 0 \"!walk:0\" 1 \"!walk:1\" 2 \"!walk:2!zero:0\" 3 \"!walk:3!hit:3\" }");
    }
    int shown_frame(const cnSpriteState& state) {
        int shown = -1;
        for (int i = 0; i < 4; ++i)
            if (state.is_tile_visible(state.get_sprite()->get_tile(i)))
                shown = shown == -1 ? i : 99;
        return shown;
    }
};

TEST_F(SpriteState, LoopingAndOneShotTiming) {
    cnSpriteState state(*application, walker());
    EXPECT_EQ(state.update(0.3f), 0);
    EXPECT_NEAR(state.get_time(), 0.3, 1e-6);
    EXPECT_EQ(shown_frame(state), 2);
    EXPECT_EQ(state.update(0.3f), 0);
    EXPECT_NEAR(state.get_time(), 0.1, 1e-6);
    EXPECT_EQ(shown_frame(state), 0);

    state.set_action("hit");
    state.set_time(0);
    EXPECT_EQ(state.update(0.6f), 1);
    EXPECT_EQ(state.get_time(), 0.5);
    EXPECT_EQ(state.current_frame(*state.get_current_action()), 3);  // t = 4 pulled down to 3.5
    EXPECT_EQ(state.update(0.1f), 1);
    EXPECT_EQ(state.get_progress(), 1.0);
}

TEST_F(SpriteState, NoCurrentActionAndZeroFrames) {
    // No action flagged "initial": the state starts with none.
    cnSpriteState state(*application, sprite("tileSize < 8 8 > displayAngles 1 gridSize < 2 1 > textures { Tintable t }"
                                             " animations { walk { frames 2 } } gridData { 0 \"!walk:\" 1 \"\" }"));
    EXPECT_EQ(state.get_current_action(), nullptr);
    EXPECT_EQ(state.update(1.0f), 0);
    EXPECT_EQ(state.get_time(), 0.0);
    EXPECT_EQ(state.get_progress(), 0.0);
    EXPECT_EQ(state.get_current_hitbox(), nullptr);
    EXPECT_FALSE(state.is_tile_visible(state.get_sprite()->get_tile(0)));
    EXPECT_TRUE(state.is_tile_visible(state.get_sprite()->get_tile(1)));

    // A zero-frame action shows none of its tagged frames, whatever the time.
    cnSpriteState zero(*application, walker());
    zero.set_action("zero");
    for (double time : {0.0, 1e300, -1e300, double(INFINITY), double(NAN)}) {
        zero.set_time(time);
        EXPECT_FALSE(zero.is_tile_visible(zero.get_sprite()->get_tile(2))) << time;
    }
    // Huge times end in a frame at once (the pull-down is in closed form).
    cnSpriteState walking(*application, walker());
    walking.set_time(1e18);
    EXPECT_GE(walking.current_frame(*walking.get_current_action()), 0);
}

TEST_F(SpriteState, FacingTests) {
    const auto two = [&](bool mirror, double facing) {
        cnSpriteState state(*application,
                            sprite("tileSize < 8 8 > displayAngles 2 textures { Tintable t } gridData { 0 \"[\" }" +
                                   std::string(mirror ? " flags mirrorHorizontal" : "")));
        state.set_facing(facing);
        return std::pair(state.is_tile_visible(state.get_sprite()->get_tile(0)), state.is_mirrored());
    };
    EXPECT_EQ(two(false, PI), std::pair(true, false));
    EXPECT_EQ(two(false, 0.0), std::pair(false, false));
    EXPECT_EQ(two(false, PI / 2), std::pair(false, false));  // the bounds are open
    EXPECT_EQ(two(true, 0.0), std::pair(true, false));
    EXPECT_EQ(two(true, PI), std::pair(true, true));

    const auto sixteen = [&](const char* tag, bool mirror, double facing) {
        cnSpriteState state(*application, sprite(std::string("tileSize < 8 8 > displayAngles 16 textures { Tintable t }"
                                                             " gridData { 0 \"") + tag + "\" }" +
                                                 (mirror ? " flags mirrorHorizontal" : "")));
        state.set_facing(facing);
        return state.is_tile_visible(state.get_sprite()->get_tile(0));
    };
    EXPECT_TRUE(sixteen("&00", false, 3 * PI / 2));
    EXPECT_FALSE(sixteen("&00", false, 0.0));
    EXPECT_TRUE(sixteen("&12", false, 0.0));
    EXPECT_FALSE(sixteen("", false, 0.0));  // no angle tag never passes
    EXPECT_FALSE(sixteen("&00", false, double(NAN)));
    sixteen("&00", false, 1e300);  // far outside a turn: some angle, and no undefined conversion
    // Mirrored, a facing shows the tag of its reflection: π shows what 0 shows.
    EXPECT_TRUE(sixteen("&12", true, PI));
    EXPECT_FALSE(sixteen("&04", true, PI));
}

TEST_F(SpriteState, OffsetsAndLayeredDraw) {
    cnSpriteState state(*application,
                        sprite("tileSize < 16 32 > displayAngles 2 drawOffset < 2 3 > flags mirrorHorizontal"
                               " gridSize < 2 1 > gridData { 0 \"@]@]\" 1 \"_\" }"
                               " textures { MonochromeRecolor t RawShadow s BlueRecolor b Untintable u }"));
    state.set_offset({5, 7});
    EXPECT_EQ(state.get_draw_offset().y, 10);
    EXPECT_EQ(state.get_ground_offset().y, 3);  // the ground ignores a vertical offset
    state.set_facing(PI);                        // mirrored: the horizontal base offset turns
    EXPECT_EQ(state.get_draw_offset().x, 3);

    state.set_color(cColor(0.5f, 1, 1, 0.5f));
    const std::size_t before = journal().size();
    state.draw(0, cColor(1, 1, 1, 1));
    state.draw(3, cColor(1, 1, 1, 1));
    // Position, size, colour, then texture, overlay, cell, grid and the three option flags.
    const std::vector<std::string> all = journal();
    const std::vector<std::string> drawn(all.begin() + before, all.end());
    // Position, size, colour, then texture, overlay, cell, grid and the three option flags.
    const std::string recolor = std::to_string(shaders().get_recolor_set()->get_program(0));
    const std::string unlit = std::to_string(shaders().get_unlit_set()->get_program(0));
    const std::vector<std::string> expected = {
        "0 graphics.draw_clip 4 10 16 32 0.5 1 1 0.5 -1 -1 0 0 2 1 1 1 0",  // recoloured: R × T, mirrored
        "0 graphics.supports_shaders",
        "0 graphics.use_program " + recolor,
        "0 graphics.get_uniform_location " + recolor + " \"recolor\"",
        "0 graphics.set_uniform_color 9 1 1 1 1",
        "0 graphics.draw_clip 4 10 16 32 0.5 1 1 0.5 -1 -1 0 0 2 1 1 1 0",  // blue recolour: T
        "0 graphics.use_program " + unlit,
        "0 graphics.draw_clip 4 10 16 32 1 1 1 1 -1 -1 0 0 2 1 1 1 0",  // untintable: white
        // Layer 3: white with the alpha at the ground offset; the shadow whole and unmirrored.
        "0 graphics.draw_clip 3 3 16 32 1 1 1 0.5 -1 -1 1 0 2 1 1 1 0",
        "0 graphics.draw_clip 3 3 16 32 1 1 1 0.5 -1 -1 0 0 1 1 1 0 0",
        "0 graphics.supports_shaders",
        "0 graphics.use_program " + recolor,
        "0 graphics.set_uniform_color 9 1 1 1 1",  // the uniform's location is looked up once
        "0 graphics.draw_clip 3 3 16 32 1 1 1 0.5 -1 -1 1 0 2 1 1 1 0",
        "0 graphics.use_program " + unlit,
        "0 graphics.draw_clip 3 3 16 32 1 1 1 1 -1 -1 1 0 2 1 1 1 0",
    };
    EXPECT_EQ(drawn, expected);
}

}  // namespace
}  // namespace Ivra::Nira::test
