// A voxel chunk drawn by its view in the real window of the sdl plug-in, in its faces' vertex
// colours: a solid voxel in front of the camera shows, and after it is emptied and the renderers
// refreshed the background shows again. Skips without a display (ctest runs it under xvfb-run).
#include <gtest/gtest.h>

#include <array>
#include <csignal>

#include "api/api_shader_generator.h"
#include "ruvo_window_fixture.h"
#include "classes/bitmap.h"
#include "classes/material.h"
#include "classes/matrix.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "render/shader_set.h"
#include "voxel/voxel_chunk_view.h"
#include "voxel_chunk_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

class VoxelWindow : public cRuvoWindowTest {};

TEST_F(VoxelWindow, ASolidVoxelShowsAndAnEmptiedOneDoesNot) {
    auto interpreter = std::make_shared<cTestVoxelInterpreter>();
    interpreter->color = cColor(1, 0, 0, 1);
    auto chunk = make_voxel_chunk(interpreter);
    // Voxel (0, 0, 0) fills x and y -0.5..0.5 and z -6..-5: its +z face looks at the camera.
    chunk->position = {-0.5, -0.5, -6};
    chunk->get_voxels()[0] = SOLID_VOXEL;
    chunk->rebuild_all_meshes();

    const std::string vertex =
        folder.write("colour.vert", "void main() { gl_FrontColor = gl_Color; gl_Position = ftransform(); }");
    const std::string fragment = folder.write("colour.frag", "void main() { gl_FragColor = gl_Color; }");
    const auto coloured = std::make_shared<cShaderSet>(
        *graphics, hobbin->get_api<cApiShaderGenerator>().get_templates(),
        std::array<const char*, 4>{vertex.c_str(), nullptr, nullptr, nullptr},
        std::array<const char*, 4>{fragment.c_str(), nullptr, nullptr, nullptr}, std::vector<std::string>{});
    ASSERT_NE(coloured->get_program(0), -1);
    crVoxelChunkView view(*hobbin, chunk, crRenderState(*hobbin, nullptr, coloured, {}, nullptr, BLENDING_NONE));

    graphics->set_base_color(cColor(0, 0, 0, 1));
    const cZone2D<long long> window(cVector2D<long long>(0, 0), cVector2D<long long>(320, 240));
    auto frame = [&](bool shoot) {
        graphics->set_depth_range(0.25, 1000);
        graphics->set_view_3d(window, 45, cVector3D<double>(0, 0, 0), cMatrix3D());
        view.draw();
        graphics->shaders->use_program(-1);
        graphics->set_view_2d(window);
        if (shoot) std::raise(SIGUSR1);
        graphics->update(0.016f);
        return shoot ? graphics->load_bitmap(shot) : nullptr;
    };
    frame(false);
    const auto solid = frame(true);
    chunk->set_voxel({0, 0, 0}, EMPTY_VOXEL);
    view.refresh_renderers();
    frame(false);
    const auto emptied = frame(true);
    ASSERT_TRUE(solid && emptied);
    // The face spans about 58 pixels around the window's centre.
    EXPECT_TRUE(reddish(solid->get_pixel(160, 120)));
    EXPECT_TRUE(blackish(solid->get_pixel(160, 20)));
    EXPECT_TRUE(blackish(emptied->get_pixel(160, 120)));
}

}  // namespace
}  // namespace Ivra::Ruvo::test
