// The configurable input controller over the headless platform, in the test's own working
// folder: its scheme files, the forms and names it reads, its values and texts, its rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <sstream>

#include "dov_aggregate.h"
#include "dov_log_capture.h"
#include "dov_reader.h"
#include "input/input_names.h"
#include "scene/configurable_input_controller.h"
#include "ui/input/ui_input_config_analog.h"
#include "ui/input/ui_input_config_digital.h"
#include "ui_fixture.h"
#include "util/files.h"

namespace Ivra::test {
namespace {

// Drives the controller through scheme texts, files, scripted input and config rows, and checks
// the bindings it ends up with. A test calls start_with, which starts the platform with an
// optional script and then builds the controller on its input. A scheme is applied directly or
// loaded by name, where a saved file under local is used in place of the default passed in. Rows
// copy a player's edit into the controller's record when triggered, save_scheme writes the records
// out, and a second controller loaded without a default shows what the file alone carries.
std::string text_of(const cDovValue& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Names keep their blanks here, as in "Left Mouse"; scheme texts write underscores so that a name
// stays one word.
std::int16_t digital(const char* name) { return cApiInput::parse_digital_id(name); }
std::int16_t analog(const char* name) { return cApiInput::parse_analog_id(name); }

// A scheme with a full-form axis (inverted, modes And and Not), a short-form axis and two buttons.
const char* const scheme_text =
    "Steer < \"-\" Pad_2_Axis_3 0.5 0.25 A Left_Shift 1 D Right_Shift 2 >\n"
    "Move < \"+\" Pad_1_Axis_1 A D >\n"
    "Look < \"+\" \"***\" Left Right >\n"
    "Fire < Left_Mouse Space 1 >\n"
    "Jump < Space >\n"
    "Idle < \"***\" >\n";

class ConfigurableInputController : public cUITest {
protected:
    void start_with(const std::string& script = "") {
        start("script < " + script + " >");
        controller = std::make_unique<cConfigurableInputController>(input());
    }
    iUI::UIInternalParam row(const std::string& name) const {
        return iUI::UIInternalParam(ui, name, pixel_layout(0, 0, 800, 20), cZone2D<long long>(0, 0, 800, 600));
    }
    // The controller goes before the platform whose input it was built on.
    void TearDown() override {
        controller.reset();
        cUITest::TearDown();
    }
    std::unique_ptr<cConfigurableInputController> controller;
};

void expect_digital(const cInputDigital* binding, int primary, int secondary, int masking) {
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->primary, primary);
    EXPECT_EQ(binding->secondary, secondary);
    EXPECT_EQ(binding->masking, masking);
    // A pad of -1 means the id stands for itself; bindings read from a scheme have the pad in the
    // id, as in "Pad 1 Btn 1".
    EXPECT_EQ(binding->primary_pad, -1);
    EXPECT_EQ(binding->secondary_pad, -1);
}

TEST_F(ConfigurableInputController, ASavedSchemeLoadsBackWithTheModifiersCleared) {
    start_with();
    // No such file exists yet, so the default text is applied while the path already points at the
    // file to be saved.
    controller->load_scheme(dov_parse_string(scheme_text), "player1");
    EXPECT_EQ(controller->get_scheme_path(), "local/player1.ctr");
    // A player's edits bind a pad button and a pad axis by index within the pad.
    auto jump = controller->make_button_widget("Jump", row("Jump"));
    // Button 1 on pad 0, with no second input; trigger passes the edit on to the controller's
    // record.
    jump->set_binding(cInputDigital(1, 0, -1, -1, cInputDigital::INPUT_DIGITAL_MASKING_OR));
    jump->trigger();
    auto move = controller->make_axis_widget("Move", row("Move"));
    // Axis 3 on pad 1 with dead zone 0.2 and saturation 0.1, inverted. Pad and axis indices count
    // from 0 while their names count from 1, so it comes back below as Pad 2 Axis 4 with pad -1.
    move->set_binding(cInputAnalog(3, 1, 0.2f, 0.1f, true));
    move->trigger();
    ASSERT_EQ(controller->find_button("Jump")->primary_pad, 0);
    // Saving, not loading or editing, makes the folder.
    ASSERT_FALSE(std::filesystem::exists("local"));
    controller->save_scheme();
    ASSERT_TRUE(file_exists("local/player1.ctr"));

    cConfigurableInputController loaded(input());
    loaded.load_scheme(cDovValue(), "player1");
    // The first controller still holds pad and index, the loaded one whole ids; make_scheme writes
    // both as the same names.
    EXPECT_EQ(text_of(loaded.make_scheme()), text_of(controller->make_scheme()));
    expect_digital(loaded.find_button("Jump"), digital("Pad 1 Btn 1"), -1, 0);
    expect_digital(loaded.find_button("Fire"), digital("Left Mouse"), digital("Space"), 1);
    const auto* steer = loaded.find_axis("Steer");
    ASSERT_NE(steer, nullptr);
    EXPECT_TRUE(steer->analog.invert);
    EXPECT_EQ(steer->analog.id, analog("Pad 2 Axis 3"));
    EXPECT_EQ(steer->analog.saturation, 0.5f);
    EXPECT_EQ(steer->analog.dead_zone, 0.25f);
    expect_digital(&steer->negative, digital("A"), digital("Left Shift"), 1);
    expect_digital(&steer->positive, digital("D"), digital("Right Shift"), 2);
    const auto* moved = loaded.find_axis("Move");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->analog.id, analog("Pad 2 Axis 4"));
    EXPECT_EQ(moved->analog.pad, -1);
    EXPECT_TRUE(moved->analog.invert);
    EXPECT_EQ(moved->analog.dead_zone, 0.2f);
    EXPECT_EQ(moved->analog.saturation, 0.1f);
    // Short decimals stay short in the file.
    EXPECT_NE(read_file("local/player1.ctr").find("0.2"), std::string::npos);
    EXPECT_EQ(read_file("local/player1.ctr").find("0.200000"), std::string::npos);
}

std::string underscored(std::string name) {
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

// Among the key names are "<", ">" and a double quote, which a bare word cannot hold.
TEST_F(ConfigurableInputController, EveryInputNameSurvivesASave) {
    start_with();
    cDovAggregate scheme;
    // One button per digital id and one axis per analog id, with the id in the entry's name, so
    // that after loading entry b7 must read back as id 7.
    for (int id = 0; id < INPUT_DIGITAL_COUNT; ++id)
        scheme.insert(cDovValue("b" + std::to_string(id)), cDovValue{underscored(INPUT_DIGITAL_NAMES[id])});
    for (int id = 0; id < INPUT_ANALOG_COUNT; ++id)
        scheme.insert(cDovValue("a" + std::to_string(id)),
                      cDovValue{"+", underscored(INPUT_ANALOG_NAMES[id]), "***", "***"});
    controller->load_scheme(scheme.to_value(), "all");
    controller->save_scheme();
    cConfigurableInputController loaded(input());
    loaded.load_scheme(cDovValue(), "all");
    for (int id = 0; id < INPUT_DIGITAL_COUNT; ++id) {
        const cInputDigital* button = loaded.find_button("b" + std::to_string(id));
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->primary, id) << INPUT_DIGITAL_NAMES[id];
    }
    for (int id = 0; id < INPUT_ANALOG_COUNT; ++id) {
        const auto* axis = loaded.find_axis("a" + std::to_string(id));
        ASSERT_NE(axis, nullptr) << id;
        EXPECT_EQ(axis->analog.id, id) << INPUT_ANALOG_NAMES[id];
    }
}

TEST_F(ConfigurableInputController, TheShortFormAndTheDefaultsOfShortLists) {
    start_with();
    controller->apply_scheme(dov_parse_string(scheme_text));
    const auto* move = controller->find_axis("Move");
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->analog.id, analog("Pad 1 Axis 1"));
    // Move gives no numbers, so the defaults apply: dead zone 0.15, saturation 0.
    EXPECT_EQ(move->analog.dead_zone, 0.15f);
    EXPECT_EQ(move->analog.saturation, 0.0f);
    EXPECT_FALSE(move->analog.invert);
    expect_digital(&move->negative, digital("A"), -1, 0);
    expect_digital(&move->positive, digital("D"), -1, 0);
    expect_digital(controller->find_button("Jump"), digital("Space"), -1, 0);
    // Six elements: sensitivity and dead zone given; eleven read the short form too.
    controller->apply_scheme(dov_parse_string("Look < \"-\" Mouse_X Left Right 0.5 0.25 >\n"
                                              "Long < \"+\" Mouse_Y Up Down 0.5 0.25 6 7 8 9 10 >"));
    EXPECT_EQ(controller->find_button("Jump"), nullptr);
    for (const char* name : {"Look", "Long"}) {
        const auto* axis = controller->find_axis(name);
        ASSERT_NE(axis, nullptr) << name;
        EXPECT_EQ(axis->analog.saturation, 0.5f) << name;
        EXPECT_EQ(axis->analog.dead_zone, 0.25f) << name;
    }
    EXPECT_TRUE(controller->find_axis("Look")->analog.invert);
    // Down stands fourth in the list; the full form of ten elements keeps its positive key in
    // eighth place, so Long was not read that way and its extra elements changed nothing.
    expect_digital(&controller->find_axis("Long")->positive, digital("Down"), -1, 0);
}

