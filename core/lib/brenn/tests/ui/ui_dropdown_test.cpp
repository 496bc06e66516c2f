// The dropdown over the headless platform: header clicks, list clicks, the clamped selection,
// its default images and its draw.
#include <gtest/gtest.h>

#include "ui/kinds/ui_dropdown.h"
#include "ui_kinds_support.h"

namespace Ivra::test {
namespace {

// Scripted mouse clicks and direct calls drive a dropdown, and the tests read back its selection,
// its events and callbacks, and the lines its draw leaves in the journal. A test first calls
// start(), with a script where it needs clicks, then builds the widget, and the steps after that
// play the script and draw. The clicks helper and the three-entry item list serve several tests,
// where a 16-pixel font makes the header and each list row 16 pixels high.
class UIDropdown : public cUIKindsTest {};

// Clicks at the heights given, at updates 1, 3, 5, ...
std::string clicks(std::initializer_list<int> heights) {
    // A click takes two updates, a press and then a release, so n clicks need 2n steps. For {105,
    // 140} the mouse goes down at (50, 105) in update 1 and up in update 2, then down at (50, 140)
    // in update 3 and up in update 4.
    std::string script = "script < ";
    int update = 1;
    for (int y : heights) {
        script += "{ update " + std::to_string(update) + " cursor < 50 " + std::to_string(y) +
                  " > down < \"Left Mouse\" > } { update " + std::to_string(update + 1) + " up < \"Left Mouse\" > } ";
        update += 2;
    }
    return script + ">";
}

const std::string three = "Items < a b c > Font { Size 16 }";

TEST_F(UIDropdown, AListClickSelectsClosesPostsTriggersThenRunsTheCallbacks) {
    // The header at 100, then 40 below the top: entry 40 / 16 - 1 = 1.
    start(clicks({105, 140}));
    // The zone is 64 high: 16 for the header, from 100 to 116, and 48 for the three rows under it.
    auto dropdown = build<cUIDropdown>("Dropdown { Zone < 0 100 200 64 > " + three + " }");
    EXPECT_EQ(dropdown->get_selected_index(), 0);
    std::vector<std::string> order;
    cUIEventLog log({"DropdownOpened", "DropdownClosed", "DropdownSelect"});
    // Events and callbacks go into one list, which is what lets the test compare their order with
    // each other. Only the select event has its payload read, as a 16-bit index.
    log.on_event = [&](const cUIEventLog::tEvent& event) {
        order.push_back(event.name);
        if (event.name == "DropdownSelect")
            order.back() += " " + std::to_string(*static_cast<const std::int16_t*>(event.payload));
    };
    dropdown->add_trigger_callback([&] { order.push_back("trigger"); });
    dropdown->add_dropdown_select_callback([&](std::int16_t index) { order.push_back("select " + std::to_string(index)); });
    dropdown->add_dropdown_open_callback([&] { order.push_back("open"); });
    // These two steps are the press and release on the header; the next two are those on the list.
    step(2);
    EXPECT_TRUE(dropdown->is_open());
    step(2);
    EXPECT_FALSE(dropdown->is_open());
    EXPECT_EQ(dropdown->get_selected_index(), 1);
    // The log listens for DropdownClosed too, yet the list has none: choosing an entry closes the
    // dropdown without posting that event.
    EXPECT_EQ(order, (std::vector<std::string>{"DropdownOpened", "open", "DropdownSelect 1", "trigger", "select 1"}));
}

TEST_F(UIDropdown, HeaderClicksToggleAndAOneRowZoneTakesNoListClicks) {
    start(clicks({105, 140, 105, 105}));
    // A zone of 16 holds the header alone, so the click at 140 falls below the widget and changes
    // nothing. The other three, at 105, open, close and open it again.
    auto dropdown = build<cUIDropdown>("Dropdown { Zone < 0 100 200 16 > " + three + " }");
    cUIEventLog log({"DropdownOpened", "DropdownClosed", "DropdownSelect"});
    int opens = 0;
    dropdown->add_dropdown_open_callback([&] { ++opens; });
    step(8);
    EXPECT_EQ(log.names(), (std::vector<std::string>{"DropdownOpened", "DropdownClosed", "DropdownOpened"}));
    // The open callback runs at each header toggle, the closing one included, so three toggles
    // give 3 although only two DropdownOpened events are posted.
    EXPECT_EQ(opens, 3);
    EXPECT_EQ(dropdown->get_selected_index(), 0);
}

TEST_F(UIDropdown, TheSelectionIsClampedToTheEntryCount) {
    start();
    auto dropdown = build<cUIDropdown>("Dropdown { Zone < 0 0 200 16 > " + three + " }");
    dropdown->set_selected_index(9);
    // The upper limit is the entry count itself and not the last index: with three entries 9
    // becomes 3, one past "c", and the text for it is empty.
    EXPECT_EQ(dropdown->get_selected_index(), 3);
    EXPECT_EQ(dropdown->get_selected_text(), "");
    step();
    // The draw has to cope with that index as well. Comparing with rfind at position 0 makes this
    // a prefix test, so the fields after the text don't matter. The text sits at the centre of the
    // 200 by 16 zone, (100, 8).
    EXPECT_EQ(frame_journal(current_frame(), {"graphics.draw_text"}).at(0).rfind("graphics.draw_text 100 8 16 16 12 16 \"\"", 0), 0u);
    dropdown->set_selected_index(-4);
    EXPECT_EQ(dropdown->get_selected_text(), "a");
    EXPECT_EQ(dropdown->get_entry_text(5), "");
    dropdown->clear_entries();
    // Clearing leaves -1 here, a value that set_selected_index does not give: its lower limit is
    // 0, as -4 showed above.
    EXPECT_EQ(dropdown->get_selected_index(), -1);
    // Without entries the selection becomes 0, which the first entry keeps.
    dropdown->set_selected_index(2);
    EXPECT_EQ(dropdown->get_selected_index(), 0);
    dropdown->add_entry("z");
    EXPECT_EQ(dropdown->get_selected_text(), "z");
}

TEST_F(UIDropdown, DefaultImagesAreTheStoresDropdownImages) {
    start();
    const cZone2D<double> centre({0.3, 0.3}, {0.7, 0.7});
    auto built = build<cUIDropdown>("Dropdown { }");
    // The second dropdown is made in code from default_style(), so both ways of construction must
    // arrive at the same images.
    auto coded = std::make_shared<cUIDropdown>(
        iUI::UIInternalParam(ui, "d", cInterfaceLayout(), cZone2D<long long>({0, 0}, {10, 10})),
        cUIDropdown::default_style());
    for (const cUIDropdown* dropdown : {built.get(), coded.get()}) {
        const cUIButton::Style& style = dropdown->get_button_style();
        const std::pair<const cUIImageParam*, const char*> images[] = {{&style.unpressed, "DROPDOWNUNPRESSED"},
                                                                       {&style.pressed, "DROPDOWNPRESSED"},
                                                                       {&style.highlight, "DROPDOWNHIGHLIGHT"},
                                                                       {&dropdown->get_drop_image(), "DROPDOWN"}};
        for (const auto& [image, word] : images) {
            EXPECT_EQ(image->texture, word);
            EXPECT_EQ(image->slicing, centre);
        }
    }
}

TEST_F(UIDropdown, TheOpenListDrawsBelowTheHeaderAndADisabledOneHalvesItsTexts) {
    start();
    auto dropdown = build<cUIDropdown>("Dropdown { Zone < 0 100 200 64 > Enabled false " + three + " }");
    // Opened by a call, since no script runs here; this works on a disabled dropdown too.
    dropdown->set_open(true);
    step();
    // One clip for the header and one for the whole list, whose height is 64 - 16 = 48. The
    // entries add no clips of their own.
    EXPECT_EQ(frame_journal(current_frame(), {"graphics.draw_clip"}),
              (std::vector<std::string>{"graphics.draw_clip 0 100 200 16 1 1 1 1", "graphics.draw_clip 0 116 200 48 1 1 1 1"}));
    std::vector<std::string> texts;
    // Each line is cut at its first " -1 " field, which keeps the place, sizes, text and colour.
    // Rows start at 116, 132 and 148, so their text centres lie 8 lower, at 124, 140 and 156.
    for (const auto& line : frame_journal(current_frame(), {"graphics.draw_text"}))
        texts.push_back(line.substr(0, line.find(" -1 ")));
    // The header text one pixel down and right while open; the entries under it.
    EXPECT_EQ(texts, (std::vector<std::string>{"graphics.draw_text 101 109 16 16 12 16 \"a\" 0.5 0.5 0.5 1",
                                               "graphics.draw_text 100 124 16 16 12 16 \"a\" 0.5 0.5 0.5 1",
                                               "graphics.draw_text 100 140 16 16 12 16 \"b\" 0.5 0.5 0.5 1",
                                               "graphics.draw_text 100 156 16 16 12 16 \"c\" 0.5 0.5 0.5 1"}));
    // A text size of 0 counts as 1: rows of one pixel, no division by zero.
    auto tiny = build<cUIDropdown>("Dropdown { Zone < 0 0 10 10 > Font { Size 0 } Items < a > }");
    EXPECT_EQ(tiny->get_row_height(), 1);
    step();
}

}  // namespace
}  // namespace Ivra::test
