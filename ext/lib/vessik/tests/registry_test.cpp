// The substance and reaction registries: loading, cache builds and queries.
#include <gtest/gtest.h>

#include <ostream>

#include "reaction_registry.h"
#include "registry_lists.h"
#include "substance_registry.h"
#include "vessik_report.h"
#include "vessik_test_support.h"

namespace Ivra::Vessik {
namespace {

using test::count_lines;
using test::definition;

// Names met in any order and more than once come out sorted and distinct, each at its place;
// the byte order puts capitals first, and a name never added has none.
TEST(NameTable, SortedDistinctNamesAndTheirPositions) {
    const std::vector<std::string> met = {"metal", "Solid", "ore", "metal", "", "Solid", "alloy", "ore"};
    cNameTable table;
    for (const std::string& name : met) table.add(name);
    const std::vector<std::string> sorted = table.sort();
    EXPECT_EQ(sorted, (std::vector<std::string>{"", "Solid", "alloy", "metal", "ore"}));
    // A position is the index in the list that sort returned, so sort has to run before positions
    // are asked for.
    for (std::size_t i = 0; i < sorted.size(); ++i) EXPECT_EQ(table.position(sorted[i]), static_cast<int>(i));
    // Neither a different case nor a longer text with the same beginning counts as a match.
    EXPECT_EQ(table.position("Metal"), -1);
    EXPECT_EQ(table.position("metals"), -1);
}

// A text that counts how often it is written into a message.
struct tCountedText {
    // The counter lives outside the text because the checks receive temporaries, which are gone by
    // the time the count is read.
    int* written;
};
std::ostream& operator<<(std::ostream& out, const tCountedText& text) {
    ++*text.written;
    return out << "counted";
}

// A failed check's texts are joined only when errors are logged at all; a check that holds
// joins none.
TEST(VessikReport, FailedCheckJoinsItsTextsOnlyWhenErrorsAreLogged) {
    // Only the second of the three checks both fails and is logged, so the count ends at 1.
    // Formatting the first or the third would raise it.
    int written = 0;
    // The log level is global to the process. It is saved here and put back before the
    // expectations, so that later tests log as usual.
    const int level = FLAGS_minloglevel;
    cDovLogCapture log;
    VESSIK_ASSERT(true, "held ", tCountedText{&written});
    VESSIK_ASSERT(false, "shown ", tCountedText{&written});
    FLAGS_minloglevel = google::GLOG_FATAL;
    VESSIK_ASSERT(false, "hidden ", tCountedText{&written});
    FLAGS_minloglevel = level;
    EXPECT_EQ(written, 1);
    EXPECT_TRUE(log.contains("ASSERT: shown counted"));
    EXPECT_EQ(count_lines(log, "ASSERT: "), 1);
}

// The second IRON repeats a key, and its name Ferrum is both scientific and common. The colours
// are chosen so that sorting by hue differs from load order.
const char* const SUBSTANCES =
    "Substances {"
    "  IRON { name Iron tags < Synthetic Solid > color < red > }"
    "  GOLD { name Gold tags < Synthetic Solid Shiny > color < yellow > }"
    "  IRON { scientificName Ferrum name < Ferrum Iron2 > tags < Synthetic Solid > color < blue > }"
    "}";

TEST(SubstanceRegistry, DuplicateKeysLaterWins) {
    cSubstanceRegistry registry;
    // Loading is finished before the capture starts, so the single report counted below comes from
    // build_caches.
    registry.load_substances(definition(SUBSTANCES).at("Substances"), "metals");
    cDovLogCapture log;
    registry.build_caches();
    EXPECT_EQ(count_lines(log, "ASSERT: "), 1);
    EXPECT_TRUE(log.contains("ASSERT: Multiple substances defined with key IRON: includes { Ferrum, Iron }"));
    EXPECT_EQ(registry.get_substance(string_to_fourcc("IRON"))->get_first_name(), "Ferrum");
    // A repeated key replaces only what the key finds. Both IRON substances stay in the loaded
    // list and in the sorted one, and the group list below counts them both too.
    EXPECT_EQ(registry.get_loaded().size(), 3u);
    ASSERT_EQ(registry.get_all().size(), 3u);
    EXPECT_EQ(registry.get_all()[0]->get_first_name(), "Ferrum");
    // Ferrum appears once although the substance gives it twice. A name repeated within one
    // substance is not reported as a duplicate either, since the key accounts for the only report.
    EXPECT_EQ(registry.get_names(), (std::vector<std::string>{"Ferrum", "Gold", "Iron", "Iron2"}));
    EXPECT_EQ(registry.get_substances_by_tag("Shiny").size(), 1u);
    EXPECT_EQ(registry.get_substances_by_group("metals").size(), 3u);
    // Blue, red and yellow by hue: 240, 0 and 60 degrees.
    const auto& by_hue = registry.get_substances_by_property("*Hue");
    ASSERT_EQ(by_hue.size(), 3u);
    // The hues ascend, so red Iron at 0 comes first, Gold at 60 second and blue Ferrum at 240
    // last.
    EXPECT_EQ(by_hue[0]->get_first_name(), "Iron");
    EXPECT_EQ(by_hue[2]->get_first_name(), "Ferrum");
}

TEST(SubstanceRegistry, QueriesBeforeTheBuildAndRebuilds) {
    cSubstanceRegistry registry;
    registry.load_substances(definition(SUBSTANCES).at("Substances"), "metals");
    {
        // The capture ends with this block, so the two early queries are counted apart from the
        // builds that follow.
        cDovLogCapture log;
        const auto& before = registry.get_substances_by_tag("Solid");
        EXPECT_TRUE(before.empty());
        // The addresses are compared, not the contents: queries made too early share one empty
        // list, whichever index they ask for. Each call still makes its own report.
        EXPECT_EQ(&before, &registry.get_substances_by_universe("Nowhere"));
        EXPECT_EQ(count_lines(log, "ASSERT: Substances queried before caches are built"), 2);
    }
    registry.build_caches();
    // This has to be a copy. A reference could follow the list through the second build, and the
    // comparison would then hold a list against itself.
    const std::vector<std::string> tags = registry.get_tag_names();
    registry.build_caches();
    EXPECT_EQ(registry.get_tag_names(), tags);
    EXPECT_EQ(registry.get_substances_by_tag("Solid").size(), 3u);
    EXPECT_EQ(registry.get_all().size(), 3u);
    // None of the definitions gives a universe, so all three substances fall under this default.
    EXPECT_EQ(registry.get_universe_names(), std::vector<std::string>{"Reality"});
    // No definition names this property; it is derived from the colour. It comes first in the
    // sorted property names.
    EXPECT_EQ(registry.get_property_index("*Hue"), 0);
    EXPECT_TRUE(registry.get_substances_by_tag("Liquid").empty());
    registry.clear_substances();
    EXPECT_FALSE(registry.caches_built());
    EXPECT_TRUE(registry.get_tag_names().empty());
}

// The load order is Soft, Hard, Twin, Mild with the values soft, 9, 2 and 2. Twin is loaded before
// Mild on purpose, since sorting ties by name would put Mild first.
TEST(SubstanceRegistry, PropertyListsByValueTextLast) {
    cSubstanceRegistry registry;
    registry.load_substances(definition("Substances {"
                                        "  SOFT { name Soft tags < Synthetic Solid > generalProperties { hardness soft } }"
                                        "  HARD { name Hard tags < Synthetic Solid > generalProperties { hardness 9 } }"
                                        "  TWIN { name Twin tags < Synthetic Solid > generalProperties { hardness 2 } }"
                                        "  MILD { name Mild tags < Synthetic Solid > generalProperties { hardness 2 } }"
                                        "}")
                                 .at("Substances"),
                             "g");
    registry.build_caches();
    std::vector<std::string> order;
    for (const auto& substance : registry.get_substances_by_property("hardness"))
        order.push_back(substance->get_first_name());
    // Equal values keep load order; a value that is no number sorts last.
    EXPECT_EQ(order, (std::vector<std::string>{"Twin", "Mild", "Hard", "Soft"}));
}

// Two names of one hash64 are two names: no duplicate is reported and each finds its own
// substance, as a scientific name and as a common one.
TEST(SubstanceRegistry, NamesOfOneHashAreDistinct) {
    // The shared hash is the precondition of this test; with two different hashes the checks below
    // would prove nothing about it.
    ASSERT_EQ(hash64("F142"), hash64("F214"));
    cSubstanceRegistry registry;
    // The text F142 is used twice, as the scientific name of the first substance and as a common
    // name of BETA. F214 only shares its hash and must not be taken for a repeat.
    registry.load_substances(definition("Substances {"
                                        "  F142 { scientificName F142 name Alpha tags < Solid > }"
                                        "  F214 { name F214 tags < Solid > }"
                                        "  BETA { name < Beta F142 > tags < Solid > }"
                                        "}")
                                 .at("Substances"),
                             "g");
    cDovLogCapture log;
    registry.build_caches();
    // Only the true duplicate, F142 as Beta's common name, is reported.
    EXPECT_EQ(count_lines(log, "ASSERT: "), 1);
    EXPECT_TRUE(log.contains("ASSERT: Substance with common name F142 is a duplicate"));
    // The list holds F142 once per substance that carries it, so it has five entries. The
    // dictionary below keeps one entry per text and has four.
    EXPECT_EQ(registry.get_names(), (std::vector<std::string>{"Alpha", "Beta", "F142", "F142", "F214"}));
    const auto& names = registry.get_name_dictionary();
    EXPECT_EQ(names.size(), 4u);
    ASSERT_TRUE(names.find("F214"));
    EXPECT_EQ(names.find("F214")->get_key_text(), "F214");
    // The repeated name now finds BETA. The substance with the key F142 has lost that entry but
    // can still be found through its other name, Alpha.
    EXPECT_EQ(names.find("F142")->get_key_text(), "BETA");
    EXPECT_EQ(names.find("Alpha")->get_key_text(), "F142");
    // Both names hash to this one number, so this overload cannot tell them apart. The overload
    // that takes text can.
    EXPECT_TRUE(registry.substance_dictionary_exists(hash64("F214")));
    EXPECT_TRUE(registry.substance_dictionary_exists("F214"));
    EXPECT_FALSE(registry.substance_dictionary_exists("F241"));
    EXPECT_FALSE(names.find("Gamma"));
}

// Each reaction sets up one case: BURN lists FUEL twice, CATA uses OXYG as input and catalyst, a
// second BURN repeats the key, and ASHY and SAME share a name.
const char* const REACTIONS =
    "Reactions {"
    "  BURN { name burn enthalpy 1 inputs { FUEL 1 OXYG 1 FUEL 2 } outputs { ASH 1 } }"
    "  CATA { name Catalysed enthalpy 1 inputs { OXYG 1 } catalysts { OXYG 1 } }"
    "  ASHY { name Ashing enthalpy 1 inputs { ASH 1 } outputs { DUST 1 } }"
    "  BURN { name Again enthalpy 1 inputs { DUST 1 } }"
    "  SAME { name Ashing enthalpy 2 inputs { ASH 1 } }"
    "}";

std::vector<std::string> names(const cReactionRegistry::tReactions& list) {
    std::vector<std::string> out;
    for (const auto& reaction : list) out.push_back(reaction->get_name());
    return out;
}

TEST(ReactionRegistry, RoleListsUniqueAndSortedByName) {
    cReactionRegistry registry;
    registry.load_reactions(definition(REACTIONS).at("Reactions"), "chemistry");
    {
        cDovLogCapture log;
        EXPECT_TRUE(registry.get_reactions().empty());
        EXPECT_TRUE(registry.get_reactions_by_substance(string_to_fourcc("OXYG")).empty());
        EXPECT_EQ(count_lines(log, "ASSERT: Reactions queried before caches are built"), 2);
    }
    cDovLogCapture log;
    // The caches are built twice on purpose. A build that appended to the old lists would double
    // the results checked below. The repeated key BURN causes no report here, unlike a repeated
    // substance key.
    registry.build_caches();
    registry.build_caches();
    EXPECT_EQ(count_lines(log, "ASSERT: "), 0);
    const auto key = [](const char* text) { return string_to_fourcc(text); };
    // Names sort by byte value, so the lower-case burn comes after all the capitalised ones.
    EXPECT_EQ(names(registry.get_reactions()),
              (std::vector<std::string>{"Again", "Ashing", "Ashing", "Catalysed", "burn"}));
    // Equal names keep load order.
    EXPECT_EQ(registry.get_reactions_by_input(key("ASH"))[1]->get_key(), key("SAME"));
    // FUEL is listed twice among the inputs of burn, but the reaction appears once.
    EXPECT_EQ(names(registry.get_reactions_by_input(key("FUEL"))), std::vector<std::string>{"burn"});
    EXPECT_EQ(names(registry.get_reactions_by_substance(key("OXYG"))), (std::vector<std::string>{"Catalysed", "burn"}));
    // This query joins the roles: ASH is an input of both Ashing reactions and an output of burn.
    // In the query before it, Catalysed appears once although OXYG has two roles there.
    EXPECT_EQ(names(registry.get_reactions_by_substance(key("ASH"))),
              (std::vector<std::string>{"Ashing", "Ashing", "burn"}));
    EXPECT_EQ(names(registry.get_reactions_by_catalyst(key("OXYG"))), std::vector<std::string>{"Catalysed"});
    // DUSX occurs in no reaction, while FUEL occurs only as an input. Both cases give an empty
    // list.
    EXPECT_TRUE(registry.get_reactions_by_input(key("DUSX")).empty());
    EXPECT_TRUE(registry.get_reactions_by_output(key("FUEL")).empty());
    // The key finds the reaction loaded last, while the group below still holds all five.
    EXPECT_EQ(registry.get_reaction(key("BURN"))->get_name(), "Again");
    EXPECT_EQ(registry.get_group_names(), std::vector<std::string>{"chemistry"});
    EXPECT_EQ(registry.get_reactions_by_group("chemistry").size(), 5u);
    EXPECT_TRUE(registry.get_reactions_by_group("physics").empty());
    // Each substance is listed once whatever its roles, and the index is its place in this list:
    // FUEL is third and gives 2, an absent key gives -1.
    EXPECT_EQ(registry.get_reacting_substances(),
              (std::vector<std::uint32_t>{key("ASH"), key("DUST"), key("FUEL"), key("OXYG")}));
    EXPECT_EQ(registry.get_substance_index(key("FUEL")), 2);
    EXPECT_EQ(registry.get_substance_index(key("NONE")), -1);
}

}  // namespace
}  // namespace Ivra::Vessik
