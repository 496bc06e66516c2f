// Meshes in the real window of the sdl plug-in: a mesh asset drawn by its renderer with the
// generator's lit set, or in the colour of a uniform it sets (every active mesh lands where the
// camera sees it, a hidden one leaves the background), a vertex buffer lit by the generator's
// sets where their lights reach, and a height map's layers lit where the terrain is. Skips
// without a display (ctest runs it under xvfb-run).
#include <gtest/gtest.h>

#include <csignal>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "api/api_asset_manager.h"
#include "api/api_shader_generator.h"
#include "asset/asset_manifest.h"
#include "asset/asset_mesh.h"
#include "asset/asset_mesh_renderer.h"
#include "ruvo_window_fixture.h"
#include "classes/bitmap.h"
#include "classes/light.h"
#include "classes/material.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "graphics/render_cache.h"
#include "heightmap/heightmap_model.h"
#include "heightmap/heightmap_view.h"
#include "heightmap/heightmap_world_model.h"
#include "heightmap/heightmap_world_view.h"
#include "ivracfg_module_config.h"
#include "mesh/mesh_collection.h"
#include "render/renderer_mesh.h"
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

    // The generator's lit set (the renderer's own choice) under the default light at the camera,
    // which shows the white texture, or the tint.
    auto frame = [&](bool tint, bool hide_right) {
        return shown_after([&] {
            crAssetMeshRenderer renderer(model,
                                         crRenderState(*hobbin, nullptr, tint ? tinted : nullptr, {},
                                                       tint ? nullptr : make_default_lights(), BLENDING_DEFAULT),
                                         2, 1);
            if (tint) renderer.set_uniform("tint", cColor(1, 0, 0, 1));
            if (hide_right) renderer.set_activation(0, true);
            renderer.render();
        });
    };
    const auto both = frame(false, false), left_only = frame(false, true), tinted_both = frame(true, false);
    ASSERT_TRUE(both && left_only && tinted_both);
    // Triangle centres land near pixel (160 + 58 x, 120 - 58 y): (73, 125) and (247, 125).
    EXPECT_TRUE(whitish(both->get_pixel(73, 125)));
    EXPECT_TRUE(whitish(both->get_pixel(247, 125)));
    EXPECT_TRUE(blackish(both->get_pixel(160, 20)));
    EXPECT_TRUE(whitish(left_only->get_pixel(73, 125)));
    EXPECT_TRUE(blackish(left_only->get_pixel(247, 125)));
    EXPECT_TRUE(reddish(tinted_both->get_pixel(73, 125)));
    EXPECT_TRUE(reddish(tinted_both->get_pixel(247, 125)));
    EXPECT_TRUE(blackish(tinted_both->get_pixel(160, 20)));
}

cLightList light_list(const cLight& light) {
    return std::make_shared<std::vector<std::shared_ptr<cLight>>>(1, std::make_shared<cLight>(light));
}

// One vertex buffer of the two triangles of write_two_triangles, the left one facing away from
// the camera (normal -z), the right one towards it.
std::int32_t upload_facing_pair(cApiGraphics& graphics) {
    cGraphicsRenderCache cache;
    cache.allocate(2, 3, false, true, false, false);
    for (int p = 0; p < 2; ++p) {
        const double cx = p == 0 ? -1.5 : 1.5;
        const cVector3D<double> corners[3] = {{cx - 1, -1, -5}, {cx + 1, -1, -5}, {cx, 1, -5}};
        for (int c = 0; c < 3; ++c) {
            cache.write_vertex(p, c, corners[c]);
            cache.write_normal(p, c, cVector3D<double>(0, 0, p == 0 ? -1 : 1));
        }
    }
    return graphics.vbos->upload(cache, -1);
}

