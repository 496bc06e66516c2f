// Entry of tilewalk: a world of two zones side by side, each a tile map of two layers larger than
// the screen, over which a hero walks by the arrow keys or W, A, S, D from one zone into the
// other (the camera follows it and stays over the zones); Escape ends the run, and so does
// "--frames N" after N frames. ivraquen's settings follow as "--name parameters"
// (--prefermodules, --headless, --screenshot, --resolution ...). The zone entered is logged, the
// camera's position each second, the hero's cell and zone when the run ends.

#include <csignal>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "input/input_digital.h"
#include "input/input_names.h"
#include "input/module_quit_key.h"
#include "sample_main.h"
#include "scene/module_scene_manager.h"
#include "scene/scene_base.h"
#include "tilewalk_world.h"

namespace {

volatile std::sig_atomic_t tilewalk_stop = 0;

void on_stop_signal(int) { tilewalk_stop = 1; }

// Takes "--frames N" out of the settings: -1 when it is absent, 0 when it is no count.
long long tilewalk_take_frames(std::vector<std::string>& settings) {
    for (std::size_t i = 0; i + 1 < settings.size(); ++i) {
        if (settings[i] != "--frames")
            continue;
        const std::string n = settings[i + 1];
        settings.erase(settings.begin() + long(i), settings.begin() + long(i) + 2);
        if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos)
            return 0;
        return std::stoll(n);
    }
    return -1;
}

int run(int count, char** arguments) {
    using namespace Ivra;
    std::vector<std::string> settings(arguments, arguments + count);
    const long long frames = tilewalk_take_frames(settings);
    if (frames == 0) {
        std::cerr << "usage: tilewalk [--frames N] [--SETTING PARAMETERS ...]\n";
        return 2;
    }
    // SIGTERM and SIGINT end the run as Escape does, so that the last frame is kept.
    std::signal(SIGTERM, on_stop_signal);
    std::signal(SIGINT, on_stop_signal);
    cApplication application;
    application.set_target_fps(60);
    samples::add_sample_platform(application, settings);
    application.add_module<cModuleQuitKey>().add_binding(
        cInputDigital(find_digital_input_id("Escape"), -1, cInputDigital::INPUT_DIGITAL_MASKING_OR));
    auto& scenes = application.add_module<cModuleSceneManager>();
    std::shared_ptr<tilewalk::cTilewalkWorld> world;
    scenes.add_scene(
        [&world, frames](cApplication& app) {
            world = std::make_shared<tilewalk::cTilewalkWorld>(app, "data/tilewalk", frames);
            auto* scene = tilewalk::cTilewalkWorld::make_scene(app, world);
            scene->add_controller([](const iSceneControllerBase::ControllerParams&) { return tilewalk_stop == 0; });
            return scene;
        },
        true);
    application.add_stop_hook([&world](cApplication&) {
        if (world) {
            world->log_camera();
            world->log_hero();
        }
        // The world's views give their textures back to the platform module, which goes
        // with the application's modules after this hook.
        world.reset();
    });
    application.run();
    return 0;
}

}  // namespace

int main(int count, char** arguments) { return Ivra::samples::run_sample("tilewalk", count, arguments, run); }
