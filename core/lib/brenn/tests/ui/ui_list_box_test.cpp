// The list box over the headless platform: the wheel and its clamp, the selecting click, the
// background by definition and the draw of the visible rows only.
#include <gtest/gtest.h>

#include "ui/kinds/ui_list_box.h"
#include "ui_kinds_support.h"

namespace Ivra::test {
namespace {

class UIListBox : public cUIKindsTest {};

// count presses of the input, one every two updates from update 1, the cursor at (x, y).
std::string presses(const char* input, int count, int x, int y) {
    std::string script = "script < { update 1 cursor < " + std::to_string(x) + " " + std::to_string(y) + " > } ";
    for (int i = 0; i < count; ++i)
        script += "{ update " + std::to_string(2 * i + 1) + " down < \"" + input + "\" > } { update " +
                  std::to_string(2 * i + 2) + " up < \"" + input + "\" > } ";
    return script + ">";
}

const std::string ten_items = "Items < 0 1 2 3 4 5 6 7 8 9 >";

TEST_F(UIListBox, TheWheelScrollsTwoRowsPastTheLastItemAndNotAboveTheTop) {
    start(presses("Mouse Wheel Down", 12, 50, 50));
    // Rows of 20 in a zone 80 high: four rows.
    auto list = build<cUIListBox>("ListBox { Zone < 0 0 200 80 > Font { Size 20 } " + ten_items + " }");
    ASSERT_EQ(list->get_row_count(), 4);
    step(24);
    EXPECT_EQ(list->get_scroll(), 8);
    // The two rows past the end stay empty: only items 8 and 9 are drawn.
    EXPECT_EQ(frame_journal(current_frame(), {"graphics.draw_text"}).size(), 2u);
    EXPECT_EQ(frame_journal(current_frame(), {"graphics.draw_text"}).at(1).rfind("graphics.draw_text 0 20 20 20 15 20 \"9\"", 0), 0u);
}

TEST_F(UIListBox, WheelUpAtTheTopStaysThere) {
    start(presses("Mouse Wheel Up", 2, 50, 50));
    auto list = build<cUIListBox>("ListBox { Zone < 0 0 200 80 > Font { Size 20 } " + ten_items + " }");
    step(4);
    EXPECT_EQ(list->get_scroll(), 0);
}

TEST_F(UIListBox, ClicksSelectTheRowAndBelowTheLastItemSelectNothingButStillReport) {
    // Rows of 20 from y = 100: the second row, then below the third and last.
    start("script < { update 1 cursor < 50 125 > down < \"Left Mouse\" > } { update 2 up < \"Left Mouse\" > } "
          "{ update 3 cursor < 50 190 > down < \"Left Mouse\" > } { update 4 up < \"Left Mouse\" > } >");
    auto list = build<cUIListBox>("ListBox { Zone < 0 100 200 100 > Font { Size 20 } Items < a b c > }");
    cUIEventLog log({"ListBoxSelect"});
    std::vector<int> payloads;
    log.on_event = [&](const cUIEventLog::tEvent& event) {
        payloads.push_back(*static_cast<const std::int16_t*>(event.payload));
    };
    std::vector<int> selected;
    int triggers = 0;
    list->add_select_callback([&](std::int16_t index) { selected.push_back(index); });
    list->add_trigger_callback([&] { ++triggers; });
    step(2);
    EXPECT_EQ(list->get_selected_index(), 1);
    EXPECT_EQ(list->get_selected_item(), "b");
    // The selected row is drawn grey under its text.
    EXPECT_EQ(frame_journal(current_frame(), {"graphics.draw_clip"}).at(1), "graphics.draw_clip 0 120 200 20 0.5 0.5 0.5 1");
    step(2);
    EXPECT_EQ(list->get_selected_index(), -1);
    EXPECT_EQ(selected, (std::vector<int>{1, -1}));
    EXPECT_EQ(payloads, (std::vector<int>{1, -1}));
    EXPECT_EQ(triggers, 2);
}

TEST_F(UIListBox, ABackgroundWithoutTextureShowsTheDefaultCentreAnAbsentOneAllOfIt) {
    start();
    const cTextureHandle store = ui->get_store().get(cAssetsUIDefaultStore::TEXTFIELDBACKGROUND);
    const cZone2D<double> whole({0, 0}, {1, 1});
    const cZone2D<double> centre({0.3, 0.3}, {0.7, 0.7});
    struct tCase {
        const char* keys;
        cZone2D<double> sub_zone;
    };
    for (const tCase& c : {tCase{"", whole}, tCase{"Background { Tint RED }", centre}}) {
        auto list = build<cUIListBox>(std::string("ListBox { ") + c.keys + " }");
        const cTextureClip clip = list->get_background_clip();
        EXPECT_EQ(clip.texture, store.texture) << c.keys;
        EXPECT_EQ(clip.sub_zone, c.sub_zone) << c.keys;
    }
    // A font size of 0 counts as 1: no division by zero.
    auto tiny = build<cUIListBox>("ListBox { Zone < 0 0 10 10 > Font { Size 0 } Items < a > }");
    EXPECT_EQ(tiny->get_row_count(), 10);
    step();
}

}  // namespace
}  // namespace Ivra::test
