// cMeshAssetTest: the ruvo platform fixture with, when asked, the test import plug-in, and
// helpers that write ".pqm" models and drive a mesh asset's loads frame by frame.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "asset/asset_mesh.h"
#include "dov_reader.h"
#include "mesh/mesh_collection.h"
#include "mesh/mesh_shapes.h"
#include "ruvo_fixture.h"

namespace Ivra::Ruvo::test {

class cMeshAssetTest : public cRuvoTest {
protected:
    // Set before SetUp: the plug-in that imports ".fbx" files joins the platform.
    bool with_importer = false;

    void add_services() override {
        cRuvoTest::add_services();
        if (with_importer)
            std::filesystem::copy_file(std::string(RUVO_TEST_PLUGIN_DIR) + "/importer.so",
                                       std::filesystem::path(folder.path()) / "plugins" / "importer.so",
                                       std::filesystem::copy_options::overwrite_existing);
    }

    // A ".pqm" of count one-triangle meshes named "m0", "m1", ...
    std::string write_model(const std::string& relative, int count) {
        crMeshCollection set;
        for (int i = 0; i < count; ++i) {
            auto mesh = triangles({{0, 0, 0}, {1, 0, double(i)}, {0, 1, 0}});
            mesh->set_name("m" + std::to_string(i));
            set._meshes.push_back(mesh);
        }
        const std::string path = folder.path() + "/" + relative;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        EXPECT_TRUE(set.export_file(path));
        return path;
    }
    // An asset of the project folder built as a manifest builds one, from a definition text.
    std::shared_ptr<crAssetMesh> make_asset(const std::string& name, const std::string& definition = "") {
        const cDovValue def = definition.empty() ? cDovValue() : dov_parse_string(definition, "test");
        const std::string path = folder.path() + "/";
        const cAsset::AssetParam param{hobbin, def, nullptr, path, name, name};
        return std::make_shared<crAssetMesh>(param);
    }
    // Frames (loads joined each time) until the asset is Active with no level left to load.
    static void settle(crAssetMesh& asset) {
        for (int frame = 0; frame < 20; ++frame) {
            asset.update(0.0f);
            if (asset.get_state() == HRS_QUEUED) asset.start_load();
            asset.wait_for_loader();
            if (asset.get_state() == HRS_ACTIVE && !asset.wants_more_detail()) return;
        }
        ADD_FAILURE() << "the mesh asset did not settle";
    }
};

}  // namespace Ivra::Ruvo::test
