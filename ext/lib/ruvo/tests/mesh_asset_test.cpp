// The mesh asset: which files its levels resolve, the ".pqm" copy of an imported ".fbx", one
// level per load with a collection of its own, the look-ups across levels, unloading, and
// drawing while the loader thread reads.
#include <gtest/gtest.h>

#include "asset/asset_mesh_renderer.h"
#include "brenn_test_support.h"
#include "dov_log_capture.h"
#include "mesh_asset_fixture.h"
#include "util/files.h"

namespace Ivra::Ruvo::test {
namespace {

class MeshAsset : public cMeshAssetTest {};
class MeshAssetImport : public cMeshAssetTest {
protected:
    void SetUp() override {
        with_importer = true;
        cMeshAssetTest::SetUp();
    }
};

TEST_F(MeshAssetImport, AnFbxAloneLoadsAsLevelZeroAndLeavesAPqmTheNextAssetPrefers) {
    const auto asset = std::dynamic_pointer_cast<crAssetMesh>(project->add_file(hobbin, folder.write("ship.fbx", "x")));
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->get_type_hash(), hash64("MDL"));
    EXPECT_EQ(asset->get_lod(0).path, folder.path() + "/ship.fbx");
    EXPECT_FALSE(asset->get_lod(1).fileExists);
    EXPECT_FALSE(asset->get_lod(2).fileExists);
    asset->add_request(1, 2);
    settle(*asset);
    ASSERT_EQ(asset->get_mesh_count(2), 1);
    EXPECT_TRUE(asset->get_mesh("Body", 0));
    EXPECT_NE(asset->get_vbo("Model::Body", 2), crAssetMesh::UNUSED);
    EXPECT_EQ(asset->get_vbo("Model::Body", 2), asset->get_vbo(0, 2));
    EXPECT_TRUE(file_exists(folder.path() + "/ship.pqm"));
    EXPECT_EQ(make_asset("ship")->get_lod(0).path, folder.path() + "/ship.pqm");
}

TEST_F(MeshAsset, WithoutAnImporterAnFbxGivesNoMeshesAndNoCopy) {
    cDovLogCapture log;
    const auto asset = make_asset("ship");
    folder.write("ship.fbx", "x");
    const auto fresh = make_asset("ship");
    fresh->add_request(1, 0);
    settle(*fresh);
    EXPECT_EQ(fresh->get_mesh_count(0), 0);
    EXPECT_TRUE(log.contains("ASSERT: Could not load mesh data for " + folder.path() + "/ship.fbx"));
    EXPECT_FALSE(file_exists(folder.path() + "/ship.pqm"));
    EXPECT_FALSE(asset->get_lod(0).fileExists);  // resolved before the file was there
}

TEST_F(MeshAsset, LevelFilesResolveInAnyLetterCaseAndFromTheLodList) {
    write_model("ship.PQM", 1);
    write_model("hull.pqm", 1);
    folder.write("hull_hi.Fbx", "x");
    EXPECT_EQ(make_asset("ship")->get_lod(0).path, folder.path() + "/ship.PQM");
    const auto listed = make_asset("x", "lod < hull \"*\" hull_hi >");
    EXPECT_EQ(listed->get_lod(0).path, folder.path() + "/hull.pqm");
    EXPECT_FALSE(listed->get_lod(1).fileExists);
    EXPECT_EQ(listed->get_lod(2).path, folder.path() + "/hull_hi.Fbx");
    EXPECT_FALSE(make_asset("x", "lod < >")->get_lod(0).fileExists);
    try {
        make_asset("hull", "lod hull");
        ADD_FAILURE() << "a string lod was taken";
    } catch (const exBrennResourceException& error) {
        EXPECT_STREQ(error.what(), "Texture has lod dov field of type other than list hull");
    }
}

TEST_F(MeshAsset, OneLodNameServesEveryLevelEachWithACollectionOfItsOwn) {
    write_model("hull.pqm", 2);
    const auto asset = make_asset("x", "lod < hull >");
    for (int level = 0; level < 3; ++level) EXPECT_EQ(asset->get_lod(level).path, folder.path() + "/hull.pqm");
    asset->add_request(1, 0);
    settle(*asset);
    ASSERT_TRUE(asset->get_lod(0).loaded);
    EXPECT_FALSE(asset->get_lod(1).loaded);
    // Only level 0 is there: every detail answers it, and an index past its list answers none.
    EXPECT_EQ(asset->get_vbo(1, 2), asset->get_lod(0).vbos[1]);
    EXPECT_EQ(asset->get_meshes(2), asset->get_lod(0).pMeshes);
    EXPECT_EQ(asset->get_vbo(2, 2), crAssetMesh::UNUSED);
    EXPECT_EQ(asset->get_vbo(-1, 2), crAssetMesh::UNUSED);
    EXPECT_EQ(asset->get_vbo("m9", 2), crAssetMesh::UNUSED);

    asset->add_request(1, 2);
    asset->update(0.0f);  // level 1 read on this thread, finished by the next update
    EXPECT_EQ(asset->get_state(), HRS_LOADED);
    EXPECT_FALSE(asset->get_lod(1).pMeshes);
    settle(*asset);
    for (int level = 0; level < 3; ++level) ASSERT_TRUE(asset->get_lod(level).loaded) << level;
    EXPECT_NE(asset->get_lod(1).pMeshes, asset->get_lod(0).pMeshes);
    EXPECT_NE(asset->get_lod(2).pMeshes, asset->get_lod(1).pMeshes);
    EXPECT_EQ(asset->get_vbo(0, 2), asset->get_lod(2).vbos[0]);
    EXPECT_EQ(asset->get_vbo("m1", 1), asset->get_lod(1).vbos[1]);
    EXPECT_EQ(asset->get_meshes(1), asset->get_lod(1).pMeshes);
}

TEST_F(MeshAsset, NoFileAtAllWarnsAndStillBecomesActiveAndEmpty) {
    cDovLogCapture log;
    const auto asset = make_asset("ghost");
    asset->add_request(1, 2);
    settle(*asset);
    EXPECT_EQ(asset->get_state(), HRS_ACTIVE);
    EXPECT_TRUE(log.contains("WARNING: Could not load any LOD's for model asset ghost"));
    EXPECT_FALSE(asset->get_meshes(2));
    EXPECT_EQ(asset->get_mesh_count(2), 0);
    EXPECT_FALSE(asset->get_mesh(0, 2));
    EXPECT_EQ(asset->get_vbo(0, 2), crAssetMesh::UNUSED);
}

TEST_F(MeshAsset, UnloadingFreesEveryBufferOnceAndLoadsAgainLater) {
    write_model("hull.pqm", 3);
    const auto asset = make_asset("hull");
    asset->add_request(1, 0);
    settle(*asset);
    const auto vbos = asset->get_lod(0).vbos;
    ASSERT_EQ(vbos.size(), 3u);
    const auto before = mark();
    asset->release_request();
    asset->update(cAsset::unload_delay + 1);  // released here, and again on the unloader thread
    asset->wait_for_loader();
    EXPECT_EQ(asset->get_state(), HRS_UNLOADED);
    EXPECT_EQ(since(before, {"free_vertex_buffer"}).size(), 3u);
    EXPECT_FALSE(asset->get_meshes(0));
    EXPECT_FALSE(asset->get_lod(0).loaded);
    asset->add_request(1, 0);
    settle(*asset);
    EXPECT_EQ(asset->get_mesh_count(0), 3);
}

// The loader thread waits at the gate, released only after frames that draw the mesh.
std::thread gated_loader(std::function<void()> body) {
    return std::thread([body = std::move(body)] {
        Ivra::test::test_gate().pass();
        body();
    });
}

// Two models: one that loads level 0, and one without a level 0 whose loader picks a level by
// the wanted detail, which every frame's renderer requests anew.
TEST_F(MeshAsset, BackgroundLoadWhileTheMeshIsDrawnEveryFrame) {
    write_model("hull.pqm", 4);
    folder.write("gap.man", "gap { type MDL lod < \"*\" hull > }\n");
    assets().add_manifest_file(folder.path(), "gap.man");
    const std::vector<std::shared_ptr<crAssetMesh>> models{
        std::static_pointer_cast<crAssetMesh>(project->add_file(hobbin, folder.path() + "/hull.pqm")),
        assets().get_asset<crAssetMesh>("gap", false)};
    ASSERT_TRUE(models[1]);
    for (const auto& model : models) model->add_request(1, 1);  // the script values' requests
    Ivra::test::test_gate().close();
    cAsset::set_thread_starter(gated_loader);
    const auto before = mark();
    for (int frame = 0; frame < 8; ++frame) {
        for (const auto& model : models) {
            crAssetMeshRenderer renderer(model, state(), 2, 1);
            renderer.render();
        }
        assets().update(0.016f);
        if (frame <= 3) {
            for (const auto& model : models) EXPECT_NE(model->get_state(), HRS_ACTIVE) << frame;
        }
        if (frame != 3) continue;
        EXPECT_TRUE(since(before, {"draw_vertex_buffer"}).empty());
        Ivra::test::test_gate().open();  // the loaders read while the frames draw
    }
    for (const auto& model : models) model->wait_for_loader();
    // Finished; the gap model's level 2 (detail 2 was asked) is read on this thread, then finished.
    for (int frame = 0; frame < 3; ++frame) assets().update(0.016f);
    EXPECT_TRUE(models[0]->get_lod(0).loaded);
    EXPECT_TRUE(models[1]->get_lod(1).loaded && models[1]->get_lod(2).loaded);
    for (const auto& model : models) {
        ASSERT_EQ(model->get_state(), HRS_ACTIVE);
        const auto loaded = mark();
        crAssetMeshRenderer renderer(model, state(), 2, 1);
        renderer.render();
        EXPECT_EQ(since(loaded, {"draw_vertex_buffer"}).size(), 8u);  // four meshes, base and light pass
    }
}

}  // namespace
}  // namespace Ivra::Ruvo::test