struct tNameCase {
    const char* entry;
    int primary;
    int masking;
};

// GoogleTest finds this by its name and prints the entry as the parameter, not the raw bytes of
// the struct.
void PrintTo(const tNameCase& c, std::ostream* out) { *out << c.entry; }

class ConfigurableInputNames : public ConfigurableInputController,
                               public testing::WithParamInterface<tNameCase> {};

// Names read without regard to case, with underscores as spaces; a mode outside 0 to 2 reads as 0.
const tNameCase name_cases[] = {
    {"< left_mouse >", 103, 0},
    {"< LEFT_MOUSE \"***\" 2 >", 103, 2},
    {"< Left_Mouse \"***\" 7 >", 103, 0},
    {"< Left_Mouse \"***\" -1 >", 103, 0},
    {"< \"***\" >", -1, 0},
    {"< Left_Mouse_Button >", -1, 0},
};

TEST_P(ConfigurableInputNames, AButtonEntry) {
    start_with();
    // An unknown name, such as Left_Mouse_Button, is no error: it binds nothing, like "***".
    controller->apply_scheme(dov_parse_string(std::string("B ") + GetParam().entry));
    expect_digital(controller->find_button("B"), GetParam().primary, -1, GetParam().masking);
    EXPECT_EQ(controller->get_binding_text("B"), GetParam().primary < 0 ? "[NONE]" : "Left Mouse");
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfigurableInputNames, testing::ValuesIn(name_cases));

