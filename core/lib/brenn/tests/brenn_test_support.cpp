// Test support: the test asset's registrations, folders and waits.
#include "brenn_test_support.h"

#include <random>

#include "util/strings.h"

namespace Ivra::test {

// Registers cTestAsset with the asset factories and gives the tests their shared helpers: a gate,
// a polling wait and a folder that deletes itself. The gate is a function-local static, built on
// the first call even when loader threads make it. A test closes the gate, starts loads, then lets
// them through and polls for the result.
cTestGate& test_gate() {
    static cTestGate gate;
    return gate;
}

std::uint64_t cTestAsset::type_hash() {
    static const std::uint64_t hash = hash64("ZTA");
    return hash;
}

namespace {
const cFactory<cAsset, cTestAsset, cAsset::AssetParam> test_type_factory(hash64("ZTA"));
const cFactory<cAsset, cTestAsset, cAsset::AssetParam> test_file_factory(hash64("FILE:ZTA"));
const cFactory<cAsset, cTestAsset, cAsset::AssetParam> test_second_file_factory(hash64("FILE:ZTB"));
}  // namespace

std::shared_ptr<cTestAsset> make_test_asset(const std::string& id, const std::string& path) {
    const cDovValue definition;
    return std::make_shared<cTestAsset>(cAsset::AssetParam{nullptr, definition, nullptr, path, id, id});
}

bool wait_until(const std::function<bool()>& condition) {
    // The steady clock keeps changes of the wall clock from stretching or cutting the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

cTempFolder::cTempFolder() {
    std::random_device seed;
    const auto base = std::filesystem::temp_directory_path();
    // Draws a new number while the name is taken, so that no existing folder is reused and later
    // deleted.
    do
        _path = (base / ("brenn_test_" + std::to_string(seed()))).string();
    while (std::filesystem::exists(_path));
    std::filesystem::create_directories(_path);
}

cTempFolder::~cTempFolder() {
    // The error_code overload does not throw on failure; an exception leaving a destructor would
    // end the program.
    std::error_code error;
    std::filesystem::remove_all(_path, error);
}

std::string cTempFolder::write(const std::string& relative, const std::string& content) const {
    const std::filesystem::path file = std::filesystem::path(_path) / relative;
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps line ends as given, and the temporary stream closes with this statement,
    // so the file is complete on return.
    std::ofstream(file, std::ios::binary) << content;
    return file.string();
}

}  // namespace Ivra::test