// The pair drawn by crRendererVbo with the generator's default sets and the white texture.
TEST_F(MeshWindow, TheGeneratedSetsLightAVertexBufferWhereTheirLightsReach) {
    const std::int32_t buffer = upload_facing_pair(*graphics);
    ASSERT_NE(buffer, -1);
    auto& generator = hobbin->get_api<cApiShaderGenerator>();
    // Without attenuation the lit set draws a light as travelling along its position vector.
    cLight away;
    away.set_position(cVector3D<double>(0, 0, -1));
    away.set_properties(180, 0, 0, 0, 0, true);
    cLight behind;
    behind.set_position(cVector3D<double>(0, 0, -10));
    const struct {
        const char* name;
        std::shared_ptr<cShaderSet> set;
        cLightList lights;
        bool scene_fog;  // far away, as a camera pass sets it; without fog none may show
        bool (*left)(const cColor&);
        bool (*right)(const cColor&);
    } cases[] = {
        {"unlit", generator.get_unlit_set(), nullptr, false, whitish, whitish},
        {"lit, a light travelling away from the camera", generator.get_basic_set(), light_list(away), false,
         ambient_grey, whitish},
        {"lit, a point light behind the triangles", generator.get_basic_set(), light_list(behind), true, whitish,
         ambient_grey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.set->get_program(0), -1);
        const auto shown = shown_after(
            [&] {
                graphics->set_lighting(c.lights != nullptr);
                crRendererVbo(buffer, crRenderState(*hobbin, nullptr, c.set, {}, c.lights, BLENDING_DEFAULT)).render();
                graphics->set_lighting(false);
            },
            c.scene_fog);
        ASSERT_TRUE(shown);
        const cColor left = shown->get_pixel(73, 125), right = shown->get_pixel(247, 125);
        EXPECT_TRUE(c.left(left)) << left.r << " " << left.g << " " << left.b;
        EXPECT_TRUE(c.right(right)) << right.r << " " << right.g << " " << right.b;
        EXPECT_TRUE(blackish(shown->get_pixel(160, 20)));
        EXPECT_TRUE(blackish(shown->get_pixel(160, 125)));
    }
    graphics->vbos->free(buffer);
}

// The lit set's light over its ambient grey: half of white added to the 0.2 grey.
bool half_lit(const cColor& c) {
    return c.r > 0.6f && c.r < 0.8f && std::abs(c.r - c.g) < 0.05f && std::abs(c.r - c.b) < 0.05f;
}
// The scene's ambient grey through a red ambient colour of the material.
bool ambient_red(const cColor& c) { return c.r > 0.1f && c.r < 0.3f && c.g < 0.05f && c.b < 0.05f; }

// The pair under a directional light of the basic set: how bright the lit one is may not depend
// on the length of the light's vector, and the one the light misses shows the material's
// ambient colour under the scene's ambient light, as OpenGL's own pipeline shows it.
TEST_F(MeshWindow, TheGeneratedSetsLightByDirectionAloneAndTakeTheMaterialsAmbient) {
    const std::int32_t buffer = upload_facing_pair(*graphics);
    ASSERT_NE(buffer, -1);
    const auto travelling = [](double length, float diffuse) {
        cLight light;
        light.set_colors(cColor(0, 0, 0, 1), cColor(diffuse, diffuse, diffuse, 1), cColor(0, 0, 0, 1), 1);
        light.set_position(cVector3D<double>(0, 0, -length));
        light.set_properties(180, 0, 0, 0, 0, true);
        return light;
    };
    const cMaterial red_ambient(cColor(1, 0, 0, 1), cColor(1, 1, 1, 1), cColor(0, 0, 0, 1), cColor(0, 0, 0, 1), 0);
    const struct {
        const char* name;
        const cMaterial* material;
        cLight light;
        bool (*left)(const cColor&);
        bool (*right)(const cColor&);
    } cases[] = {
        {"a vector four long", nullptr, travelling(4, 0.5f), ambient_grey, half_lit},
        {"a red ambient colour", &red_ambient, travelling(1, 1), ambient_red, whitish},
    };
    const auto lit = hobbin->get_api<cApiShaderGenerator>().get_basic_set();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto shown = shown_after([&] {
            graphics->set_lighting(true);
            crRendererVbo(buffer, crRenderState(*hobbin, c.material, lit, {}, light_list(c.light), BLENDING_DEFAULT))
                .render();
            graphics->set_lighting(false);
        }, true);
        ASSERT_TRUE(shown);
        const cColor left = shown->get_pixel(73, 125), right = shown->get_pixel(247, 125);
        EXPECT_TRUE(c.left(left)) << left.r << " " << left.g << " " << left.b;
        EXPECT_TRUE(c.right(right)) << right.r << " " << right.g << " " << right.b;
    }
    graphics->vbos->free(buffer);
}

// Ground the light reaches at a slant: grey, well above the scene's ambient, well below white.
bool lit_ground(const cColor& c) {
    return c.r > 0.45f && c.r < 0.8f && std::abs(c.r - c.g) < 0.05f && std::abs(c.r - c.b) < 0.05f;
}
// The red layer's diffuse light over the scene's ambient grey, which the lit set takes from the
// texture and the vertex colour alone.
bool red_layer(const cColor& c) { return c.r > 0.5f && c.g < 0.3f && c.b < 0.3f; }

