// The slider over the headless platform: the drag, its events, its sizes and its draw.
#include <gtest/gtest.h>

#include <filesystem>

#include "ui/kinds/ui_slider.h"
#include "ui_kinds_support.h"

namespace Ivra::test {
namespace {

// The shipped interface textures: "sliderNugget" is 16 x 16, "sliderBar" 16 x 8.
std::string shipped_ui_folder() {
    return (std::filesystem::path(BRENN_TEST_FONT).parent_path().parent_path() / "ui" / "assets").string();
}

class UISlider : public cUIKindsTest {
protected:
    void start(const std::string& input = "") { cUIKindsTest::start(input, "uipath \"" + shipped_ui_folder() + "\"\n"); }
};

// The slider spans x 100 to 300 at y 100 to 120.
const char* slider_definition = "Slider { Zone < 100 100 200 20 > }";

TEST_F(UISlider, ADragFromBeyondTheLeftToBeyondTheRightGoesFromZeroToOne) {
    start("script < { update 1 cursor < 100 110 > down < \"Left Mouse\" > } { update 2 cursor < 40 300 > }"
          " { update 3 cursor < 700 300 > } { update 4 cursor < 900 5 > } { update 5 up < \"Left Mouse\" > } >");
    auto slider = build<cUISlider>(slider_definition);
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->get_nugget_width(), 16);
    EXPECT_EQ(slider->get_bar_thickness(), 8);
    // Stored unclamped; the drag brings it back.
    slider->set_value(2.5f);
    EXPECT_EQ(slider->get_value(), 2.5f);
    cUIEventLog log({"SliderGrabbed", "SliderReleased"});
    std::vector<float> changes, releases;
    int grabs = 0, triggers = 0;
    slider->add_slider_change_callback([&](float v) { changes.push_back(v); });
    slider->add_slider_release_callback([&](float v) { releases.push_back(v); });
    slider->add_slider_grab_callback([&] { ++grabs; });
    slider->add_trigger_callback([&] { ++triggers; });
    step();
    EXPECT_TRUE(slider->is_grabbed());
    EXPECT_EQ(slider->get_value(), 0.0f);
    step(3);
    EXPECT_EQ(slider->get_value(), 1.0f);
    EXPECT_EQ(triggers, 0);
    step();
    EXPECT_FALSE(slider->is_grabbed());
    // Only real changes are reported: beyond the left end and beyond the right end hold still.
    EXPECT_EQ(changes, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(releases, (std::vector<float>{1.0f}));
    EXPECT_EQ(grabs, 1);
    EXPECT_EQ(triggers, 1);
    EXPECT_EQ(log.names(), (std::vector<std::string>{"SliderGrabbed", "SliderReleased"}));
    EXPECT_EQ(*static_cast<const float*>(log.events[1].payload), 1.0f);
}

TEST_F(UISlider, AReleaseWithoutAGrabRaisesNothing) {
    // Pressed off the slider, released over it.
    start("script < { update 1 cursor < 10 10 > down < \"Left Mouse\" > } { update 2 cursor < 200 110 > }"
          " { update 3 up < \"Left Mouse\" > } >");
    auto slider = build<cUISlider>(slider_definition);
    cUIEventLog log({"SliderGrabbed", "SliderReleased"});
    int calls = 0;
    slider->add_slider_release_callback([&](float) { ++calls; });
    slider->add_slider_change_callback([&](float) { ++calls; });
    step(3);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log.events.empty());
    EXPECT_FALSE(slider->is_triggered());
}

TEST_F(UISlider, ANuggetAsWideAsTheSliderKeepsItsValue) {
    start("script < { update 1 cursor < 250 110 > down < \"Left Mouse\" > } { update 2 cursor < 120 110 > } >");
    auto slider = build<cUISlider>("Slider { Zone < 100 100 200 20 > NuggetWidth 200 }");
    slider->set_value(0.25f);
    step(2);
    EXPECT_TRUE(slider->is_grabbed());
    EXPECT_EQ(slider->get_value(), 0.25f);
}

TEST_F(UISlider, DrawsTheBarCentredAndTheNuggetAtTheValue) {
    struct tCase {
        const char* definition;
        float value;
        std::vector<std::string> clips;
    };
    const tCase cases[] = {
        // The default sizes: a bar 8 high through the middle, a nugget 16 wide.
        {slider_definition, 0.5f,
         {"graphics.draw_clip 100 106 200 8 1 1 1 1", "graphics.draw_clip 192 100 16 20 1 1 1 1"}},
        // Zero sizes take the slider's height: a square nugget.
        {"Slider { Zone < 100 100 200 20 > NuggetWidth 0 BarThickness 0 }", 1.0f,
         {"graphics.draw_clip 100 100 200 20 1 1 1 1", "graphics.draw_clip 280 100 20 20 1 1 1 1"}},
    };
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition);
        manager->clear();
        auto slider = build<cUISlider>(c.definition);
        slider->set_value(c.value);
        step();
        EXPECT_EQ(frame_journal(current_frame(), {"graphics.draw_clip"}), c.clips);
    }
}

TEST_F(UISlider, UnsetImagesOfAStyleTakeTheDefaultImagesAndTheirSizes) {
    start();
    cUISlider::Style style = cUISlider::default_style();
    style.nugget = cUIImageParam("WHITE", cColor(1, 1, 1, 1), {1, 1}, {0, 0}, cZone2D<double>({0, 0}, {1, 1}));
    style.nugget_width = 5;
    style.bar_thickness = 3;
    const cUISlider slider(iUI::UIInternalParam(ui, "s", pixel_layout(0, 0, 100, 20), graphics().get_screen_zone()),
                           style);
    EXPECT_EQ(slider.get_bar().texture, "SLIDERBAR");
    EXPECT_EQ(slider.get_bar().slicing, cZone2D<double>({0.3, 0}, {0.7, 1}));
    // The bar's size comes from its default texture, the nugget's from the style.
    EXPECT_EQ(slider.get_bar_thickness(), 8);
    EXPECT_EQ(slider.get_nugget().texture, "WHITE");
    EXPECT_EQ(slider.get_nugget_width(), 5);
    EXPECT_EQ(slider.get_value(), 0.0f);
}

}  // namespace
}  // namespace Ivra::test
