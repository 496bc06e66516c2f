// A spirit drawn in the real window of the sdl plug-in: its image lands at the camera's
// screen position under the zoom; a stamp's image lands snapped to whole pixels; a tile map's
// layers land around the camera in each draw mode. Skips without a display (ctest runs it under
// xvfb-run).
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "brenn_test_support.h"
#include "classes/bitmap.h"
#include "classes/camera.h"
#include "graphics/api_graphics.h"
#include "ivracfg_module_config.h"
#include "spirit/spirit.h"
#include "static/static_tiled.h"
#include "static/static_with_stamps.h"
#include "util/files.h"
#include "view/spirit_view_image.h"

namespace Ivra::Nira::test {
namespace {

class SpiritWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no display: run under xvfb-run";
        const std::filesystem::path root(folder.path());
        std::filesystem::create_directories(root / "plugins");
        std::filesystem::copy_file(std::string(HOBBIN_RUN_PLUGIN_DIR) + "/sdl.so", root / "plugins" / "sdl.so");
        shot = (root / "frame.png").string();
        const std::string defaults = folder.write(
            "defs.dov", "resolution < 160 120 >\nscreenshot \"" + shot + "\"\nbitmapfont \"" BRENN_TEST_FONT "\"\n");
        previous = get_working_directory();
        application = std::make_unique<cApplication>();
        set_working_directory(folder.path());
        application->add_module<cModuleConfig>(std::vector<std::string>{"prog"}, defaults).init();
        auto& hobbin = application->add_module<cModuleHobbin>();
        hobbin.set_plugin_folder((root / "plugins").string());
        hobbin.add_api<cApiGraphics>();
        hobbin.init();
        graphics = &hobbin.get_api<cApiGraphics>();
    }
    void TearDown() override {
        application.reset();
        if (!previous.empty())
            set_working_directory(previous);
    }

    Ivra::test::cTempFolder folder;
    std::string shot, previous;
    std::unique_ptr<cApplication> application;
    cApiGraphics* graphics = nullptr;
};

bool near(const cColor& a, const cColor& b) {
    return std::abs(a.r - b.r) < 0.05f && std::abs(a.g - b.g) < 0.05f && std::abs(a.b - b.b) < 0.05f;
}

TEST_F(SpiritWindow, TheViewIsDrawnAtTheSpiritsScreenPositionZoomed) {
    const cColor red(1, 0, 0, 1), black(0, 0, 0, 1);
    graphics->set_base_color(black);
    // An untextured 8 × 8 image, centred; the camera's zoom 2 makes it 16 × 16.
    auto view = std::make_shared<cnSpiritViewImage>(*application, cTextureHandle(-1, -1), cVector2D<long long>(8, 8),
                                                    red, cVector2D<long long>(0, 0), cVector2D<long long>(0, 0));
    cnSpirit spirit(cnSpiritParams(application.get(), 0, 0, {15, 25}, view, nullptr));
    // (15 - 10) × 2 + 160 / 2 = 90 and (25 - 20) × 2 + 120 / 2 = 70.
    spirit.draw(cCamera2D({10, 20}, 2), cColor(1, 1, 1, 1), 1);
    graphics->update(0.016f);
    graphics->shutdown();
    const std::unique_ptr<cBitmap> image = graphics->load_bitmap(shot);
    ASSERT_TRUE(image);
    EXPECT_TRUE(near(image->get_pixel(90, 70), red));
    EXPECT_TRUE(near(image->get_pixel(84, 64), red));
    EXPECT_TRUE(near(image->get_pixel(96, 76), red));
    EXPECT_TRUE(near(image->get_pixel(80, 70), black));  // 10 left: outside the 16 × 16 box
    EXPECT_TRUE(near(image->get_pixel(90, 60), black));
    EXPECT_TRUE(near(image->get_pixel(80, 60), black));  // where it would be without the camera
}

TEST_F(SpiritWindow, AStampIsDrawnSnappedToWholePixels) {
    const cColor green(0, 1, 0, 1), black(0, 0, 0, 1);
    graphics->set_base_color(black);
    const std::string image_path = folder.path() + "/rock.png";
    graphics->save_bitmap(image_path, cBitmap(6, 4, green), 2);
    // (10.7 + 80, 5.2 + 60) truncates to (90, 65): the 6 x 4 image covers x 90 to 95 and y 65 to 68.
    const cnStaticWithStamps::Stamp stamp(graphics, {10.7, 5.2}, image_path);
    stamp.draw(cCamera2D({0, 0}, 1));
    graphics->update(0.016f);
    cnStaticWithStamps::release_stamp_textures(*graphics);
    graphics->shutdown();
    const std::unique_ptr<cBitmap> image = graphics->load_bitmap(shot);
    ASSERT_TRUE(image);
    EXPECT_TRUE(near(image->get_pixel(90, 65), green));
    EXPECT_TRUE(near(image->get_pixel(95, 68), green));
    EXPECT_TRUE(near(image->get_pixel(89, 66), black));
    EXPECT_TRUE(near(image->get_pixel(96, 66), black));
    EXPECT_TRUE(near(image->get_pixel(92, 69), black));
}

TEST_F(SpiritWindow, ATileMapDrawsItsLayersAroundTheCamera) {
    const cColor red(1, 0, 0, 1), green(0, 1, 0, 1), black(0, 0, 0, 1);
    graphics->set_base_color(black);
    graphics->save_bitmap(folder.path() + "/clear.png", cBitmap(2, 2, cColor(0, 0, 0, 0)), 2);
    graphics->save_bitmap(folder.path() + "/red.png", cBitmap(2, 2, red), 2);
    graphics->save_bitmap(folder.path() + "/green.png", cBitmap(2, 2, green), 2);
    folder.write("tiles.tst", "clear { image clear.png }\nred { image red.png }\ngreen { image green.png }");
    auto& hobbin = application->get_module<cModuleHobbin>();
    cnStaticTiled map(&hobbin, nullptr, {"tiles.tst", 16, 2, 0, {10, 8}, 0});
    ASSERT_TRUE(map.get_tileset());
    map.reset();
    map.fill(1, 0, {0, 0});
    map.get_layer(0).at(2, 1) = 2;
    map.get_layer(1).at(5, 3) = 2;  // the upper layer shows only this cell
    // Cell (x, y) covers from (80 + (x - 5) × 16, 60 + (y - 4) × 16), 16 pixels each way.
    for (const std::uint32_t mode : {0u, 1u, 2u}) {
        map.draw_mode = mode;
        map.draw(cCamera2D({5, 4}, 1), cColor(1, 1, 1, 1));
        std::raise(SIGUSR1);
        graphics->update(0.016f);
        const std::unique_ptr<cBitmap> image = graphics->load_bitmap(shot);
        ASSERT_TRUE(image);
        EXPECT_TRUE(near(image->get_pixel(40, 20), green)) << mode;  // cell (2, 1)
        EXPECT_TRUE(near(image->get_pixel(88, 52), green)) << mode;  // cell (5, 3), upper layer
        EXPECT_TRUE(near(image->get_pixel(8, 5), red)) << mode;      // cell (0, 0)
        EXPECT_TRUE(near(image->get_pixel(150, 110), red)) << mode;  // cell (9, 7)
        EXPECT_TRUE(near(image->get_pixel(100, 52), red)) << mode;   // beside it, under a clear tile
    }
}

}  // namespace
}  // namespace Ivra::Nira::test