TEST_F(ConfigurableInputController, AxisValuesAndButtonsFollowTheHeldInputs) {
    // Three updates, one step each: the stick at 0.5 with D and Space down, then A as well, then D
    // released.
    start_with("{ update 1 analog { \"Pad 1 Axis 1\" 0.5 } down < D Space > } { update 2 down < A > } "
               "{ update 3 up < D > }");
    controller->apply_scheme(dov_parse_string(scheme_text));
    step();
    // D gives 1 and the stick adds about 0.41; the sum is cut to 1.
    EXPECT_EQ(controller->get_axis("Move"), 1.0f);
    EXPECT_TRUE(controller->is_button_pressed("Jump"));
    EXPECT_TRUE(controller->is_button_held("Jump"));
    // Left Mouse and Space: Space alone is not enough.
    EXPECT_FALSE(controller->is_button_held("Fire"));
    step();
    // The two directions cancel: what is left is the stick beyond its dead zone.
    const float stick = (0.5f - 0.15f) / 0.85f;
    // 0.35 / 0.85 is about 0.412: the range past the dead zone is stretched back to 0..1.
    EXPECT_NEAR(controller->get_axis("Move"), stick, 1e-6);
    // Pressed holds just for the update in which the key goes down, held as long as it stays down.
    EXPECT_FALSE(controller->is_button_pressed("Jump"));
    EXPECT_TRUE(controller->is_button_held("Jump"));
    step();
    EXPECT_NEAR(controller->get_axis("Move"), stick - 1, 1e-6);
    EXPECT_EQ(controller->get_axis("Look"), 0.0f);
    // Asking for the wrong kind by name gives 0 or false and does not throw.
    EXPECT_EQ(controller->get_axis("Fire"), 0.0f);
    EXPECT_FALSE(controller->is_button_held("Move"));
    EXPECT_FALSE(controller->is_button_pressed("Move"));
}

