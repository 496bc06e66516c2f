// The scroll bar over the headless platform: the step buttons, paging, dragging, the silent
// setter and a bar with no room.
#include <gtest/gtest.h>

#include "ui/frame/ui_scrollbar.h"
#include "ui_kinds_support.h"

namespace Ivra::test {
namespace {

// A horizontal bar at y = 100: buttons of 10 at both ends, a track of 200, a nugget of 2.
// The value under x is (x - 10 - 1) × 100 / 198; the nugget's centre is at 10 + value × 1.98 + 1.
class UIScrollbar : public cUIKindsTest {
protected:
    std::shared_ptr<cUIScrollbar> bar(const std::string& keys = "") {
        return build<cUIScrollbar>("Scrollbar { Zone < 0 100 220 16 > Vertical false NuggetSize 2 ButtonSize 10 " +
                                   keys + " }");
    }
    // Records the bar's events and callbacks in order.
    void record(cUIScrollbar& scrollbar) {
        _log.on_event = [this](const cUIEventLog::tEvent& event) { order.push_back(event.name); };
        scrollbar.add_scrollbar_change_callback([this](std::int16_t v) { order.push_back("change " + std::to_string(v)); });
        scrollbar.add_scrollbar_grab_callback([this] { order.push_back("grab"); });
        scrollbar.add_scrollbar_release_callback([this] { order.push_back("release"); });
    }
    std::vector<std::string> order;

private:
    cUIEventLog _log{{"ScrollbarChanged", "ScrollbarGrabbed", "ScrollbarReleased"}};
};

std::string click_at(int update, int x) {
    return "{ update " + std::to_string(update) + " cursor < " + std::to_string(x) +
           " 108 > down < \"Left Mouse\" > } { update " + std::to_string(update + 1) + " up < \"Left Mouse\" > } ";
}

TEST_F(UIScrollbar, StepButtonsStopAtBothEnds) {
    // MORE twice, then LESS.
    start("script < " + click_at(1, 215) + click_at(3, 215) + click_at(5, 5) + ">");
    auto scrollbar = bar("ButtonStep 5");
    record(*scrollbar);
    scrollbar->set_value(99);
    step(2);
    EXPECT_EQ(scrollbar->get_value(), 100);
    step(2);
    EXPECT_EQ(scrollbar->get_value(), 100);
    scrollbar->set_value(3);
    step(2);
    EXPECT_EQ(scrollbar->get_value(), 0);
    EXPECT_EQ(order, (std::vector<std::string>{"change 100", "ScrollbarChanged", "change 100", "ScrollbarChanged",
                                               "change 0", "ScrollbarChanged"}));
}

TEST_F(UIScrollbar, PagingStepsTowardTheCursorAndStopsAtItsValue) {
    // Held at x = 61 (value 25) through the input's repeats, from update 1 to 60.
    start("script < { update 1 cursor < 61 108 > down < \"Left Mouse\" > } { update 60 up < \"Left Mouse\" > } >");
    auto scrollbar = bar();
    std::vector<int> values;
    scrollbar->add_scrollbar_change_callback([&](std::int16_t v) { values.push_back(v); });
    step(60);
    EXPECT_EQ(values, (std::vector<int>{10, 20, 25}));
    EXPECT_FALSE(scrollbar->is_paging());
}

TEST_F(UIScrollbar, ADragPastTheEndGivesTheMaximumAndItsReleaseReportsInOrder) {
    start("script < { update 1 cursor < 11 108 > down < \"Left Mouse\" > } { update 3 cursor < 700 300 > } "
          "{ update 5 up < \"Left Mouse\" > } >");
    auto scrollbar = bar();
    record(*scrollbar);
    step(3);
    EXPECT_TRUE(scrollbar->is_grabbed());
    // Off the bar the drag goes on, silently.
    EXPECT_EQ(scrollbar->get_value(), 100);
    EXPECT_EQ(order, (std::vector<std::string>{"grab", "ScrollbarGrabbed"}));
    step(2);
    EXPECT_FALSE(scrollbar->is_grabbed());
    EXPECT_EQ(order, (std::vector<std::string>{"grab", "ScrollbarGrabbed", "release", "ScrollbarReleased", "change 100",
                                               "ScrollbarChanged"}));
}

TEST_F(UIScrollbar, TheSetterClampsSilently) {
    start();
    auto scrollbar = bar();
    record(*scrollbar);
    scrollbar->set_value(-5);
    EXPECT_EQ(scrollbar->get_value(), 0);
    scrollbar->set_value(101);
    EXPECT_EQ(scrollbar->get_value(), 100);
    // A new maximum leaves the position as it is.
    scrollbar->set_max_value(50);
    EXPECT_EQ(scrollbar->get_value(), 100);
    EXPECT_EQ(scrollbar->get_max_value(), 50);
    EXPECT_TRUE(order.empty());
}

TEST_F(UIScrollbar, WithoutRoomThePositionStaysZeroAndTheNuggetAtTheStart) {
    start("script < " + click_at(1, 150) + click_at(3, 15) + ">");
    // A maximum of 0, and a track (20 - 2 × 10 = 0) no longer than the nugget.
    auto no_maximum = bar("MaxValue 0");
    auto no_track = build<cUIScrollbar>("Scrollbar { Zone < 0 200 20 16 > Vertical false NuggetSize 2 ButtonSize 10 }");
    step(4);
    EXPECT_EQ(no_maximum->get_value(), 0);
    const auto clips = frame_journal(current_frame(), {"graphics.draw_clip"});
    // Each bar: its image, the nugget at the track's start, then the two buttons.
    EXPECT_EQ(clips.at(1), "graphics.draw_clip 10 100 2 16 1 1 1 1");
    EXPECT_EQ(clips.at(5), "graphics.draw_clip 10 200 2 16 1 1 1 1");
    EXPECT_EQ(no_track->get_value(), 0);
}

}  // namespace
}  // namespace Ivra::test
