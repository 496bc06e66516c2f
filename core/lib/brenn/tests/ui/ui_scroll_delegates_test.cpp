// The bars and swipe delegates: ranges from the content, bars and corner shown by them, the
// clamped offset, dragging the content, and the delegates by name.
#include <gtest/gtest.h>

#include "ui/frame/scroll_delegate_bars.h"
#include "ui/frame/scroll_delegate_swipe.h"
#include "ui/kinds/ui_image.h"
#include "ui/frame/ui_scrollbar.h"
#include "ui_kinds_support.h"

namespace Ivra::test {
namespace {

using tVec = cVector2D<long long>;

class UIScrollDelegates : public cUIKindsTest {};

// A size equal to the view needs no bar. With one bar the range is the plain excess, 300 - 200 =
// 100. With both, each bar takes 16 pixels from the other direction, so the range grows to 300 -
// 184 = 116 and 150 - 84 = 66.
TEST_F(UIScrollDelegates, BarsShowForTheRangesTheContentNeeds) {
    start();
    struct tCase {
        long long w, h;
        tVec range;
        bool horizontal, vertical, corner;
    };
    // A view of 200 x 100.
    const tCase cases[] = {
        {100, 50, {0, 0}, false, false, false},
        {300, 100, {100, 0}, true, false, true},
        {300, 150, {116, 66}, true, true, true},
    };
    for (const tCase& c : cases) {
        // Removes the previous case's frame, so that the journal read below holds only the current
        // one.
        manager->clear();
        auto delegate = std::make_shared<cScrollDelegateBars>(ui);
        auto frame = make_frame("f", cZone2D<long long>({0, 0}, {200, 100}), delegate);
        probe(*frame, "content", 0, 0, c.w, c.h);
        manager->add_frame(frame);
        step();
        EXPECT_EQ(delegate->get_range(), c.range) << c.w << " " << c.h;
        EXPECT_EQ(delegate->get_horizontal_bar()->is_visible(), c.horizontal);
        EXPECT_EQ(delegate->get_vertical_bar()->is_visible(), c.vertical);
        EXPECT_EQ(delegate->get_corner()->is_visible(), c.corner);
        EXPECT_EQ(delegate->get_horizontal_bar()->get_max_value(), c.range.x);
        // The point lies in the bottom right corner. It counts as hit only when both bars show,
        // although the corner is already visible with the horizontal bar alone.
        EXPECT_EQ(delegate->hit_test({195, 95}), c.corner && c.vertical);
        // Without a bar the delegate draws nothing; the content probe draws boxes, not clips.
        EXPECT_EQ(frame_journal(current_frame(), {"graphics.draw_clip"}).empty(), !c.corner);
    }
    // The frame of the last case is still in the manager, with a range of (116, 66). The offset is
    // clamped for each axis on its own: -5 rises to 0 and 500 falls to 66.
    auto delegate = std::static_pointer_cast<cScrollDelegateBars>(
        std::static_pointer_cast<cUIFrame>(manager->get_frames().at(0))->get_delegate());
    delegate->set_offset({-5, 500});
    EXPECT_EQ(delegate->get_offset(), tVec(0, 66));
}

TEST_F(UIScrollDelegates, RangesBeyondSixteenBitsAreCutNotWrapped) {
    start();
    auto delegate = std::make_shared<cScrollDelegateBars>(ui);
    EXPECT_EQ(delegate->get_offset(), tVec(0, 0));
    auto frame = make_frame("f", cZone2D<long long>({0, 0}, {200, 100}), delegate);
    probe(*frame, "content", 0, 0, 50000, 50);
    // The frame was never added to the manager, so the test updates it directly.
    frame->update({0.016f, true, {0, 0}, ui_pointer_inputs});
    EXPECT_EQ(delegate->get_range().x, 49800);
    // The range keeps its full value of 50000 - 200 = 49800, but the bar holds at most 32767. A
    // wrapped value would turn negative, so it is cut, and the offset obeys the same limit.
    EXPECT_EQ(delegate->get_horizontal_bar()->get_max_value(), 32767);
    delegate->set_offset({70000, 0});
    EXPECT_EQ(delegate->get_offset(), tVec(32767, 0));
}

TEST_F(UIScrollDelegates, SwipeDragsTheContentUntilTheReleaseAndOnlyFromInside) {
    // A view from (100, 100), 200 x 100, over content 300 x 200: offsets up to (100, 100).
    start("script < { update 2 cursor < 110 110 > down < \"Left Mouse\" > } { update 3 cursor < 140 110 > } "
          "{ update 4 cursor < 50 110 > } { update 5 up < \"Left Mouse\" > } { update 6 cursor < 150 110 > } "
          "{ update 7 cursor < 500 500 > down < \"Left Mouse\" > } { update 8 cursor < 400 400 > } >");
    auto frame = std::static_pointer_cast<cUIFrame>(add_frame("Name s ScrollDelegate swipe Zone < 100 100 200 100 >"));
    probe(*frame, "content", 0, 0, 300, 200);
    auto swipe = std::dynamic_pointer_cast<cScrollDelegateSwipe>(frame->get_delegate());
    ASSERT_NE(swipe, nullptr);
    // The first update comes before the offset is set, so that the content has been measured and
    // 50 lies within a known range.
    step();
    swipe->set_offset({50, 0});
    // Plays updates 2 and 3: the press inside the view and the move from x 110 to 140.
    step(2);
    // Right by 30: the offset lowers by 30.
    EXPECT_EQ(swipe->get_offset(), tVec(20, 0));
    // Left by 90, out of the view: still dragging, clamped at the largest offset.
    step();
    // The move from 140 to 50 would raise the offset from 20 to 110, which is cut to 100.
    EXPECT_EQ(swipe->get_offset(), tVec(100, 0));
    // Update 5 releases the button and update 6 moves the cursor back inside. The offset must not
    // follow it any more.
    step(2);
    EXPECT_FALSE(swipe->is_dragging());
    EXPECT_EQ(swipe->get_offset(), tVec(100, 0));
    // The press at (500, 500) is outside the view, so no drag starts and the move after it changes
    // nothing.
    step(2);
    EXPECT_FALSE(swipe->is_dragging());
    EXPECT_EQ(swipe->get_offset(), tVec(100, 0));
    swipe->set_offset({-5, 500});
    EXPECT_EQ(swipe->get_offset(), tVec(0, 100));
}

// The name in the frame's text selects the delegate's type, whatever its case. A name that was not
// recognised would leave the cast below with a null pointer and fail the check.
TEST_F(UIScrollDelegates, DelegatesByNameInAnyCase) {
    start();
    for (const char* name : {"bars", "Bars", "BARS"}) {
        auto frame = std::static_pointer_cast<cUIFrame>(add_frame(std::string("Name b ScrollDelegate ") + name));
        EXPECT_NE(std::dynamic_pointer_cast<cScrollDelegateBars>(frame->get_delegate()), nullptr) << name;
    }
    auto frame = std::static_pointer_cast<cUIFrame>(add_frame("Name c ScrollDelegate Swipe"));
    EXPECT_NE(std::dynamic_pointer_cast<cScrollDelegateSwipe>(frame->get_delegate()), nullptr);
}

}  // namespace
}  // namespace Ivra::test
