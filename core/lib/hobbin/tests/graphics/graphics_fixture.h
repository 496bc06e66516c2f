// Test support: the graphics service of the headless plug-in, and its journal's commands.
#pragma once

#include <string>
#include <vector>

#include "graphics/api_graphics.h"
#include "hobbin_fixture.h"

namespace Ivra::test {

class cGraphicsTest : public cHobbinTest {
protected:
    // The headless graphics with these options (a journal is always kept) and these settings.
    cApiGraphics& headless_graphics(const std::string& options = "", const std::string& settings = "") {
        add_headless();
        add_default_font();
        write_text(_folder / "headless.dov", "journal graphics.journal\n" + options);
        add_config("headless headless.dov\n" + settings);
        cModuleHobbin& hobbin = make_hobbin();
        hobbin.add_api<cApiGraphics>();
        hobbin.init();
        _ready = read_lines(_folder / "graphics.journal").size();
        return hobbin.get_api<cApiGraphics>();
    }
    // The journal's graphics commands since the service was ready (init loads the font),
    // without their frame numbers.
    std::vector<std::string> commands() const {
        std::vector<std::string> found;
        const std::vector<std::string> lines = read_lines(_folder / "graphics.journal");
        for (std::size_t i = _ready; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            const std::string command = line.substr(line.find(' ') + 1);
            if (command.rfind("graphics.", 0) == 0 && command != "graphics.initialize") found.push_back(command);
        }
        return found;
    }
    bool journalled(const std::string& command) const {
        for (const std::string& line : commands())
            if (line == command) return true;
        return false;
    }
    void** table(cApiGraphics& graphics) const { return graphics.get_plugin_table(); }

    std::size_t _ready = 0;
};

}  // namespace Ivra::test
