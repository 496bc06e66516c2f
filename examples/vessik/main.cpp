// Entry of vessik_sample: "vessik_sample [--seed N] [--out FOLDER] [--window [--frames N]]
// [--SETTING PARAMETERS ...]" starts the configuration, platform and simulation modules over the
// sample repository, seeds the simulation's random source with N (default 1) and writes to FOLDER
// (default the folder it was started from) a ship sprite (ship-i.png, ship-m.png), an insignia
// in the same palette (insignia-i.png, insignia-m.png) and names.txt (avatars, ships,
// stations, areas), printing each path. With --window it shows the pictures and the sample
// substances' icons and warnings in a window until Escape, Alt+F4, closing the window, SIGTERM or
// SIGINT, or after the N frames of --frames. The other settings are ivraquen's (--screenshot
// PATH, --resolution W H ...).

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/module.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "input/input_digital.h"
#include "input/input_names.h"
#include "input/module_quit_key.h"
#include "insignia/insignia_canvas.h"
#include "ivracfg_module_config.h"
#include "module/module_hobbin.h"
#include "random_source.h"
#include "sample_main.h"
#include "services/api_input.h"
#include "simulation/module_vessik.h"

namespace {

namespace fs = std::filesystem;
using namespace Ivra;
using tPoint = cVector2D<long long>;

constexpr std::size_t SAMPLE_SUBSTANCES = 8;

volatile std::sig_atomic_t sample_stop = 0;

void sample_on_stop_signal(int) { sample_stop = 1; }

struct cSampleOptions {
    std::uint32_t seed = 1;
    fs::path out;
    bool window = false;
    // The window's frames; 0: until the run is ended.
    long long frames = 0;
    // For the configuration module, the program's name first.
    std::vector<std::string> settings{"vessik_sample"};
};

// False on an argument it cannot use. Paths are made absolute before the application makes
// the program's folder the working one.
bool sample_read_options(int count, char** arguments, cSampleOptions& options) {
    options.out = fs::current_path();
    for (int i = 1; i < count; ++i) {
        const std::string argument = arguments[i];
        const bool has_value = i + 1 < count;
        const bool own =
            argument == "--seed" || argument == "--out" || argument == "--screenshot" || argument == "--frames";
        if (own && !has_value)
            return false;
        if (argument == "--window") {
            options.window = true;
        } else if (argument == "--seed") {
            const std::string n = arguments[++i];
            if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos)
                return false;
            options.seed = static_cast<std::uint32_t>(std::stoul(n));
        } else if (argument == "--frames") {
            const std::string n = arguments[++i];
            if (n.empty() || n.size() > 9 || n.find_first_not_of("0123456789") != std::string::npos ||
                std::stoll(n) == 0)
                return false;
            options.frames = std::stoll(n);
        } else if (argument == "--out") {
            options.out = fs::absolute(arguments[++i]);
        } else if (argument == "--screenshot") {
            options.settings.insert(options.settings.end(), {argument, fs::absolute(arguments[++i]).string()});
        } else if (argument.rfind("--", 0) == 0) {
            options.settings.push_back(argument);
        } else if (options.settings.size() > 1) {
            options.settings.push_back(argument);
        } else {
            return false;
        }
    }
    if (!options.window)
        options.settings.insert(options.settings.end(), {"--prefermodules", "headless"});
    return true;
}

void sample_write_names(cModuleVessik& vessik, const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    for (int n = 0; n < 5; ++n) {
        const auto avatar = vessik.generate_avatar(3, 0);
        out << "avatar";
        for (const char* name : avatar->names)
            if (*name) out << " | " << name;
        out << "\n";
    }
    for (int n = 0; n < 3; ++n) out << "ship | " << vessik.generate_ship(5, 2)->name << "\n";
    for (int n = 0; n < 3; ++n) out << "station | " << vessik.generate_station()->name << "\n";
    for (const auto& area : {vessik.make_compound_area(), vessik.make_fragment_area(), vessik.make_place_area()})
        out << "area | " << area->name << " | " << area->adjective << "\n";
    if (!out.flush())
        throw std::runtime_error("Cannot write " + path.string());
}

// Makes the pictures and names once the simulation has started, then shows them in the
// window until the run is ended (the quit key, a stop signal, --frames); without a window the
// run ends at the first frame.
class cSampleModule : public iModule {
public:
    IVRA_MODULE_ID("Vessik Sample")
    cSampleModule(cApplication& application, const cSampleOptions& options)
        : iModule(application), _options(options) {}

