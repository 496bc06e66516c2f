// The data and localization assets: whole documents, texts in the current language.
#include "brenn_test_support.h"

#include "asset/asset_dov.h"
#include "asset/asset_localization.h"
#include "dov_aggregate.h"

namespace Ivra::test {
namespace {

using cDataAssetTest = cManagerTest;

// Checks assets that hold parsed data: whole documents, and text tables that depend on the
// manager's current language. The tests write files into temporary folders, add them through a
// manifest, and drive loads and unloads by calling the manager's update with chosen times, so no
// test sleeps through the unload delay. Loader threads do the reading, and a later update on the
// calling thread completes the change of state, which is why many steps are a wait followed by one
// more update. The localization tests share a fixture with an English and a French table.
TEST_F(cDataAssetTest, DovIsActiveFromItsManifestAndNilAfterItsUnload) {
    cTempFolder project;
    project.write("data/Level1.DOV", "name Start\nsize 3\n");  // the extension's case is the project's
    auto& manifest = *manager.add_dynamic_manifest();
    manifest.set_root(project.path());
    const auto asset = std::static_pointer_cast<cAssetDov>(manifest.add_file(&hobbin, project.path() + "/data/Level1.DOV"));
    EXPECT_EQ(asset->get_state(), HRS_ACTIVE);
    EXPECT_EQ(asset->get_value().at("name").to_string(), "Start");
    // The same document is reached by id through the manager; an id without an asset gives nil and
    // does not throw.
    EXPECT_EQ(manager.get_dov_value("data.Level1").at("size").to_int(), 3);
    EXPECT_TRUE(manager.get_dov_value("data.Nothing").is_nil());

    // A request and its release start the 15 seconds.
    manager.request_asset("data.Level1", 1024, 2);
    manager.update(0.5f);
    manager.release_asset("data.Level1");
    manager.update(15.0f);
    // The loader thread has to end first; the short update after it then completes the unload that
    // the state check expects.
    ASSERT_TRUE(wait_until([&] { return cAsset::live_loader_threads() == 0; }));
    manager.update(0.5f);
    EXPECT_EQ(asset->get_state(), HRS_UNLOADED);
    EXPECT_TRUE(asset->get_value().is_nil());
}

// The error names the file looked for; the manifest's other entries load.
TEST_F(cDataAssetTest, DovWithoutItsFileIsSkippedNamingTheFile) {
    cTempFolder folder;
    // The "path" of an entry is put between the manifest's folder and the file name, so the
    // message must name data/level.dov. The second entry shows that loading goes on after the
    // failure.
    folder.write("m.man", "level { type DOV path data/ }\nother { type DOV }\n");
    folder.write("other.dov", "a 1\n");
    cDovLogCapture log;
    manager.add_manifest_file(folder.path(), "m.man");
    EXPECT_TRUE(log.contains("is skipped: Resource file not found " + folder.path() + "/data/level.dov"))
        << (log.lines().empty() ? "" : log.lines().back());
    EXPECT_FALSE(manager.get_resource("level"));
    EXPECT_TRUE(manager.get_resource("other"));
}

// Fixture with one table, "lang.strings", in two languages. The file is added as lang/strings.lcl,
// though no such file is written: the load puts the language's folder between the folder and the
// name, as in lang/english/strings.lcl.
class cLocalizationTest : public cManagerTest {
protected:
    void SetUp() override {
        cManagerTest::SetUp();
        manager.initialize(cDovValue());
        project.write("lang/english/strings.lcl",
                      "greeting \"Hello %VAR%, you have %VAR% points\"\nscore 42\ntitle Welcome\n");
        project.write("lang/french/strings.lcl", "title Bienvenue\n");
        auto& manifest = *manager.add_dynamic_manifest();
        manifest.set_root(project.path());
        strings = std::static_pointer_cast<cAssetLocalization>(
            manifest.add_file(&hobbin, project.path() + "/lang/strings.lcl"));
    }

    // The text is fetched once and the parameters are then applied to that copy one after another,
    // so each call sees what the earlier ones put in.
    std::string fill(const std::string& key, std::initializer_list<std::string> parameters) {
        std::string text = manager.localize("lang.strings", key);
        for (const auto& parameter : parameters)
            cAssetLocalization::apply_parameter(text, parameter);
        return text;
    }

    // A table whose id is a language, so a change to that language reloads it.
    std::shared_ptr<cAssetLocalization> add_french_table() {
        // The file is added at the root as French.lcl, so its id is "French", while its contents
        // come from english/ or french/ by the current language.
        project.write("english/French.lcl", "word one\n");
        project.write("french/French.lcl", "word un\n");
        auto& manifest = *manager.add_dynamic_manifest();
        manifest.set_root(project.path());
        return std::static_pointer_cast<cAssetLocalization>(manifest.add_file(&hobbin, project.path() + "/French.lcl"));
    }

