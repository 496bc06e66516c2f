// cHeadlessPlatformTest: the platform module over a copy of the headless plug-in.
#include "headless_platform.h"

#include <filesystem>
#include <fstream>

#include "util/files.h"

namespace Ivra::test {

// Builds a running platform in a temporary folder and takes it down after the test. SetUp copies
// the headless plug-in, writes the option and definition files, then starts the configuration
// before the platform module, whose plug-in folder and interfaces have to be set before its init.
// Drawing and other calls end up in a journal file in that folder, which the helpers read back.
void cHeadlessPlatformTest::SetUp() {
    cAssetTest::SetUp();
    const std::filesystem::path root(folder.path());
    std::filesystem::create_directories(root / "plugins");
    std::filesystem::copy_file(std::string(HOBBIN_RUN_PLUGIN_DIR) + "/headless.so", root / "plugins" / "headless.so");
    folder.write("options.dov", "journal \"" + (root / "journal.txt").string() + "\"\n" + headless_options);
    folder.write("defs.dov", "headless \"" + (root / "options.dov").string() + "\"\nlanguage english\nbitmapfont \"" +
                                 std::string(BRENN_TEST_FONT) + "\"\n");

    // Saved before the application exists, because its constructor changes the working directory.
    _previous = get_working_directory();
    application = std::make_unique<cApplication>();  // it moves to the executable's folder
    set_working_directory(folder.path());
    const std::vector<std::string> arguments{"prog"};
    auto& config = application->add_module<cModuleConfig>(arguments, (root / "defs.dov").string());
    config.init();
    hobbin = &application->add_module<cModuleHobbin>();
    hobbin->set_plugin_folder((root / "plugins").string());
    hobbin->add_api<cApiGraphics>();
    hobbin->add_api<cApiAudio>();
    hobbin->add_api<cApiAssetManager>();
    hobbin->init();
    project = assets().add_dynamic_manifest();
    project->set_root(folder.path());
}

void cHeadlessPlatformTest::TearDown() {
    // The application goes first, while its folder is still the working directory; hobbin and
    // project must not be used afterwards.
    application.reset();
    set_working_directory(_previous);
    cAssetTest::TearDown();
}

std::vector<std::string> cHeadlessPlatformTest::journal() const {
    std::vector<std::string> lines;
    // The file is read afresh on each call, so later entries show up; if it cannot be opened, the
    // list is empty.
    std::ifstream in(folder.path() + "/journal.txt");
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> cHeadlessPlatformTest::journalled(const std::string& text) const {
    std::vector<std::string> found;
    for (const auto& line : journal())
        if (line.find(text) != std::string::npos)
            found.push_back(line);
    return found;
}

std::string cHeadlessPlatformTest::write_png(const std::string& relative, const cBitmap& image) {
    const std::string path = folder.path() + "/" + relative;
    // The relative path may name subfolders, which have to exist before the bitmap is saved.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    graphics().save_bitmap(path, image, 2);
    return path;
}

}  // namespace Ivra::test
