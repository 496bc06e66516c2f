// cLobbyWebTest: the configuration, the headless web service and the fake network service.
#include "net_web_fixture.h"

#include <filesystem>
#include <fstream>

#include "net_hub_fixture.h"
#include "network/api_network.h"
#include "util/files.h"

namespace Ivra::test {

// Builds a self-contained application inside the test's folder and reads back what its headless
// plug-in journalled. start() lays out the plug-in and both option documents first, then creates
// the application and adds modules, and calls the platform module's init() last, once its plug-in
// folder and APIs are in place. The working directory belongs to the whole process, so start()
// saves it and TearDown() restores it.
void cLobbyWebTest::start(const std::string& headless_options, bool with_network) {
    const std::filesystem::path root(folder.path());
    std::filesystem::create_directories(root / "plugins");
    std::filesystem::remove_all(root / "local");  // a fresh start sees no earlier run's settings
    std::filesystem::copy_file(std::string(HOBBIN_RUN_PLUGIN_DIR) + "/headless.so", root / "plugins" / "headless.so",
                               std::filesystem::copy_options::overwrite_existing);
    folder.write("options.dov", "journal \"" + (root / "journal.txt").string() + "\"\n" + headless_options + "\n");
    folder.write("defs.dov", "headless \"" + (root / "options.dov").string() + "\"\n");

    // Saved before the application exists, because constructing it already changes the directory.
    _previous = get_working_directory();
    application = std::make_unique<cApplication>();  // it moves to the executable's folder
    set_working_directory(folder.path());
    const std::vector<std::string> arguments{"prog"};
    application->add_module<cModuleConfig>(arguments, (root / "defs.dov").string()).init();
    hobbin = &application->add_module<cModuleHobbin>();
    hobbin->set_plugin_folder((root / "plugins").string());
    hobbin->add_api<cApiWeb>();
    if (with_network) {
        // The fake table's state is reached statically and outlives a test, so it is reset before
        // use.
        cFakeNetTable::state() = cFakeNetTable();
        cFakeNetTable::state().address = "192.0.2.7";
        auto network = std::make_unique<cApiNetwork>(*hobbin);
        cFakeNetTable::fill(network->get_plugin_table());
        hobbin->activate_api(std::move(network));
    }
    hobbin->init();
}

void cLobbyWebTest::TearDown() {
    // The application goes first, while its own folder is still the working directory.
    application.reset();
    if (!_previous.empty()) set_working_directory(_previous);
}

std::vector<std::string> cLobbyWebTest::journalled(const std::string& text) const {
    std::vector<std::string> found;
    std::ifstream in(folder.path() + "/journal.txt");
    for (std::string line; std::getline(in, line);)
        if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
}

}  // namespace Ivra::test
