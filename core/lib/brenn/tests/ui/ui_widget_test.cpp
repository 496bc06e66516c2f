// The widget base over the headless platform: keys, callbacks, hovering, clipped drawing, and
// trees changed from callbacks.
#include <gtest/gtest.h>

#include "dov_log_capture.h"
#include "dov_reader.h"
#include "ui/module/ui_exception.h"
#include "ui/module/widget_builder.h"
#include "ui_fixture.h"
#include "util/strings.h"

namespace Ivra::test {
namespace {

using tZone = cZone2D<long long>;
// Exercises how widgets own, find, update and draw their children, using frames and simple probe
// widgets that record what reaches them. Children sit in a map ordered by key, and that order
// decides both which of two overlapping children gets the cursor and which is drawn last. A parent
// owns its children through shared pointers, while a child's link back to its parent is cleared
// when the two separate. Several tests call update directly with a chosen cursor; others let
// scripted input go through whole frames.
const tZone screen({0, 0}, {800, 600});

class UIWidget : public cUITest {};

TEST_F(UIWidget, CallbackIdsCountPerMapAndRunInOrder) {
    start();
    auto frame = make_frame("f", screen);
    std::vector<int> ran;
    EXPECT_EQ(frame->add_trigger_callback([&] { ran.push_back(0); }), 0);
    EXPECT_EQ(frame->add_trigger_callback([&] { ran.push_back(1); }), 1);
    EXPECT_EQ(frame->add_trigger_callback([&] { ran.push_back(2); }), 2);
    // The first id is 0 again, since each kind of callback has its own count.
    EXPECT_EQ(frame->add_click_press_callback([](int) {}), 0);
    frame->trigger();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(frame->is_triggered());
}

TEST_F(UIWidget, ChildrenAreKeyedByNameAndUnnamedOnesByTheFirstFreeNumber) {
    start();
    auto frame = make_frame("f", screen);
    auto first = probe(*frame, "", 0, 0, 1, 1);
    auto second = probe(*frame, "", 0, 0, 1, 1);
    ASSERT_EQ(frame->get_children().size(), 2u);
    EXPECT_EQ(frame->get_children().begin()->first.first, 0u);
    EXPECT_EQ(frame->get_children().rbegin()->first.first, 1u);
    // An empty name does not address the unnamed children, so they cannot be removed through it.
    EXPECT_FALSE(frame->remove_child(""));

    // "c4" and "e0" (like F142 and F214) share a hash: both live side by side, each found by its
    // own name; only a second child of one name clashes.
    ASSERT_EQ(hash64("c4"), hash64("e0"));
    // The test means something only while these names collide, so it stops here if the hash ever
    // changes.
    ASSERT_EQ(hash64("F142"), hash64("F214"));
    auto c4 = probe(*frame, "c4", 0, 0, 1, 1);
    EXPECT_EQ(frame->get_child("c4"), c4);
    // A lookup that trusted the hash alone would return c4 here.
    EXPECT_EQ(frame->get_child("e0"), nullptr);
    EXPECT_FALSE(frame->remove_child("e0"));
    auto e0 = probe(*frame, "e0", 0, 0, 1, 1);
    EXPECT_EQ(frame->get_child("e0"), e0);
    EXPECT_EQ(frame->get_child("c4"), c4);
    try {
        probe(*frame, "e0", 0, 0, 1, 1);
        ADD_FAILURE();
    } catch (const exUiException& error) {
        EXPECT_STREQ(error.what(), "Attempt to insert child to frame with a key in use");
    }
    // Two unnamed children, c4 and e0: the refused insert left nothing behind.
    EXPECT_EQ(frame->get_child_count(), 4u);

    EXPECT_TRUE(frame->remove_child("c4"));
    EXPECT_EQ(c4->get_parent(), nullptr);
    EXPECT_EQ(frame->get_child("e0"), e0);
    // A child can take itself out of its parent; true means it had one to leave.
    EXPECT_TRUE(e0->detach());
    EXPECT_EQ(e0->get_parent(), nullptr);
    EXPECT_EQ(first->get_parent(), frame.get());
    frame->clear_children();
    EXPECT_EQ(first->get_parent(), nullptr);
    EXPECT_EQ(second->get_parent(), nullptr);
    // A child that outlives its parent points at nothing.
    auto kept = probe(*frame, "kept", 0, 0, 1, 1);
    // Drops the test's reference to the parent while the child is still held.
    frame.reset();
    EXPECT_EQ(kept->get_parent(), nullptr);
    // With no parent left, detaching reports false and does nothing.
    EXPECT_FALSE(kept->detach());
}

// The cursor at (50, 50) over two overlapping children, a frame of 800 x 600 on the screen.
TEST_F(UIWidget, TheLargerKeyWinsTheCursorAndDrawsLast) {
    start("script < { update 1 cursor < 50 50 > } >");
    auto frame = std::static_pointer_cast<cUIFrame>(add_frame("Name top"));
    // Keys are hashes: find which name sorts last.
    const bool a_last = hash64("a") > hash64("b");
    auto a = probe(*frame, "a", 0, 0, 100, 100);
    auto b = probe(*frame, "b", 20, 20, 100, 100);
    auto winner = a_last ? a : b;
    auto loser = a_last ? b : a;
    step();
    EXPECT_EQ(frame->get_hovered(), winner);
    EXPECT_TRUE(winner->last_active);
    EXPECT_FALSE(loser->last_active);
    const auto boxes = frame_journal(current_frame(), {"graphics.draw_box"});
    ASSERT_EQ(boxes.size(), 2u);
    // The winner is drawn after the loser, so the child that takes the cursor is also the one seen
    // on top.
    EXPECT_EQ(boxes.back(), a_last ? "graphics.draw_box 0 0 100 100 1 1 1 1" : "graphics.draw_box 20 20 100 100 1 1 1 1");

    // An invisible parent hovers nothing; its hidden children still get their updates.
    frame->set_visible(false);
    const int updates = winner->updates;
    // The update is passed as active with the cursor over both children, so it is the hidden
    // parent that keeps them from becoming active.
    frame->update({0.016f, true, {50, 50}, ui_pointer_inputs});
    EXPECT_EQ(frame->get_hovered(), frame);
    EXPECT_EQ(winner->updates, updates + 1);
    EXPECT_FALSE(winner->last_active);
    // A disabled child is never hovered; the right and bottom edges count as inside.
    frame->set_visible(true);
    winner->set_enabled(false);
    // (100, 100) is the exact corner of "a" and lies inside "b", which spans 20 to 120, so
    // whichever of them is still enabled can be hovered.
    frame->update({0.016f, true, {100, 100}, ui_pointer_inputs});
    EXPECT_EQ(frame->get_hovered(), loser);
}

TEST_F(UIWidget, AChildHalfOutsideTheClipDrawsInTheClippedPart) {
    start();
    auto top = add_frame("Name top Children { Frame { Name inner Zone < 100 100 200 200 > } }");
    auto inner = top->get_child("inner");
    // Child positions are relative to inner: 100 + 150 = 250 across, and its right edge at 350 is
    // cut to 300.
    probe(*inner, "half", 150, 50, 100, 100);
    // Starts at 100 + 300 = 400, past the clip's right edge at 300, so it must leave no box in the
    // journal.
    probe(*inner, "outside", 300, 0, 50, 50);
    step();
    // inner clips to (100, 100)-(300, 300), half to (250, 150)-(300, 250): sx = 250 / (50 / 800).
    const std::vector<std::string> expected = {
        "graphics.push_identity",
        "graphics.set_view 100 100 200 200",
        "graphics.push_scaled -400 -300 800 600 200 200",
        "graphics.push_state",
        "graphics.set_view 250 150 50 100",
        "graphics.push_scaled -4000 -900 800 600 50 100",
        "graphics.draw_box 250 150 100 100 1 1 1 1",
        "graphics.push_state",
        "graphics.set_view 250 150 50 100",
        "graphics.pop_state",
        "graphics.pop",
        "graphics.set_view 100 100 200 200",
        "graphics.pop_state",
        "graphics.pop",
        "graphics.pop",
        "graphics.set_view 0 0 800 600",
    };
    // The names work as prefixes: "graphics.push" also lets the identity, scaled and state pushes
    // through. For inner the scale is 800 / 200 = 4 across and 600 / 200 = 3 down, which turns its
    // corner (100, 100) into the offsets -400 and -300.
    EXPECT_EQ(frame_journal(current_frame(), {"graphics.push", "graphics.pop", "graphics.set_view", "graphics.draw_box"}),
              expected);
}

TEST_F(UIWidget, CallbacksMayClearTheTreeTheyRunIn) {
    start("script < { update 1 cursor < 10 10 > down < \"Left Mouse\" > } >");
    auto top = add_frame("Name top");
    auto middle = make_frame("middle", top->get_zone());
    top->add_child(middle);
    auto leaf = probe(*middle, "leaf", 0, 0, 50, 50);
    auto sibling = probe(*middle, "sibling", 400, 400, 10, 10);
    int deaths = 0;
    leaf->add_death_callback([&] { ++deaths; });
    // The hovered leaf's press empties its parent and the top frame while both walks are on;
    // the test keeps no reference, so the walks hold the last ones.
    iUI* leaf_raw = leaf.get();
    // The leaf is captured as a raw pointer because a shared one inside its own callback would
    // keep it alive for good, and its death would never be counted.
    leaf->add_click_press_callback([leaf_raw, top](int) {
        // The parent is asked for before anything is cleared, since clearing cuts the leaf's link
        // to it.
        leaf_raw->get_parent()->clear_children();
        top->clear_children();
    });
    leaf.reset();
    sibling.reset();
    middle.reset();
    step();
    EXPECT_EQ(top->get_child_count(), 0u);
    // The leaf died exactly once, so the walks let go of it when they ended.
    EXPECT_EQ(deaths, 1);
}

TEST_F(UIWidget, ADeathCallbackThatThrowsIsLoggedAndTheOthersRun) {
    start();
    // Has to be listening before the frame dies, as the error is reported during its destruction.
    cDovLogCapture log;
    int ran = 0;
    {
        auto frame = make_frame("doomed", screen);
        // An exception that escaped a destructor would end the program, so it has to be caught for
        // each callback; the second one proves that the loop goes on.
        frame->add_death_callback([] { throw std::runtime_error("late"); });
        frame->add_death_callback([&] { ++ran; });
    }
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(log.contains("late"));
}

TEST_F(UIWidget, TheBuilderMakesFramesAndNamesWhatItCannotMake) {
    start();
    auto root = add_frame(
        "Name root Children { Frame { Name inner Zone < 10 10 50 50 > Children { ROOT { Name deep } } } }");
    auto inner = root->get_child("inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->get_type(), iUI::FRAME);
    // A zone is written as position and size but stored as two corners: 10 + 50 = 60.
    EXPECT_EQ(inner->get_zone(), tZone({10, 10}, {60, 60}));
    ASSERT_NE(inner->get_child("deep"), nullptr);
    // A child without a Zone takes its parent's.
    EXPECT_EQ(inner->get_child("deep")->get_zone(), inner->get_zone());

    // The two fail at different stages: "Imag" is not a known element word, while "Custom" is a
    // known word whose code, 18, has no factory. The message shows the word in capitals because it
    // is converted before the lookup.
    struct {
        const char* dov;
        const char* text;
    } failures[] = {
        {"Children { Imag { } }", "Could not identify the type of dov defined element with id: IMAG"},
        {"Children { Custom { } }", "No factory registered with this key 18"},
    };
    for (const auto& f : failures) {
        try {
            add_frame(f.dov);
            ADD_FAILURE() << f.dov;
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), f.text);
        }
    }
    // Only the root from the start of the test is registered; neither failed build left a frame
    // with the manager.
    EXPECT_EQ(manager->get_frames().size(), 1u);
}

}  // namespace
}  // namespace Ivra::test
