// Loading other kinds of file through an import plug-in found by its "IMPORT-" tag.
#include <filesystem>

#include <gtest/gtest.h>

#include "app/application.h"
#include "dov_log_capture.h"
#include "mesh/mesh_collection.h"
#include "module/module_hobbin.h"
#include "mesh_sets.h"

namespace Ivra::Ruvo::test {
namespace {

// A platform module over a plug-in folder of the test's own.
class cMeshImportTest : public cMeshFileTest {
protected:
    // Saves the working directory before a test can change it, so TearDown can put it back. The
    // base SetUp has to come first, since it sets and creates the folder that plugins goes into.
    void SetUp() override {
        cMeshFileTest::SetUp();
        _previous = std::filesystem::current_path();
        std::filesystem::create_directories(folder / "plugins");
    }
    void TearDown() override {
        // The application goes first, while the plug-in folder it was given still exists. The
        // working directory is restored before the base class deletes the scratch folder, in case
        // the process is standing inside it.
        _application.reset();
        std::filesystem::current_path(_previous);
        cMeshFileTest::TearDown();
    }
    // Copies the plug-ins into the scratch folder, then names that folder to the hobbin before
    // init(). The copy throws if a file of that name is already there, so a plug-in can be given
    // only once per test. A second call would also replace the application that the first returned
    // module was added to.
    cModuleHobbin& platform(const std::vector<std::string>& plugins) {
        for (const auto& plugin : plugins)
            std::filesystem::copy_file(plugin, folder / "plugins" / std::filesystem::path(plugin).filename());
        _application = std::make_unique<cApplication>();
        auto& hobbin = _application->add_module<cModuleHobbin>();
        hobbin.set_plugin_folder((folder / "plugins").string());
        hobbin.init();
        return hobbin;
    }

    std::filesystem::path _previous;
    std::unique_ptr<cApplication> _application;
};

const std::string importer = std::string(RUVO_TEST_PLUGIN_DIR) + "/importer.so";

TEST_F(cMeshImportTest, ALibraryWithTheTagButNoEntryPointCountsAsNone) {
    auto& hobbin = platform({HOBBIN_SERVICES_PLUGIN});
    // One library answers to the tag, so the empty set below cannot be put down to a failed
    // search.
    ASSERT_EQ(hobbin.find_libraries_with_tag("IMPORT-OBJ").size(), 1u);
    cDovLogCapture log;
    crMeshCollection set(&hobbin, write("shape.obj", "v 0 0 0"));
    EXPECT_TRUE(set._meshes.empty());
    EXPECT_TRUE(log.contains(" could not load model data from the format OBJ"));
}

TEST_F(cMeshImportTest, ThePluginGivesMeshesKeyTreesAndASkeletonPerRoot) {
    auto& hobbin = platform({importer, HOBBIN_SERVICES_PLUGIN});
    cDovLogCapture log;
    // The bytes are no real model, so the meshes expected below have to come from the plug-in.
    const std::string file = write("model.FBX", "anything at all");
    auto set = std::make_shared<crMeshCollection>(&hobbin, file);
    ASSERT_EQ(set->_meshes.size(), 1u);  // the null mesh is dropped, with a warning
    EXPECT_TRUE(log.contains("null meshes"));
    EXPECT_EQ(set->get_mesh("Body"), set->_meshes[0]);
    EXPECT_EQ(set->get_mesh_index("Body"), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(set->_meshes[0]->get_normal(i), tVec3(0, 0, 1));
    ASSERT_EQ(set->_keyTrees.size(), 1u);
    EXPECT_EQ(set->_keyTrees[0]->get_name(), file);
    ASSERT_EQ(set->_skeletons.size(), 2u);
    const auto hips = set->get_skeleton("Hips");
    ASSERT_TRUE(hips);
    // The two limbs are the root itself and Spine. The index and the walk down the tree have to
    // reach the same limb object.
    EXPECT_EQ(hips->get_limbs().size(), 2u);
    EXPECT_EQ(hips->find_limb("Spine"), hips->get_root()->find("Spine"));
    EXPECT_EQ(set->get_skeleton("Tail"), set->_skeletons[1]);
    // What was imported exports as a ".pqm" that reads back the same.
    ASSERT_TRUE(set->export_file(path("model.pqm")));
    crMeshCollection copy(&hobbin, path("model.pqm"));
    // Comparing the written bytes covers all that write_set puts out, without going through the
    // fields one by one.
    EXPECT_EQ(set_bytes(copy), set_bytes(*set));
}

}  // namespace
}  // namespace Ivra::Ruvo::test
