// The image sampler over the headless platform: the fit, the sample under the cursor, the
// wheel, the outline, the resampling and the texture and load switch it handles.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "ui/kinds/ui_image_sampler.h"
#include "ui_kinds_support.h"

namespace Ivra::test {
namespace {

class UIImageSampler : public cUIKindsTest {
protected:
    // A picture whose red channel counts the columns and green the rows.
    std::string picture(const std::string& name, long long width, long long height) {
        cBitmap image(width, height);
        for (long long y = 0; y < height; ++y)
            for (long long x = 0; x < width; ++x)
                image.set_pixel(x, y, cColor(static_cast<float>(x) / 255, static_cast<float>(y) / 255, 0, 1));
        return write_png(name, image);
    }
    std::shared_ptr<cUIImageSampler> sampler(const std::string& keys) {
        return build<cUIImageSampler>("ImageSampler { " + keys + " }");
    }
};

TEST_F(UIImageSampler, AWidePictureIsLetterboxedAndTheCursorPicksThePixelUnderIt) {
    // The picture spans x 100 to 200 and y 137 to 162 on screen; fx = 0 on its left edge.
    start("script < { update 1 cursor < 100 150 > } { update 2 cursor < 200 150 > } { update 3 cursor < 150 160 >"
          " down < \"Left Mouse\" > } >");
    const std::string file = picture("wide.png", 200, 50);
    auto widget = sampler("Zone < 100 100 100 100 > ImageFile \"" + file + "\"");
    ASSERT_TRUE(widget->get_bitmap());
    EXPECT_EQ(widget->get_fit_size(), cVector2D<long long>(100, 25));
    EXPECT_EQ(widget->get_offset(), cVector2D<long long>(0, 37));
    cUIEventLog log({"ImageSamplerPressed"});
    step();
    EXPECT_EQ(widget->get_sample(), cVector2D<long long>(-1, -1));
    // No outline before the first hover.
    EXPECT_TRUE(frame_journal(current_frame(), {"graphics.draw_box"}).empty());
    step();
    // The last column is picked; the square's centre keeps half a side from the edges, or
    // takes the middle of a picture lower than the square.
    EXPECT_EQ(std::round(widget->get_colour().r * 255), 199);
    EXPECT_EQ(widget->get_sample(), cVector2D<long long>(135, 25));
    EXPECT_EQ(frame_journal(current_frame(), {"graphics.draw_box"}),
              (std::vector<std::string>{"graphics.draw_box 136 118 63 63 1 1 1 1"}));
    EXPECT_TRUE(log.events.empty());
    step();
    EXPECT_EQ(std::round(widget->get_colour().r * 255), 99);
    EXPECT_EQ(std::round(widget->get_colour().g * 255), 45);
    EXPECT_EQ(log.names(), (std::vector<std::string>{"ImageSamplerPressed"}));
    EXPECT_TRUE(widget->is_triggered());
}

TEST_F(UIImageSampler, TheWheelStopsAtTheRangeThePictureLeaves) {
    start("script < { update 1 cursor < 50 50 > down < \"Mouse Wheel Up\" > up < \"Mouse Wheel Up\" > }"
          " { update 2 down < \"Mouse Wheel Up\" > up < \"Mouse Wheel Up\" > }"
          " { update 3 down < \"Mouse Wheel Down\" > up < \"Mouse Wheel Down\" > } >");
    auto widget = sampler("Zone < 0 0 100 100 > ImageFile \"" + picture("square.png", 100, 100) + "\"");
    EXPECT_EQ(widget->get_range(), 128);
    std::vector<int> ranges;
    for (int i = 0; i < 3; ++i) {
        step();
        ranges.push_back(widget->get_range());
    }
    EXPECT_EQ(ranges, (std::vector<int>{84, 84, 68}));
}

TEST_F(UIImageSampler, AWidgetOfZeroSizeFitsNothingDrawsOnlyItsChildrenAndIgnoresInput) {
    start("script < { update 1 cursor < 0 50 > down < \"Left Mouse\" > } >");
    auto widget = sampler("Zone < 0 0 0 100 > ImageFile \"" + picture("square.png", 100, 100) +
                          "\" Children { Image { Zone < 0 0 5 5 > } }");
    ASSERT_TRUE(widget->get_bitmap());
    EXPECT_EQ(widget->get_fit_size(), cVector2D<long long>(0, 0));
    cUIEventLog log({"ImageSamplerPressed"});
    step();
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(widget->get_sample(), cVector2D<long long>(-1, -1));
    // Its parent draws nothing of a zero-sized widget; asked directly, it draws its child alone.
    widget->draw({&graphics(), graphics().get_screen_zone(), {0, 0}, false});
    EXPECT_EQ(frame_journal(current_frame(), {"graphics.draw_clip", "graphics.draw_box"}),
              (std::vector<std::string>{"graphics.draw_clip 0 0 5 5 1 1 1 1"}));
}

TEST_F(UIImageSampler, ResamplingReadsOnlyThePictureAndNothingBeforeAHover) {
    start("script < { update 1 cursor < 50 50 > } >");
    auto small = sampler("Name s Zone < 0 0 100 100 > ImageFile \"" + picture("small.png", 10, 10) + "\"");
    cBitmap target(4, 4);
    small->sample_to_bitmap(target);
    EXPECT_EQ(target.get_pixel(0, 0), cColor(0, 0, 0, 1));
    step();
    // The square (128) is far wider than the picture (10): only its pixels are read.
    EXPECT_EQ(small->get_sample(), cVector2D<long long>(5, 5));
    EXPECT_NO_THROW(small->sample_to_bitmap(target));

    // A square as wide as the target: one sample of weight 1 for each target pixel.
    manager->clear();
    write_png("grey.png", cBitmap(40, 40, cColor(0.5f, 0.5f, 0.5f, 1)));
    auto grey = sampler("Zone < 0 0 100 100 > Range < 16 16 256 > ImageFile \"" + folder.path() + "/grey.png\"");
    step();
    ASSERT_EQ(grey->get_sample(), cVector2D<long long>(19, 19));
    cBitmap copy(16, 16);
    grey->sample_to_bitmap(copy);
    const cColor grey_pixel = cBitmap(1, 1, cColor(0.5f, 0.5f, 0.5f, 1)).get_pixel(0, 0);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{8, 8}, std::pair{15, 15}})
        EXPECT_EQ(copy.get_pixel(x, y), grey_pixel) << x << " " << y;
}

