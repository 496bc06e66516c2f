// Keys, universes, names and tags of repository entries, and the vocabulary tables.
#include <gtest/gtest.h>

#include "industry_record.h"
#include "vessik_test_support.h"
#include "vocabulary.h"

namespace Ivra::Vessik {
namespace {

using test::count_lines;
using test::definition;

// Builds repository entries from a key, a small parsed definition and a group, and checks what
// they derive: the universe, the packed key, the names and the tags. A missing name and a repeated
// tag are only reported, and the entry stays usable, while a nested value where a text belongs
// throws. The last test compares the vocabulary tables whole, since their entries are found by
// position.
TEST(IndustryEntry, UniverseKeyAndNames) {
    const cIndustryEntry plain("IRONORE", definition("scientificName Iron"), "metals");
    EXPECT_EQ(plain.get_universe(), "Reality");
    EXPECT_EQ(plain.get_group(), "metals");
    EXPECT_EQ(plain.get_key(), string_to_fourcc("IRON"));
    // Only the first four characters of "IRONORE" make up the key.
    EXPECT_EQ(plain.get_key_text(), "IRON");
    EXPECT_EQ(plain.get_names(), std::vector<std::string>{"Iron"});
    const cIndustryEntry named("AB", definition("universe Mirror scientificName Ferrum name Iron"), "metals");
    EXPECT_EQ(named.get_universe(), "Mirror");
    // Characters fill the key from the highest byte: 'A' is 0x41 and 'B' is 0x42, and the two
    // missing ones stay zero.
    EXPECT_EQ(named.get_key(), 0x41420000u);
    // The scientific name counts as a name only when no common name is given, as in the entry
    // above.
    EXPECT_EQ(named.get_names(), std::vector<std::string>{"Iron"});
}

TEST(IndustryEntry, MissingNamesKeepOneEmptyName) {
    cDovLogCapture log;
    const cIndustryEntry entry("NONE", definition("formula X"), "g");
    EXPECT_EQ(count_lines(log, "ASSERT: Substance with key NONE has no scientific name or common names"), 1);
    // One empty name is kept, so the list of names has a first element even here.
    EXPECT_EQ(entry.get_names(), std::vector<std::string>{""});
}

TEST(IndustryEntry, DuplicateTagsReportedAndKept) {
    cDovLogCapture log;
    const cIndustryEntry entry("FERR", definition("name Iron tags < metal ore metal >"), "g");
    // "metal" occurs twice and is reported once, for the repetition.
    EXPECT_EQ(count_lines(log, ") has duplicate tag "), 1);
    EXPECT_TRUE(log.contains("ASSERT: Substance Iron (FERR) has duplicate tag metal"));
    EXPECT_EQ(entry.get_tags(), (std::vector<std::string>{"metal", "ore", "metal"}));
    // The list keeps all three tags in order; the set holds the two distinct ones.
    EXPECT_EQ(entry.get_tag_set().size(), 2u);
    EXPECT_TRUE(entry.has_tag("metal"));
    EXPECT_FALSE(entry.has_tag("Metal"));
}

TEST(IndustryEntry, AggregatesWhereTextsBelongThrow) {
    // An object as name, a list inside the tags and a list as universe are each refused by the
    // constructor.
    EXPECT_THROW(cIndustryEntry("A", definition("name { x 1 }"), "g"), std::invalid_argument);
    EXPECT_THROW(cIndustryEntry("A", definition("tags < a < b > >"), "g"), std::invalid_argument);
    EXPECT_THROW(cIndustryEntry("A", definition("universe < a >"), "g"), std::invalid_argument);
}

TEST(Vocabulary, EveryTableByIndex) {
    EXPECT_EQ(FORMULA_CONDITION_OPERATORS(),
              (std::array<std::string, 9>{"!", "|", "&", "[", "]", "[=", "]=", "==", "!="}));
    // The whole text must match: "[=" is found at 5 and not taken for the "[" at 3.
    EXPECT_EQ(index_of("[=", Formulae::CONDITION_OPERATORS().data(), 9, -1), 5);
    EXPECT_EQ(SHAPE_NAMES(),
              (std::array<std::string, 7>{"Sphere", "Dome", "Capsule", "Cylinder", "Cone", "Cube", "Complex"}));
    EXPECT_EQ(TYPE_NAMES(),
              (std::array<std::string, 5>{"Functional", "Microscopic", "Structural", "Exposed", "Delicate"}));
    EXPECT_EQ(USAGE_NAMES(), (std::array<std::string, 3>{"Integral", "Optional", "Fuel"}));
    EXPECT_EQ(SUBSTANCE_SOURCE_NAMES(), (std::array<std::string, 3>{"Natural", "Synthetic", "Biproduct"}));
    EXPECT_EQ(SUBSTANCE_PHASE_NAMES(), (std::array<std::string, 4>{"Plasma", "Gas", "Liquid", "Solid"}));
    EXPECT_EQ(SUBSTANCE_ENVIRONMENT_NAMES(),
              (std::array<std::string, 20>{"Space", "Star", "Nebula", "Ionosphere", "Atmosphere", "Ocean",
                                           "Deepsea", "Coast", "Freshwater", "Aquafier", "Geyser", "Surface",
                                           "Cave", "Trace", "Vien", "Igneous", "Sedimentary", "Metamorphic",
                                           "Core", "Lattice"}));
    // The expected array takes its size from NUM_SSG_COL, so a larger constant would leave empty
    // names at the end and fail the comparison.
    EXPECT_EQ(SHIP_SPRITE_COLOR_NAMES(), (std::array<std::string, NUM_SSG_COL>{"BASE", "MAIN", "TRIM", "WHITE", "CYAN"}));
    EXPECT_EQ(SHIP_SPRITE_TABLE_NAMES(), (std::array<std::string, NUM_SSG_PT>{"BASE", "TRIM", "DETAIL"}));
}

}  // namespace
}  // namespace Ivra::Vessik
