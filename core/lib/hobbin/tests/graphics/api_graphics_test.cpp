// The graphics service: its fresh state, the view size it keeps, and what each operation
// hands the plug-in, read back from the headless plug-in's journal.
#include <gtest/gtest.h>

#include <functional>

#include "classes/light.h"
#include "classes/material.h"
#include "classes/matrix.h"
#include "classes/quaternion.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_fixture.h"
#include "graphics/graphics_groups.h"

using namespace Ivra;
using namespace Ivra::test;

namespace {

using GraphicsServiceTest = cGraphicsTest;

// Leaves the update state alone, so the zero checked after initialize is the service's own doing.
bool initialize_entry(const cDovValue*) { return true; }
// Writes a value other than zero, so that the later reset can be seen.
void update_entry(float, std::int32_t* state) { *state = 7; }

TEST_F(GraphicsServiceTest, AFreshServiceIsClearedAndInitializeResetsTheUpdateState) {
    cModuleHobbin& hobbin = make_hobbin();
    cApiGraphics graphics(hobbin);
    void** table = graphics.get_plugin_table();
    // A new service has no entries until a plug-in or a test fills them in.
    for (int i = 0; i < cGraphicsTable::size; ++i) EXPECT_EQ(table[i], nullptr) << i;
    EXPECT_EQ(graphics.get_update_state(), 0);
    EXPECT_EQ(graphics.get_current_texture(), 0);
    EXPECT_EQ(graphics.get_current_overlay(), 0);
    EXPECT_EQ(graphics.get_view_width(), 0);
    EXPECT_EQ(graphics.get_view_height(), 0);
    // The facades exist from construction on, before any entry is set.
    EXPECT_TRUE(graphics.transform && graphics.textures && graphics.shaders && graphics.draw2d &&
                graphics.primitives && graphics.caches && graphics.vbos && graphics.display_lists &&
                graphics.render_buffers);

    // Only the two entries that this test calls are set. Calling another operation here would meet
    // a null entry.
    set_entry<cGraphicsTable, cGraphicsTable::initialize>(table, &initialize_entry);
    set_entry<cGraphicsTable, cGraphicsTable::update>(table, &update_entry);
    // The second round shows that update sets the state again after a reset, and that each
    // initialize clears it, not just the first.
    for (int round = 0; round < 2; ++round) {
        graphics.update(0.5f);
        EXPECT_EQ(graphics.get_update_state(), 7);
        EXPECT_TRUE(graphics.initialize(cDovValue()));
        EXPECT_EQ(graphics.get_update_state(), 0);
    }
}

TEST_F(GraphicsServiceTest, ViewsKeepTheirSizeInSixteenBits) {
    cApiGraphics& graphics = headless_graphics();
    // A zone holds two corners, so the size is their difference: 111.25 - 10.5 = 100.75 wide and
    // 70.5 - 20 = 50.5 high. The service keeps 100 and 50, cut to integers, while the plug-in
    // receives the fractions.
    graphics.set_view_zone(cZone2D<double>(cVector2D<double>(10.5, 20), cVector2D<double>(111.25, 70.5)));
    EXPECT_EQ(graphics.get_view_width(), 100);
    EXPECT_EQ(graphics.get_view_height(), 50);
    EXPECT_TRUE(journalled("graphics.set_view 10.5 20 100.75 50.5"));
    // The plug-in answers the view as left, top, width, height.
    const cZone2D<double> view = graphics.get_view_zone();
    // The second corner is worked out again from the answer: 10.5 + 100.75 = 111.25 and 20 + 50.5
    // = 70.5.
    EXPECT_EQ(view.first, cVector2D<double>(10.5, 20));
    EXPECT_EQ(view.second, cVector2D<double>(111.25, 70.5));

    // Chosen to overflow sixteen signed bits. The width is 39997 + 3 = 40000, which wraps to 40000
    // - 65536 = -25536; the top of 70000 wraps to 4464; the height of 10 fits.
    const cZone2D<long long> wide(cVector2D<long long>(-3, 70000), cVector2D<long long>(39997, 70010));
    graphics.set_view_2d(wide);
    EXPECT_EQ(graphics.get_view_width(), -25536);
    EXPECT_EQ(graphics.get_view_height(), 10);
    EXPECT_TRUE(journalled("graphics.set_view_2d -3 4464 -25536 10"));
    graphics.set_view_3d(wide, 45, cVector3D<double>(1, 2, 3), cQuaternion(0, 0, 0, 1));
    // After the zone come the 45, the position 1 2 3 and nine matrix values. The quaternion (0, 0,
    // 0, 1) is the identity rotation, hence the ones on the diagonal.
    EXPECT_TRUE(journalled("graphics.set_view_3d -3 4464 -25536 10 45 1 2 3 1 0 0 0 1 0 0 0 1"));
    // The corner is built from the wrapped values: -3 - 25536 = -25539 and 4464 + 10 = 4474.
    EXPECT_EQ(graphics.get_view_zone().second, cVector2D<double>(-25539, 4474));

    // A real zone too wide for any integer keeps no size rather than an undefined one.
    graphics.set_view_zone(cZone2D<double>(cVector2D<double>(0, 0), cVector2D<double>(1e300, 5.9)));
    // Each side is converted by itself: the width of 1e300 becomes 0, while the height of 5.9 is
    // still cut to 5.
    EXPECT_EQ(graphics.get_view_width(), 0);
    EXPECT_EQ(graphics.get_view_height(), 5);
}

TEST_F(GraphicsServiceTest, TheScreenComesFromTheSettings) {
    // The second text holds the settings; the first, empty here, holds the headless plug-in's
    // options.
    cApiGraphics& graphics = headless_graphics("", "resolution < 800 600 >\nfullscreen true\n");
    EXPECT_EQ(graphics.get_resolution(), cVector2D<long long>(800, 600));
    EXPECT_EQ(graphics.get_screen_zone(),
              cZone2D<long long>(cVector2D<long long>(0, 0), cVector2D<long long>(800, 600)));
    EXPECT_EQ(graphics.get_screen_size(), cVector2D<double>(800, 600));
    EXPECT_TRUE(graphics.is_fullscreen());
    EXPECT_EQ(graphics.get_extent(), cVector2D<long long>(800, 600));
}

TEST_F(GraphicsServiceTest, TheCenterIsTheIntegerHalves) {
    cApiGraphics& graphics = headless_graphics("", "resolution < 801 599 >\n");
    // Odd sizes show the integer division: 801 / 2 is 400 and 599 / 2 is 299, where real halves
    // would give 400.5 and 299.5.
    EXPECT_EQ(graphics.get_center(), cVector2D<double>(400, 299));
}

TEST_F(GraphicsServiceTest, OperationsReachTheirEntriesWithTheirArguments) {
    cApiGraphics& graphics = headless_graphics();
    const cColor red(1, 0, 0, 0.5f);
    // Each row pairs a call with the start of the journal line it must leave. The names can differ
    // between the two sides: set_draw_mode arrives as set_blend_mode.
    const std::vector<std::pair<std::function<void()>, std::string>> cases = {
        {[&] { graphics.set_draw_mode(3); }, "graphics.set_blend_mode 3"},
        {[&] { graphics.set_line_width(2.5); }, "graphics.set_line_width 2.5"},
        {[&] { graphics.set_lighting(true); }, "graphics.set_lighting true"},
        {[&] { graphics.set_pass_switch(false); }, "graphics.set_pass_switch false"},
        {[&] { graphics.set_depth_range(0.25, 1000); }, "graphics.set_depth_range 0.25 1000"},
        {[&] { graphics.set_scene_color(red); }, "graphics.set_scene_color 1 0 0 0.5"},
        {[&] { graphics.set_base_color(red); }, "graphics.set_base_color 1 0 0 0.5"},
        {[&] { graphics.set_fog(red, 0.35f, 900, 1000); }, "graphics.set_fog 1 0 0 0.5 0.35 900 1000"},
        {[&] { graphics.set_load_switch(true); }, "graphics.set_load_switch true"},
        {[&] { graphics.set_light(2, cLight()); }, "graphics.set_light 2"},
        {[&] { graphics.set_material(cMaterial()); }, "graphics.set_material"},
        {[&] { graphics.unproject(cVector2D<long long>(5, 6)); }, "graphics.unproject 5 6"},
    };
    for (const auto& [operation, line] : cases) {
        operation();
        const std::string last = commands().back();
        // Only the expected length is compared, so the light and material rows check the name, and
        // the light's index, but not the values that may follow. A shorter journal line simply
        // fails to match.
        EXPECT_EQ(last.substr(0, line.size()), line);
    }
    // These values were left by the rows above, set_load_switch(true) and set_depth_range(0.25,
    // 1000), so they hold only after the loop has run.
    EXPECT_TRUE(graphics.get_load_switch());
    EXPECT_EQ(graphics.get_range_pair(), std::make_pair(0.25, 1000.0));
    // The headless plug-in answers with the point itself and a depth of 0.
    EXPECT_EQ(graphics.unproject(cVector2D<long long>(5, 6)), cVector3D<double>(5, 6, 0));
}

TEST_F(GraphicsServiceTest, EverythingIsSupportedByDefault) {
    cApiGraphics& graphics = headless_graphics();
    // No options are given, so these are the headless plug-in's defaults.
    EXPECT_TRUE(graphics.supports_shaders() && graphics.supports_vertex_buffers() &&
                graphics.supports_display_lists() && graphics.supports_render_buffers());
    EXPECT_EQ(graphics.get_shading_version(), "1.30");
}

// So that the callers' fall-backs can be tried.
TEST_F(GraphicsServiceTest, SupportsAndShadingVersionComeFromTheOptions) {
    // Two of the four features are switched off and two left unnamed, which shows that each option
    // is read by itself and that an absent one stays true.
    cApiGraphics& graphics = headless_graphics("vertexbuffers false\nrenderbuffers false\nshadingversion \"4.60\"\n");
    EXPECT_TRUE(graphics.supports_shaders());
    EXPECT_FALSE(graphics.supports_vertex_buffers());
    EXPECT_TRUE(graphics.supports_display_lists());
    EXPECT_FALSE(graphics.supports_render_buffers());
    EXPECT_EQ(graphics.get_shading_version(), "4.60");
}

}  // namespace
