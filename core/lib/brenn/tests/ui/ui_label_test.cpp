// The label and the localized text it shares with the button, over the headless platform.
#include <gtest/gtest.h>

#include <thread>

#include "asset/asset_localization.h"
#include "dov_log_capture.h"
#include "ui/kinds/ui_button.h"
#include "ui/kinds/ui_label.h"
#include "ui_kinds_support.h"

namespace Ivra::test {
namespace {

class UILabel : public cUIKindsTest {
protected:
    // A localization asset "lang.strings" of the english table given.
    std::shared_ptr<cAssetLocalization> strings(const std::string& table) {
        // The table is written inside the english folder, but the asset is added by a path without
        // the language. Each line of a table is a key and its text, with quotes around a text that
        // holds spaces.
        folder.write("lang/english/strings.lcl", table);
        return std::static_pointer_cast<cAssetLocalization>(project->add_file(hobbin, folder.path() + "/lang/strings.lcl"));
    }
};

// The count of columns starts again at a line break already in the text, so "abc\nde" in 2 becomes
// "ab\nc\nde". A text that fills its last line exactly, such as "abcd", gets no break at its end.
// Widths of 1 and 0 leave the text whole.
TEST(UILabelWrap, BreaksEveryLineAfterEachRunOfColumns) {
    struct tCase {
        const char* text;
        long long columns;
        const char* wrapped;
    } cases[] = {
        {"abcdefghij", 2, "ab\ncd\nef\ngh\nij"},
        {"abcd", 2, "ab\ncd"},
        {"abc\nde", 2, "ab\nc\nde"},
        {"abcdef", 1, "abcdef"},
        {"abcdef", 0, "abcdef"},
        {"", 3, ""},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        cUILabel::wrap(text, c.columns);
        EXPECT_EQ(text, c.wrapped) << c.text << " in " << c.columns;
    }
}

TEST_F(UILabel, WrapsToItsWidthAndDrawsCentredOrFromTheCorner) {
    start();
    // At size 16 each character advances by 12 pixels, so a width of 32 holds 32 / 12 = 2 columns.
    // The centre of the zone is (100 + 32 / 2, 200 + 100 / 2) = (116, 250).
    auto narrow = build<cUILabel>("Label { Zone < 100 200 32 100 > Text abcdefghij Font { Size 16 } }");
    step();
    EXPECT_EQ(narrow->get_localized_text(), "ab\ncd\nef\ngh\nij");
    // Centred on (116, 250), style byte 0 set.
    EXPECT_EQ(frame_journal(current_frame(), {"graphics.draw_text"}).at(0),
              "graphics.draw_text 116 250 16 16 12 16 \"ab\\ncd\\nef\\ngh\\nij\" 1 1 1 1 -1 1 0 false false 0 1 0");

    auto corner = build<cUILabel>("Label { Zone < 100 200 32 100 > Text ab Centered false }");
    step();
    // The narrow label still draws in this frame, before the new one, so the corner label's line
    // is the last.
    EXPECT_EQ(frame_journal(current_frame(), {"graphics.draw_text"}).back(),
              "graphics.draw_text 100 200 16 16 12 16 \"ab\" 1 1 1 1 -1 0 0 false false 0 1 0");

    // An advance of 0 (size 1) does not wrap; a new text is wrapped at the next update.
    auto tiny = build<cUILabel>("Label { Zone < 0 0 32 100 > Text abcdef Font { Size 1 } }");
    step();
    EXPECT_EQ(tiny->get_localized_text(), "abcdef");
    narrow->set_text("wxyz");
    // Setting the text does not touch the wrapped copy, so the old lines remain until the next
    // update replaces them.
    EXPECT_EQ(narrow->get_localized_text(), "ab\ncd\nef\ngh\nij");
    step();
    EXPECT_EQ(narrow->get_localized_text(), "wx\nyz");
}

TEST_F(UILabel, APressSendsLabelPressed) {
    start("script < { update 1 cursor < 10 10 > down < \"Left Mouse\" > } >");
    auto label = build<cUILabel>("Label { Zone < 0 0 50 50 > Text hi }");
    cUIEventLog log({"LabelPressed"});
    step();
    ASSERT_EQ(log.events.size(), 1u);
    // The sender is compared as an iUI pointer, the type the event carries, so the label's address
    // is converted first.
    EXPECT_EQ(log.events[0].sender, static_cast<const iUI*>(label.get()));
    EXPECT_TRUE(label->is_triggered());
}

// Two parameters meet three markers: the first two are filled in order and the third stays as
// written.
TEST_F(UILabel, ParametersFillTheMarkersInOrderAndUnknownKeysShowThemselves) {
    start();
    strings("greet \"%VAR% and %VAR% then %VAR%\"\n");
    auto label = build<cUILabel>("Label { Text greet Localization lang.strings }");
    label->set_parameters({"one", "two"});
    // Loaded on a thread: wait for it, never forced by the label.
    ASSERT_TRUE(wait_until([&] {
        step();
        return !label->is_stale();
    }));
    EXPECT_EQ(label->get_localized_text(), "one and two then %VAR%");
    label->set_text("absent");
    step();
    EXPECT_EQ(label->get_localized_text(), "absent");
}

TEST_F(UILabel, AnAssetActiveThreeFramesLateShowsNothingUntilThen) {
    start();
    auto table = strings("title Welcome\n");
    // The gate is closed before the button requests the asset, so the loading thread waits in
    // pass() and the asset stays unloaded for as long as the test wants.
    test_gate().close();
    cAsset::set_thread_starter([](std::function<void()> body) {
        return std::thread([body = std::move(body)] {
            test_gate().pass();
            body();
        });
    });
    // Taken before the button exists, so that the test can check for one request more while it
    // lives and for none left over afterwards.
    const int requests = table->get_request_count();
    {
        auto button = build<cUIButton>("Button { Text title Localization lang.strings }");
        EXPECT_EQ(table->get_request_count(), requests + 1);
        EXPECT_EQ(table->get_state(), HRS_UNLOADED);  // the look-up forced nothing
        step(3);
        // While the table is still loading, the text is empty instead of showing the key, and
        // nothing is drawn. The key appears only when the asset or the entry does not exist.
        EXPECT_EQ(button->get_localized_text(), "");
        EXPECT_TRUE(frame_journal(current_frame(), {"graphics.draw_text"}).empty());
        test_gate().open();
        ASSERT_TRUE(wait_until([&] {
            step();
            return table->get_state() == HRS_ACTIVE;
        }));
        EXPECT_EQ(button->get_localized_text(), "Welcome");
        // The manager lets go of the button first, so the local pointer is the last owner and the
        // closing brace destroys the button and releases its request.
        manager.reset();
    }
    EXPECT_EQ(table->get_request_count(), requests);
}

TEST_F(UILabel, AMissingAssetIsLoggedOnceAndTheKeyShows) {
    start();
    // The capture has to exist before the label is built, or a report made during construction
    // would be missed.
    cDovLogCapture log;
    auto label = build<cUILabel>("Label { Text title Localization lang.nothing }");
    step(3);
    EXPECT_EQ(label->get_localized_text(), "title");
    int reports = 0;
    for (const auto& line : log.lines())
        reports += line.find("ASSERT: Could not find hobbin localization asset lang.nothing") != std::string::npos;
    // The label looked for its text over three updates, yet the missing asset is reported once and
    // not once per frame.
    EXPECT_EQ(reports, 1);
    manager.reset();
    label.reset();  // releases nothing it did not request
}

}  // namespace
}  // namespace Ivra::test
