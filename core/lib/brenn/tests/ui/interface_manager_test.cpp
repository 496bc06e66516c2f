// The interface manager over the headless platform: hovering, raising, drawing, the frame list.
#include <gtest/gtest.h>

#include "ui/module/ui_exception.h"
#include "ui_fixture.h"

namespace Ivra::test {
namespace {

// The tests add frames to the manager and let a script feed the pointer input, each entry taking
// effect at the update it names, while step runs the updates. Frames are kept from bottom to top,
// so the last one in get_frames is the first to be hovered. Tests that give frames a Zone rely on
// the 800 by 600 screen.
class InterfaceManager : public cUITest {};

TEST_F(InterfaceManager, APressOnTheLowerFrameRaisesItAndClicksOnce) {
    start("script < { update 1 cursor < 790 10 > } { update 2 cursor < 100 100 > down < \"Left Mouse\" > } { update 3 up < \"Left Mouse\" > } "
          "{ update 4 down < \"Left Mouse\" > } >");
    auto lower = add_frame("Name lower Zone < 0 0 400 400 >");
    auto middle = add_frame("Name middle Zone < 500 0 100 100 >");
    auto upper = add_frame("Name upper Zone < 300 300 500 300 >");
    int clicks = 0;
    lower->add_click_press_callback([&](int id) {
        EXPECT_EQ(id, 103);
        ++clicks;
    });
    step();
    // The cursor at (790, 10) misses all three frames: it is right of middle, which ends at x 600,
    // and above upper, which starts at y 300.
    EXPECT_EQ(manager->get_hovered(), nullptr);
    step();
    EXPECT_EQ(clicks, 1);
    // The press at (100, 100) lies over lower alone. Raising moves it from the front of the list
    // to the back and leaves the other two in their order.
    EXPECT_EQ(manager->get_frames(), (std::vector<std::shared_ptr<iUI>>{upper, middle, lower}));
    // A press over the top-most frame moves nothing.
    step(2);
    // The two steps cover the release of update 3 and the new press of update 4, so one more click
    // is counted, not two.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(manager->get_hovered(), lower);
    EXPECT_EQ(manager->get_frames(), (std::vector<std::shared_ptr<iUI>>{upper, middle, lower}));
    // After drawing the view is the whole screen.
    EXPECT_EQ(frame_journal(current_frame()).back(), "graphics.set_view 0 0 800 600");
}

TEST_F(InterfaceManager, TheLaterOfOverlappingFramesIsHoveredAndHiddenOnesAreNot) {
    start("script < { update 1 cursor < 350 350 > } >");
    auto lower = add_frame("Name lower Zone < 0 0 400 400 >");
    auto upper = add_frame("Name upper Zone < 300 300 500 300 >");
    step();
    // The point (350, 350) is inside both frames, as lower reaches to 400 and upper starts at 300.
    // The one added later wins.
    EXPECT_EQ(manager->get_hovered(), upper);
    upper->set_visible(false);
    step();
    EXPECT_EQ(manager->get_hovered(), lower);
    upper->set_visible(true);
    // Made visible again first, so that being disabled is the only reason left for the manager to
    // pass it over.
    upper->set_enabled(false);
    step();
    EXPECT_EQ(manager->get_hovered(), lower);
}

TEST_F(InterfaceManager, FramesAreFoundShownHiddenAndRemovedByName) {
    start();
    auto first = add_frame("Name a");
    auto other = add_frame("Name b");
    auto second = add_frame("Name a");
    // Names need not be unique: the lookup gives the frame added last under the name, and it is
    // case-sensitive.
    EXPECT_EQ(manager->get_frame("a"), second);
    EXPECT_EQ(manager->get_frame("A"), nullptr);
    manager->hide_frame("b");
    EXPECT_FALSE(other->is_visible());
    manager->show_frame("b");
    EXPECT_TRUE(other->is_visible());
    // Showing a frame also raises it. The order was first, other, second before the call.
    EXPECT_EQ(manager->get_frames().back(), other);
    manager->show_frame("nothing");
    EXPECT_TRUE(manager->remove_frame("a"));
    // Removal takes the same frame that get_frame("a") returned, and the older one of that name
    // stays in the list.
    EXPECT_EQ(manager->get_frames(), (std::vector<std::shared_ptr<iUI>>{first, other}));
    // The older frame is still listed here, yet the name "a" no longer leads to a frame. Callers
    // cannot remove same-named frames by repeating the call.
    EXPECT_FALSE(manager->remove_frame("a"));
    manager->clear();
    EXPECT_TRUE(manager->get_frames().empty());
    EXPECT_EQ(manager->get_frame("b"), nullptr);
}

TEST_F(InterfaceManager, FramesComeFromFiles) {
    start();
    const std::string path = folder.write("ui/menu.dov", "Name menu Zone < 10 10 100 100 >\n");
    EXPECT_EQ(manager->create_frame_from_file(path)->get_zone(), cZone2D<long long>({10, 10}, {110, 110}));
    const std::string missing = folder.path() + "/ui/none.dov";
    try {
        manager->create_frame_from_file(missing);
        ADD_FAILURE();
    } catch (const exUiException& error) {
        EXPECT_EQ(error.message(), "Cannot create ui frame, File does not exist: " + missing);
    }
    // Only the frame from the first file counts; the failed creation has left nothing behind in
    // the list.
    EXPECT_EQ(manager->get_frames().size(), 1u);
}

}  // namespace
}  // namespace Ivra::test
