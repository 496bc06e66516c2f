// Entry of voxelwalk: "voxelwalk [--terrain] [--seed N] [--frames N] [--SETTING PARAMETERS ...]"
// walks an endless voxel world of seeded hills (or, with --terrain, a height-map world of the
// same hills), digging, building and saving the edits in local/voxelwalk/. Settings as for
// ivraquen follow (--prefermodules headless runs it without a window); the three of its own
// default to data/voxelwalk/defaults.dov.

#include <csignal>
#include <iostream>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/api_shader_generator.h"
#include "app/application.h"
#include "input/input_digital.h"
#include "input/input_names.h"
#include "input/module_quit_key.h"
#include "ivracfg_module_config.h"
#include "module/module_hobbin.h"
#include "render/api_primitive_registry.h"
#include "sample_main.h"
#include "scene/module_scene_manager.h"
#include "ui/module/module_ui.h"
#include "voxelwalk_scene.h"

namespace {

volatile std::sig_atomic_t main_stop = 0;

// Headless runs play input scripts frame by frame: their time passes only by the frame loop's
// waits, so that a script walks the same way on any machine (60 frames a second, as set).
class cScriptClock : public Ivra::iFrameClock {
public:
    std::int64_t now_ticks() override { return _ticks; }
    void sleep_microseconds(std::int64_t microseconds) override { _ticks += microseconds * 10; }

private:
    std::int64_t _ticks = 0;
};

bool main_headless(const std::vector<std::string>& arguments) {
    for (std::size_t i = 1; i + 1 < arguments.size(); ++i)
        if (arguments[i] == "--prefermodules" && arguments[i + 1] == "headless") return true;
    return false;
}

void main_on_stop(int) { main_stop = 1; }

// The settings the command line gave for this run; the others come from the defaults file.
struct cGiven {
    std::optional<bool> terrain;
    std::optional<long long> seed, frames;
};

// A whole number of at most nine digits.
std::optional<long long> main_count(const std::string& text) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return {};
    return std::stoll(text);
}

// Takes voxelwalk's own settings out of the arguments; false on a malformed one.
bool main_take_given(std::vector<std::string>& arguments, cGiven& given) {
    for (std::size_t i = 1; i < arguments.size();) {
        const std::string name = arguments[i];
        const bool has_next = i + 1 < arguments.size();
        std::size_t taken = 1;
        if (name == "--terrain") {
            // A switch; "true" or "false" after it is its value.
            given.terrain = true;
            if (has_next && (arguments[i + 1] == "true" || arguments[i + 1] == "false")) {
                given.terrain = arguments[i + 1] == "true";
                taken = 2;
            }
        } else if (name == "--seed" || name == "--frames") {
            const auto count = has_next ? main_count(arguments[i + 1]) : std::nullopt;
            if (!count) return false;
            (name == "--seed" ? given.seed : given.frames) = count;
            taken = 2;
        } else {
            ++i;
            continue;
        }
        arguments.erase(arguments.begin() + long(i), arguments.begin() + long(i + taken));
    }
    return true;
}

voxelwalk::cWalkOptions main_options(const Ivra::cModuleConfig& config, const cGiven& given) {
    voxelwalk::cWalkOptions options;
    const auto app = [&](const char* key, long long fallback) {
        return config.app_value_exists(key) ? config.get_app_value(key).to_integer() : fallback;
    };
    options.terrain = given.terrain.value_or(app("terrain", 0) != 0);
    options.seed = static_cast<std::uint32_t>(given.seed.value_or(app("seed", 1)));
    options.frames = given.frames.value_or(app("frames", 0));
    return options;
}

int run(int count, char** arguments) {
    using namespace Ivra;
    std::vector<std::string> settings(arguments, arguments + count);
    cGiven given;
    if (!main_take_given(settings, given)) {
        std::cerr << "usage: voxelwalk [--terrain] [--seed N] [--frames N] [--SETTING PARAMETERS ...]\n";
        return 2;
    }
    // SIGTERM, SIGINT and SIGHUP end the run as the quit key does, so that the edits are saved.
    // Installed before the plug-ins start, so that the window leaves them to us.
    struct sigaction action {};
    action.sa_handler = main_on_stop;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
    cApplication application;
    if (main_headless(settings)) application.set_clock(std::make_unique<cScriptClock>());
    cModuleConfig& config = samples::add_sample_platform(application, settings, [](cModuleHobbin& hobbin) {
        hobbin.add_api<cApiShaderGenerator>();
        hobbin.add_api<Ruvo::cApiPrimitiveRegistry>();
    });
    config.load_app_defaults("data/voxelwalk/defaults.dov");
    application.add_module<cModuleQuitKey>();
    application.add_module<cModuleUI>();
    cModuleSceneManager& scenes = application.add_module<cModuleSceneManager>();
    std::shared_ptr<voxelwalk::cWalk> walk;
    scenes.add_scene(
        [&walk, &config, given](cApplication& app) -> cSceneBase* {
            auto* scene = new voxelwalk::cWalkScene(app, main_options(config, given), walk);
            scene->add_controller([](const iSceneControllerBase::ControllerParams&) { return main_stop == 0; });
            return scene;
        },
        true);
    // The quit key and the stop signals end the run without the scene's last frame: the edits
    // are saved here, and the world's views go while graphics still runs.
    application.add_stop_hook([&walk](cApplication&) {
        if (walk) walk->save();
        walk.reset();
    });
    return application.run();
}

}  // namespace

int main(int count, char** arguments) { return Ivra::samples::run_sample("voxelwalk", count, arguments, run); }
