// The repository's sample industry files read whole, and a broken copy names where it breaks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "reaction_registry.h"
#include "substance_registry.h"
#include "vessik_test_support.h"

namespace Ivra::Vessik {
namespace {

using test::count_lines;

TEST(Repository, SampleFilesLoadWithoutReports) {
    cDovLogCapture log;
    cSubstanceRegistry substances;
    cReactionRegistry reactions;
    // The files are loaded in the reverse of alphabetical order, so the group names checked below
    // show that the registry sorts them.
    for (const char* file : {"metals", "gases"}) {
        const cDovValue document = dov_read_file(std::string(VESSIK_REPOSITORY "/industry/") + file + ".txt");
        substances.load_substances(document.at("Substances"), file);
        reactions.load_reactions(document.at("Reactions"), file);
    }
    substances.build_caches();
    reactions.build_caches();
    // The sample files must not repeat a substance key or name, because the cache build would
    // report it and fail this check.
    EXPECT_EQ(count_lines(log, "ASSERT: "), 0);
    EXPECT_EQ(substances.get_all().size(), 12u);
    EXPECT_EQ(reactions.get_reactions().size(), 4u);
    // The samples must contain at least one substance for each of the four phase values.
    for (const int phase : {0, 1, 2, 3}) {
        bool found = false;
        for (const auto& substance : substances.get_all()) found = found || substance->get_stp_phase() == phase;
        EXPECT_TRUE(found) << "phase " << phase;
    }
    EXPECT_EQ(substances.get_group_names(), (std::vector<std::string>{"gases", "metals"}));
    EXPECT_FALSE(substances.get_substances_by_tag("Metal").empty());
    EXPECT_FALSE(substances.get_substances_by_property("flammable").empty());
    EXPECT_FALSE(reactions.get_reactions_by_catalyst(string_to_fourcc("OXYG")).empty());
}

TEST(Repository, BrokenMemberNamesFileLineAndKey) {
    std::ifstream in(VESSIK_REPOSITORY "/industry/metals.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::string copy = text.str();
    const std::string written = "name Steel";
    const std::size_t at = copy.find(written);
    // The test depends on this wording in the sample file and stops here if it is gone, before
    // replacing anything.
    ASSERT_NE(at, std::string::npos);
    // The replacement is still well formed but gives an object where a name is expected. It
    // contains no line break, so the line numbers of the file stay as they were.
    copy.replace(at, written.size(), "name { Steel 1 }");
    const int line = 1 + static_cast<int>(std::count(copy.begin(), copy.begin() + static_cast<long>(copy.find("STEE {")), '\n'));
    const auto folder = std::filesystem::temp_directory_path() / ("vessik_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream((folder / "metals.txt").string()) << copy;
    cSubstanceRegistry registry;
    try {
        registry.load_substances(dov_read_file((folder / "metals.txt").string()).at("Substances"), "metals");
        ADD_FAILURE() << "a name given as an object read";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        // The group passed to the registry is plain metals, so the file name and line in the
        // message come from the document that was read.
        EXPECT_NE(message.find("metals.txt:" + std::to_string(line) + ":"), std::string::npos) << message;
        EXPECT_NE(message.find("\"STEE\""), std::string::npos) << message;
        EXPECT_NE(message.find("cannot convert aggregates"), std::string::npos) << message;
    }
    // The members before the broken one stay loaded; the broken one adds nothing.
    EXPECT_EQ(registry.get_loaded().size(), 3u);
    // The checks above do not return on failure, so the folder is removed even when one of them
    // fails.
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace Ivra::Vessik
