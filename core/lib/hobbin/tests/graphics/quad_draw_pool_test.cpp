// cQuadDrawPool: its capacity, the corner order of a quad, and the one call a flush makes.
#include <gtest/gtest.h>

#include "graphics/graphics_fixture.h"
#include "graphics/graphics_groups.h"
#include "graphics/quad_draw_pool.h"

using namespace Ivra;
using namespace Ivra::test;

namespace {

using QuadDrawPoolTest = cGraphicsTest;
using tVec2 = cVector2D<double>;

// The 0.5 alpha tells this colour apart from opaque white and prints briefly in the journalled
// draw commands.
const cColor blue(0, 0, 1, 0.5f);

TEST_F(QuadDrawPoolTest, AFullPoolRefusesQuadsWithAWarning) {
    cApiGraphics& graphics = headless_graphics();
    cLogCapture log;
    // With capacity 0 the very first quad is refused, with capacity 2 the third. Each pool makes
    // one refused call, so the single log capture around both ends with two warnings.
    for (const unsigned capacity : {0u, 2u}) {
        cQuadDrawPool pool(&graphics, capacity);
        for (unsigned i = 0; i < capacity; ++i) EXPECT_TRUE(pool.add_quad({0, 0}, {1, 1}, {0, 0}, {1, 1}, blue));
        EXPECT_FALSE(pool.add_quad({0, 0}, {1, 1}, {0, 0}, {1, 1}, blue)) << capacity;
        EXPECT_EQ(pool.get_count(), static_cast<int>(capacity));
    }
    EXPECT_EQ(log.matching("cQuadDrawPool::add_quad: Out of quad space").size(), 2u);
}

TEST_F(QuadDrawPoolTest, QuadsAreStoredCornerByCornerAndUnwrittenColoursAreWhite) {
    cApiGraphics& graphics = headless_graphics();
    cQuadDrawPool pool(&graphics, 3);
    ASSERT_TRUE(pool.add_quad({10, 20}, {5, 6}, {0.25, 0.5}, {0.25, 0.5}, blue));
    // Position (10, 20) and size (5, 6) give the far corner (15, 26). Storage starts there, then
    // goes to (10, 26), the position itself, and (15, 20). The uvs take the same order from offset
    // (0.25, 0.5) and an equal size.
    const tVec2 corners[4] = {{15, 26}, {10, 26}, {10, 20}, {15, 20}};
    const tVec2 uvs[4] = {{0.5, 1}, {0.25, 1}, {0.25, 0.5}, {0.5, 0.5}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pool.get_positions()[i], corners[i]) << i;
        EXPECT_EQ(pool.get_uvs()[i], uvs[i]) << i;
    }
    // Colours are stored once per quad, not per corner: one added quad fills entry 0, and entries
    // 1 and 2 belong to the two quads still free in this pool of three.
    EXPECT_EQ(pool.get_colors()[0], blue);
    EXPECT_EQ(pool.get_colors()[1], cColor(1, 1, 1, 1));
    EXPECT_EQ(pool.get_colors()[2], cColor(1, 1, 1, 1));

    pool.flush(4, blue);
    pool.clear();
    // An empty pool still binds its texture and issues a draw, with a count of 0.
    pool.flush(4, blue);
    // Clearing keeps what was stored; the next quad overwrites it.
    EXPECT_EQ(pool.get_positions()[0], corners[0]);
    EXPECT_EQ(commands(), (std::vector<std::string>{"graphics.bind_texture 4 0",
                                                    "graphics.draw_quads 1 true true true 0 0 1 0.5",
                                                    "graphics.bind_texture 4 0",
                                                    "graphics.draw_quads 0 true true true 0 0 1 0.5"}));
}

}  // namespace
