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
        write_text(_folder / "headless.dov", "journal graphics.journal\n" + options);
        add_config("headless headless.dov\n" + settings);
        cModuleHobbin& hobbin = make_hobbin();
        hobbin.add_api<cApiGraphics>();
        hobbin.init();
        return hobbin.get_api<cApiGraphics>();
    }
    // The journal's graphics commands without their frame numbers.
    std::vector<std::string> commands() const {
        std::vector<std::string> found;
        for (const std::string& line : read_lines(_folder / "graphics.journal")) {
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
};

}  // namespace Ivra::test
