// The widget builder and the named-child accessors over the headless platform: element words,
// the factory registry's refusals, what a failed build leaves, and the shipped sample layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "dov_reader.h"
#include "ui/kinds/ui_button.h"
#include "ui/kinds/ui_dropdown.h"
#include "ui/frame/ui_frame_grid.h"
#include "ui/frame/ui_frame_tabs.h"
#include "ui/module/ui_exception.h"
#include "ui/kinds/ui_label.h"
#include "ui/kinds/ui_list_box.h"
#include "ui/kinds/ui_radio.h"
#include "ui/module/widget_builder.h"
#include "ui_kinds_support.h"
#include "util/strings.h"

namespace Ivra::test {
namespace {

// Builds widgets from element words and whole definitions, then reads and drives them by child
// name. A word is turned into a type code, the code picks a factory, and the factory's widget
// builds its own children in turn, so an error deep in a tree has to unwind all that was built
// above it. The accessors on a parent find a child by name and check its kind before reading or
// setting it. Children are visited in key order, which for named ones follows the hash of the name
// and not the order in the definition. Trigger flags last until the next update, so tests read
// them between steps.
class UIBuilder : public cUIKindsTest {
protected:
    // The word goes in as the element's type with an empty definition, so the widget is built from
    // defaults alone.
    std::shared_ptr<iUI> build_word(const std::string& word) {
        return iUI::build_widget(iUI::UIExternalParam(ui, word, dov_parse_string(""), graphics().get_screen_zone()));
    }
};

TEST_F(UIBuilder, ElementWordsMatchWithoutRegardToCaseButAsTheyStand) {
    start();
    for (const char* word : {"button", "Button", "BUTTON"}) {
        SCOPED_TRACE(word);
        const auto widget = build_word(word);
        EXPECT_EQ(widget->get_type(), iUI::BUTTON);
        EXPECT_TRUE(std::dynamic_pointer_cast<cUIButton>(widget));
    }
    try {
        // The quotes keep the trailing space in the word. Only the case is evened out, so "BUTTON
        // " matches nothing.
        add_frame("Children { \"Button \" { } }");
        ADD_FAILURE();
    } catch (const exUiException& error) {
        EXPECT_STREQ(error.what(), "Could not identify the type of dov defined element with id: BUTTON ");
    }
}

TEST_F(UIBuilder, ASecondFactoryForACodeIsRefusedAndTheFirstStays) {
    start();
    build_word("label");
    try {
        // Constructing a factory registers it, and here the code is already taken. As the
        // constructor throws, no destructor runs for this object, so it cannot take the first
        // factory's entry away with it.
        const cFactory<iUI, cUILabel, iUI::UIExternalParam> second(iUI::TEXTFIELD);
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Factory with this key is already registered 8");
    }
    EXPECT_EQ(build_word("TextField")->get_type(), iUI::TEXTFIELD);
}

TEST_F(UIBuilder, EntriesOfOneWordBuildInFileOrder) {
    start();
    auto frame = add_frame("Children { Label { Text first } Label { Text second } }");
    std::vector<std::string> texts;
    // Unnamed children are keyed 0, 1 and so on as they are added, so walking the map gives the
    // order of the definition.
    for (const auto& [key, child] : frame->get_children())
        texts.push_back(std::dynamic_pointer_cast<cUILabel>(child)->get_text());
    EXPECT_EQ(texts, (std::vector<std::string>{"first", "second"}));
}

// Counts the widgets of its kind alive; registered under CUSTOM for one test.
class cCountedWidget : public iUI {
public:
    // The count goes up only after the base constructor has finished, so a widget whose base
    // throws is counted neither here nor in the destructor.
    explicit cCountedWidget(const UIExternalParam& param) : iUI(param, CUSTOM) { ++alive; }
    ~cCountedWidget() override { --alive; }
    std::shared_ptr<cQuenVar> make_script_value(cQuenContext&) override { return {}; }
    // Shared by the whole program; the test relies on it standing at 0 when it starts.
    static inline int alive = 0;
};

TEST_F(UIBuilder, ABuildThatThrowsFreesWhatItBuilt) {
    start();
    // Held in a local so that the kind stays registered while the definition below is built.
    const cFactory<iUI, cCountedWidget, iUI::UIExternalParam> counted(iUI::CUSTOM);
    // The failure sits at the deepest level: "Nothing" is no element word, and by then "a" and "b"
    // have been passed and "c" is under way. Each of them must be released as the exception goes
    // up.
    EXPECT_THROW(add_frame("Children { Custom { Name a } Frame { Name f Children { Custom { Name b }"
                           " Custom { Name c Children { Nothing { } } } } } }"),
                 exUiException);
    EXPECT_EQ(cCountedWidget::alive, 0);
    // The frame is not handed to the manager when its children fail.
    EXPECT_TRUE(manager->get_frames().empty());
}

TEST_F(UIBuilder, NamedChildAccessorsReadAndSetByKind) {
    start();
    auto root = add_frame(
        "Name Demo Children { Label { Name Title Text Hello } Button { Name Ok Text OK } TextField { Name Who }"
        " Radio { Name R Items < x y > } Slider { Name S } ProgressBar { Name P } }");
    EXPECT_EQ(root->get_child_text("Title"), "Hello");
    EXPECT_EQ(root->get_child_text("Ok"), "OK");
    EXPECT_EQ(root->get_child_text("Who"), "");
    // No selection reads as an empty text.
    EXPECT_EQ(root->get_child_text("R"), "");
    // -1 stands for no selection.
    EXPECT_EQ(root->get_child_index("R"), -1);
    // Indexes start at 0, so 1 is the second item, "y".
    root->set_child_index("R", 1);
    EXPECT_EQ(root->get_child_text("R"), "y");
    // Index setters store unchecked; the reads outside the range answer "".
    root->set_child_index("R", 7);
    EXPECT_EQ(root->get_child_index("R"), 7);
    EXPECT_EQ(root->get_child_text("R"), "");
    EXPECT_EQ(std::dynamic_pointer_cast<cUIRadio>(root->get_child("R"))->get_option_text(-3), "");
    root->set_child_text("Who", "typed");
    root->set_child_text("Title", "Bye");
    EXPECT_EQ(root->get_child_text("Who"), "typed");
    EXPECT_EQ(root->get_child_text("Title"), "Bye");
    // The value setters do not clamp either: -2 and 1.5 are read back unchanged.
    root->set_child_value("S", -2);
    root->set_child_value("P", 1.5f);
    EXPECT_EQ(root->get_child_value("S"), -2.0f);
    EXPECT_EQ(root->get_child_value("P"), 1.5f);
    EXPECT_FALSE(root->child_triggered("Ok"));

    struct tRefusal {
        // The child's name, which is expected at the end of the message.
        const char* what;
        // Wrapped in a function so that the loop can run each call inside its own try block.
        std::function<void()> call;
    };
    // A child that does not exist and one of the wrong kind are refused with the same message, so
    // a caller cannot tell them apart by it. "Nobody" covers the first; the other names exist but
    // lack the accessor asked for, such as a text on a slider.
    const tRefusal refusals[] = {
        {"Title", [&] { root->get_child_value("Title"); }},
        {"Nobody", [&] { root->get_child_text("Nobody"); }},
        {"Nobody", [&] { root->child_triggered("Nobody"); }},
        {"S", [&] { root->set_child_text("S", "x"); }},
        {"Ok", [&] { root->get_child_index("Ok"); }},
        {"Who", [&] { root->get_child_path("Who"); }},
        {"P", [&] { root->set_child_index("P", 0); }},
        {"R", [&] { root->set_child_path("R", "/"); }},
        {"Title", [&] { root->set_child_value("Title", 1); }},
    };
    for (const auto& refusal : refusals) {
        try {
            refusal.call();
            ADD_FAILURE() << refusal.what;
        } catch (const exUiException& error) {
            EXPECT_EQ(std::string(error.what()), std::string("Could not find valid child ") + refusal.what);
        }
    }
}

TEST_F(UIBuilder, ATriggerRunsItsCallbacksInOrderAndHoldsUntilTheParentsNextUpdate) {
    start();
    auto root = add_frame("Name Demo Children { Button { Name Ok } }");
    auto ok = root->get_child("Ok");
    std::vector<int> ran;
    EXPECT_EQ(ok->add_trigger_callback([&] { ran.push_back(0); }), 0);
    EXPECT_EQ(ok->add_trigger_callback([&] { ran.push_back(1); }), 1);
    // The callbacks run inside this call, before any update; the flag is what remains for code
    // that polls.
    ok->trigger();
    EXPECT_EQ(ran, (std::vector<int>{0, 1}));
    EXPECT_TRUE(root->child_triggered("Ok"));
    // The parent's update clears the flag, so a poll must come before it or the trigger is missed.
    step();
    EXPECT_FALSE(root->child_triggered("Ok"));
}

// The issue's root: a label, a button, a text field and a list box.
const char* demo_root =
    "Name Demo\n"
    "Children {\n"
    " Label { Name Title Text Hello Zone < 10 10 200 16 > }\n"
    " Button { Name Ok Text OK Zone < 10 40 80 16 > }\n"
    " TextField { Name Who Zone < 10 70 200 16 > }\n"
    " ListBox { Name Pick Zone < 10 100 200 64 > Items < a b c > }\n"
    "}\n";

TEST_F(UIBuilder, TheDemoRootBuildsInKeyOrderAndAnswersItsAccessors) {
    start("script < { update 1 cursor < 20 45 > down < \"Left Mouse\" > } { update 2 up < \"Left Mouse\" > }"
          " { update 3 cursor < 20 75 > down < \"Left Mouse\" > } { update 4 up < \"Left Mouse\" > }"
          " { update 5 down < H > up < H > } { update 6 down < I > up < I > }"
          " { update 7 cursor < 50 120 > down < \"Left Mouse\" > } { update 8 up < \"Left Mouse\" > } >");
    auto root = add_frame(demo_root);
    std::vector<std::string> dump;
    for (const auto& [key, child] : root->get_children()) {
        const cZone2D<long long>& zone = child->get_zone();
        // The type code is used directly as an index into the names, so the two must stay in the
        // same order.
        dump.push_back(iUI::type_names[static_cast<std::size_t>(child->get_type())] + " " + child->get_name() + " " +
                       build_string(zone.first.x, " ", zone.first.y, " ", zone.second.x, " ", zone.second.y));
    }
    // The definition lists Title first, yet it comes last here, because the map is sorted by the
    // hash of the names. The corners are position plus size: Ok runs from (10, 40) to (10 + 80, 40
    // + 16) = (90, 56).
    EXPECT_EQ(dump, (std::vector<std::string>{"BUTTON Ok 10 40 90 56", "TEXTFIELD Who 10 70 210 86",
                                              "LISTBOX Pick 10 100 210 164", "LABEL Title 10 10 210 26"}));
    step();
    // The press in update 1 is enough to trigger the button; its release comes in update 2.
    EXPECT_TRUE(root->child_triggered("Ok"));
    step();
    EXPECT_FALSE(root->child_triggered("Ok"));
    step(6);
    EXPECT_EQ(root->get_child_text("Who"), "hi");
    EXPECT_EQ(root->get_child_index("Pick"), 1);
    EXPECT_EQ(root->get_child_text("Pick"), "b");
}

TEST_F(UIBuilder, TheSampleLayoutBuildsEveryKind) {
    start();
    // The font sits at data/+ivra/font/ of the source tree.
    std::filesystem::path source(BRENN_TEST_FONT);
    // The four steps up from the font file leave font, +ivra and data, and end at the root of the
    // source tree.
    for (int up = 0; up < 4; ++up) source = source.parent_path();
    auto root = manager->create_frame_from_file((source / "examples" / "ui" / "sample.dov").string());
    std::set<std::int64_t> kinds;
    for (const auto& [key, child] : root->get_children()) kinds.insert(child->get_type());
    // The code of CUSTOM doubles as the number of built-in kinds. A kind added before it also
    // needs an entry in the sample layout, or this count no longer matches.
    EXPECT_EQ(kinds.size(), static_cast<std::size_t>(iUI::CUSTOM));
    EXPECT_EQ(*kinds.begin(), iUI::BUTTON);
    EXPECT_EQ(*kinds.rbegin(), iUI::IMAGESAMPLER);
    // Runs one whole frame, so the kinds also have to update and draw without throwing.
    step();
}

TEST_F(UIBuilder, IndexReadsOutsideTheRangeAnswerEmpty) {
    start();
    auto root = add_frame("Children { ListBox { Name L Items < a b c > } Dropdown { Name D Items < x > }"
                          " FrameTabs { Name T \"TAB:one\" { } } FrameGrid { Name G CHILDa { Size < 10 10 > } } }");
    auto list = std::dynamic_pointer_cast<cUIListBox>(root->get_child("L"));
    EXPECT_EQ(list->get_item(5), "");
    EXPECT_EQ(list->get_item(-1), "");
    // The index is stored although the list has three items; only the text read checks the range.
    root->set_child_index("L", 9);
    EXPECT_EQ(root->get_child_index("L"), 9);
    EXPECT_EQ(root->get_child_text("L"), "");
    root->set_child_index("L", 2);
    EXPECT_EQ(root->get_child_text("L"), "c");
    list->clear();
    // After clearing, a selection made earlier must not reach into the emptied list.
    EXPECT_EQ(root->get_child_text("L"), "");
    // No index was set: a dropdown starts on its first entry, unlike a radio, which starts with
    // none.
    EXPECT_EQ(root->get_child_text("D"), "x");
    EXPECT_EQ(std::dynamic_pointer_cast<cUIDropdown>(root->get_child("D"))->get_entry_text(3), "");
    // A wrong kind is an error and throws, while a wrong index merely reads as empty.
    EXPECT_THROW(root->get_child_path("L"), exUiException);
    auto tabs = std::dynamic_pointer_cast<cUIFrameTabs>(root->get_child("T"));
    // The text of a tab frame is the name of its current tab, without the "TAB:" prefix of the
    // key.
    EXPECT_EQ(root->get_child_text("T"), "one");
    // There is one tab, so 1 is already past the end; callers have to check for null before using
    // the frame.
    EXPECT_EQ(tabs->get_tab_frame(1), nullptr);
    EXPECT_EQ(tabs->get_tab_frame(-1), nullptr);
    auto grid = std::dynamic_pointer_cast<cUIFrameGrid>(root->get_child("G"));
    EXPECT_NE(grid->get_frame(0), nullptr);
    EXPECT_EQ(grid->get_frame(1), nullptr);
}

}  // namespace
}  // namespace Ivra::test
