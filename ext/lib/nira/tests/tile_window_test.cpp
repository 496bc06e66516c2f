// Tiles drawn into a real window by the sdl plug-in (under xvfb-run), at once and through a
// batch per texture, read back from its screenshot.
#include <gtest/gtest.h>

#include <cmath>

#include "classes/bitmap.h"
#include "dov_reader.h"
#include "graphics/batched_render_cache_map.h"
#include "sdl_fixture.h"
#include "tiles/tileset.h"

namespace Ivra::Nira::test {
namespace {

using TileWindow = Ivra::test::cSdlFixture;

bool near(const cColor& seen, const cColor& wanted) {
    return std::fabs(seen.r - wanted.r) < 0.05 && std::fabs(seen.g - wanted.g) < 0.05 &&
           std::fabs(seen.b - wanted.b) < 0.05;
}

// A 2 x 1 sheet, red then green: tile "left" shows cell 0, "right" cell 1 tinted blue-ish.
TEST_F(TileWindow, TilesDrawTheirCellsAtOnceAndBatched) {
    cBitmap sheet(2, 1, cColor(1, 0, 0, 1));
    sheet.set_pixel(1, 0, cColor(0, 1, 0, 1));
    graphics->save_bitmap(path("sheet.png"), sheet, 2);
    const cnTileset tiles(graphics.get(),
                          dov_parse_string("left { image sheet.png frames < 1 2 > }\n"
                                           "right { image sheet.png frames < 1 2 1 > tint < 1 1 0 1 > }\n"
                                           "none { image NULL }"),
                          _folder.string() + "/");
    ASSERT_NE(tiles.get_tile(0)->get_texture().texture, -1);
    const cColor background(0, 0, 0.5f, 1);
    graphics->set_base_color(background);
    for (int frame = 0; frame < 2; ++frame) {
        graphics->set_view_2d(cZone2D<long long>(0, 0, width, height));
        tiles.get_tile(0)->draw({20, 20}, {0, 0}, 0, 40, cColor(1, 1, 1, 1), 0, nullptr);
        cGraphicsBatchedRenderCacheMap batch(4, true, false, false, true);
        tiles.get_tile(1)->draw({100, 20}, {0, 0}, 0, 40, cColor(1, 1, 1, 1), 0, &batch);
        tiles.get_tile(0)->draw({180, 20}, {0, 0}, 0, 40, cColor(1, 1, 1, 1), 0, &batch);
        tiles.get_tile(2)->draw({20, 100}, {0, 0}, 0, 40, cColor(1, 1, 1, 1), 0, &batch);
        graphics->caches->draw_batched(batch, true);
        if (frame == 1) request_shot();
        graphics->update(0.016f);
    }
    const std::unique_ptr<cBitmap> shot = graphics->load_bitmap(screenshot());
    ASSERT_TRUE(shot);
    EXPECT_TRUE(near(shot->get_pixel(40, 40), cColor(1, 0, 0, 1)));
    EXPECT_TRUE(near(shot->get_pixel(120, 40), cColor(0, 1, 0, 1)));  // green under a tint that keeps green
    EXPECT_TRUE(near(shot->get_pixel(200, 40), cColor(1, 0, 0, 1)));
    EXPECT_TRUE(near(shot->get_pixel(40, 120), background));  // a tile without a texture adds nothing
    EXPECT_TRUE(near(shot->get_pixel(70, 40), background));
}

}  // namespace
}  // namespace Ivra::Nira::test
