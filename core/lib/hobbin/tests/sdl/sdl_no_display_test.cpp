// The sdl plug-in on a machine without a display: it claims nothing, and "prefermodules"
// naming it still runs on the headless plug-in.
#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/api_graphics.h"
#include "hobbin_fixture.h"
#include "services/api_input.h"

using namespace Ivra;
using namespace Ivra::test;

namespace {

using SdlNoDisplayTest = cHobbinTest;

TEST_F(SdlNoDisplayTest, PreferringSdlWithoutADisplayRunsOnHeadless) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    std::filesystem::copy_file(std::string(HOBBIN_RUN_PLUGIN_DIR) + "/sdl.so", _folder / "plugins" / "sdl.so");
    add_headless();
    add_default_font();
    write_text(_folder / "headless.dov", "journal run.journal\n");
    add_config("headless headless.dov\nprefermodules < sdl >\n");
    cModuleHobbin& hobbin = make_hobbin();
    hobbin.add_api<cApiGraphics>();
    hobbin.add_api<cApiInput>();
    hobbin.init();
    hobbin.update();
    ASSERT_EQ(hobbin.find_libraries_with_tag("Graphics").size(), 1u);
    EXPECT_EQ(hobbin.find_libraries_with_tag("Graphics")[0]->get_name(), "headless");
    EXPECT_EQ(hobbin.find_libraries_with_tag("Input")[0]->get_name(), "headless");
    EXPECT_EQ(hobbin.get_api<cApiGraphics>().get_width(), 1024);
}

}  // namespace
