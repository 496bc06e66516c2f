// Manifests: ids of project files, manifest files' entries, the asset table and its update.
#include "brenn_test_support.h"

#include "asset/asset_dov.h"
#include "asset/asset_manifest.h"
#include "dov_exception.h"
#include "dov_reader.h"
#include "util/strings.h"

namespace Ivra::test {
namespace {

using cManifestTest = cManagerTest;

// Checks how manifests turn file paths and manifest entries into assets with an id, a folder and a
// file name, and how those assets are found again. Files are added one at a time to a dynamic
// manifest, or in bulk from a manifest file, and looked up through the manager by id or through
// the manifest by hash. A direct add throws when refused, while a manifest file logs the refused
// entry and carries on. The last tests use a test asset class to follow loads and busy states.
TEST_F(cManifestTest, ProjectFileIdsComeFromTheirPlaceBelowTheRoot) {
    cTempFolder project;
    const std::string root = project.path();  // absolute, as the harness gives it on Linux
    project.write("data/Level1.dov", "level 1\n");
    struct Case {
        std::string path, id, folder, file_name;
    };
    // Folders below the root are joined with dots. The id stops at the first dot of the file name
    // while the file name loses only its last extension, so gfx/ui/button.big.zta has the id
    // "gfx.ui.button" and the file name "button.big".
    const Case cases[] = {
        {root + "/title.zta", "title", root + "/", "title"},
        {root + "/gfx/hero.zta", "gfx.hero", root + "/gfx/", "hero"},
        {root + "/gfx/ui/button.big.zta", "gfx.ui.button", root + "/gfx/ui/", "button.big"},
        {root + "/data/Level1.dov", "data.Level1", root + "/data/", "Level1"},
    };
    auto& manifest = *manager.add_dynamic_manifest();
    manifest.set_root(root);
    for (const Case& c : cases) {
        const auto asset = manifest.add_file(&hobbin, c.path);
        EXPECT_EQ(asset->id(), c.id) << c.path;
        EXPECT_EQ(asset->get_path(), c.folder) << c.path;
        EXPECT_EQ(asset->get_file_name(), c.file_name) << c.path;
    }
    EXPECT_EQ(manager.get_resource("data.Level1")->get_type_hash(), cAssetDov::type_hash());

    // Backslashes, a root given with its separator, and no root at all.
    auto& windows = *manager.add_dynamic_manifest();
    // This root ends in a separator and the one above does not; the id must come out without a
    // leading dot in both cases.
    windows.set_root("C:\\games\\demo\\");
    EXPECT_EQ(windows.add_file(&hobbin, "C:\\games\\demo\\sfx\\shot.zta")->id(), "sfx.shot");
    auto& rootless = *manager.add_dynamic_manifest();
    EXPECT_EQ(rootless.add_file(&hobbin, "gfx/hero.zta")->id(), "gfx.hero");
}

TEST_F(cManifestTest, SecondFileOfOneIdIsRefusedAndIdsOfOneHashLiveSideBySide) {
    auto& manifest = *manager.add_dynamic_manifest();
    manifest.add_file(&hobbin, "gfx/hero.zta");
    try {
        // The extension is not part of the id, so hero.ztb clashes with hero.zta. The size check
        // after this shows that the refused file left nothing in the table.
        manifest.add_file(&hobbin, "gfx/hero.ztb");
        FAIL() << "second gfx.hero accepted";
    } catch (const exBrennResourceException& error) {
        EXPECT_EQ(std::string(error.what()), "Resource entry already exists for gfx.hero");
    }
    EXPECT_EQ(manifest.get_assets().size(), 1u);
    // Two ids with one hash are two assets, each found by its own id.
    ASSERT_EQ(hash64("F142"), hash64("F214"));
    // With equal hashes, a table keyed by the hash alone would refuse or replace the second file.
    // Both must stay, so the count goes from 1 to 3.
    const auto f142 = manifest.add_file(&hobbin, "F142.zta");
    const auto f214 = manifest.add_file(&hobbin, "F214.zta");
    EXPECT_EQ(manager.get_resource("F142"), f142);
    EXPECT_EQ(manager.get_resource("F214"), f214);
    EXPECT_EQ(manifest.get_assets().size(), 3u);
    // A file kind without a class: the registry's refusal.
    EXPECT_THROW(manifest.add_file(&hobbin, "notes/readme.txt"), std::runtime_error);
    EXPECT_TRUE(cAssetManifestDynamic::supports_extension("zta"));
    EXPECT_TRUE(cAssetManifestDynamic::supports_extension("Zta"));
    EXPECT_FALSE(cAssetManifestDynamic::supports_extension("txt"));
}

TEST_F(cManifestTest, ManifestFileEntriesTakeTheirTypeAndFolder) {
    cTempFolder folder;
    // The type is accepted in lower case and in the longer "FILE:ZTA" form. Without a path the
    // folder ends in two separators; with "fonts/" it ends in that folder.
    folder.write("ui/ui.man", "hero { type zta }\nfont { type FILE:ZTA path fonts/ }\n");
    manager.add_manifest_file(folder.path() + "/ui", "ui.man");
    const auto hero = manager.get_resource("hero");
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->get_type_hash(), cTestAsset::type_hash());
    EXPECT_EQ(hero->get_file_name(), "hero");
    EXPECT_EQ(hero->get_path(), folder.path() + "/ui//");
    EXPECT_EQ(manager.get_resource("font")->get_path(), folder.path() + "/ui/fonts/");
}

// A refused entry is skipped with its error and its place; the entries around it load.
TEST_F(cManifestTest, ARefusedManifestEntryIsSkippedAndTheRestLoad) {
    cTempFolder folder;
    // Each text has its bad entry on the second line from the first column, which is where the
    // ":2:1" in the expected log line comes from. The good entries before and after it show that
    // neither side is lost.
    const std::pair<const char*, const char*> cases[] = {
        {"good { type zta }\nbad { path x/ }\nlast { type zta }\n", "No type specified for resource key bad"},
        {"good { type zta }\nbad 5\nlast { type zta }\n", "No type specified for resource key bad"},
        {"good { type zta }\nbad { type nosuch }\nlast { type zta }\n",
         "No factory registered with this key"},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text);
        // The cases reuse the ids "good", "bad" and "last", so without this the second case would
        // fail on entries that already exist.
        manager.clear_manifests();
        folder.write("m.man", text);
        cDovLogCapture log;
        ASSERT_NO_THROW(manager.add_manifest_file(folder.path(), "m.man"));
        EXPECT_TRUE(log.contains("The manifest entry \"bad\" at " + folder.path() + "/m.man:2:1 is skipped: " + error))
            << (log.lines().empty() ? "" : log.lines().back());
        EXPECT_TRUE(manager.get_resource("good"));
        EXPECT_TRUE(manager.get_resource("last"));
        EXPECT_FALSE(manager.get_resource("bad"));
    }
    // A second entry of one id keeps the first.
    manager.clear_manifests();
    // The duplicate comes last, after "again", so the log line concerns the third entry and the
    // first "good" stays.
    folder.write("m.man", "good { type zta }\nagain { type zta }\ngood { type zta }\n");
    cDovLogCapture log;
    try {
        manager.add_manifest_file(folder.path(), "m.man");
        EXPECT_TRUE(log.contains("is skipped: Resource entry already exists for good"));
        EXPECT_TRUE(manager.get_resource("again"));
    } catch (const cDovException&) {
        // a reader may refuse the duplicate key
    }
}

