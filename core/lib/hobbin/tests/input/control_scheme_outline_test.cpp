// Tests of the control scheme outline reader.
#include "input/control_scheme_outline.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace Ivra {
namespace {

class ControlSchemeOutlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder name, so the tests of this fixture do not write to
        // the same scheme.cso.
        _folder = std::filesystem::temp_directory_path() /
                  ("cso_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_folder);
    }
    void TearDown() override { std::filesystem::remove_all(_folder); }

    // Returns the path so that a call can stand directly in the reader's constructor. Opening the
    // stream truncates the file, so each case of a loop replaces the text of the one before.
    std::string write(const std::string& text) {
        const auto path = _folder / "scheme.cso";
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    std::filesystem::path _folder;
};

using Controls = std::vector<std::tuple<bool, int, std::string>>;

// Flattens the controls into tuples, which bring the equality that EXPECT_EQ needs; the order in
// the file is kept and so is compared too.
Controls controls_of(const cControlSchemeOutline& outline) {
    Controls out;
    for (const auto& c : outline.get_controls()) out.emplace_back(c.lower_case, c.kind, c.name);
    return out;
}

// A tag's letter gives the kind and its case the flag: "A Jump" becomes {false, 0, "Jump"} and "v
// Look" becomes {true, 3, "Look"}.
TEST_F(ControlSchemeOutlineTest, ReadsHeadingNumberAndControls) {
    const cControlSchemeOutline outline("scheme", write("Platformer\n2\nA Jump\nv Look\n#\n"));
    EXPECT_EQ(outline.get_name(), "scheme");
    EXPECT_EQ(outline.get_heading(), "Platformer");
    EXPECT_EQ(outline.get_heading_number(), 2u);
    EXPECT_EQ(controls_of(outline), (Controls{{false, 0, "Jump"}, {true, 3, "Look"}}));
}

// Tags A, D, T and V stand for kinds 0 to 3, and only a tag's first letter counts, so "Axis Move"
// reads like "A Move". A "#" ends the list only where a tag is expected: in "A # D Run #" the
// first one is a control's name. Words are split at any run of blanks, tabs or newlines.
TEST_F(ControlSchemeOutlineTest, WordsAfterTheHeading) {
    struct Case {
        const char* words;
        Controls controls;
    };
    const Case cases[] = {
        {"", {}},
        {"A Jump D Fire T Toggle V Aim #", {{false, 0, "Jump"}, {false, 1, "Fire"}, {false, 2, "Toggle"}, {false, 3, "Aim"}}},
        {"x Foo A Bar #", {{false, 0, "Bar"}}},
        {"A # D Run #", {{false, 0, "#"}, {false, 1, "Run"}}},
        {"Axis Move # A Never", {{false, 0, "Move"}}},
        {"\tt\n\nSwitch   d Duck #", {{true, 2, "Switch"}, {true, 1, "Duck"}}},
        // No "#": a name that ends the file is used, a tag word that ends it is not.
        {"A Jump", {{false, 0, "Jump"}}},
        {"A Jump D", {{false, 0, "Jump"}}},
        {"A Jump D ", {{false, 0, "Jump"}}},
    };
    for (const auto& c : cases) {
        // The fixed "Head 7 " supplies the heading and its number, so each case holds just the
        // words that follow them.
        const cControlSchemeOutline outline("s", write(std::string("Head 7 ") + c.words));
        EXPECT_EQ(controls_of(outline), c.controls) << '"' << c.words << '"';
        EXPECT_EQ(outline.get_heading_number(), 7u) << c.words;
    }
}

// A failing stream ends the reading at once instead of never reaching the end of the file.
TEST_F(ControlSchemeOutlineTest, StreamFailuresStopTheReading) {
    // A file that cannot be opened raises no error: the outline is simply left with an empty
    // heading and no controls.
    const cControlSchemeOutline missing("m", (_folder / "absent.cso").string());
    EXPECT_TRUE(missing.get_controls().empty());
    EXPECT_EQ(missing.get_heading(), "");
    const cControlSchemeOutline empty_path("e", "");
    EXPECT_TRUE(empty_path.get_controls().empty());
    // "two" cannot be read as a number, which fails the stream. The heading read before it stays,
    // the number is 0, and the well-formed "A Jump" behind it is never reached.
    const cControlSchemeOutline not_a_number("n", write("Head two A Jump #"));
    EXPECT_EQ(not_a_number.get_heading(), "Head");
    EXPECT_EQ(not_a_number.get_heading_number(), 0u);
    EXPECT_TRUE(not_a_number.get_controls().empty());
}

}  // namespace
}  // namespace Ivra
