// Tests of the input name tables and the parsers over them.
#include "input/input_names.h"

#include <gtest/gtest.h>

namespace Ivra {
namespace {

TEST(InputNames, DigitalIdsParseIgnoringCase) {
    // Only case is ignored: "Escape " with its trailing blank is not found, nor is an empty name
    // or a fifth pad. Failure gives -1, the same value that marks an unset input in a binding. Pad
    // ids follow from the block size: "Pad 2 Btn 3" is 108 + 45 + 3 = 156.
    const std::pair<const char*, int> cases[] = {
        {"left alt", 87},    {"LEFT ALT", 87},      {"Left Alt", 87},   {"F4", 55},
        {"escape", 1},       {"Pad 2 Btn 3", 156},  {"pad 2 btn 1", 154}, {"Pad 1 Any", 108},
        {"\\", 94},          {"\"", 96},            {"Keypad .", 74},   {"Mouse Wheel Down", 107},
        {"Pad 1 Axis 1 ++", 129}, {"Pad 4 Hat 2 Down", 287}, {"", -1}, {"Escape ", -1}, {"Pad 5 Any", -1},
    };
    for (const auto& [name, id] : cases) EXPECT_EQ(find_digital_input_id(name), id) << '"' << name << '"';
}

TEST(InputNames, AnalogIdsParseIgnoringCase) {
    // "Pad 3 Axis 2" is 2 + 4 * 2 + 1 = 11. A digital name such as "Left Alt" is unknown here, as
    // the two tables are searched separately.
    const std::pair<const char*, int> cases[] = {
        {"mouse y", 1}, {"Mouse X", 0}, {"Pad 3 Axis 2", 11}, {"PAD 4 AXIS 4", 17}, {"Pad 1 Axis 1", 2},
        {"", -1}, {"Pad 1 Axis 5", -1}, {"Left Alt", -1},
    };
    for (const auto& [name, id] : cases) EXPECT_EQ(find_analog_input_id(name), id) << '"' << name << '"';
}

// Every name parses back to its own id: the tables hold no duplicates and no gaps.
TEST(InputNames, EveryNameParsesToItsId) {
    // If two ids shared a name, the search could return only one of them, and the check would fail
    // for the other. An empty name stops the test at once.
    for (int id = 0; id < INPUT_DIGITAL_COUNT; ++id) {
        ASSERT_FALSE(INPUT_DIGITAL_NAMES[id].empty()) << id;
        EXPECT_EQ(find_digital_input_id(INPUT_DIGITAL_NAMES[id]), id) << INPUT_DIGITAL_NAMES[id];
    }
    for (int id = 0; id < INPUT_ANALOG_COUNT; ++id)
        EXPECT_EQ(find_analog_input_id(INPUT_ANALOG_NAMES[id]), id) << INPUT_ANALOG_NAMES[id];
}

TEST(InputNames, PadBlocksFollowThePattern) {
    // A pad's block of 45 holds Any (108 for the first pad), 16 buttons from 109, 4 axes with 5
    // entries each from 125, and 2 hats with 4 directions each from 145 to 152. The next pad
    // therefore begins at 153.
    const std::pair<int, const char*> cases[] = {
        {108, "Pad 1 Any"},          {109, "Pad 1 Btn 1"},     {124, "Pad 1 Btn 16"},
        {125, "Pad 1 Axis 1 Center"}, {126, "Pad 1 Axis 1 -"}, {127, "Pad 1 Axis 1 --"},
        {128, "Pad 1 Axis 1 +"},     {145, "Pad 1 Hat 1 Left"}, {152, "Pad 1 Hat 2 Down"},
        {153, "Pad 2 Any"},          {243, "Pad 4 Any"},       {287, "Pad 4 Hat 2 Down"},
    };
    for (const auto& [id, name] : cases) EXPECT_EQ(INPUT_DIGITAL_NAMES[id], name) << id;
    // The arguments are input first, then pad, both counted from 0 for axes, while the names count
    // from 1. For buttons input 0 is Any, so button 1 is input 1.
    EXPECT_EQ(INPUT_ANALOG_NAMES[pad_analog_input_id(1, 3)], "Pad 4 Axis 2");
    EXPECT_EQ(pad_digital_input_id(1, 0), 109);
    EXPECT_EQ(pad_digital_input_id(44, 3), 287);
    EXPECT_EQ(pad_analog_input_id(0, 0), 2);
    EXPECT_EQ(pad_analog_input_id(3, 3), 17);
}

TEST(InputNames, IdsWithoutAnEntryShowNone) {
    // 288 and 18 are the first ids past the two tables. Id 0 is a real entry, as the checks below
    // show, so it cannot serve as a mark for "unset".
    for (int id : {-1, 288, 1000}) EXPECT_EQ(digital_input_name(id), "[NONE]") << id;
    for (int id : {-1, 18}) EXPECT_EQ(analog_input_name(id), "[NONE]") << id;
    EXPECT_EQ(digital_input_name(0), "Any Key");
    EXPECT_EQ(analog_input_name(17), "Pad 4 Axis 4");
}

}  // namespace
}  // namespace Ivra