TEST_F(cManifestTest, ForcedGetHardLoadsOnlyWhatIsNotActive) {
    auto& manifest = *manager.add_dynamic_manifest();
    const auto asset = add_test_file(manifest, "a.zta");
    // The flag asks for a load: without it the asset comes back as it is, still Unloaded. The load
    // count stays at 1 on the second forced get, since the asset is Active by then.
    EXPECT_EQ(manifest.get(hash64("a"), false)->get_state(), HRS_UNLOADED);
    EXPECT_EQ(manifest.get(hash64("a"), true)->get_state(), HRS_ACTIVE);
    EXPECT_EQ(asset->loads, 1);
    manifest.get(hash64("a"), true);
    EXPECT_EQ(asset->loads, 1);
    // Forcing does not help for a hash that has no asset; the result is empty and nothing is
    // thrown.
    EXPECT_FALSE(manifest.get(hash64("b"), true));
}

TEST_F(cManifestTest, UpdateCountsBusyAssets) {
    auto& manifest = *manager.add_dynamic_manifest();
    const auto loading = add_test_file(manifest, "loading.zta");
    add_test_file(manifest, "active.zta")->hard_load();
    loading->add_request(1024, 2);
    loading->update(0.1f);
    // The gate is closed before the load starts, so the loader cannot finish before the update
    // counts it. The Active asset adds nothing, which leaves 1.
    test_gate().close();
    loading->start_load();
    EXPECT_EQ(manifest.update(0.1f), 1);
}

}  // namespace
}  // namespace Ivra::test