TEST_F(ConfigurableInputController, BindingTextsAndTheInputsInUse) {
    start_with();
    controller->apply_scheme(dov_parse_string(scheme_text));
    // A bound analog input hides the two keys in the text; Look has none and shows its keys.
    EXPECT_EQ(controller->get_binding_text("Look"), "Left/Right");
    EXPECT_EQ(controller->get_binding_text("Move"), "Pad 1 Axis 1");
    EXPECT_EQ(controller->get_binding_text("Fire"), "Left Mouse And Space");
    EXPECT_EQ(controller->get_binding_text("Nothing"), "[NONE]");
    EXPECT_TRUE(controller->has_button_binding("Jump"));
    // Idle exists but is bound to nothing, and Move is an axis: both answer no.
    EXPECT_FALSE(controller->has_button_binding("Idle"));
    EXPECT_FALSE(controller->has_button_binding("Move"));
    for (const char* used : {"Pad 2 Axis 3", "Right Shift", "Right", "Left Mouse", "Space"})
        EXPECT_TRUE(controller->uses_input(used)) << used;
    // Unlike scheme texts, this takes the display name letter for letter, and the mark for no
    // input does not count as used although Look and Idle contain it.
    for (const char* unused : {"left mouse", "Left_Mouse", "Pad 1 Axis 2", "[NONE]", "***", "B"})
        EXPECT_FALSE(controller->uses_input(unused)) << unused;
}

TEST_F(ConfigurableInputController, AnEmptyNameAppliesTheDefaultAndPointsAtLocalCtr) {
    start_with();
    // A decoy: with an empty name this file must not be read, though the path points at it.
    folder.write("local/.ctr", "Jump < Escape >\n");
    controller->load_scheme(dov_parse_string("Jump < Space >"), "");
    EXPECT_EQ(controller->get_scheme_path(), "local/.ctr");
    expect_digital(controller->find_button("Jump"), digital("Space"), -1, 0);
    // A name without a file applies the default too; loading again replaces every binding.
    controller->load_scheme(dov_parse_string("Other < Escape >"), "nobody");
    EXPECT_EQ(controller->find_button("Jump"), nullptr);
    EXPECT_NE(controller->find_button("Other"), nullptr);
}

