// Substances: classification by tags, property lists and their checks, derived colours.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

#include "hash_dictionary.h"
#include "substance.h"
#include "util/strings.h"
#include "vessik_test_support.h"

namespace Ivra::Vessik {
namespace {

using test::count_lines;
using test::definition;

// Builds substances from short definition texts and checks what their getters and the log then
// say; a last test checks the hash dictionary on its own. The helper puts a name before the text
// and parses it under the id TEST, which is why reports quote "Test (TEST)". Reports are written
// while a substance is constructed, so a test that counts them opens its log capture first.
// Written properties and derived colours share one index order and one lookup by name.
cSubstance substance(const std::string& text) { return cSubstance("TEST", definition("name Test " + text), "g"); }

TEST(Substance, ClassifiedByTags) {
    struct {
        const char* tags;
        // Sources are Natural 0, Synthetic 1 and Biproduct 2; phases are Plasma 0, Gas 1, Liquid 2
        // and Solid 3. A missing one reads as -1.
        int source, phase;
        // One bit for each environment tag: Space is bit 0, Lattice bit 19, and Ocean and Cave
        // together give bits 5 and 12, 0x1020.
        unsigned mask;
        const char* report;  // the one report the tags give, or null
    } cases[] = {
        {"< Natural Solid Ocean Cave >", 0, 3, 0x1020, nullptr},
        {"< Natural Synthetic Solid Space >", 1, 3, 0x1, "Multiple substance source classes defined on substance "},
        {"< Synthetic Gas Liquid >", 1, 2, 0, "Multiple STP Phases defined on substance "},
        {"< Natural Liquid >", 0, 2, 0, ") is specified as natural, but has no natural enviornments"},
        {"< Biproduct Plasma Lattice >", 2, 0, 1u << 19, nullptr},
        {"< Gas >", -1, 1, 0, "No source mask found on substance Test (TEST)"},
        {"< Synthetic >", 1, -1, 0, "No stp phase found on substance Test (TEST)"},
    };
    for (const auto& c : cases) {
        cDovLogCapture log;
        const cSubstance read = substance(std::string("tags ") + c.tags);
        EXPECT_EQ(read.get_source_class(), c.source) << c.tags;
        EXPECT_EQ(read.get_stp_phase(), c.phase) << c.tags;
        EXPECT_EQ(read.get_natural_environment_mask(), c.mask) << c.tags;
        // Counts every assert, not just the expected text, so a second report from the same tags
        // fails the case.
        EXPECT_EQ(count_lines(log, "ASSERT: "), c.report ? 1 : 0) << c.tags;
        if (c.report) {
            EXPECT_EQ(count_lines(log, c.report), 1) << c.tags;
        }
    }
}

TEST(Substance, NoTagsLogsOnlyTheMissingTags) {
    cDovLogCapture log;
    const cSubstance read = substance("");
    EXPECT_EQ(count_lines(log, "ASSERT: "), 2);
    EXPECT_EQ(count_lines(log, "No source mask found on substance "), 1);
    EXPECT_EQ(read.get_source_class(), -1);
}

TEST(Substance, PropertyValuesAndCategories) {
    cDovLogCapture log;
    const cSubstance read = substance(
        "tags < Synthetic Solid Metal > generalProperties { density 7.5 yes true no false seven 7 word iron }"
        " metalProperties { malleability 0.8 } color < 1 0 0 1 >");
    EXPECT_EQ(count_lines(log, "ASSERT: "), 0);
    EXPECT_FLOAT_EQ(read.get_density(), 7.5f);
    EXPECT_EQ(read.get_property("yes"), 1);
    EXPECT_EQ(read.get_property("no"), 0);
    EXPECT_EQ(read.get_property("seven"), 7);
    // A word that is no number or bool reads as a NaN. The bits are compared because a NaN is
    // unequal even to itself, so a plain float comparison would fail.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read.get_property("word")), 0xFFC00000u);
    // An absent property reads the same 0 as one written false.
    EXPECT_EQ(read.get_property("absent"), 0);
    ASSERT_TRUE(read.get_property_list("Metal"));
    EXPECT_FLOAT_EQ(read.get_property_list("Metal")->properties.get(hash64("malleability"), 0), 0.8f);
    EXPECT_EQ(read.get_property_list("Chemical"), nullptr);
    // One metal property (its tag comes first), five general ones, six derived colours.
    EXPECT_EQ(read.get_property_count(), 12u);
    // The 1 + 5 written properties take indices 0 to 5, so the derived colours start at 6.
    EXPECT_EQ(read.get_property_name(6), "*Lightness");
    // Red has 1 as its largest channel and 0 as its smallest: lightness is (1 + 0) / 2 = 0.5 and
    // saturation is full.
    EXPECT_FLOAT_EQ(read.get_property("*Lightness"), 0.5f);
    EXPECT_FLOAT_EQ(read.get_property("*Saturation"), 1);
}

TEST(Substance, PropertyChecks) {
    {
        cDovLogCapture log;
        const cSubstance read = substance("tags < Synthetic Solid > metalProperties { malleability 1 } color < red blue >");
        EXPECT_EQ(count_lines(log, "ASSERT: Properties defined for unsupported tag metalProperties on substance "
                                   "Test (TEST)"), 1);
        // The unsupported list is the only assert, so words in place of colour numbers raise none.
        EXPECT_EQ(count_lines(log, "ASSERT: "), 1);
        EXPECT_EQ(read.get_property_list("Metal"), nullptr);
    }
    cDovLogCapture log;
    const cSubstance read = substance(
        "tags < Synthetic Solid > generalProperties { density 1 } chemicalProperties { density 2 }");
    EXPECT_EQ(count_lines(log, "ASSERT: Property key density is defined multiple times for substance Test (TEST)"), 1);
    EXPECT_EQ(read.get_property("density"), 2);
    // Both densities stay listed, 2 + 6 derived colours = 8, though the lookup by name gives only
    // the later value.
    EXPECT_EQ(read.get_property_count(), 8u);
    EXPECT_EQ(read.get_property_name(0), "density");
    EXPECT_EQ(read.get_property_name(1), "density");
}

TEST(Substance, ColourDefaults) {
    const cSubstance read = substance("tags < Synthetic Solid >");
    EXPECT_FLOAT_EQ(read.get_color().r, 0.5f);
    EXPECT_FLOAT_EQ(read.get_luster_color().a, 1);
    EXPECT_FLOAT_EQ(read.get_third_color().a, 0);
    EXPECT_FLOAT_EQ(read.get_property("*Lightness"), 0.5f);
    EXPECT_EQ(read.get_property("*Saturation"), 0);
    EXPECT_EQ(read.get_density(), 0);
}

}  // namespace
}  // namespace Ivra::Vessik

