// The product registry's caches and queries, and the industry repository loading its files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "dov_exception.h"
#include "industry.h"
#include "product_function.h"
#include "vessik_test_support.h"
#include "vocabulary.h"

namespace Ivra::Vessik {
namespace {

using test::count_lines;
using test::definition;

// The third definition's key ALPHA reads as the four-character key ALPH, so it collides with the
// second. The report lists both first names, Alone and Alpha, and the key then finds Alone, the
// one loaded later.
TEST(ProductRegistry, SortedListsDuplicatesAndClearing) {
    cDovLogCapture log;
    cProductRegistry registry;
    registry.load_functions(definition("CUTT { name Cutting requiredPropertyFitness { edge < 1 > } }"));
    registry.load_products(definition("BETA { name Beta tags < Tool > exportProperties { edge 1 edge 2 } }"
                                      " ALPH { name < Alpha Beta > scientificName Alpha }"
                                      " ALPHA { name Alone }"),
                           "tools");
    registry.build_caches();
    EXPECT_EQ(count_lines(log, "ASSERT: Multiple products defined with key ALPH: includes { Alone, Alpha }"), 1);
    EXPECT_EQ(count_lines(log, "ASSERT: Product with common name Beta is a duplicate"), 1);
    // The load order was Beta, Alpha, Alone, so the order checked here comes from sorting by first
    // name. A product that lost its key to a later one still stays in the group list.
    const auto& group = registry.get_products_by_group("tools");
    ASSERT_EQ(group.size(), 3u);
    EXPECT_EQ(group[0]->get_first_name(), "Alone");
    EXPECT_EQ(group[1]->get_first_name(), "Alpha");
    EXPECT_EQ(group[2]->get_first_name(), "Beta");
    EXPECT_EQ(registry.get_products_by_universe("Reality").size(), 3u);
    // Only Beta exports edge, but it does so twice, with 1 and 2, and is listed once per export.
    // The function query below it lists the same product a single time.
    EXPECT_EQ(registry.get_products_by_property("edge").size(), 2u);
    EXPECT_EQ(registry.get_products_by_function("Cutting").size(), 1u);
    EXPECT_EQ(registry.get_products_by_tag("Tool").size(), 1u);
    EXPECT_TRUE(registry.get_products_by_tag("Gem").empty());
    // Alpha is both the scientific and a common name of one product and appears once. Beta belongs
    // to two products and appears twice.
    EXPECT_EQ(registry.get_all_names(), (std::vector<std::string>{"Alone", "Alpha", "Beta", "Beta"}));
    EXPECT_EQ(registry.get_product(string_to_fourcc("ALPH"))->get_first_name(), "Alone");
    EXPECT_FALSE(registry.get_product(string_to_fourcc("NONE")));
    // An index is a position in the sorted names, so the only function stands at 0, while an
    // unknown name gives UNUSED.
    EXPECT_EQ(registry.get_function_index("Cutting"), 0);
    EXPECT_EQ(registry.get_group_index("parts"), UNUSED);
    // A second build starts again rather than appending.
    registry.build_caches();
    EXPECT_EQ(registry.get_products_by_group("tools").size(), 3u);
    EXPECT_EQ(count_lines(log, "queried before caches"), 0);
    // Clearing also drops the functions and marks the caches as not built, which is why the next
    // query returns an empty list and makes the first report of this kind.
    registry.clear_products();
    EXPECT_TRUE(registry.get_products_by_group("tools").empty());
    EXPECT_EQ(count_lines(log, "ASSERT: Products queried before caches are built"), 1);
    EXPECT_TRUE(registry.get_function_entries().empty());
}

// Two product names of one hash64 are two names, each finding its own product.
TEST(ProductRegistry, NamesOfOneHashAreDistinct) {
    // The test rests on this collision. If the two texts hashed apart, the checks below would pass
    // without showing anything about shared hashes.
    ASSERT_EQ(hash64("F142"), hash64("F214"));
    cDovLogCapture log;
    cProductRegistry registry;
    registry.load_products(definition("F142 { name Alpha scientificName F142 } F214 { name F214 } GAMA { name Gamma }"),
                           "tools");
    registry.build_caches();
    EXPECT_EQ(count_lines(log, "ASSERT: "), 0);
    EXPECT_EQ(registry.get_all_names(), (std::vector<std::string>{"Alpha", "F142", "F214", "Gamma"}));
    const auto& names = registry.get_dictionary();
    // Four texts give four entries, although two of them share a hash; a dictionary keyed by the
    // hash alone would hold three.
    EXPECT_EQ(names.size(), 4u);
    EXPECT_EQ(names.find("F142"), registry.get_product(string_to_fourcc("F142")));
    EXPECT_EQ(names.find("F214"), registry.get_product(string_to_fourcc("F214")));
    EXPECT_NE(names.find("F142"), names.find("F214"));
    EXPECT_TRUE(registry.product_dictionary_exists("F214"));
    EXPECT_FALSE(registry.product_dictionary_exists("F241"));
    EXPECT_FALSE(names.find("Delta"));
}

// A scratch repository folder of industry files, removed at the end.
class IndustryFolder : public testing::Test {
protected:
    // The process id keeps test processes that run at the same time apart. Tests within one
    // process share the path, so each has to remove the folder before the next begins.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("vessik_industry_" + std::to_string(::getpid()));
    void SetUp() override { std::filesystem::create_directories(root / "industry"); }
    void TearDown() override { std::filesystem::remove_all(root); }
    // The temporary stream closes at the end of the statement, so the text is in the file before a
    // following load reads it. Writing an existing name replaces its content.
    void write(const std::string& name, const std::string& text) { std::ofstream((root / "industry" / name).string()) << text; }
    // copy_file throws when the target exists, so this can run once per test folder.
    void copy_samples() {
        for (const char* name : {"gases.txt", "metals.txt", "parts.txt", "tools.txt"})
            std::filesystem::copy_file(std::string(VESSIK_REPOSITORY "/industry/") + name, root / "industry" / name);
    }
};

TEST_F(IndustryFolder, ListedFilesInListingOrderAndLaterFunctions) {
    copy_samples();
    cIndustry industry;
    // The list only selects files. Metals is named first, yet the substances of gases.txt are
    // loaded first because the folder listing sets the order.
    industry.load(root.string(), "metals.txt;gases.txt");
    ASSERT_EQ(industry.substances.get_group_names(), (std::vector<std::string>{"gases", "metals"}));
    EXPECT_EQ(industry.substances.get_loaded().front()->get_group(), "gases");
    // Without its extension the name matches no file. The load still replaces what the previous
    // one brought in, so the registries end up empty.
    industry.load(root.string(), "metals");
    EXPECT_TRUE(industry.substances.get_loaded().empty());
    cDovLogCapture log;
    industry.load(root.string(), "");
    EXPECT_EQ(count_lines(log, "ASSERT: "), 0);
    EXPECT_EQ(industry.products.get_products().size(), 4u);
    // The lens of parts.txt serves a function that tools.txt defines.
    const auto& illuminating = industry.products.get_products_by_function("Illumination");
    // parts.txt is listed before tools.txt, so products can be matched to functions only after all
    // the files are read.
    ASSERT_EQ(illuminating.size(), 2u);
    EXPECT_EQ(illuminating[0]->get_first_name(), "Lens");
}

TEST_F(IndustryFolder, AllOrNothing) {
    copy_samples();
    // This name sorts after the four samples, so they are read before the failure. Its own
    // substance is well formed and only the product breaks, so there is plenty to discard.
    write("zinc.txt", "Substances { ZINC { name Zinc tags < Natural Solid > } }\nProducts { BAD { name Bad components { x { } } } }");
    cIndustry industry;
    // A good load first fills the registries, so finding them empty later shows that the failed
    // load discarded content.
    industry.load(root.string(), "metals.txt");
    ASSERT_FALSE(industry.substances.get_loaded().empty());
    EXPECT_THROW(industry.load(root.string(), ""), std::runtime_error);
    EXPECT_TRUE(industry.substances.get_loaded().empty());
    EXPECT_TRUE(industry.reactions.get_loaded().empty());
    EXPECT_TRUE(industry.products.get_products().empty());
    // Here the text itself is malformed: the tag list has no closing bracket. The failure
    // therefore comes from parsing, not from building a product.
    write("zinc.txt", "Substances {\n  ZINC { name Zinc \n  tags < Natural Solid }\n");
    try {
        industry.load(root.string(), "");
        // ADD_FAILURE lets the test go on to the final check, where FAIL would return at once.
        ADD_FAILURE() << "a broken file loaded";
    } catch (const cDovException& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find((root / "industry" / "zinc.txt").string()), std::string::npos) << message;
        EXPECT_NE(message.find(" at line:"), std::string::npos) << message;
        EXPECT_GT(error.line(), 0);
    }
    EXPECT_TRUE(industry.substances.get_loaded().empty());
}

}  // namespace
}  // namespace Ivra::Vessik