// A 17 x 13 height map (8 x 6 units) at y -1.5 from z -10 to -4 with a hill in the middle of
// its far half, and its far right corner painted on a second layer drawn in red, under a light
// travelling down and away from the camera, with the plug-in's white texture (none is bound):
// flat ground lit, the hill's slope facing the camera brighter still, the corner red, black
// around the map.
TEST_F(MeshWindow, AHeightMapIsLitWhereTheTerrainIsAndItsSecondLayerShowsItsColour) {
    auto map = std::make_shared<crHeightMapModel>(nullptr, 1, cVector2D<long long>(17, 13), 0.5f, 1.0f, true);
    map->position = cVector3D<double>(-4, -1.5, -10);
    map->raise(8, 4, 1.0f, 1, 2);
    for (std::uint32_t x = 12; x < 17; ++x)
        for (std::uint32_t z = 0; z < 7; ++z) {
            map->set_layer_weight(x, z, 0, 0);
            map->set_layer_weight(x, z, 1, crHeightMapModel::FULL_WEIGHT);
        }
    map->rebuild_meshes(false);
    // The lit set takes a directional light's position as the way it travels.
    cLight light;
    light.set_position(cVector3D<double>(0, -1, -2));
    light.set_properties(180, 0, 0, 0, 0, true);
    const cMaterial red(cColor(1, 0, 0, 1), cColor(1, 0, 0, 1), cColor(0, 0, 0, 1), cColor(0, 0, 0, 1), 0);
    const auto lit = hobbin->get_api<cApiShaderGenerator>().get_basic_set();
    const std::vector<crRenderState> states = {
        crRenderState(*hobbin, nullptr, lit, {}, light_list(light), BLENDING_DEFAULT),
        crRenderState(*hobbin, &red, lit, {}, light_list(light), BLENDING_DEFAULT)};
    crHeightMapView view(*hobbin, map, states, make_vertex_buffer_pool(*graphics));
    ASSERT_EQ(view.get_renderer_count(), 2u);
    const auto shown = shown_after([&] {
        graphics->set_lighting(true);
        view.draw();
        graphics->set_lighting(false);
    });
    ASSERT_TRUE(shown);
    // Where a flat map would end (its far edge is near row 163) the hill still shows; the near
    // edge is at row 228.
    const struct {
        const char* name;
        int x, y;
        bool (*shows)(const cColor&);
    } cases[] = {
        {"sky above the map", 160, 20, blackish},
        {"beside the far edge", 60, 150, blackish},
        {"in front of the near edge", 160, 235, blackish},
        {"flat ground, left", 40, 215, lit_ground},
        {"flat ground, right", 280, 215, lit_ground},
        {"the hill's slope facing the camera", 160, 180, whitish},
        {"the hill's top above the far edge", 160, 145, whitish},
        {"the second layer", 290, 175, red_layer},
    };
    for (const auto& c : cases) {
        const cColor seen = shown->get_pixel(c.x, c.y);
        EXPECT_TRUE(c.shows(seen)) << c.name << ": " << seen.r << " " << seen.g << " " << seen.b;
    }
}

// Flat terrain 1.5 below the camera.
class cFlatWorldParams : public crHeightMapWorldParams {
public:
    void generate(const cVector2D<long long>& cell, crHeightMapModel* model) override {
        (void)cell;
        model->fill_height(-1.5f);
    }
};

// A height-map world of 4 x 4 cell chunks in its vertex colours (white): a row across the ground
// crosses two seams between chunks without a gap, and the sky above stays black, with fog.
TEST_F(MeshWindow, AHeightMapWorldsChunksMeetWithoutGaps) {
    auto params = std::make_shared<cFlatWorldParams>();
    params->chunk_cells = 4;
    auto world = std::make_shared<crHeightMapWorldModel>(nullptr, 1, params);
    const auto coloured = colour_set();
    ASSERT_NE(coloured->get_program(0), -1);
    crHeightMapWorldView view(*hobbin, world, {crRenderState(*hobbin, nullptr, coloured, {}, nullptr, BLENDING_NONE)});
    world->request_chunks_around({0, 0, 0}, 3, true);
    world->update(0);
    ASSERT_EQ(view.view_count(), 29u);
    const auto shown = shown_after([&] { view.draw(); }, true);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(blackish(shown->get_pixel(160, 20)));
    // Row 200 looks at the ground about 5.6 ahead, from x -3 to 3: the seams are at x -2 and 2.
    for (int x = 0; x < 320; x += 4) {
        const cColor seen = shown->get_pixel(x, 200);
        EXPECT_TRUE(whitish(seen)) << x << ": " << seen.r << " " << seen.g << " " << seen.b;
    }
}

}  // namespace
}  // namespace Ivra::Ruvo::test
