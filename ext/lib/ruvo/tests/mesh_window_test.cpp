// A mesh asset drawn by its renderer in the real window of the sdl plug-in, in the colour of a
// uniform it sets: every active mesh lands where the camera sees it, a hidden one leaves the
// background. Skips without a display (ctest runs it under xvfb-run).
#include <gtest/gtest.h>

#include <csignal>
#include <array>
#include <cstdlib>
#include <filesystem>

#include "api/api_asset_manager.h"
#include "api/api_shader_generator.h"
#include "asset/asset_manifest.h"
#include "asset/asset_mesh.h"
#include "asset/asset_mesh_renderer.h"
#include "ruvo_window_fixture.h"
#include "classes/bitmap.h"
#include "classes/material.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "ivracfg_module_config.h"
#include "mesh/mesh_collection.h"
#include "render/shader_set.h"
#include "util/files.h"

namespace Ivra::Ruvo::test {
namespace {

class MeshWindow : public cRuvoWindowTest {};

// Two triangles facing the camera at z -5, left (x -1.5) and right (x 1.5) of the window's centre.
std::string write_two_triangles(const std::string& folder) {
    crMeshCollection set;
    for (const double cx : {-1.5, 1.5}) {
        auto mesh = std::make_shared<crMesh>(1, 3, false, true, false, false);
        const cVector3D<double> corners[3] = {{cx - 1, -1, -5}, {cx + 1, -1, -5}, {cx, 1, -5}};
        for (int c = 0; c < 3; ++c) {
            mesh->write_vertex(c, corners[c]);
            mesh->write_normal(c, cVector3D<double>(0, 0, 1));
        }
        mesh->set_name(cx < 0 ? "left" : "right");
        set._meshes.push_back(mesh);
    }
    const std::string path = folder + "/pair.pqm";
    EXPECT_TRUE(set.export_file(path));
    return path;
}

TEST_F(MeshWindow, ActiveMeshesAreDrawnAndAHiddenOneIsNot) {
    auto* project = hobbin->get_api<cApiAssetManager>().add_dynamic_manifest();
    project->set_root(folder.path());
    const auto model =
        std::static_pointer_cast<crAssetMesh>(project->add_file(hobbin, write_two_triangles(folder.path())));
    model->add_request(1, 0);
    for (int frame = 0; frame < 10 && model->get_state() != HRS_ACTIVE; ++frame) {
        hobbin->get_api<cApiAssetManager>().update(0.0f);
        model->wait_for_loader();
    }
    ASSERT_EQ(model->get_state(), HRS_ACTIVE);
    ASSERT_EQ(model->get_mesh_count(0), 2);
    // A program of its own: the meshes' colour is the uniform "tint" the renderer sets.
    const std::string vertex = folder.write("tint.vert", "void main() { gl_Position = ftransform(); }");
    const std::string fragment =
        folder.write("tint.frag", "uniform vec4 tint; void main() { gl_FragColor = tint; }");
    const auto tinted = std::make_shared<cShaderSet>(
        *graphics, hobbin->get_api<cApiShaderGenerator>().get_templates(),
        std::array<const char*, 4>{vertex.c_str(), nullptr, nullptr, nullptr},
        std::array<const char*, 4>{fragment.c_str(), nullptr, nullptr, nullptr}, std::vector<std::string>{});
    ASSERT_NE(tinted->get_program(0), -1);

    const cColor red(1, 0, 0, 1), black(0, 0, 0, 1);
    graphics->set_base_color(black);
    const cZone2D<long long> window(cVector2D<long long>(0, 0), cVector2D<long long>(320, 240));
    // Two frames of each, the second of each read back.
    auto frame = [&](bool hide_right, bool shoot) {
        graphics->set_depth_range(0.25, 1000);
        graphics->set_view_3d(window, 45, cVector3D<double>(0, 0, 0), cMatrix3D());
        {
            crAssetMeshRenderer renderer(model, crRenderState(*hobbin, nullptr, tinted, {}, nullptr, BLENDING_NONE),
                                         2, 1);
            renderer.set_uniform("tint", red);
            if (hide_right) renderer.set_activation(0, true);
            renderer.render();
        }
        graphics->shaders->use_program(-1);
        graphics->set_view_2d(window);
        if (shoot) std::raise(SIGUSR1);
        graphics->update(0.016f);
        return shoot ? graphics->load_bitmap(shot) : nullptr;
    };
    frame(false, false);
    const auto both = frame(false, true);
    frame(true, false);
    const auto left_only = frame(true, true);
    ASSERT_TRUE(both && left_only);
    // Triangle centres land near pixel (160 + 58 x, 120 - 58 y): (73, 125) and (247, 125).
    EXPECT_TRUE(reddish(both->get_pixel(73, 125)));
    EXPECT_TRUE(reddish(both->get_pixel(247, 125)));
    EXPECT_TRUE(blackish(both->get_pixel(160, 20)));
    EXPECT_TRUE(reddish(left_only->get_pixel(73, 125)));
    EXPECT_TRUE(blackish(left_only->get_pixel(247, 125)));
}

}  // namespace
}  // namespace Ivra::Ruvo::test