    cTempFolder project;
    std::shared_ptr<cAssetLocalization> strings;
};

TEST_F(cLocalizationTest, PlaceholdersFillInOrder) {
    EXPECT_EQ(strings->localize("title"), "Localization Not Loaded");  // not loaded until asked
    EXPECT_EQ(fill("greeting", {"Ann", "12"}), "Hello Ann, you have 12 points");
    EXPECT_EQ(fill("greeting", {"Ann"}), "Hello Ann, you have %VAR% points");
    // A parameter is not protected from later ones. The first puts "%VAR%" back in the first
    // place, and "x" then fills that same place, leaving the second placeholder open.
    EXPECT_EQ(fill("greeting", {"%VAR%", "x"}), "Hello x, you have %VAR% points");
    {
        cDovLogCapture log;
        EXPECT_EQ(fill("greeting", {"Ann", "12", "extra"}), "Hello Ann, you have 12 points");
        EXPECT_TRUE(log.contains(
            "Localization output string fed more params than it had variables: Hello Ann, you have 12 points"));
    }
    EXPECT_EQ(manager.localize("lang.strings", "score"), "42");
    // The two kinds of missing text differ: an unknown table gives its id in brackets, an unknown
    // key in a known table throws.
    EXPECT_EQ(manager.localize("lang.missing", "title"), "[lang.missing]");
    EXPECT_THROW(manager.localize("lang.strings", "absent"), std::out_of_range);
}

TEST_F(cLocalizationTest, LanguageIsStoredLowerCaseAndPicksTheFolder) {
    EXPECT_EQ(manager.get_language(), "english");
    EXPECT_EQ(manager.localize("lang.strings", "title"), "Welcome");
    manager.set_language("FRENCH");
    EXPECT_EQ(manager.get_language(), "french");
    // Only a table whose id is the language text is reloaded; this one keeps its table.
    EXPECT_EQ(manager.localize("lang.strings", "title"), "Welcome");
    // The look-up just before this call still gives the English text; the one after it gives the
    // French.
    strings->join_loader();
    EXPECT_EQ(manager.localize("lang.strings", "title"), "Bienvenue");
}

TEST_F(cLocalizationTest, TableNamedAfterTheLanguageReloadsOnlyForAChange) {
    const auto french = add_french_table();
    EXPECT_EQ(manager.localize("French", "word"), "one");
    // The file changes on disk after the table was loaded, so a needless reload would show as
    // "changed" instead of "one".
    project.write("english/French.lcl", "word changed\n");
    manager.set_language("English");  // already english: nothing reloads
    EXPECT_EQ(french->localize("word"), "one");
    manager.set_language("French");
    EXPECT_EQ(french->get_state(), HRS_ACTIVE);
    EXPECT_EQ(french->localize("word"), "un");
}

TEST_F(cLocalizationTest, TableLoadedJustBeforeALanguageChangeIsLoadedAgain) {
    const auto french = add_french_table();
    // The loader thread reads the english table at once; its completion is still pending.
    cAsset::set_thread_starter([](std::function<void()> body) {
        // The body runs on the calling thread and an empty std::thread is returned. The read is
        // therefore over when the start returns, and the test can stop between reading and
        // completion without a race.
        body();
        return std::thread();
    });
    manager.request_asset("French", 1024, 2);
    manager.update(0.1f);
    // Loaded means that the English table has been read but is not yet in use; the language
    // changes at just this moment. Completing the old read afterwards would bring back "one".
    ASSERT_EQ(french->get_state(), HRS_LOADED);
    manager.set_language("French");
    EXPECT_EQ(french->get_state(), HRS_ACTIVE);
    EXPECT_EQ(french->localize("word"), "un");
    manager.release_asset("French");
    manager.update(14.0f);  // a timer started by that finished load
    EXPECT_EQ(french->get_state(), HRS_ACTIVE);
    EXPECT_EQ(french->localize("word"), "un");
}

TEST_F(cLocalizationTest, MissingTableOfTheLanguageFailsTheLoad) {
    manager.set_language("german");
    // There is no lang/german folder, so the load throws. The asset must go back to Unloaded and
    // not keep a half-loaded state or the text of another language.
    EXPECT_THROW(manager.localize("lang.strings", "title"), exBrennResourceException);
    EXPECT_EQ(strings->get_state(), HRS_UNLOADED);
    EXPECT_EQ(strings->localize("title"), "Localization Not Loaded");
}

TEST_F(cLocalizationTest, LanguageChangesWhileTablesLoadOnThreads) {
    // Loader threads read the language while the main thread changes it.
    for (int round = 0; round < 20; ++round) {
        manager.request_asset("lang.strings", 1024, 2);
        manager.update(0.1f);
        // Round 0 switches to French, round 1 to English and so on, so each round changes the
        // language while its load may still be reading it.
        manager.set_language(round % 2 ? "english" : "french");
        // Either the loader has finished or its result waits for completion; the update after this
        // covers the second case.
        ASSERT_TRUE(wait_until([&] { return !strings->is_busy() || strings->get_state() == HRS_LOADED; }));
        manager.update(0.1f);
        EXPECT_EQ(strings->get_state(), HRS_ACTIVE);
        manager.release_asset("lang.strings");
        // Letting the table unload and its thread end gives the next round a new load to race
        // with.
        manager.update(15.0f);
        ASSERT_TRUE(wait_until([] { return cAsset::live_loader_threads() == 0; }));
        manager.update(0.1f);
    }
}

}  // namespace
}  // namespace Ivra::test
