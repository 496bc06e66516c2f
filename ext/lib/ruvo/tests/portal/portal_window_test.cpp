// A portal map's view drawn into a real window by the sdl plug-in (under xvfb-run), read back
// from its screenshot: through an open portal the next cube, around it the walls' textures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>

#include "classes/bitmap.h"
#include "classes/matrix.h"
#include "graphics/graphics_groups.h"
#include "portal/portal_map_view.h"
#include "portal_fixture.h"
#include "ruvo_fixture.h"

namespace Ivra::Ruvo::test {
namespace {

class PortalWindow : public cRuvoTest {
protected:
    static constexpr int window_width = 320, window_height = 240;

    void SetUp() override {
        extra_settings = "prefermodules < sdl >\nresolution < 320 240 >\nscreenshot \"" + shot_path() + "\"\n";
        cRuvoTest::SetUp();
        if (!_sdl_built) GTEST_SKIP() << "the sdl plug-in is not built";
        // Without a display the headless plug-in answers for graphics, and journals it.
        if (!journalled("graphics.initialize").empty()) GTEST_SKIP() << "no display: run these tests under xvfb-run";
    }
    void add_services() override {
        cRuvoTest::add_services();
        const std::string built = std::string(RUVO_SDL_PLUGIN_DIR) + "/sdl.so";
        _sdl_built = std::filesystem::exists(built);
        if (_sdl_built)
            std::filesystem::copy_file(built, folder.path() + "/plugins/sdl.so",
                                       std::filesystem::copy_options::overwrite_existing);
    }
    std::string shot_path() const { return folder.path() + "/frame.png"; }
    bool _sdl_built = false;

    // Draws the view from the origin for two frames, the second one shot.
    std::unique_ptr<cBitmap> draw_frames(crPortalMapView& view) {
        cApiGraphics& g = graphics();
        for (int frame = 0; frame < 2; ++frame) {
            g.set_depth_range(0.1, 100);
            g.set_view_3d(cZone2D<long long>(0, 0, window_width, window_height), 60, {0, 0, 0}, cMatrix3D());
            g.set_scene_color(cColor(0, 0, 0, 1));
            g.set_fog(cColor(0, 0, 0, 1), 0, 900, 1000);
            g.set_lighting(false);
            g.set_pass_switch(true);
            view.draw();
            if (frame == 1) std::raise(SIGUSR1);
            g.update(0.016f);
        }
        return g.load_bitmap(shot_path());
    }
};

std::int32_t window_texture(cApiGraphics& graphics, const cColor& colour) {
    return graphics.textures->create_from_bitmap(cBitmap(4, 4, colour), 0, 0, 0, -1, nullptr);
}

bool window_near(const cColor& seen, const cColor& wanted) {
    return std::fabs(seen.r - wanted.r) < 0.1 && std::fabs(seen.g - wanted.g) < 0.1 && std::fabs(seen.b - wanted.b) < 0.1;
}

// The viewer looks along -z from the middle of cube 0 (edge 10) through its open face 5 into
// cube 1, whose far wall is green and whose side walls took cube 0's red.
TEST_F(PortalWindow, ThePortalShowsTheNextCubeAndTheWallsTheirTextures) {
    const cColor red(1, 0, 0, 1), green(0, 1, 0, 1);
    const std::int32_t red_texture = window_texture(graphics(), red), green_texture = window_texture(graphics(), green);
    ASSERT_NE(red_texture, -1);
    ASSERT_NE(green_texture, -1);
    auto map = portal_cube_map(red_texture, true, 10);
    map->extrude_cube_by_distance(0, 5, 10);
    map->get_cube(1)->get_face(5)->set_textures(&green_texture, 1);
    map->generate_meshes();
    crRenderState unlit(*hobbin, nullptr, shaders().get_unlit_set(), {}, std::make_shared<cLightList::element_type>(),
                        BLENDING_NONE);
    crPortalMapView view(*hobbin, map, unlit, make_vertex_buffer_pool(graphics()));
    ASSERT_EQ(view.get_instance_count(), 2u);
    graphics().set_base_color(cColor(0, 0, 1, 1));
    const auto shot = draw_frames(view);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(window_near(shot->get_pixel(window_width / 2, window_height / 2), green));
    for (const auto& [x, y] : {std::pair{5, 5}, {314, 234}, {5, 120}, {160, 5}})
        EXPECT_TRUE(window_near(shot->get_pixel(x, y), red)) << x << " " << y;
}

}  // namespace
}  // namespace Ivra::Ruvo::test
