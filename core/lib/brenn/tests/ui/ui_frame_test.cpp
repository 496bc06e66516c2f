// Frames: content bounds, scrolling through a delegate, the delegate by name, wrapping.
#include <gtest/gtest.h>

#include "dov_log_capture.h"
#include "ui_fixture.h"

namespace Ivra::test {
namespace {

using tFrameZone = cZone2D<long long>;
using tVec = cVector2D<long long>;

// Hits wherever the test says and counts its updates.
class cTestDelegate : public cScrollDelegateInternal {
public:
    using cScrollDelegateInternal::cScrollDelegateInternal;
    // The base update is not called, so this delegate's offset does not change through input; the
    // counter only shows that the frame reached it.
    void update(float, iScrollableWidget&, const tVec&, std::span<const int>) override { ++updates; }
    bool hit_test(const tVec&) const override { return hit; }
    bool hit = false;
    int updates = 0;
};

// Most tests here update a frame directly instead of stepping the platform, so each call is
// exactly one update with a cursor the test chooses.
class UIFrame : public cUITest {
protected:
    void update(iUI& frame, const tVec& cursor = {0, 0}) { frame.update({0.016f, true, cursor, ui_pointer_inputs}); }
};

TEST_F(UIFrame, ContentBoundsGiveTheScrollRangeAndKeepWhatIsVisible) {
    start();
    auto delegate = std::make_shared<cScrollDelegateInternal>(ui);
    auto frame = make_frame("f", tFrameZone({100, 100}, {200, 200}), delegate);
    probe(*frame, "narrow", 0, 0, 80, 50);
    // The content is 80 wide in a frame of 100, so there is nothing to scroll.
    EXPECT_EQ(frame->get_max_scroll_x(), 0);
    auto wide = probe(*frame, "wide", 0, 0, 250, 50);
    // The range is what the content has beyond the frame: 250 - 100 = 150 across. The height of 50
    // fits, so it stays 0 downwards.
    EXPECT_EQ(frame->get_max_scroll_x(), 150);
    EXPECT_EQ(frame->get_max_scroll_y(), 0);

    // The children get their places in an update, so one has to run before the place is noted.
    update(*frame);
    const tVec before = wide->get_top_left();
    probe(*frame, "left", -20, -10, 10, 10);
    EXPECT_EQ(frame->get_content_min(), tVec(-20, -10));
    // The new child moves the content's minimum from 0 to -20 and -10, and the offset grows by the
    // same 20 and 10. The two cancel out, so the wide child stays where it was on screen; without
    // this, adding a child to the left would make the view jump.
    EXPECT_EQ(delegate->get_offset(), tVec(20, 10));
    update(*frame);
    EXPECT_EQ(wide->get_top_left(), before);

    // Clearing empties the bounds and leaves the offset.
    frame->clear_children();
    EXPECT_EQ(frame->get_content_min(), tVec(0, 0));
    EXPECT_EQ(frame->get_content_max(), tVec(0, 0));
    EXPECT_EQ(delegate->get_offset(), tVec(20, 10));
}

TEST_F(UIFrame, TheInternalOffsetMovesTheChildren) {
    start();
    auto frame = std::static_pointer_cast<cUIFrame>(add_frame("Name f ScrollDelegate internal Zone < 0 0 100 100 >"));
    ASSERT_NE(frame->get_delegate(), nullptr);
    auto child = probe(*frame, "c", 10, 50, 20, 20);
    update(*frame);
    // With an offset of 0 the child stands at its own place.
    EXPECT_EQ(child->get_top_left(), tVec(10, 50));
    // The offset reaches the children at the next update: 50 - 40 = 10 downwards, while across
    // nothing changes.
    frame->get_delegate()->set_offset({0, 40});
    update(*frame);
    EXPECT_EQ(child->get_top_left(), tVec(10, 10));
    // The cursor follows the shifted child.
    update(*frame, {15, 15});
    // The point (15, 15) lies in the shifted child, which now covers 10 to 30 both ways. At its
    // unshifted place, from 50 down, the child would be missed.
    EXPECT_EQ(frame->get_hovered(), child);
}

TEST_F(UIFrame, DelegatesByNameAndUnknownNamesLogged) {
    start();
    cDovLogCapture log;
    auto bar = std::static_pointer_cast<cUIFrame>(add_frame("Name a ScrollDelegate Bar"));
    // An unknown name in a definition is logged and does not throw; the frame is still made,
    // without a delegate.
    EXPECT_EQ(bar->get_delegate(), nullptr);
    EXPECT_TRUE(log.contains("ASSERT: Unknown Scroll Delegate Type: Bar"));
    // The name is matched in any case, so all three spellings must give the internal delegate.
    for (const char* name : {"internal", "Internal", "INTERNAL"}) {
        auto frame = std::static_pointer_cast<cUIFrame>(add_frame(std::string("Name b ScrollDelegate ") + name));
        EXPECT_NE(std::dynamic_pointer_cast<cScrollDelegateInternal>(frame->get_delegate()), nullptr) << name;
        // An unknown name keeps the delegate there is.
        frame->set_scroll_delegate("Bar");
        EXPECT_NE(frame->get_delegate(), nullptr);
    }
}

TEST_F(UIFrame, TheDelegatesControlsTakeTheInputAndADisabledFrameStops) {
    start();
    auto delegate = std::make_shared<cTestDelegate>(ui);
    auto frame = make_frame("f", tFrameZone({0, 0}, {100, 100}), delegate);
    auto child = probe(*frame, "c", 0, 0, 50, 50);
    delegate->hit = true;
    update(*frame, {10, 10});
    // While the delegate is hit, the child is still updated but told it is inactive.
    EXPECT_FALSE(child->last_active);
    EXPECT_EQ(delegate->updates, 1);
    delegate->hit = false;
    update(*frame, {10, 10});
    EXPECT_TRUE(child->last_active);
    frame->set_enabled(false);
    update(*frame, {10, 10});
    // Three updates were made, and the one on the disabled frame reached neither the delegate nor
    // the child, so both counts stay at 2.
    EXPECT_EQ(delegate->updates, 2);
    EXPECT_EQ(child->updates, 2);
}

TEST_F(UIFrame, WrapPutsAFrameInTheWidgetsPlace) {
    start();
    auto parent = make_frame("p", tFrameZone({0, 0}, {800, 600}));
    auto widget = std::make_shared<cProbeWidget>(ui, "w", parent->get_zone(), 10, 20, 30, 40);
    auto wrapper = cUIFrame::wrap(widget);
    EXPECT_EQ(wrapper->get_name(), "w");
    // The wrapper takes over the widget's place: from (10, 20), with a size of 30 by 40, to (40,
    // 60). The widget then fills the wrapper.
    EXPECT_EQ(wrapper->get_zone(), tFrameZone({10, 20}, {40, 60}));
    EXPECT_EQ(widget->get_zone(), wrapper->get_zone());
    EXPECT_EQ(widget->get_parent(), wrapper.get());
    // The wrapper keeps the widget's place when the parent lays it out again.
    wrapper->set_zone(parent->get_zone(), true);
    // The widget's own offset must not be added to the wrapper's a second time; that would put it
    // at (20, 40).
    EXPECT_EQ(widget->get_zone(), tFrameZone({10, 20}, {40, 60}));
}

}  // namespace
}  // namespace Ivra::test
