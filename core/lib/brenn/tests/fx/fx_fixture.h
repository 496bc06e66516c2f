// Test support of the effects: an application with the headless graphics (journal kept) and
// the effects module started, the two effect textures beside it, and the journal's commands.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "fx/module_fx.h"
#include "graphics/api_graphics.h"
#include "graphics/graphics_groups.h"
#include "hobbin_fixture.h"

namespace Ivra::test {

class cFXTest : public cHobbinTest {
protected:
    void SetUp() override {
        cHobbinTest::SetUp();
        add_headless();
        add_default_font();
        std::filesystem::create_directories(_folder / "data/+ivra/fx");
        for (const char* name : {"overexposedParticle.png", "band.PNG"})
            std::filesystem::copy_file(std::string(BRENN_FX_DATA_DIR) + "/" + name, _folder / "data/+ivra/fx" / name);
    }
    void TearDown() override {
        _application.reset();
        cHobbinTest::TearDown();
    }

    // The effects module started over the headless graphics; journal "" turns the journal off.
    cModuleFX& start(const std::string& journal = "graphics.journal") {
        write_text(_folder / "headless.dov", journal.empty() ? "" : "journal " + journal + "\n");
        add_config("headless headless.dov\n");
        cModuleHobbin& hobbin = make_hobbin();
        cModuleFX& fx = _application->add_module<cModuleFX>();
        fx.pre_init();
        hobbin.init();
        fx.init();
        graphics = &hobbin.get_api<cApiGraphics>();
        mark();
        return fx;
    }
    // Later commands() start here.
    void mark() { _ready = read_lines(_folder / "graphics.journal").size(); }
    std::vector<std::string> commands() const {
        std::vector<std::string> found;
        const std::vector<std::string> lines = read_lines(_folder / "graphics.journal");
        for (std::size_t i = _ready; i < lines.size(); ++i) {
            const std::string command = lines[i].substr(lines[i].find(' ') + 1);
            if (command.rfind("graphics.", 0) == 0) found.push_back(command);
        }
        return found;
    }
    // The commands that begin with prefix.
    std::vector<std::string> commands(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& command : commands())
            if (command.rfind(prefix, 0) == 0) found.push_back(command);
        return found;
    }
    void frame(float seconds) {
        _application->get_elapsed() = seconds;
        _application->get_module<cModuleFX>().update();
    }

    cApiGraphics* graphics = nullptr;
    std::size_t _ready = 0;
};

}  // namespace Ivra::test
