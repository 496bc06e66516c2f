// The button over the headless platform: its style, presses and releases seen through the
// interface's router, and its draw by state.
#include <gtest/gtest.h>

#include "asset/brenn_resource_exception.h"
#include "dov_reader.h"
#include "graphics/graphics_groups.h"
#include "ui/kinds/ui_button.h"
#include "ui_kinds_support.h"

namespace Ivra::test {
namespace {

using tButtonZone = cZone2D<double>;
// The middle part in fractions of the image, from 0.3 to 0.7 on both axes. The default style uses
// it as the slicing of its images, and it comes back as the sub-zone of the clip.
const tButtonZone centre({0.3, 0.3}, {0.7, 0.7});

// Buttons are built from definitions, driven by scripted pointer input and judged by their
// callbacks, their events and the draw calls in the frame's journal. The shared zone spans (100,
// 100) to (300, 150), so a cursor at (150, 120) is over the button, one at (600, 500) is off it,
// and the text centre is (200, 125).
class UIButton : public cUIKindsTest {
protected:
    // The keys are placed inside the braces of the definition, so a test can add images, tints or
    // flags to the same zone and text.
    std::shared_ptr<cUIButton> button(const std::string& keys) {
        return build<cUIButton>("Button { Zone < 100 100 200 50 > Text go " + keys + " }");
    }
    std::vector<std::string> texts() const { return frame_journal(current_frame(), {"graphics.draw_text"}); }
};

TEST_F(UIButton, DefaultStyleNamesTheStoreImagesAndRequestsNothing) {
    start();
    const cUIButton::Style& style = cUIButton::default_style();
    const char* words[] = {"BUTTONUNPRESSED", "BUTTONPRESSED", "BUTTONHIGHLIGHT"};
    const cUIImageParam* images[] = {&style.unpressed, &style.pressed, &style.highlight};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(images[i]->texture, words[i]);
        EXPECT_EQ(images[i]->slicing, centre);
    }
    // Built in code from the default style, without a definition. The style holds only names;
    // get_clip turns them into textures by asking the module's store.
    auto made = std::make_shared<cUIButton>(
        iUI::UIInternalParam(ui, "b", cInterfaceLayout(), cZone2D<long long>({0, 0}, {10, 10})), "go", style);
    const cTextureClip clip = made->get_style().get_clip(*ui, false, false);
    EXPECT_EQ(clip.texture, ui->get_store().get(cAssetsUIDefaultStore::BUTTONUNPRESSED).texture);
    EXPECT_EQ(clip.sub_zone, centre);
    // The second argument of get_clip stands for the pressed state.
    EXPECT_EQ(made->get_style().get_clip(*ui, true, false).texture,
              ui->get_store().get(cAssetsUIDefaultStore::BUTTONPRESSED).texture);
}

TEST_F(UIButton, OnlyAnUnpressedImageServesAllThreeStates) {
    start();
    auto only = button("UnpressedImage { Texture WHITE Tint RED }");
    const auto& style = only->get_style();
    for (const cUIImageParam* image : {&style.unpressed, &style.pressed, &style.highlight}) {
        EXPECT_EQ(image->texture, "WHITE");
        // The tint is taken over together with the texture; the fallback copies the whole image
        // setting, not just the name.
        EXPECT_EQ(image->tint, cColor::get_named("RED"));
    }
    auto two = button("UnpressedImage { Texture WHITE } PressedImage { Texture FRAME }");
    EXPECT_EQ(two->get_style().pressed.texture, "FRAME");
    // The highlight falls back to the unpressed image even when a pressed one is given.
    EXPECT_EQ(two->get_style().highlight.texture, "WHITE");
}

TEST_F(UIButton, PressAndReleaseInOneFrameRunPressFirst) {
    start("script < { update 1 cursor < 150 120 > } { update 2 down < \"Left Mouse\" > up < \"Left Mouse\" > } >");
    auto b = button("");
    std::vector<std::string> order;
    cUIEventLog log({"ButtonPressed", "ButtonReleased"});
    // Events and callbacks write to the same vector, which is the only way to see how they
    // interleave.
    log.on_event = [&](const cUIEventLog::tEvent& event) { order.push_back(event.name); };
    b->add_button_press_callback([&] { order.push_back("press"); });
    b->add_button_release_callback([&] { order.push_back("release"); });
    b->add_trigger_callback([&] { order.push_back("trigger"); });
    step(2);
    // For both the press and the release, the callbacks run before the event goes out. The trigger
    // comes before either, so a trigger callback cannot count on the press callbacks having run.
    EXPECT_EQ(order, (std::vector<std::string>{"trigger", "press", "ButtonPressed", "release", "ButtonReleased"}));
    EXPECT_EQ(log.events.at(0).sender, static_cast<const iUI*>(b.get()));
    EXPECT_FALSE(b->is_pressed());
}

TEST_F(UIButton, DraggingOffReleasesNothing) {
    start("script < { update 1 cursor < 150 120 > down < \"Left Mouse\" > } { update 3 cursor < 600 500 > } "
          "{ update 4 up < \"Left Mouse\" > } >");
    auto b = button("");
    cUIEventLog log({"ButtonPressed", "ButtonReleased"});
    int releases = 0;
    b->add_button_release_callback([&] { ++releases; });
    step(2);
    // Still held after update 2, although the script pressed in update 1 and gave nothing since.
    EXPECT_TRUE(b->is_pressed());
    // Held: the text sits one pixel right and down of the centre (200, 125).
    EXPECT_EQ(texts().at(0).rfind("graphics.draw_text 201 126 ", 0), 0u);
    // The cursor leaves in update 3 and the mouse button goes up in update 4, outside the zone.
    // The pressed state has to end all the same, but with neither a release callback nor a release
    // event.
    step(2);
    EXPECT_FALSE(b->is_pressed());
    EXPECT_EQ(log.names(), (std::vector<std::string>{"ButtonPressed"}));
    EXPECT_EQ(releases, 0);
}

TEST_F(UIButton, DrawByState) {
    // The cursor rests off the button, then over it.
    start("script < { update 1 cursor < 600 500 > } { update 3 cursor < 150 120 > } >");
    auto b = button("UnpressedImage { Texture WHITE Tint < 0 0 1 1 > } PressedImage { Texture WHITE Tint < 1 0 0 1 > } "
                    "HighlightImage { Texture WHITE Tint < 0 1 0 1 > } NonhighlightedTint < 0.5 0.5 0.5 1 >");
    // Reads the journal anew at each call, so it gives the first image drawn in the latest frame.
    // The tints differ by state, blue, red and green, and thereby tell which image was used.
    const auto clip = [&] { return frame_journal(current_frame(), {"graphics.draw_clip"}).at(0); };
    step();
    EXPECT_EQ(clip(), "graphics.draw_clip 100 100 200 50 0 0 1 1");
    // Not hovered: the text colour times the non-highlighted tint.
    EXPECT_EQ(texts().at(0), "graphics.draw_text 200 125 16 16 12 16 \"go\" 0.5 0.5 0.5 1 -1 1 0 false false 0 1 0");
    // Selected: the pressed image, the text not moved.
    b->set_selected(true);
    step();
    EXPECT_EQ(clip(), "graphics.draw_clip 100 100 200 50 1 0 0 1");
    // rfind with position 0 can match only at the start, so this checks a prefix. The text stays
    // at (200, 125) because only a real press shifts it by a pixel, not the selection.
    EXPECT_EQ(texts().at(0).rfind("graphics.draw_text 200 125 ", 0), 0u);
    b->set_selected(false);
    // Update 3 brings the cursor over the button. With the selection gone the highlight image
    // shows, and the text is drawn in its plain colour, without the 0.5 tint.
    step();
    EXPECT_EQ(clip(), "graphics.draw_clip 100 100 200 50 0 1 0 1");
    EXPECT_EQ(texts().at(0).rfind("graphics.draw_text 200 125 16 16 12 16 \"go\" 1 1 1 1 ", 0), 0u);
}

TEST_F(UIButton, DisabledNeverPressesAndHalvesItsText) {
    start("script < { update 1 cursor < 150 120 > down < \"Left Mouse\" > } >");
    auto b = button("Enabled false UnpressedImage { Texture WHITE Tint < 0 0 1 1 > } "
                    "PressedImage { Texture WHITE Tint < 1 0 0 1 > } Font { Tint < 1 0.5 1 1 > }");
    cUIEventLog log({"ButtonPressed"});
    step(2);
    EXPECT_FALSE(b->is_pressed());
    EXPECT_TRUE(log.events.empty());
    // Although the cursor is over the button with the mouse held down, the blue unpressed image is
    // drawn: a disabled button shows neither the highlight nor the press.
    EXPECT_EQ(frame_journal(current_frame(), {"graphics.draw_clip"}).at(0), "graphics.draw_clip 100 100 200 50 0 0 1 1");
    // The colour channels are halved, 1 0.5 1 to 0.5 0.25 0.5, while the alpha stays 1, so the
    // text darkens without becoming transparent.
    EXPECT_EQ(texts().at(0).rfind("graphics.draw_text 200 125 16 16 12 16 \"go\" 0.5 0.25 0.5 1 ", 0), 0u);
}

TEST_F(UIButton, AnEmptyTextDrawsTheImageAndLeavesTheCurrentTexture) {
    start();
    auto b = build<cUIButton>("Button { Zone < 0 0 10 10 > }");
    // An arbitrary handle that the button does not use, so that any texture left current by the
    // draw would show.
    graphics().textures->set_current({77, -1});
    // Drawn directly and not through the manager, so that no other drawing can change the current
    // texture between the two checks.
    b->draw({&graphics(), cZone2D<long long>({0, 0}, {800, 600}), {0, 0}, false});
    EXPECT_EQ(graphics().textures->get_current(), (cTextureHandle{77, -1}));
    b->set_text("go");
    b->update({0, false, {0, 0}, ui_pointer_inputs});
    b->draw({&graphics(), cZone2D<long long>({0, 0}, {800, 600}), {0, 0}, false});
    EXPECT_EQ(graphics().textures->get_current(), (cTextureHandle{77, -1}));
    const auto binds = journalled("graphics.bind_texture");
    // The text bound the default font, then the kept texture was current again.
    ASSERT_FALSE(binds.empty());
    // Proves that the second draw did bind the font. Without this, the unchanged handle above
    // could also mean that no text was drawn at all.
    EXPECT_NE(binds.back().find("bind_texture " + std::to_string(ui->get_store().get_font().texture) + " 0"),
              std::string::npos);
}

TEST_F(UIButton, AFailedImageReleasesWhatWasRequested) {
    start();
    auto wall = texture_asset("wall");
    try {
        // The wall texture is found and requested before the pressed image fails. No button is
        // handed back that could release it later, so the failing build has to give the request
        // back itself.
        button("UnpressedImage { Texture gfx.wall } PressedImage { Texture gfx.none }");
        ADD_FAILURE();
    } catch (const exBrennResourceException& error) {
        EXPECT_STREQ(error.what(), "Could not find hobbin texture asset gfx.none");
    }
    EXPECT_EQ(wall->get_request_count(), 0);
    {
        auto held = button("UnpressedImage { Texture gfx.wall }");
        EXPECT_EQ(wall->get_request_count(), 3);  // one for each state
        // Drops the manager's hold on the button; the closing brace then drops the one in held.
        // Only after both is the button destroyed and its three requests returned. The manager is
        // gone from here on, so no step may follow.
        manager.reset();
    }
    EXPECT_EQ(wall->get_request_count(), 0);
}

}  // namespace
}  // namespace Ivra::test
