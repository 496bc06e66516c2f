// cRuvoWindowTest: the real window of the sdl plug-in at 320 x 240 with graphics, assets and
// the shader generator, its screenshots read back; skips without a display.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/api_asset_manager.h"
#include "api/api_shader_generator.h"
#include "brenn_test_support.h"
#include "classes/bitmap.h"
#include "classes/color.h"
#include "classes/matrix.h"
#include "classes/zone.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "ivracfg_module_config.h"
#include "render/shader_set.h"
#include "util/files.h"

namespace Ivra::Ruvo::test {

class cRuvoWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display: run under xvfb-run";
        const std::filesystem::path root(folder.path());
        std::filesystem::create_directories(root / "plugins");
        std::filesystem::copy_file(std::string(HOBBIN_RUN_PLUGIN_DIR) + "/sdl.so", root / "plugins" / "sdl.so");
        shot = (root / "frame.png").string();
        const std::string defaults = folder.write(
            "defs.dov", "resolution < 320 240 >\nscreenshot \"" + shot + "\"\nbitmapfont \"" BRENN_TEST_FONT
                        "\"\nshadersource \"" BRENN_TEST_SHADERS "\"\nlanguage english\n");
        previous = get_working_directory();
        application = std::make_unique<cApplication>();
        set_working_directory(folder.path());
        application->add_module<cModuleConfig>(std::vector<std::string>{"prog"}, defaults).init();
        hobbin = &application->add_module<cModuleHobbin>();
        hobbin->set_plugin_folder((root / "plugins").string());
        hobbin->add_api<cApiGraphics>();
        hobbin->add_api<cApiAssetManager>();
        hobbin->add_api<cApiShaderGenerator>();
        hobbin->init();
        graphics = &hobbin->get_api<cApiGraphics>();
    }
    void TearDown() override {
        application.reset();
        if (!previous.empty()) set_working_directory(previous);
    }

    // Two frames of a camera at the origin looking down -z over a black window, each drawn by
    // `draw` (with a scene's fog when asked); the second is read back.
    std::shared_ptr<cBitmap> shown_after(const std::function<void()>& draw, bool scene_fog = false) {
        const cZone2D<long long> window(cVector2D<long long>(0, 0), cVector2D<long long>(320, 240));
        graphics->set_base_color(cColor(0, 0, 0, 1));
        std::shared_ptr<cBitmap> shown;
        for (const bool shoot : {false, true}) {
            graphics->set_depth_range(0.25, 1000);
            graphics->set_view_3d(window, 45, cVector3D<double>(0, 0, 0), cMatrix3D());
            if (scene_fog) graphics->set_fog(cColor(0, 0, 1, 1), 0.35f, 900, 1000);
            draw();
            graphics->shaders->use_program(-1);
            graphics->set_view_2d(window);
            if (shoot) std::raise(SIGUSR1);
            graphics->update(0.016f);
            if (shoot) shown = graphics->load_bitmap(shot);
        }
        return shown;
    }

    // A set that draws vertex colours as they are.
    std::shared_ptr<cShaderSet> colour_set() {
        const std::string vertex =
            folder.write("colour.vert", "void main() { gl_FrontColor = gl_Color; gl_Position = ftransform(); }");
        const std::string fragment = folder.write("colour.frag", "void main() { gl_FragColor = gl_Color; }");
        return std::make_shared<cShaderSet>(*graphics, hobbin->get_api<cApiShaderGenerator>().get_templates(),
                                            std::array<const char*, 4>{vertex.c_str(), nullptr, nullptr, nullptr},
                                            std::array<const char*, 4>{fragment.c_str(), nullptr, nullptr, nullptr},
                                            std::vector<std::string>{});
    }

    Ivra::test::cTempFolder folder;
    std::string shot, previous;
    std::unique_ptr<cApplication> application;
    cModuleHobbin* hobbin = nullptr;
    cApiGraphics* graphics = nullptr;

    static bool reddish(const cColor& c) { return c.r > 0.5f && c.g < 0.2f && c.b < 0.2f; }
    static bool blackish(const cColor& c) { return c.r < 0.05f && c.g < 0.05f && c.b < 0.05f; }
    // White where a light (or the unlit set) shows the white texture; the scene's ambient grey
    // (0.2) where the lit set's light does not reach.
    static bool whitish(const cColor& c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; }
    static bool ambient_grey(const cColor& c) {
        return c.r > 0.1f && c.r < 0.3f && c.g > 0.1f && c.g < 0.3f && c.b > 0.1f && c.b < 0.3f;
    }
};

}  // namespace Ivra::Ruvo::test
