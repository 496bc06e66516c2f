// The progress bar over the headless platform: its masked draw, its values and the textures it holds.
#include <gtest/gtest.h>

#include "asset/brenn_resource_exception.h"
#include "ui/kinds/ui_progress_bar.h"
#include "ui_kinds_support.h"

namespace Ivra::test {
namespace {

class UIProgressBar : public cUIKindsTest {};

TEST_F(UIProgressBar, DrawsTheForegroundThroughTheFadeProgramWithTheMaskOnUnitOne) {
    start();
    auto bar = build<cUIProgressBar>("ProgressBar { Zone < 10 20 100 10 > Value 0.25 }");
    ASSERT_TRUE(bar);
    // The programs and the gradient are asked for by handle, so the expected lines below hold
    // whatever numbers the headless platform gave out.
    const std::int32_t fade = shaders().get_masked_fade_set()->get_program(0);
    const std::int32_t unlit = shaders().get_unlit_set()->get_program(0);
    const std::int32_t gradient = ui->get_store().get(cAssetsUIDefaultStore::LEFTTORIGHTFADE).texture;
    step();
    const auto lines = frame_journal(current_frame(), {"graphics.draw_clip", "graphics.bind_texture",
                                                       "graphics.use_program", "graphics.set_uniform_float"});
    // The lines are read by index below, so a wrong count has to stop the test here.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "graphics.draw_clip 10 20 100 10 1 1 1 1");
    EXPECT_EQ(lines[1], "graphics.bind_texture " + std::to_string(gradient) + " 1");
    EXPECT_EQ(lines[2], "graphics.use_program " + std::to_string(fade));
    // The uniform's location may differ from run to run, so only the start of the line and its
    // last field, the value, are compared.
    EXPECT_EQ(lines[3].rfind("graphics.set_uniform_float ", 0), 0u);
    EXPECT_EQ(lines[3].substr(lines[3].rfind(' ') + 1), "0.25");
    // The foreground is drawn over the full 100 pixels, not over 25: the value reaches the fade
    // program, and the mask decides what shows.
    EXPECT_EQ(lines[4], "graphics.draw_clip 10 20 100 10 1 1 1 1");
    EXPECT_EQ(lines[5], "graphics.use_program " + std::to_string(unlit));
    // The bar must put back the unlit program and empty unit 1, or whatever is drawn next would
    // inherit its fade state.
    EXPECT_EQ(lines[6], "graphics.bind_texture -1 1");
}

TEST_F(UIProgressBar, AHundredBarsOverTenFramesLookTheFadeLocationUpOnce) {
    start();
    std::string children;
    for (int i = 0; i < 100; ++i) children += "ProgressBar { Name b" + std::to_string(i) + " Zone < 0 0 10 10 > } ";
    add_frame("Name top Children { " + children + "}");
    step(10);
    std::size_t fade_lookups = 0;
    // Counts over the journal of the whole run, not of one frame, and only look-ups that name the
    // fade uniform.
    for (const auto& line : journalled("graphics.get_uniform_location"))
        fade_lookups += line.find("\"fade\"") != std::string::npos;
    // At most one: an earlier test of the same process may have looked it up for this program.
    EXPECT_LE(fade_lookups, 1u);
    // Each bar still sets its own value in each frame: 100 bars over 10 frames make 1000 calls.
    EXPECT_EQ(journalled("graphics.set_uniform_float").size(), 1000u);
}

// A bar built from text starts at 0 and one built in code from the default parameters at 1, so the
// two paths do not share a start value. Values outside 0 to 1 are kept as given.
TEST_F(UIProgressBar, StartValuesAndUnclampedValues) {
    start();
    EXPECT_EQ(build<cUIProgressBar>("ProgressBar { }")->get_value(), 0.0f);
    const cUIProgressBar in_code(
        iUI::UIInternalParam(ui, "p", pixel_layout(0, 0, 10, 10), graphics().get_screen_zone()),
        cUIProgressBar::default_param());
    EXPECT_EQ(in_code.get_value(), 1.0f);
    auto bar = build<cUIProgressBar>("ProgressBar { Value -0.5 }");
    EXPECT_EQ(bar->get_value(), -0.5f);
    bar->set_value(1.5f);
    EXPECT_EQ(bar->get_value(), 1.5f);
}

TEST_F(UIProgressBar, ReplacingARecordRequestsTheNewTexturesBeforeReleasingTheOld) {
    start();
    auto a = texture_asset("a");
    auto b = texture_asset("b");
    auto bar = build<cUIProgressBar>("ProgressBar { Transition { Texture gfx.a } Foreground { Texture gfx.a } }");
    // Requests are counted per record and not per bar: the transition and the foreground both name
    // the texture, which makes 2. Replacing the foreground gives back just one of them.
    EXPECT_EQ(a->get_request_count(), 2);
    bar->set_foreground_texture("gfx.b");
    EXPECT_EQ(a->get_request_count(), 1);
    EXPECT_EQ(b->get_request_count(), 1);
    EXPECT_EQ(bar->get_param().foreground.texture, "gfx.b");
    // A name that is no asset throws and leaves the bar's records and requests as they were.
    EXPECT_THROW(bar->set_background_texture("gfx.none"), exBrennResourceException);
    // The failed name is found out before anything is released. Releasing first would leave a
    // record without its request once the exception had passed through.
    EXPECT_EQ(a->get_request_count(), 1);
    EXPECT_EQ(b->get_request_count(), 1);
    EXPECT_EQ(bar->get_param().background.texture, "");
    // The manager drops its hold first, so that resetting the local pointer really destroys the
    // bar and its destructor gives back the remaining requests.
    manager->clear();
    bar.reset();
    EXPECT_EQ(a->get_request_count(), 0);
    EXPECT_EQ(b->get_request_count(), 0);
}

}  // namespace
}  // namespace Ivra::test
