// Support of the fuzz targets that need the engine: one application for the whole run, its
// platform module over the built headless plug-in (graphics and audio) with the asset manager
// and the interface module, in a scratch folder of its own (removed when the run exits); and an
// input cut into parts.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "api/api_asset_manager.h"
#include "app/application.h"
#include "graphics/api_graphics.h"
#include "ivracfg_module_config.h"
#include "module/module_hobbin.h"
#include "services/api_audio.h"
#include "ui/module/module_ui.h"
#include "util/files.h"

namespace Ivra::fuzz {

struct cPlatform {
    std::filesystem::path folder;
    std::unique_ptr<cApplication> application;
    cModuleHobbin* hobbin = nullptr;
    cModuleUI* ui = nullptr;

    cApiAssetManager& assets() { return hobbin->get_api<cApiAssetManager>(); }

    void write(const std::string& name, const std::string& text) const {
        std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << text;
    }
};

inline cPlatform& platform() {
    static cPlatform* shared = [] {
        auto* made = new cPlatform;
        made->folder = std::filesystem::temp_directory_path() / ("ivra_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(made->folder / "plugins");
        std::filesystem::copy_file(std::string(IVRA_FUZZ_PLUGIN_DIR) + "/headless.so",
                                   made->folder / "plugins" / "headless.so",
                                   std::filesystem::copy_options::overwrite_existing);
        made->write("options.dov", "");
        made->write("defs.dov", "headless \"" + (made->folder / "options.dov").string() + "\"\nlanguage english\n" +
                                    "bitmapfont \"" + IVRA_FUZZ_DATA_DIR + "/+ivra/font/garamondExport.png\"\n" +
                                    "shadersource \"" + IVRA_FUZZ_DATA_DIR + "/+ivra/shader/default.dov\"\n" +
                                    "uipath \"" + IVRA_FUZZ_DATA_DIR + "/+ivra/ui/assets\"\nresolution < 320 240 >\n");
        made->application = std::make_unique<cApplication>();
        set_working_directory(made->folder.string());
        const std::vector<std::string> arguments{"fuzz"};
        made->application->add_module<cModuleConfig>(arguments, (made->folder / "defs.dov").string()).init();
        made->hobbin = &made->application->add_module<cModuleHobbin>();
        made->hobbin->set_plugin_folder((made->folder / "plugins").string());
        made->hobbin->add_api<cApiGraphics>();
        made->hobbin->add_api<cApiAudio>();
        made->hobbin->add_api<cApiAssetManager>();
        made->ui = &made->application->add_module<cModuleUI>();
        made->ui->pre_init();
        made->hobbin->init();
        made->ui->init();
        // The application stays up to the end (its modules outlive every input), its folder not:
        // a normal exit removes it; a crash keeps it beside the input that made it.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(platform().folder, ignored);
        });
        return made;
    }();
    return *shared;
}

// The input cut at each "\n--\n" into at most `count` parts; missing parts are empty.
inline std::vector<std::string> split_input(const std::uint8_t* data, std::size_t size, std::size_t count) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (parts.size() + 1 < count) {
        const std::size_t cut = text.find("\n--\n", at);
        if (cut == std::string::npos) break;
        parts.push_back(text.substr(at, cut - at));
        at = cut + 4;
    }
    parts.push_back(text.substr(at));
    parts.resize(count);
    return parts;
}

}  // namespace Ivra::fuzz
