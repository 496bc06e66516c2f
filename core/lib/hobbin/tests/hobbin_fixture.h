// Test support: a log capture, and a fresh working folder with a plug-in folder of its own
// that the test fills with copies of the built test plug-ins.
#pragma once

#include <glog/logging.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "ivracfg_module_config.h"
#include "module/module_hobbin.h"

namespace Ivra::test {

class cLogCapture : public google::LogSink {
public:
    cLogCapture() { google::AddLogSink(this); }
    ~cLogCapture() override { google::RemoveLogSink(this); }

    using google::LogSink::send;
    void send(google::LogSeverity, const char*, const char*, int, const google::LogMessageTime&, const char* message,
              size_t length) override {
        std::lock_guard lock(_mutex);
        _lines.emplace_back(message, length);
    }
    std::vector<std::string> lines() const {
        std::lock_guard lock(_mutex);
        return _lines;
    }
    // The lines that contain text, in order.
    std::vector<std::string> matching(const std::string& text) const {
        std::vector<std::string> found;
        for (const std::string& line : lines())
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }
    bool contains(const std::string& text) const { return !matching(text).empty(); }
    // Index of the first line from `from` on holding text, or -1.
    int position(const std::string& text, int from = 0) const {
        const std::vector<std::string> all = lines();
        for (std::size_t i = from; i < all.size(); ++i)
            if (all[i].find(text) != std::string::npos) return static_cast<int>(i);
        return -1;
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

inline void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline std::vector<std::string> read_lines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs in a folder of its own; plugins() is an empty plug-in folder inside it.
class cHobbinTest : public ::testing::Test {
protected:
    void SetUp() override {
        _previous = std::filesystem::current_path();
        _folder = std::filesystem::temp_directory_path() /
                  ("hobbin_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder / "plugins");
        std::filesystem::current_path(_folder);
    }
    void TearDown() override {
        _application.reset();
        std::filesystem::current_path(_previous);
        std::filesystem::remove_all(_folder);
    }

    // A new application (which moves to the executable's folder) over a fresh plug-in
    // folder, back in the test's folder.
    void restart() {
        _application.reset();
        _application = std::make_unique<cApplication>();
        std::filesystem::current_path(_folder);
        std::filesystem::remove_all("local");
        std::filesystem::remove_all(plugins());
        std::filesystem::create_directory(plugins());
    }
    std::string plugins() const { return (_folder / "plugins").string(); }
    // Copies the built test plug-in `built` (without ".so") in as file_name.
    void add_plugin(const std::string& built, const std::string& file_name) const {
        std::filesystem::copy_file(std::string(HOBBIN_TEST_PLUGIN_DIR) + "/" + built + ".so",
                                   _folder / "plugins" / file_name);
    }
    void add_headless() const {
        std::filesystem::copy_file(std::string(HOBBIN_RUN_PLUGIN_DIR) + "/headless.so",
                                   _folder / "plugins" / "headless.so");
    }
    // The shipped default font, where the setting "bitmapfont" points by default.
    void add_default_font() const {
        const std::filesystem::path font = _folder / cModuleHobbin::default_font_path;
        std::filesystem::create_directories(font.parent_path());
        std::filesystem::copy_file(HOBBIN_DEFAULT_FONT, font, std::filesystem::copy_options::overwrite_existing);
    }
    // A platform module of its own application, looking at plugins().
    cModuleHobbin& make_hobbin() {
        cModuleHobbin& hobbin = _application->add_module<cModuleHobbin>();
        hobbin.set_plugin_folder(plugins());
        return hobbin;
    }

    // A configuration module over definitions of its own, initialised at once, as the
    // application would before the platform module.
    cModuleConfig& add_config(const std::string& definitions, const std::vector<std::string>& arguments = {"prog"}) {
        write_text(_folder / "defs.dov", definitions);
        cModuleConfig& config = _application->add_module<cModuleConfig>(arguments, std::string("defs.dov"));
        config.init();
        return config;
    }

    std::filesystem::path _previous;
    std::filesystem::path _folder;
    // Reset to destroy the modules (and unload the libraries) inside a test.
    std::unique_ptr<cApplication> _application = std::make_unique<cApplication>();
};

}  // namespace Ivra::test
