// The radio group over the headless platform: presses by row, the select callbacks and its draw.
#include <gtest/gtest.h>

#include "ui/kinds/ui_radio.h"
#include "ui_kinds_support.h"

namespace Ivra::test {
namespace {

class UIRadio : public cUIKindsTest {};

// Presses at updates 1, 3 and 5 at the heights given.
std::string presses(int y1, int y2, int y3) {
    // A press takes two updates, down and then up, so step(2) plays exactly one. Without the
    // release, the next press would not be a new one.
    const auto press = [](int update, int y) {
        return "{ update " + std::to_string(update) + " cursor < 30 " + std::to_string(y) +
               " > down < \"Left Mouse\" > } { update " + std::to_string(update + 1) + " up < \"Left Mouse\" > } ";
    };
    return "script < " + press(1, y1) + press(3, y2) + press(5, y3) + ">";
}

// The row is the distance from the top divided by the row height: (125 - 100) / 20 = 1, and y 130
// gives 1 again, which clears the selection. At y 590 the result is 24, which is cut to the last
// row, 2.
TEST_F(UIRadio, RowsSelectAndTheSelectedRowClears) {
    // Rows of 20 from y = 100: the second row, the second again, then below the last.
    start(presses(125, 130, 590));
    auto radio = build<cUIRadio>("Radio { Zone < 0 100 200 500 > Font { Size 20 } Items < a b c > }");
    ASSERT_EQ(radio->get_option_count(), 3);
    cUIEventLog log({"RadioPressed", "RadioSelect"});
    std::vector<int> payloads;
    log.on_event = [&](const cUIEventLog::tEvent& event) {
        // The payload is a pointer to a 16-bit index, so its value is copied while the event is
        // being handled. Only RadioSelect is read this way.
        if (event.name == "RadioSelect") payloads.push_back(*static_cast<const std::int16_t*>(event.payload));
    };
    std::vector<int> selected;
    radio->add_radio_select_callback([&](std::int16_t index) { selected.push_back(index); });
    step(2);
    EXPECT_EQ(radio->get_selected_index(), 1);
    step(2);
    EXPECT_EQ(radio->get_selected_index(), -1);
    step(2);
    EXPECT_EQ(radio->get_selected_index(), 2);
    EXPECT_EQ(selected, (std::vector<int>{1, -1, 2}));
    // The second press shows the difference between the two reports: the event carries the row
    // that was pressed, 1, while the callback receives the selection that results, -1.
    EXPECT_EQ(payloads, (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(log.names(), (std::vector<std::string>{"RadioPressed", "RadioSelect", "RadioPressed", "RadioSelect",
                                                     "RadioPressed", "RadioSelect"}));
    EXPECT_EQ(radio->get_option_text(2), "c");
    EXPECT_EQ(radio->get_option_text(-1), "");
}

// With no rows to choose from, the press yields -1, and the callback still runs with it. Only the
// first of the three scripted presses is played.
TEST_F(UIRadio, NoOptionsSelectsNothingAndStillRunsTheCallbacks) {
    start(presses(10, 10, 10));
    auto radio = build<cUIRadio>("Radio { Zone < 0 0 100 100 > }");
    std::vector<int> selected;
    radio->add_radio_select_callback([&](std::int16_t index) { selected.push_back(index); });
    step(2);
    EXPECT_EQ(radio->get_selected_index(), -1);
    EXPECT_EQ(selected, (std::vector<int>{-1}));
}

TEST_F(UIRadio, SizeTwentyDrawsBoxesTwentyApart) {
    start();
    auto radio = build<cUIRadio>("Radio { Zone < 10 100 200 100 > Font { Size 20 } Items < a b > }");
    radio->set_selected_index(1);
    step();
    // Each row is a white box 20 wide with a black one set 1 pixel inside it, hence 18 wide. The
    // second row starts one font size lower, at 120, and being selected does not change its boxes.
    EXPECT_EQ(frame_journal(current_frame(), {"graphics.draw_clip"}),
              (std::vector<std::string>{"graphics.draw_clip 10 100 20 20 1 1 1 1", "graphics.draw_clip 11 101 18 18 0 0 0 1",
                                        "graphics.draw_clip 10 120 20 20 1 1 1 1",
                                        "graphics.draw_clip 11 121 18 18 0 0 0 1"}));
    std::vector<std::string> texts;
    for (const auto& line : frame_journal(current_frame(), {"graphics.draw_text"}))
        texts.push_back(line.substr(0, line.find(" 1 1 1 1")));
    EXPECT_EQ(texts, (std::vector<std::string>{"graphics.draw_text 30 100 20 20 15 20 \"a\"",
                                               "graphics.draw_text 10 120 20 20 15 20 \"X\"",
                                               "graphics.draw_text 30 120 20 20 15 20 \"b\""}));
    // An index beyond the options draws no X.
    radio->set_selected_index(5);
    step();
    // The two option texts remain; the index of 5 matches no row and adds no third line.
    EXPECT_EQ(frame_journal(current_frame(), {"graphics.draw_text"}).size(), 2u);
}

}  // namespace
}  // namespace Ivra::test
