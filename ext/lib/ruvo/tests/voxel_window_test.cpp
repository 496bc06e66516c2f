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
#include "voxel/voxel_world_view.h"
#include "voxel_chunk_fixture.h"
#include "voxel_world_fixture.h"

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

    const auto coloured = colour_set();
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

// A voxel world's red ground 4 below the camera fills the lower half of the window, the sky above
// the horizon stays black; four voxels placed through the world in front of the camera show once
// the world view has rebuilt their chunk's view, in a scene with fog.
TEST_F(VoxelWindow, AVoxelWorldsGroundAndItsEditsShow) {
    auto generator = std::make_shared<cGroundGenerator>();
    generator->ground = 4;
    auto settings = voxel_world_settings(generator);
    auto interpreter = std::make_shared<cTestVoxelInterpreter>();
    interpreter->color = cColor(1, 0, 0, 1);
    settings.interpreter = interpreter;
    auto world = std::make_shared<crVoxelWorldModel>(nullptr, 7, settings, nullptr);
    const auto coloured = colour_set();
    ASSERT_NE(coloured->get_program(0), -1);
    crVoxelWorldView view(*hobbin, world, {crRenderState(*hobbin, nullptr, coloured, {}, nullptr, BLENDING_NONE)});
    world->request_chunks_around({0, 0, 0}, 1, true);
    world->update(0);
    ASSERT_EQ(view.view_count(), 5u);
    const auto draw = [&] { view.draw(); };
    const auto before = shown_after(draw, true);
    // Voxels x and y -1..1, z -6..-5: their +z faces look at the camera.
    for (const double x : {-0.5, 0.5})
        for (const double y : {-0.5, 0.5}) world->edit_voxel({x, y, -5.5}, SOLID_VOXEL);
    world->update(0);
    const auto after = shown_after(draw, true);
    ASSERT_TRUE(before && after);
    for (const auto& shown : {before, after}) {
        EXPECT_TRUE(blackish(shown->get_pixel(160, 20)));
        EXPECT_TRUE(reddish(shown->get_pixel(160, 230)));
        EXPECT_TRUE(reddish(shown->get_pixel(40, 200)));
    }
    EXPECT_TRUE(blackish(before->get_pixel(160, 110)));
    EXPECT_TRUE(reddish(after->get_pixel(160, 110)));
}

}  // namespace
}  // namespace Ivra::Ruvo::test
