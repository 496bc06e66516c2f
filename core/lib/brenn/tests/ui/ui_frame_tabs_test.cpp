// The frame tabs over the headless platform: tabs from a definition, the button strip, a press
// that selects, the selected look and a selection outside the tabs.
#include <gtest/gtest.h>

#include "ui/frame/ui_frame_tabs.h"
#include "ui/kinds/ui_label.h"
#include "ui_kinds_support.h"

namespace Ivra::test {
namespace {

// Tabs come from the TAB: entries of a definition, each giving a button on the strip and a page
// below it, and the tests follow which page is shown. The pages share one zone, so the selection
// works by showing one page and hiding the others. Most tests use the two-tab widget of tabs(),
// built after start(), and then read its state directly, record events during steps, or count what
// was drawn.
class UIFrameTabs : public cUIKindsTest {
protected:
    std::shared_ptr<cUIFrameTabs> tabs() {
        // Both names have five letters, so the two buttons are equally wide and the second starts
        // at 84. Only the first page holds a widget, which lets a count of drawn texts tell
        // whether that page is shown.
        return build<cUIFrameTabs>("FrameTabs { Zone < 0 100 400 200 > TAB:Video { Label { Name l Text v } } "
                                   "TAB:Audio { } }");
    }
};

TEST_F(UIFrameTabs, TabEntriesGiveAButtonAndAFrameEachTheFirstSelected) {
    start();
    auto widget = tabs();
    ASSERT_EQ(widget->get_tab_count(), 2u);
    EXPECT_EQ(widget->get_selected_tab(), 0);
    for (std::int16_t i = 0; i < 2; ++i) {
        EXPECT_EQ(widget->get_tab_button(i)->get_name(), "Button" + std::to_string(i));
        EXPECT_EQ(widget->get_tab_frame(i)->get_name(), "Frame" + std::to_string(i));
        EXPECT_EQ(widget->get_tab_frame(i)->is_visible(), i == 0);
        // (5 + 2) x 0.75 x 16 = 84 wide, side by side, on the 16-pixel strip.
        EXPECT_EQ(widget->get_tab_button(i)->get_zone(),
                  cZone2D<long long>({84LL * i, 100}, {84LL * i + 84, 116}));
    }
    EXPECT_EQ(widget->get_tab_button(1)->get_text(), "Audio");
    // The page begins under the 16-pixel strip, at 100 + 16 = 116, and runs to the zone's end at
    // 300. That is the 184 of the content size below.
    EXPECT_EQ(widget->get_tab_frame(0)->get_zone(), cZone2D<long long>({0, 116}, {400, 300}));
    EXPECT_NE(widget->get_tab_frame(0)->get_child("l"), nullptr);
    EXPECT_EQ(widget->get_content_size(), cVector2D<long long>(400, 184));
    // An index equal to the tab count gives null.
    EXPECT_EQ(widget->get_tab_frame(2), nullptr);
}

TEST_F(UIFrameTabs, OnlyKeysLongerThanThePrefixAreTabsInAnyCase) {
    start();
    // The first key has nothing after its prefix and the last lacks the colon, so only the middle
    // one counts. Its text is what follows the prefix, as written.
    auto widget = build<cUIFrameTabs>("FrameTabs { \"TAB:\" { } tab:x { } Tabs { } }");
    ASSERT_EQ(widget->get_tab_count(), 1u);
    EXPECT_EQ(widget->get_tab_button(0)->get_text(), "x");
    auto empty = build<cUIFrameTabs>("FrameTabs { }");
    // Without tabs there is no first one to select, and the index is -1.
    EXPECT_EQ(empty->get_selected_tab(), -1);
}

TEST_F(UIFrameTabs, PressingATabSelectsItAndTheSelectedTabReleasesOnlyOnce) {
    // Press the second tab, release, then rest on it.
    start("script < { update 1 cursor < 100 108 > down < \"Left Mouse\" > } { update 2 up < \"Left Mouse\" > } >");
    auto widget = tabs();
    std::vector<std::string> order;
    cUIEventLog log({"TabbedFramesSelect", "ButtonReleased"});
    // Posted events and callbacks share one list, so their order can be compared.
    log.on_event = [&](const cUIEventLog::tEvent& event) {
        order.push_back(event.name);
        if (event.name == "TabbedFramesSelect")
            order.back() += " " + std::to_string(*static_cast<const std::int16_t*>(event.payload));
    };
    widget->add_trigger_callback([&] { order.push_back("trigger"); });
    // The page's visibility is recorded inside the callback, to show that the new page is already
    // visible when the callback runs.
    widget->add_tab_change_callback([&](std::int16_t index) {
        order.push_back("change " + std::to_string(index) + " " +
                        std::to_string(widget->get_tab_frame(index)->is_visible()));
    });
    // The script ends at update 2, and the cursor then rests on the selected tab for six more
    // steps. A release posted again in any of them would lengthen the list.
    step(8);
    // The press alone selects: trigger, change and select come before the release. The select
    // event follows the callbacks here.
    EXPECT_EQ(order, (std::vector<std::string>{"trigger", "change 1 1", "TabbedFramesSelect 1", "ButtonReleased"}));
    EXPECT_EQ(widget->get_selected_tab(), 1);
    EXPECT_FALSE(widget->get_tab_frame(0)->is_visible());
    // The page left behind is disabled as well as hidden.
    EXPECT_FALSE(widget->get_tab_frame(0)->is_enabled());
    EXPECT_TRUE(widget->get_tab_frame(1)->is_enabled());
    EXPECT_FALSE(widget->get_tab_button(1)->is_pressed());
}

TEST_F(UIFrameTabs, ASelectionOutsideTheTabsHidesEveryPage) {
    start();
    auto widget = tabs();
    step();
    // The strip's two buttons and the first page's label.
    const auto clips = frame_journal(current_frame(), {"graphics.draw_clip"});
    ASSERT_EQ(clips.size(), 2u);
    const auto texts = frame_journal(current_frame(), {"graphics.draw_text"});
    ASSERT_EQ(texts.size(), 3u);
    // The selected tab's text is drawn pressed, a pixel down and right of its centre (42, 108).
    EXPECT_EQ(texts.at(0).rfind("graphics.draw_text 43 109 ", 0), 0u);
    // The index is not clamped to the last tab: 5 matches no page, so both are hidden.
    widget->select_tab(5);
    EXPECT_FALSE(widget->get_tab_frame(0)->is_visible());
    EXPECT_FALSE(widget->get_tab_frame(1)->is_visible());
    step();
    // The label's text is gone and the two button texts remain, so the strip is drawn without a
    // selection too.
    EXPECT_EQ(frame_journal(current_frame(), {"graphics.draw_text"}).size(), 2u);
}

}  // namespace
}  // namespace Ivra::test
