// Loading, accepting and connecting plug-in libraries: order, prerequisites, names, entry
// points and connectors, with the test plug-ins of plugins/test.
#include <gtest/gtest.h>

#include <stdexcept>

#include "graphics/api_graphics.h"
#include "hobbin_fixture.h"
#include "services/api_audio.h"
#include "services/api_input.h"
#include "services/api_web.h"

using namespace Ivra;
using namespace Ivra::test;

namespace {

// Fills the fixture's plug-in folder with small test libraries, runs the module's init, and judges
// the result mainly from the captured log. A cLogCapture is made before init so that it sees the
// loading messages. Libraries are known by the name they report, not by their file name, so a test
// can put one plug-in under another file name and tell from the log which file was taken. Several
// tests then reset the application while the log still listens, to check what teardown shuts down
// and unloads.
class LoaderTest : public cHobbinTest {
protected:
    // The names of the libraries in the order they were opened.
    std::vector<std::string> load_order(const cLogCapture& log) const {
        // Cuts each matching line after the prefix, so "loading dynamic library: a" gives "a". The
        // unloading message contains the same words, so the order is taken before the application
        // is torn down.
        std::vector<std::string> names;
        const std::string prefix = "loading dynamic library: ";
        for (const std::string& line : log.matching(prefix)) names.push_back(line.substr(line.find(prefix) + prefix.size()));
        return names;
    }
};

TEST_F(LoaderTest, PreferredLibrariesComeFirstInTheListingsOrder) {
    struct cCase {
        const char* prefer;
        std::vector<std::string> order;
    };
    // The list picks which libraries move to the front, not their order there: "< b a >" still
    // gives a before b. "< c >" moves c ahead while a and b keep their places, and the unknown x
    // changes nothing.
    const cCase cases[] = {
        {"< >", {"a", "b", "c"}},
        {"< b a >", {"a", "b", "c"}},
        {"< c >", {"c", "a", "b"}},
        {"< x >", {"a", "b", "c"}},
    };
    for (const cCase& test : cases) {
        SCOPED_TRACE(test.prefer);
        restart();
        // Added out of order, so that the order of creation can't be mistaken for the order of the
        // listing.
        for (const char* name : {"c", "a", "b"}) add_plugin(name, std::string(name) + ".so");
        cLogCapture log;
        add_config(std::string("prefermodules ") + test.prefer + "\n");
        make_hobbin().init();
        EXPECT_EQ(load_order(log), test.order);
    }
}

TEST_F(LoaderTest, ExtensionsMatchInAnyCaseButPreferredNamesExactly) {
    add_plugin("a", "a.so");
    add_plugin("b", "b.so");
    // A.SO holds plug-in c, so the log tells it apart from a.so, which holds plug-in a.
    add_plugin("c", "A.SO");
    write_text(_folder / "plugins" / "notes.txt", "not a library");
    cLogCapture log;
    // If preferred names matched in any case, A.SO would be preferred too and the order would be
    // c, a, b.
    add_config("prefermodules < a >\n");
    make_hobbin().init();
    // Bytewise listing: A.SO, a.so, b.so; only a.so is preferred.
    EXPECT_EQ(load_order(log), (std::vector<std::string>{"a", "c", "b"}));
}

TEST_F(LoaderTest, PrerequisitesAndRepeatedNamesDecideAcceptance) {
    add_plugin("needs_c", "aa_needs_c.so");  // its prerequisite comes later in the folder
    add_plugin("c", "c.so");
    add_plugin("needs_missing", "needs_missing.so");  // requires c, missing and b
    add_plugin("a", "a.so");
    // The same plug-in under a second file name. "a.so" sorts before "a2.so", since '.' comes
    // before '2', so both report the name a and one has to go.
    add_plugin("a", "a2.so");
    cLogCapture log;
    cModuleHobbin& hobbin = make_hobbin();
    hobbin.init();

    // aa_needs_c.so is listed before c.so and is accepted all the same, so prerequisites can't be
    // judged file by file while the folder is being read.
    EXPECT_FALSE(log.contains("Could not load library needs_c"));
    // c is present, but neither b nor missing is; the message looked for here names b.
    EXPECT_TRUE(log.contains("Could not load library needs_missing because requirement b was not met"));
    EXPECT_TRUE(log.contains("Could not load library a because a library with that name already exists"));
    // Rejected libraries are shut down and unloaded at once; the accepted ones stay.
    EXPECT_TRUE(log.contains("unloading dynamic library: needs_missing"));
    EXPECT_EQ(log.matching("plugin needs_missing: shutdown").size(), 1u);
    // Both copies are initialised before the clash of names is settled, so the rejected one needs
    // its shutdown: two initialize lines against one shutdown.
    EXPECT_EQ(log.matching("plugin a: initialize").size(), 2u);
    EXPECT_EQ(log.matching("plugin a: shutdown").size(), 1u);
    EXPECT_FALSE(log.contains("plugin c: shutdown"));
    EXPECT_FALSE(log.contains("plugin needs_c: shutdown"));

    // Searching from this line on skips what init logged. Otherwise the unloading of the rejected
    // second a would be found in place of the one at teardown.
    const int teardown = static_cast<int>(log.lines().size());
    _application.reset();
    EXPECT_EQ(log.matching("plugin a: shutdown").size(), 2u);
    // Teardown unloads by descending name.
    const int needs_c = log.position("unloading dynamic library: needs_c", teardown);
    const int c = log.position("unloading dynamic library: c", teardown);
    const int a = log.position("unloading dynamic library: a", teardown);
    // This also proves that the lines were found: each later position must be greater than this
    // one, which a failed search couldn't be.
    EXPECT_GE(needs_c, teardown);
    EXPECT_LT(needs_c, c);
    EXPECT_LT(c, a);
}

TEST_F(LoaderTest, FilesThatAreNotWholeLibrariesAreSkipped) {
    add_plugin("no_shutdown", "no_shutdown.so");  // libc's shutdown must not stand in for it
    write_text(_folder / "plugins" / "broken.so", "not a library");
    add_plugin("a", "z.so");
    cLogCapture log;
    make_hobbin().init();

    const int open_error = log.position("could not open " + plugins() + "/broken.so, System error: ");
    // Has to be an ASSERT, because the value indexes the log's lines next.
    ASSERT_GE(open_error, 0);
    // The message's own text has a comma after the file name, so "broken.so: " with a colon can
    // come only from the system's part.
    EXPECT_NE(log.lines()[open_error].find("broken.so: "), std::string::npos) << "the dlerror() text";
    EXPECT_GT(log.position("Attempt to load module broken.so failed"), open_error);
    EXPECT_TRUE(log.contains("Attempt to load module no_shutdown.so failed"));
    // The missing entry point is noticed before the library's initialize is called, so there is
    // nothing to shut down.
    EXPECT_FALSE(log.contains("plugin no_shutdown: initialize"));
    EXPECT_EQ(load_order(log), std::vector<std::string>{"a"});
}

TEST_F(LoaderTest, AFolderPathOfAnyLengthLoads) {
    std::filesystem::path deep = _folder;
    // Six folder names of 60 characters, "ppp..." to "uuu...", with their separators add 366
    // characters, which passes the 300 checked below wherever the test folder lies.
    for (int i = 0; i < 6; ++i) deep /= std::string(60, char('p' + i));
    std::filesystem::create_directories(deep);
    std::filesystem::copy_file(std::string(HOBBIN_TEST_PLUGIN_DIR) + "/a.so", deep / "a.so");
    ASSERT_GT(deep.string().size(), 300u);
    cLogCapture log;
    cModuleHobbin& hobbin = make_hobbin();
    // Must come before init, which reads the folder.
    hobbin.set_plugin_folder(deep.string());
    hobbin.init();
    EXPECT_EQ(load_order(log), std::vector<std::string>{"a"});
}

TEST_F(LoaderTest, EachWantedTagGoesToTheFirstLibraryWithItsConnector) {
    // The file name sorts first, so this library is the first candidate for Graphics and has to be
    // passed over.
    add_plugin("no_connectors", "a_no_connectors.so");  // claims Graphics, exports no connector
    add_plugin("graphics1", "graphics1.so");
    add_plugin("graphics2", "graphics2.so");  // Graphics and Audio
    add_plugin("profile", "profile.so");
    cLogCapture log;
    cModuleHobbin& hobbin = make_hobbin();
    hobbin.add_api<cApiGraphics>();
    hobbin.add_api<cApiAudio>();
    hobbin.init();

    EXPECT_TRUE(log.contains("Library no_connectors implements Graphics but has no entry point "
                             "connect_graphics_interface"));
    // graphics1.so is listed before graphics2.so and takes Graphics. graphics2 is still connected
    // for Audio, so losing one tag doesn't cost a library its others.
    EXPECT_TRUE(log.contains("plugin graphics1: connect Graphics"));
    EXPECT_FALSE(log.contains("plugin graphics2: connect Graphics"));
    EXPECT_TRUE(log.contains("plugin graphics2: connect Audio"));
    // No service that was added wants Profile, so no connector is called.
    EXPECT_FALSE(log.contains("plugin profile: connect"));
    EXPECT_TRUE(hobbin.get_wanted_tags().empty());
    EXPECT_TRUE(log.contains("plugin graphics1: initialize Graphics"));
    EXPECT_TRUE(log.contains("plugin graphics2: initialize Audio"));

    // Every accepted library stays, connected or not, for find_libraries_with_tag.
    std::vector<std::string> graphics;
    for (iDynamicLibrary* library : hobbin.find_libraries_with_tag("Graphics")) graphics.push_back(library->get_name());
    // Sorted by name rather than by load order: no_connectors was listed first in the folder but
    // comes last here.
    EXPECT_EQ(graphics, (std::vector<std::string>{"graphics1", "graphics2", "no_connectors"}));
    ASSERT_EQ(hobbin.find_libraries_with_tag("Profile").size(), 1u);
    EXPECT_TRUE(hobbin.find_libraries_with_tag("Input").empty());
}

TEST_F(LoaderTest, InitFailsBeforeAnyInitializeWhenAWantedTagIsUnsupplied) {
    // With an empty folder both tags are unsupplied; with graphics1 just Web is.
    for (const bool empty_folder : {true, false}) {
        SCOPED_TRACE(empty_folder);
        restart();
        if (!empty_folder) add_plugin("graphics1", "graphics1.so");
        cLogCapture log;
        cModuleHobbin& hobbin = make_hobbin();
        hobbin.add_api<cApiGraphics>();
        hobbin.add_api<cApiWeb>();
        try {
            hobbin.init();
            ADD_FAILURE() << "init went through";
        } catch (const std::runtime_error& error) {
            const std::string text = error.what();
            // When both are missing, either may be the one named, so the test doesn't fix the
            // order in which tags are checked.
            EXPECT_TRUE(empty_folder ? text == "Could not find hobbin API with the tag: Graphics" ||
                                           text == "Could not find hobbin API with the tag: Web"
                                     : text == "Could not find hobbin API with the tag: Web")
                << text;
        }
        // Holds for the second case too, where a library for Graphics was there: no service starts
        // until every wanted tag has its library. Teardown then has no service to shut down.
        EXPECT_FALSE(log.contains("initialize Graphics"));
        _application.reset();
        EXPECT_FALSE(log.contains("shutdown Graphics"));
    }
}

TEST_F(LoaderTest, AServiceRefusingToInitializeStopsInit) {
    add_plugin("refuses", "refuses.so");  // Audio and Input, both refusing
    cLogCapture log;
    cModuleHobbin& hobbin = make_hobbin();
    hobbin.add_api<cApiAudio>();
    hobbin.add_api<cApiInput>();
    // The inner handler checks the text and throws again; without the second throw EXPECT_THROW
    // would see no exception.
    EXPECT_THROW(
        {
            try {
                hobbin.init();
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "Could not open hobbin api: Audio");
                throw;
            }
        },
        std::runtime_error);
    // Audio was added first, and its refusal ends init before Input gets its turn.
    EXPECT_FALSE(log.contains("plugin refuses: initialize Input"));
    _application.reset();
    // Only what was initialised is shut down, before the library goes.
    EXPECT_TRUE(log.contains("plugin refuses: shutdown Audio"));
    EXPECT_FALSE(log.contains("plugin refuses: shutdown Input"));
    // The shutdown function lives in the library, so it has to run before the library is unloaded.
    EXPECT_LT(log.position("plugin refuses: shutdown Audio"), log.position("unloading dynamic library: refuses"));
}

TEST_F(LoaderTest, OtherEntryPointsAreCalledByName) {
    add_plugin("services", "services.so");
    add_plugin("null_name", "null_name.so");
    cLogCapture log;
    cModuleHobbin& hobbin = make_hobbin();
    hobbin.init();
    // A null name reads as empty.
    EXPECT_EQ(load_order(log), (std::vector<std::string>{"", "services"}));

    const std::vector<iDynamicLibrary*> importers = hobbin.find_libraries_with_tag("IMPORT-OBJ");
    ASSERT_EQ(importers.size(), 1u);
    // init has already called this entry point once, so calling it by name makes two log lines.
    importers[0]->call<void()>("initialize");
    EXPECT_EQ(log.matching("plugin services: initialize").size(), 2u);
    try {
        importers[0]->call<void(int)>("import_mesh_set", 1);
        ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& error) {
        // The error must name the entry point that was asked for.
        EXPECT_NE(std::string(error.what()).find("import_mesh_set"), std::string::npos) << error.what();
    }
}

}  // namespace
