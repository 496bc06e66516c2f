// A whole application with the configuration module, the platform module and the headless
// plug-in, followed through the plug-in's journal.
#include <gtest/gtest.h>

#include "graphics/api_graphics.h"
#include "hobbin_fixture.h"
#include "services/api_audio.h"
#include "services/api_input.h"
#include "services/api_web.h"

using namespace Ivra;
using namespace Ivra::test;

namespace {

// Ends the run after a number of frames.
class cFrameCounter : public iModule {
public:
    IVRA_MODULE_ID("Frame Counter")
    cFrameCounter(cApplication& application, int frames) : iModule(application), _frames(frames) {}
    int get_priority() const override { return 6000; }
    // The decrement comes before the test, so a counter made with 10 returns true nine times and
    // false on the tenth call. The frame that ends the run is still counted: the journal must hold
    // the updates of frames 1 to 10.
    bool update() override { return --_frames > 0; }

private:
    int _frames;
};

using HeadlessRunTest = cHobbinTest;

TEST_F(HeadlessRunTest, TenFramesInitialiseUpdateAndShutDownInOrder) {
    add_headless();
    add_default_font();
    // The journal's name is relative and the test runs inside _folder, which is why the file is
    // read back from there once the run is over.
    write_text(_folder / "headless.dov", "journal run.journal\n");
    cLogCapture log;
    cModuleHobbin& hobbin = make_hobbin();
    hobbin.add_api<cApiGraphics>();
    hobbin.add_api<cApiAudio>();
    hobbin.add_api<cApiInput>();
    hobbin.add_api<cApiWeb>();
    write_text(_folder / "defs.dov", "headless \"\"\n");
    _application->add_module<cModuleConfig>(std::vector<std::string>{"prog", "--headless", "headless.dov"},
                                            std::string("defs.dov"));
    _application->add_module<cFrameCounter>(10);
    EXPECT_EQ(_application->run(), 0);
    EXPECT_TRUE(log.contains("loading dynamic library: headless"));
    EXPECT_TRUE(log.contains("unloading dynamic library: headless"));

    // After the services, init loads the default font.
    std::vector<std::string> expected = {"0 graphics.initialize", "0 audio.initialize", "0 input.initialize",
                                         "0 web.initialize",
                                         "0 graphics.load_bitmap \"data/+ivra/font/garamondExport.png\"",
                                         "0 graphics.create_texture 256 256 0 0 0 -1 false"};
    // Audio is left out because the journal holds no update line for it. Three services over ten
    // frames give 30 lines, between 6 from initialisation and 4 from shutdown.
    for (int frame = 1; frame <= 10; ++frame)
        for (const char* service : {"graphics", "input", "web"})
            expected.push_back(std::to_string(frame) + " " + service + ".update");
    // Shutdown runs in the reverse order of initialisation and still carries the number of the
    // last frame, 10.
    for (const char* service : {"web", "input", "audio", "graphics"}) expected.push_back("10 " + std::string(service) + ".shutdown");

    std::vector<std::string> journal = read_lines(_folder / "run.journal");
    // The elapsed time of each update is the frame's own; only the commands are compared.
    for (std::string& line : journal)
        if (line.find(".update ") != std::string::npos) line.erase(line.rfind(' '));
    // Comparing the whole vectors makes a missing, extra or reordered command fail, not just a
    // wrong one.
    EXPECT_EQ(journal, expected);
}

// Audio is added before Input, so it is already registered when the refusal of Input makes init
// throw. The last check shows that the exception does not take back the services that came up
// earlier.
TEST_F(HeadlessRunTest, OptionsCanRefuseAService) {
    add_headless();
    write_text(_folder / "headless.dov", "refuse < Input >\n");
    add_config("headless headless.dov\n");
    cModuleHobbin& hobbin = make_hobbin();
    hobbin.add_api<cApiAudio>();
    hobbin.add_api<cApiInput>();
    EXPECT_THROW(hobbin.init(), std::runtime_error);
    EXPECT_TRUE(hobbin.has_api<cApiAudio>());
}

}  // namespace