    int get_priority() const override { return 4000; }
    void pre_init() override {}
    void init() override;
    bool update() override;

private:
    void _draw(cApiGraphics& graphics) const;

    cSampleOptions _options;
    std::shared_ptr<Vessik::cSprite> _ship;
    std::shared_ptr<Vessik::cSprite> _insignia;
    long long _frames = 0;
};

void cSampleModule::init() {
    cModuleVessik& vessik = get_application().get_module<cModuleVessik>();
    cApiGraphics& graphics = get_application().get_module<cModuleHobbin>().get_api<cApiGraphics>();
    fs::create_directories(_options.out);
    Vessik::seed_random(_options.seed);
    const auto palette = vessik.random_palette();
    Vessik::cInsigniaCanvas ship(128);
    _ship = vessik.draw_ship_sprite(ship, cModuleVessik::draw_picture_values(), palette);
    ship.save_images(graphics, (_options.out / "ship").string());
    _insignia = vessik.generate_insignia_files(cModuleVessik::draw_picture_values(), palette,
                                               (_options.out / "insignia").string());
    sample_write_names(vessik, _options.out / "names.txt");
    for (const char* file : {"ship-i.png", "ship-m.png", "insignia-i.png", "insignia-m.png", "names.txt"})
        std::cout << (_options.out / file).string() << "\n";
    std::cout.flush();
}

bool cSampleModule::update() {
    if (!_options.window || sample_stop != 0 || (_options.frames > 0 && ++_frames > _options.frames))
        return false;
    _draw(get_application().get_module<cModuleHobbin>().get_api<cApiGraphics>());
    return true;
}

// Sprite, mask, insignia and its mask in a row of 128-pixel squares; below them each sample
// substance's icon and its warnings, two to a row.
void cSampleModule::_draw(cApiGraphics& graphics) const {
    graphics.set_base_color(cColor(0.1f, 0.1f, 0.2f, 1));
    graphics.set_draw_mode(2);
    const std::int32_t pictures[] = {_ship->imageTexture, _ship->maskTexture, _insignia->imageTexture,
                                     _insignia->maskTexture};
    for (int i = 0; i < 4; ++i)
        graphics.draw2d->draw_clip(tPoint(16 + 144 * i, 16), tPoint(128, 128), cTextureClip(pictures[i], -1, 0),
                                   cColor(1, 1, 1, 1), cDrawOptions::plain());
    const cModuleVessik& vessik = get_application().get_module<cModuleVessik>();
    for (std::size_t i = 0; i < vessik.get_substance_count() && i < SAMPLE_SUBSTANCES; ++i) {
        const auto substance = vessik.get_substance_at(i);
        const long long left = 16 + 76 * static_cast<long long>(i);
        substance->draw_icon(graphics, tPoint(left + 32, 208), tPoint(64, 64));
        substance->draw_warnings(graphics, tPoint(left, 248), tPoint(2, 0));
    }
}

int sample_run(int count, char** arguments) {
    cSampleOptions options;
    if (!sample_read_options(count, arguments, options)) {
        std::cerr << "usage: vessik_sample [--seed N] [--out FOLDER] [--window [--frames N]]"
                     " [--SETTING PARAMETERS ...]\n";
        return 2;
    }
    // SIGTERM and SIGINT end the run as Escape does, so that the last frame is kept.
    std::signal(SIGTERM, sample_on_stop_signal);
    std::signal(SIGINT, sample_on_stop_signal);
    cApplication application;
    // The window waits to be ended: no more frames than a screen shows.
    application.set_target_fps(60);
    cModuleHobbin& hobbin = application.add_module<cModuleHobbin>();
    hobbin.add_api<cApiGraphics>();
    hobbin.add_api<cApiInput>();
    // Alt+F4 (which closing the window presses) and Escape.
    application.add_module<cModuleQuitKey>().add_binding(
        cInputDigital(find_digital_input_id("Escape"), -1, cInputDigital::INPUT_DIGITAL_MASKING_OR));
    application.add_module<cModuleConfig>(options.settings, std::string("data/+ivra/defaultCli.dov"));
    application.add_module<cModuleVessik>();
    application.add_module<cSampleModule>(options);
    return application.run();
}

}  // namespace

int main(int count, char** arguments) {
    return Ivra::samples::run_sample("vessik_sample", count, arguments, sample_run);
}
