// cRuvoWindowTest: the real window of the sdl plug-in at 320 x 240 with graphics, assets and
// the shader generator, its screenshots read back; skips without a display.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "api/api_asset_manager.h"
#include "api/api_shader_generator.h"
#include "brenn_test_support.h"
#include "classes/color.h"
#include "graphics/api_graphics.h"
#include "ivracfg_module_config.h"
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

    Ivra::test::cTempFolder folder;
    std::string shot, previous;
    std::unique_ptr<cApplication> application;
    cModuleHobbin* hobbin = nullptr;
    cApiGraphics* graphics = nullptr;

    static bool reddish(const cColor& c) { return c.r > 0.5f && c.g < 0.2f && c.b < 0.2f; }
    static bool blackish(const cColor& c) { return c.r < 0.05f && c.g < 0.05f && c.b < 0.05f; }
};

}  // namespace Ivra::Ruvo::test
