// cModuleFX: start-up, the pools and their cursor, the layers' drawn flags, the camera offset
// and emitters, seen through the pools and the headless journal.
#include <gtest/gtest.h>

#include "fx_fixture.h"

using namespace Ivra;
using namespace Ivra::test;

namespace {

using tVec2 = cVector2D<double>;
using ModuleFXTest = cFXTest;

// Exercises the effects module as a whole: effects go in through its layers, frame() sets the
// elapsed time and updates, and results are read from the pools or the journal. start() comes
// first in each test, since it creates the module and marks the journal behind the start-up
// commands. The pools are reached through static functions, so they can still be read after the
// module is gone, as the last test does.
const cColor fx_red(1, 0, 0, 1);
const cTextureHandle fx_sprite(7, -1);

void add(cModuleFX& fx, float life, const tVec2& at = {0, 0}, const std::string& text = "") {
    fx.particles().add_particle(at, {{8, 8}}, {fx_red}, life, {0, 0}, {0, 0}, {0, 0}, fx_sprite, 1, 0, 0, text);
}

TEST_F(ModuleFXTest, StartLoadsTheTexturesAndBuildsThePools) {
    cModuleFX& fx = start();
    EXPECT_EQ(fx.get_priority(), 3000);
    EXPECT_EQ(cModuleFX::get_module_id(), hash64("FX Module"));
    EXPECT_EQ(cModuleFX::particle_pool().capacity(), 8192);
    EXPECT_EQ(cModuleFX::emitter_pool().capacity(), 128);
    EXPECT_EQ(cModuleFX::chain_pool().capacity(), 512);
    EXPECT_EQ(cModuleFX::lightning_pool().capacity(), 128);
    EXPECT_NE(fx.particles().texture.texture, -1);
    EXPECT_NE(fx.chains().band.texture, -1);
    // The chain caps reuse the particle texture, so two image files serve three uses.
    EXPECT_EQ(fx.chains().cap, fx.particles().texture);
    EXPECT_EQ(fx.grid().texture, cTextureHandle(-1, 0));
    EXPECT_FLOAT_EQ(cFXOrthoLightning::s_length_ratio, 0.65f);
}

TEST_F(ModuleFXTest, AFullPoolChangesNothingAndTheCursorWraps) {
    cModuleFX& fx = start();
    // Three slots are enough to fill the pool and see the cursor come round.
    fx.particles().set_particle_capacity(3);
    auto& pool = cModuleFX::particle_pool();
    add(fx, 1);
    add(fx, 2);
    add(fx, 3);
    EXPECT_EQ(pool.cursor(), 0);
    add(fx, 9);
    // The refused particle would have left a life of 9; the lives are still 1, 2 and 3.
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(pool[i].get_life_total(), float(i + 1));
    // Slot 0 expires; the next add wraps to it.
    frame(1);
    EXPECT_FALSE(pool[0].is_active());
    add(fx, 5);
    EXPECT_FLOAT_EQ(pool[0].get_life_total(), 5);
    EXPECT_EQ(pool.cursor(), 1);

    fx.chains().set_capacity(0);
    // With no slots there is nothing to hand out, so callers have to expect a null pointer from
    // add_chain.
    EXPECT_EQ(fx.chains().add_chain({{0, 0}}, {fx_red}, 1, 1, 1, fx_sprite, fx_sprite, 1, 1, 0, 0), nullptr);
}

TEST_F(ModuleFXTest, ALayerDrawnBeforeDrawAllIsNotDrawnTwiceThatFrame) {
    cModuleFX& fx = start();
    add(fx, 5);
    fx.lightning().add_line({0, 0}, {5, 5}, fx_red, fx_red, 5);
    mark();
    fx.particles().draw();
    // The particle layer is already marked as drawn, so this call skips it and draws the
    // lightning. It also clears the mark, which is why the next draw_all brings the clips to 2.
    fx.draw_all();
    EXPECT_EQ(commands("graphics.draw_clip").size(), 1u);
    EXPECT_EQ(commands("graphics.draw_line").size(), 1u);
    fx.draw_all();
    EXPECT_EQ(commands("graphics.draw_clip").size(), 2u);

    // A layer switched off draws nothing.
    fx.particles().set_enabled(false);
    mark();
    fx.draw_all();
    EXPECT_TRUE(commands("graphics.draw_clip").empty());
    EXPECT_EQ(commands("graphics.draw_line").size(), 1u);
}

TEST_F(ModuleFXTest, RebuildingTheChainPoolResetsLiveChains) {
    cModuleFX& fx = start();
    cFXOrthoChain* chain = fx.chains().add_chain({{0, 0}, {10, 0}}, {fx_red}, 5, 1, 1, fx_sprite, {-1, -1}, 1, 1, 0, 0);
    ASSERT_NE(chain, nullptr);
    // The chain has a life of 5 and would still be drawn. Changing the capacity resets it, so a
    // pointer kept from add_chain no longer stands for a live effect.
    fx.chains().set_capacity(4);
    EXPECT_EQ(cModuleFX::chain_pool().count_active(), 0);
    mark();
    fx.draw_all();
    EXPECT_TRUE(commands("graphics.draw_triangle").empty());
}

TEST_F(ModuleFXTest, TheCameraMovesEffectsByItsNegatedPosition) {
    cModuleFX& fx = start();
    const tVec2 camera(100, 50);
    fx.set_camera(&camera);
    add(fx, 5, {100, 50});
    mark();
    fx.particles().draw();
    // The particle keeps its own coordinates; the translation moves it to the origin, and the pop
    // ends its effect on later draws.
    EXPECT_EQ(commands(), (std::vector<std::string>{"graphics.push_translation -100 -50",
                                                    "graphics.draw_clip 100 50 8 8 1 0 0 1", "graphics.pop"}));
    fx.set_camera(nullptr);
    mark();
    fx.particles().draw();
    // Without a camera a translation is still pushed, by zero.
    EXPECT_EQ(commands().front(), "graphics.push_translation 0 0");
}

TEST_F(ModuleFXTest, ATextParticleIgnoresItsHandleAndDrawsWithTheCurrentFont) {
    cModuleFX& fx = start();
    // The current font's handle is taken when the particle is added, so it has to be set before
    // that.
    graphics->textures->set_current({21, -1});
    add(fx, 5, {0, 0}, "boom");
    EXPECT_EQ(cModuleFX::particle_pool()[0].get_texture(), cTextureHandle(21, -1));
    add(fx, 5);
    EXPECT_EQ(cModuleFX::particle_pool()[1].get_texture(), fx_sprite);
}

TEST_F(ModuleFXTest, AnEmitterOfRate20AndLife1MakesAbout20Particles) {
    cModuleFX& fx = start();
    fx.particles().add_emitter({0, 0}, {4, 4}, 1, 20, {{2, 2}}, {fx_red}, 10, 3, {0, 0}, {0, 0}, fx_sprite, 1, 0, 0);
    // 70 frames are about 1.17 s, past the emitter's life of 1 s. The particles live 10 s, so none
    // has expired when they are counted; the tolerance of 1 covers rounding in the summed time
    // steps.
    for (int i = 0; i < 70; ++i) frame(1.0f / 60);
    EXPECT_FALSE(cModuleFX::emitter_pool()[0].is_active());
    EXPECT_NEAR(cModuleFX::particle_pool().count_active(), 20, 1);
}

TEST_F(ModuleFXTest, DestroyingTheModuleEmptiesThePools) {
    cModuleFX& fx = start();
    add(fx, 5);
    fx.grid().set_size(4, 4);
    // The reference fx is dangling from here on, so only the static pools are read.
    _application.reset();
    EXPECT_EQ(cModuleFX::particle_pool().capacity(), 0);
    EXPECT_EQ(cModuleFX::chain_pool().capacity(), 0);
}

}  // namespace
