// The text field over the headless platform: one table of key scripts for the editing pass,
// then the caret placed by a click, the length limit of set_text and the caret's draw.
#include <gtest/gtest.h>

#include "dov_reader.h"
#include "ui/kinds/ui_text_field.h"
#include "ui_kinds_support.h"

namespace Ivra::test {
namespace {

// Types key scripts into a text field and checks the text, the caret and the messages that come
// out, then clicks into fields and reads back their draw calls. Each key case builds a field, puts
// its text in, switches editing on and lets the scripted updates run, so the table rows share no
// state. The click tests turn a cursor position into a row and column and from there into an
// offset in the text. The draw tests read the calls the platform journalled. In most tests the
// field has to be editing before the keys or the caret matter.
struct tKeyCase {
    // Becomes the suffix of the generated test's name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* name;
    const char* keys;  // the field's definition keys
    const char* text;  // set in code, the caret at its end
    const char* script;  // input steps from update 1; the field edits from the start
    const char* edited;
    // An offset into the whole text in which a line break counts as one character: in
    // "ab\nabcdefg" the second line starts at 3.
    long long caret;
    // Follows the length, not the content: "abcde" to "abcdx" stays at five characters and expects
    // 0, while "abcde" to "abx" expects 1.
    int changes;  // "TextFieldChanged" messages
};

// Taps: a key down and up within one update (an update has one "down" and one "up").
#define TAP(k) "down < " k " > up < " k " >"
// A shift released in the same update as a letter no longer shifts it, hence "abx" and "[" instead
// of "abX" and "{". The limit is not applied anew to each letter of one update: "abcd" with A and
// B ends at six characters over a MaxLength of 5, with a single message. For the move up, the
// caret starts at 10, two steps left give 8, which is column 5 of the line starting at 3, and the
// line above has just two characters, so it lands on 2.
const tKeyCase key_cases[] = {
    {"ShiftLeftThriceThenALetterReplacesTheSelection", "", "abcde",
     "{ update 1 down < \"Left Shift\" > } { update 2 " TAP("Left") " } { update 3 " TAP("Left") " } "
     "{ update 4 " TAP("Left") " } { update 5 down < X > up < \"Left Shift\" X > }",
     "abx", 3, 1},
    {"ALetterOverAOneLetterSelectionKeepsTheLength", "", "abcde",
     "{ update 1 down < \"Left Shift\" > } { update 2 " TAP("Left") " } { update 3 down < X > up < \"Left Shift\" X > }",
     "abcdx", 5, 0},
    {"ShiftedKeys", "", "",
     "{ update 1 down < \"Right Shift\" A > up < A > } { update 2 " TAP("1") " } { update 3 down < \"[\" > "
     "up < \"Right Shift\" \"[\" > }",
     "A![", 3, 3},
    {"AtTheLimitLettersSpaceAndEnterAreRefusedBackspaceIsNot", "MaxLength 5 CanNewLine true", "abcde",
     "{ update 1 " TAP("A") " } { update 2 " TAP("Space") " } { update 3 " TAP("Enter") " } { update 4 " TAP("Backspace") " }",
     "abcd", 4, 1},
    {"BelowTheLimitTwoLettersOfOneFrameBothGoIn", "MaxLength 5", "abcd",
     "{ update 1 down < A B > up < A B > }", "abcdab", 6, 1},
    {"NoLimitAtZero", "MaxLength 0", "abcde", "{ update 1 " TAP("Z") " }", "abcdez", 6, 1},
    {"UpFromColumnFiveStopsAtTheEndOfAShorterLine", "CanNewLine true", "ab\nabcdefg",
     "{ update 1 " TAP("Left") " } { update 2 " TAP("Left") " } { update 3 " TAP("Up") " }", "ab\nabcdefg", 2, 0},
    {"UpOnTheFirstLineGoesToTheStart", "CanNewLine true", "abc\nd", "{ update 1 " TAP("Up") " } { update 2 " TAP("Up") " }",
     "abc\nd", 0, 0},
    {"DownToTheSameColumnAndOnTheLastLineToTheEnd", "CanNewLine true", "abcd\nxy\nz",
     "{ update 1 " TAP("Home") " } { update 2 " TAP("Right") " } { update 3 " TAP("Down") " } { update 4 " TAP("Down") " } "
     "{ update 5 " TAP("Down") " }",
     "abcd\nxy\nz", 9, 0},
    {"EnterMakesALineWithNewLines", "CanNewLine true", "ab", "{ update 1 " TAP("Enter") " }", "ab\n", 3, 1},
    {"WithoutNewLinesEnterUpAndDownDoNothing", "", "ab\ncd",
     "{ update 1 " TAP("Enter") " } { update 2 " TAP("Up") " } { update 3 " TAP("Down") " }", "ab\ncd", 5, 0},
    {"BackspaceAtTheStartAndDeleteAtTheEndDoNothing", "", "abc",
     "{ update 1 " TAP("Home") " } { update 2 " TAP("Backspace") " } { update 3 " TAP("End") " } { update 4 " TAP("Delete") " }",
     "abc", 3, 0},
    {"ASelectionFromTheStartGoesWithDelete", "", "abc",
     "{ update 1 down < \"Left Shift\" Home > up < Home > } { update 2 down < Delete > up < \"Left Shift\" Delete > }", "", 0, 1},
};
#undef TAP

class UITextFieldKeys : public cUIKindsTest, public ::testing::WithParamInterface<tKeyCase> {};

TEST_P(UITextFieldKeys, Script) {
    const tKeyCase& c = GetParam();
    start(std::string("script < ") + c.script + " >");
    auto field = build<cUITextField>(std::string("TextField { Zone < 0 0 200 100 > ") + c.keys + " }");
    field->set_text(c.text);
    field->set_editing(true);
    // Created after the text is set and editing is on, so only what the script causes is counted.
    cUIEventLog log({"TextFieldChanged"});
    // The longest scripts use five updates; the sixth runs with no new input and must change
    // nothing.
    step(6);
    EXPECT_EQ(field->get_text(), c.edited);
    EXPECT_EQ(field->get_caret(), c.caret);
    EXPECT_EQ(static_cast<int>(log.events.size()), c.changes);
}

// The generator replaces the default numeric suffix, so a failing row is reported by its name.
INSTANTIATE_TEST_SUITE_P(UITextField, UITextFieldKeys, ::testing::ValuesIn(key_cases),
                         [](const auto& info) { return std::string(info.param.name); });

class UITextField : public cUIKindsTest {};

TEST_F(UITextField, AHeldClickPlacesTheCaretAndAClickElsewhereEndsEditing) {
    start("script < { update 1 cursor < 30 20 > down < \"Left Mouse\" > } { update 2 up < \"Left Mouse\" > } "
          "{ update 3 cursor < 5 90 > down < \"Left Mouse\" > } { update 4 up < \"Left Mouse\" > } "
          "{ update 5 cursor < 500 500 > down < \"Left Mouse\" > } >");
    auto field = build<cUITextField>("TextField { Zone < 0 0 200 100 > }");
    field->set_text("abcdef\nxyz\nlast");
    cUIEventLog log({"TextFieldSelect"});
    step();
    // (30, 20): column 30 / 12 = 2 of row 20 / 16 = 1, on "xyz".
    EXPECT_TRUE(field->is_editing());
    // The first line takes offsets 0 to 6 with its line break, so "xyz" starts at 7 and column 2
    // is 7 + 2 = 9.
    EXPECT_EQ(field->get_caret(), 9);
    // The anchor lands on the caret, so a plain click leaves nothing selected.
    EXPECT_EQ(field->get_anchor(), 9);
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(*static_cast<const long long*>(log.events[0].payload), 9);
    // Below the last line: the end of the text.
    step(3);
    // Row 90 / 16 = 5 does not exist in three lines; the caret goes to 6 + 1 + 3 + 1 + 4 = 15.
    EXPECT_EQ(field->get_caret(), 15);
    step();
    EXPECT_FALSE(field->is_editing());
}

TEST_F(UITextField, AClickCountsWrappedRowsOnlyWithWordWrap) {
    // Row 1, column 1 of fields three columns wide (36 / 12), the wrapped one then the other.
    start("script < { update 1 cursor < 14 18 > down < \"Left Mouse\" > } { update 2 up < \"Left Mouse\" > } "
          "{ update 3 cursor < 114 18 > down < \"Left Mouse\" > } >");
    auto frame = add_frame("Name top Children { TextField { Name wrapped Zone < 0 0 36 100 > WordWrap true } "
                           "TextField { Name plain Zone < 100 0 36 100 > } }");
    auto wrapped = std::dynamic_pointer_cast<cUITextField>(frame->get_child("wrapped"));
    auto plain = std::dynamic_pointer_cast<cUITextField>(frame->get_child("plain"));
    wrapped->set_text("abcdefgh");
    plain->set_text("abcdefgh\nxy");
    step(3);
    // The wrapped rows are "abc", "def" and "gh", so row 1, column 1 is 3 + 1 = 4.
    EXPECT_EQ(wrapped->get_caret(), 4);
    // Without wrapping the eight letters are a single row however narrow the field is; row 1 is
    // "xy", which starts at 9, and column (114 - 100) / 12 = 1 gives 10.
    EXPECT_EQ(plain->get_caret(), 10);
}

TEST_F(UITextField, DefinitionKeysAndSetTextWithinTheLimit) {
    start();
    auto field = build<cUITextField>("TextField { MaxLength 4 Text abcdef Obscure true }");
    // A text over the limit is cut, not refused: the first four of six characters stay.
    EXPECT_EQ(field->get_text(), "abcd");
    EXPECT_EQ(field->get_caret(), 4);
    EXPECT_TRUE(field->get_style().obscure);
    EXPECT_EQ(field->get_style().background.texture, "TEXTFIELDBACKGROUND");
    field->set_text("xy");
    EXPECT_EQ(field->get_text(), "xy");
    // The anchor moves to the new end along with the caret, so no selection from the old text can
    // reach past the shorter one.
    EXPECT_EQ(field->get_anchor(), 2);
    EXPECT_EQ(cUITextField::default_style().max_length, 256);
    // The default style leaves the background unset; the texture seen on the built field above is
    // filled in for the field itself.
    EXPECT_TRUE(cUITextField::default_style().background.is_unset());
}

TEST_F(UITextField, EditingDrawsTheSelectionAndTheCaret) {
    start();
    auto field = build<cUITextField>("TextField { Zone < 10 20 200 100 > }");
    field->set_text("abc");
    field->set_editing(true);
    // The field is updated and drawn by hand here, outside the frame loop, so the test also sets
    // the view and passes the clip itself.
    field->update({0, false, {0, 0}, ui_pointer_inputs});
    graphics().set_view_2d(cZone2D<long long>({0, 0}, {800, 600}));
    field->draw({&graphics(), cZone2D<long long>({0, 0}, {800, 600}), {0, 0}, false});
    // Cuts the line at the white tint, leaving position, sizes and text to compare.
    const auto text_of = [](const std::string& line) { return line.substr(0, line.find(" 1 1 1 1")); };
    std::vector<std::string> texts;
    for (const auto& line : journalled("graphics.draw_text")) texts.push_back(text_of(line.substr(line.find(' ') + 1)));
    // The text with the field's width in columns (200 / 12 = 16), then the caret after "abc".
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "graphics.draw_text 10 20 16 16 12 16 \"abc\"");
    // The caret is an underscore drawn as a text of its own, three columns of 12 after the left
    // edge: 10 + 3 × 12 = 46.
    EXPECT_EQ(texts[1], "graphics.draw_text 46 20 16 16 12 16 \"_\"");
    EXPECT_NE(journalled("graphics.draw_text").front().find("-1 0 0 false false 0 0 16"), std::string::npos);
}

TEST_F(UITextField, ACentredFieldDrawsFromItsCentreOnlyWhileNotEditing) {
    start();
    auto field = build<cUITextField>("TextField { Zone < 10 20 200 100 > Centered true Text ab }");
    step();
    // The centre is (10 + 200 / 2, 20 + 100 / 2) = (110, 70). Searching backwards from position 0
    // matches only at the start of the line, so the result 0 means "begins with".
    EXPECT_EQ(frame_journal(current_frame(), {"graphics.draw_text"}).at(0).rfind("graphics.draw_text 110 70 ", 0), 0u);
    field->set_editing(true);
    step();
    // Editing goes back to the top left corner.
    EXPECT_EQ(frame_journal(current_frame(), {"graphics.draw_text"}).at(0).rfind("graphics.draw_text 10 20 ", 0), 0u);
}

}  // namespace
}  // namespace Ivra::test
