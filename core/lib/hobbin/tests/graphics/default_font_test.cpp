// The platform module's last init step: the default font from the setting "bitmapfont".
#include <gtest/gtest.h>

#include "graphics/graphics_fixture.h"
#include "graphics/graphics_groups.h"
#include "services/api_audio.h"

using namespace Ivra;
using namespace Ivra::test;

namespace {

using DefaultFontTest = cGraphicsTest;

// The fixture installs a default font, so init loads it as the first texture: id 1, with -1 for
// the overlay it does not have.
TEST_F(DefaultFontTest, InitMakesTheFontTheCurrentPairWithoutOverlay) {
    cApiGraphics& graphics = headless_graphics();
    EXPECT_EQ(graphics.textures->get_current(), cTextureHandle(1, -1));
    EXPECT_EQ(graphics.textures->get_size(1), cVector2D<long long>(256, 256));
}

// The set-up is spelled out because headless_graphics() would install the default font. Two
// services are registered so that the journal can show both initialised before the error is
// thrown.
TEST_F(DefaultFontTest, AMissingFontEndsInitAfterTheServicesAreInitialised) {
    add_headless();
    write_text(_folder / "headless.dov", "journal graphics.journal\n");
    add_config("headless headless.dov\nbitmapfont fonts/mine.png\n");
    cModuleHobbin& hobbin = make_hobbin();
    hobbin.add_api<cApiGraphics>();
    hobbin.add_api<cApiAudio>();
    try {
        hobbin.init();
        ADD_FAILURE() << "init went through";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     "Could not find default font asset - is your exe's location and working directory corrent?");
    }
    // The raw lines are compared because commands() would drop the frame numbers, the audio line
    // and graphics.initialize itself.
    EXPECT_EQ(read_lines(_folder / "graphics.journal"),
              (std::vector<std::string>{"0 graphics.initialize", "0 audio.initialize"}));
}

// Unlike a missing font, a file that exists but does not decode only logs an error: init returns
// and the current handle stays empty.
TEST_F(DefaultFontTest, AFontFileWithoutABitmapIsAnErrorAndTheRunGoesOn) {
    write_text(_folder / "broken.png", "not a picture");
    cLogCapture log;
    cApiGraphics& graphics = headless_graphics("", "bitmapfont broken.png\n");
    EXPECT_TRUE(log.contains("Could not load the default font broken.png"));
    EXPECT_TRUE(graphics.textures->get_current().is_empty());
}

}  // namespace
