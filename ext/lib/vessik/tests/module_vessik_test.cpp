// The simulation module: its start-up over real applications (configuration, platform with
// headless graphics), the emptied stores, and the services over the sample repository.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "color_palettes.h"
#include "graphics/graphics_fixture.h"
#include "random_source.h"
#include "ships/ship_designs.h"
#include "ships/ship_pattern_table.h"
#include "simulation/module_vessik.h"

namespace Ivra::Vessik {
namespace {

namespace fs = std::filesystem;

// The tests work on a copy because a start with graphics writes its pattern cache into the
// repository folder, and the source must stay unchanged.
class ModuleVessik : public ::Ivra::test::cGraphicsTest {
protected:
    void SetUp() override {
        cGraphicsTest::SetUp();
        fs::create_directories(_folder / "data");
        fs::copy(VESSIK_REPOSITORY, _folder / "data" / "+vessik", fs::copy_options::recursive);
    }
    // The module of the current application after its pre-init and start-up.
    cModuleVessik& start() {
        cModuleVessik& module = _application->add_module<cModuleVessik>();
        // pre_init() comes first, as it checks for the configuration module; init() then finds the
        // repository and fills the stores.
        module.pre_init();
        module.init();
        return module;
    }
    // A configuration module only, then the module.
    cModuleVessik& start_plain(const std::string& settings = "") {
        add_config(settings);
        return start();
    }
    std::string repository() const { return (_folder / "data" / "+vessik").string(); }
    std::string cache_path() const { return repository() + "/__shipPatterns.csh"; }
};

// Every store's count, one line, for comparing start-ups.
std::string store_counts(const cModuleVessik& module) {
    std::ostringstream out;
    out << "words";
    // One number for each word list in order of kind. Comparing whole lines rather than single
    // counts lets a failed test show which store differs.
    for (unsigned kind = 0; kind < cWordLists::LIST_COUNT; ++kind) out << " " << module.get_word_count(kind);
    out << " | pools " << unv.pools.size() << " avatars " << module.get_avatar_count() << " ships "
        << module.get_ship_count() << " stations " << module.get_station_count() << " | substances "
        << module.get_substance_count() << " reactions " << module.get_reaction_count() << " products "
        << module.get_product_count() << " | palettes " << colorPalettes.size() << " designs "
        << shipDesigns.size() << " pattern size " << shipPatterns.patternSize;
    return out.str();
}

TEST_F(ModuleVessik, PreInitNeedsTheConfigurationModule) {
    cModuleVessik& module = _application->add_module<cModuleVessik>();
    EXPECT_EQ(module.get_priority(), 3000);
    // update() may be called before the module has been initialised and still reports true.
    EXPECT_TRUE(module.update());
    try {
        module.pre_init();
        FAIL() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Cannot run the vessik module without the config module");
    }
}

TEST_F(ModuleVessik, AnIncompleteRepositoryFailsBeforeAnyStoreLoads) {
    // Each of the five paths is needed; the other stores stay as they were.
    for (const char* missing : {"words.txt", "headshot", "ship", "station", "industry"}) {
        // Each round needs a fresh application, since a configuration and a module are added to it
        // again below.
        restart();
        const fs::path copy = _folder / "repo";
        fs::remove_all(copy);
        fs::copy(repository(), copy, fs::copy_options::recursive);
        // remove_all() handles both words.txt, a file, and the other four, which are folders.
        fs::remove_all(copy / missing);
        // Both stores are global and may hold data from an earlier start, so they are cleared
        // first; anything found in them afterwards must have been loaded by this init().
        words = cWordLists();
        unv = cUniverse();
        add_config("vessikrepo repo\n");
        cModuleVessik& module = _application->add_module<cModuleVessik>();
        try {
            module.init();
            ADD_FAILURE() << missing << ": no error";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Repository not found at repo") << missing;
        }
        EXPECT_EQ(words.maleGivenName.size(), 0u) << missing;
        EXPECT_TRUE(unv.avatar.empty()) << missing;
        EXPECT_FALSE(cModuleVessik::repository_exists(copy.string())) << missing;
    }
    // The complete copy is accepted, so the refusals above come from the missing part and not from
    // the rest of the folder.
    EXPECT_TRUE(cModuleVessik::repository_exists(repository()));
}

// A part of words.txt that gives no word, written empty or cut off, stops the start naming it.
TEST_F(ModuleVessik, AWordsFileWithAnEmptyPartIsRefused) {
    std::string text;
    {
        std::ifstream in(fs::path(repository()) / "words.txt");
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::size_t surname = text.find("[SURNAME]\n"), after = text.find("#", surname);
    // If the heading itself were missing, the second search would start at npos and give npos too,
    // so this one check covers both positions.
    ASSERT_NE(after, std::string::npos);
    // The first case keeps the heading but drops its words up to the next "#". The second cuts the
    // file before the heading, so later parts are gone as well, yet the message names [SURNAME],
    // the first without words. The third ends right after the last heading kept.
    const struct {
        std::string words, part;
    } cases[] = {
        {text.substr(0, surname) + "[SURNAME] " + text.substr(after), "[SURNAME]"},
        {text.substr(0, surname), "[SURNAME]"},
        {text.substr(0, text.find("[ANIMALS]")) + "[ANIMALS]\n", "[ANIMALS]"},
    };
    for (const auto& c : cases) {
        restart();
        const fs::path copy = _folder / "repo";
        fs::remove_all(copy);
        fs::copy(repository(), copy, fs::copy_options::recursive);
        ::Ivra::test::write_text(copy / "words.txt", c.words);
        add_config("vessikrepo repo\n");
        cModuleVessik& module = _application->add_module<cModuleVessik>();
        try {
            module.init();
            ADD_FAILURE() << c.part << ": no error";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Words file repo/words.txt: the part " + c.part + " holds no words");
        }
    }
}

TEST_F(ModuleVessik, SampleCountsWithoutGraphicsAndAgainInOneProcess) {
    // Without "vessikrepo" the folder is data/+vessik; without the platform module the
    // pattern table stays empty. A second application holds the same counts, not twice them.
    ::Ivra::test::cLogCapture log;
    // The line is kept so that the second start further down can be compared with the first; if
    // init() added to the global stores instead of replacing them, the counts would double there.
    const std::string expected = store_counts(start_plain());
    EXPECT_EQ(_application->get_module<cModuleVessik>().get_repository(), "data/+vessik");
    EXPECT_EQ(expected,
              "words 10 10 10 10 10 8 8 9 9 10 9 8 8 8 8 10 8 8 9 9 8 8 10 9 | pools 2 avatars 4 ships 10 stations 3 "
              "| substances 12 reactions 4 products 4 | palettes 6 designs 3 pattern size 0");
    EXPECT_TRUE(log.matching("ASSERT: ").empty());
    restart();
    EXPECT_EQ(store_counts(start_plain()), expected);
    // A start that read no patterns must not leave a cache, because a later start with graphics
    // takes its patterns from the cache in place of the images.
    EXPECT_FALSE(fs::exists(cache_path()));
}

TEST_F(ModuleVessik, OneNamedIndustryFileLoadsOnlyIt) {
    const cModuleVessik& module = start_plain("vessikindustryfiles gases.txt\n");
    // Guards the loop below, which would pass without checking anything if no substance had been
    // loaded.
    ASSERT_GT(module.get_substance_count(), 0u);
    for (std::size_t i = 0; i < module.get_substance_count(); ++i)
        EXPECT_EQ(module.get_substance_at(i)->get_group(), "gases");
    EXPECT_EQ(module.get_product_count(), 0u);
}

TEST_F(ModuleVessik, InactiveGraphicsLeavesThePatternsEmpty) {
    add_config("");
    // The platform module is present here but its graphics are not active, which has to be treated
    // like having no platform module at all.
    make_hobbin();
    start();
    EXPECT_EQ(shipPatterns.patternSize, 0);
    EXPECT_FALSE(fs::exists(cache_path()));
}

TEST_F(ModuleVessik, HeadlessGraphicsWritesTheCacheThatTheNextStartReads) {
    headless_graphics();
    const std::string first = store_counts(start());
    EXPECT_GT(shipPatterns.patternSize, 0);
    ASSERT_TRUE(fs::exists(cache_path()));
    bool opened = false;
    // rfind() with position 0 can match only at the start, so this tests whether the command
    // begins with the load call, whatever path follows.
    for (const std::string& command : commands()) opened |= command.rfind("graphics.load_bitmap ", 0) == 0;
    EXPECT_TRUE(opened);

    // The new application keeps the same folder, so the cache written by the first start is there
    // for the second.
    restart();
    headless_graphics();
    EXPECT_EQ(store_counts(start()), first);
    // No bitmap may be loaded this time: the equal counts above, pattern size included, must have
    // come from the cache file.
    for (const std::string& command : commands()) EXPECT_NE(command.rfind("graphics.load_bitmap ", 0), 0u) << command;
}

}  // namespace
}  // namespace Ivra::Vessik