TEST_F(UIImageSampler, LoadsRestoreTheLoadSwitchAndTheDestructorFreesTheTexture) {
    start();
    const std::string file = picture("square.png", 8, 8);
    write_png("square.unknown", cBitmap(8, 8));
    struct tCase {
        std::string path;
        bool loaded;
    };
    const tCase cases[] = {{"", false}, {folder.path() + "/none.png", false}, {folder.path() + "/square.unknown", false},
                           {file, true}};
    auto widget = sampler("Zone < 0 0 100 100 >");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::size_t before = journalled("graphics.set_load_switch").size();
        EXPECT_EQ(widget->load_image(c.path), c.loaded);
        const auto switches = journalled("graphics.set_load_switch");
        ASSERT_EQ(switches.size(), before + 2);
        EXPECT_NE(switches[before].find("true"), std::string::npos);
        EXPECT_NE(switches[before + 1].find("false"), std::string::npos);
    }
    const std::int32_t texture = widget->get_texture();
    ASSERT_NE(texture, -1);
    // A second picture goes into the same texture.
    EXPECT_TRUE(widget->load_image(file));
    EXPECT_EQ(widget->get_texture(), texture);
    manager->clear();
    widget.reset();
    EXPECT_EQ(journalled("graphics.free_texture " + std::to_string(texture)).size(), 1u);
}

}  // namespace
}  // namespace Ivra::test