TEST_F(ConfigurableInputController, RowsCopyEditsIntoTheirRecordWithoutKeepingThemselvesAlive) {
    start_with();
    controller->apply_scheme(dov_parse_string(scheme_text));
    auto positive = controller->make_axis_direction_widget("Steer", row("Right"), true);
    auto negative = controller->make_axis_direction_widget("Steer", row("Left"), false);
    EXPECT_EQ(positive->get_binding().masking, 2);
    EXPECT_EQ(negative->get_binding().secondary, digital("Left Shift"));
    EXPECT_EQ(positive->get_style().label_percent, 0.35f);
    EXPECT_EQ(positive->get_style().masker_width, 64);
    positive->set_binding(cInputDigital(digital("E"), -1, 0));
    positive->trigger();
    expect_digital(&controller->find_axis("Steer")->positive, digital("E"), -1, 0);
    expect_digital(&controller->find_axis("Steer")->negative, digital("A"), digital("Left Shift"), 1);

    // After a new scheme, a row made earlier writes into the record it was made for.
    controller->apply_scheme(dov_parse_string(scheme_text));
    // The old record must still exist for the row to write to, though the controller no longer
    // lists it; Steer in the new scheme keeps D.
    positive->set_binding(cInputDigital(digital("Q"), -1, 0));
    positive->trigger();
    EXPECT_EQ(controller->find_axis("Steer")->positive.primary, digital("D"));

    // If a row's callback held a shared pointer to the row itself, the row would outlive this
    // reset.
    const std::weak_ptr<cUIInputConfigDigital> gone = positive;
    positive.reset();
    EXPECT_TRUE(gone.expired());
    // The returned pointer is a temporary that ends with this statement, so the row would live on
    // only if something else kept it.
    const std::weak_ptr<cUIInputConfigAnalog> analog_row = controller->make_axis_widget("Move", row("Move"));
    EXPECT_TRUE(analog_row.expired());
}

TEST_F(ConfigurableInputController, UnknownNamesForRowsThrow) {
    start_with();
    controller->apply_scheme(dov_parse_string(scheme_text));
    const auto message = [](const auto& make) {
        try {
            make();
        } catch (const std::runtime_error& error) {
            return std::string(error.what());
        }
        // Returned when nothing is thrown, so the comparison fails with a readable text.
        return std::string("no error");
    };
    // Fire exists, but as a button: a row finds a name only among bindings of its own kind.
    EXPECT_EQ(message([&] { controller->make_axis_widget("Fire", row("x")); }), "Could not find axis with key: Fire");
    EXPECT_EQ(message([&] { controller->make_axis_direction_widget("Jump", row("x"), true); }),
              "Could not find axis with key: Jump");
    EXPECT_EQ(message([&] { controller->make_button_widget("Move", row("x")); }),
              "Could not find button with key: Move");
}

TEST_F(ConfigurableInputController, ABadMemberStopsTheReadAndABadFileChangesNothing) {
    start_with();
    cDovLogCapture log;
    // Members are read in order: First is stored, the bare 5 throws where a list is expected, and
    // Last is not reached.
    EXPECT_THROW(controller->apply_scheme(dov_parse_string("First < A >\nBroken 5\nLast < B >")), std::exception);
    EXPECT_TRUE(log.contains("Could not read the control scheme entry 'Broken' at "));
    EXPECT_NE(controller->find_button("First"), nullptr);
    EXPECT_EQ(controller->find_button("Last"), nullptr);
    EXPECT_THROW(controller->apply_scheme(dov_parse_string("Empty < >")), std::exception);

    controller->apply_scheme(dov_parse_string("Kept < A >"));
    // The closing bracket is missing, so the text fails to parse before the old bindings are
    // dropped.
    folder.write("local/bad.ctr", "Jump < Space\n");
    EXPECT_THROW(controller->load_scheme(cDovValue(), "bad"), std::exception);
    EXPECT_NE(controller->find_button("Kept"), nullptr);
}

TEST_F(ConfigurableInputController, AFailedSaveIsLogged) {
    start_with();
    cDovLogCapture log;
    // Without a load there is no file to write.
    controller->save_scheme();
    // A failed save is logged, not thrown; the name is empty as no path has been set.
    EXPECT_TRUE(log.contains("Could not write the control scheme ''"));
    // A file where the folder should be: neither the folder nor the scheme can be made.
    folder.write("local", "not a folder\n");
    controller->load_scheme(dov_parse_string("Jump < Space >"), "p");
    controller->save_scheme();
    EXPECT_TRUE(log.contains("Could not write the control scheme 'local/p.ctr'"));
    EXPECT_EQ(read_file("local"), "not a folder\n");
    std::filesystem::remove("local");
}

}  // namespace
}  // namespace Ivra::test