namespace Ivra::Vessik {
namespace {

// Names in no hash order, short (scanned) and long (indexed) dictionaries alike, and one that
// outgrows the scan with its repeated name: each is found with its value, the later of a name
// written twice wins, both stay listed, and an absent hash gives the fallback.
TEST(HashDictionary, EveryNameFoundInAnyInsertionOrder) {
    for (const int size : {5, 16, 17, 40}) {
        // 7 shares no factor with these sizes, so each name comes up once: size 5 gives p0, p2,
        // p4, p1, p3. A size divisible by 7 would repeat names and fail the inserts below.
        const auto name_of = [&](int i) { return "p" + std::to_string(i * 7 % size); };
        cHashDictionary dictionary;
        for (int i = 0; i < size; ++i) EXPECT_TRUE(dictionary.insert(name_of(i), static_cast<float>(i))) << size;
        EXPECT_TRUE(dictionary.distinct());
        // False means the name was already there; the entry is still appended, at index size.
        EXPECT_FALSE(dictionary.insert(name_of(2), -1));
        EXPECT_FALSE(dictionary.distinct());
        ASSERT_EQ(dictionary.count(), static_cast<std::size_t>(size + 1));
        EXPECT_EQ(dictionary.name_at(static_cast<std::size_t>(size)), name_of(2));
        for (int i = 0; i < size; ++i) {
            EXPECT_TRUE(dictionary.dictionary_exists(hash64(name_of(i)))) << size << " " << name_of(i);
            // The fallback 99 lies above every stored value, at most 39, so a missed lookup cannot
            // pass for a hit.
            EXPECT_EQ(dictionary.get(hash64(name_of(i)), 99), i == 2 ? -1.0f : static_cast<float>(i))
                << size << " " << name_of(i);
        }
        // Remainders stay below size, so this name was never inserted.
        EXPECT_FALSE(dictionary.dictionary_exists(hash64("p" + std::to_string(size))));
        EXPECT_EQ(dictionary.get(hash64("p" + std::to_string(size)), 99), 99);
    }
}

}  // namespace
}  // namespace Ivra::Vessik
