// Helpers of the ivraquen library tests: a fresh folder per test, whole files, waiting for files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "app/application.h"
#include "module/module_hobbin.h"
#include "util/files.h"

namespace Ivra::test {

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void write_text(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A runnable tree in `folder`: the built program, its data and plug-ins. The program and the
// plug-ins are hard links where the file system allows it: a sanitized program is some 400 MB,
// and the tests run side by side.
inline void link_or_copy(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::copy(from, to,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::create_hard_links,
                          error);
    if (!error) return;
    std::filesystem::remove_all(to);
    std::filesystem::copy(from, to, std::filesystem::copy_options::recursive);
}
inline void make_program_tree(const std::filesystem::path& folder) {
    link_or_copy(IVRAQUEN_PROGRAM, folder / "ivraquen");
    std::filesystem::copy(IVRAQUEN_DATA_DIR, folder / "data", std::filesystem::copy_options::recursive);
    link_or_copy(IVRAQUEN_PLUGIN_DIR, folder / "plugin");
}

// The text of a file once it holds `ending`; what it holds after a few seconds otherwise.
inline std::string wait_for_text(const std::filesystem::path& path, const std::string& ending) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string text;
    while ((text = read_text(path)).find(ending) == std::string::npos && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return text;
}

// A fresh folder for the test, made the working folder while the test runs.
class cFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = std::filesystem::temp_directory_path() /
                  ("ivraquen_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_folder);
        std::filesystem::create_directories(_folder);
        _previous = std::filesystem::current_path();
        std::filesystem::current_path(_folder);
    }
    void TearDown() override {
        std::filesystem::current_path(_previous);
        std::filesystem::remove_all(_folder);
    }

    std::filesystem::path _folder;
    std::filesystem::path _previous;
};

// A temporary working folder with an application and its platform module. The application
// makes the program's folder the working one, so the folder is made the working one again.
class cPlatformFolderTest : public cFolderTest {
protected:
    void SetUp() override {
        cFolderTest::SetUp();
        _application = std::make_unique<cApplication>();
        set_working_directory(_folder.string());
        _hobbin = &_application->add_module<cModuleHobbin>();
    }
    void TearDown() override {
        _application.reset();
        cFolderTest::TearDown();
    }

    std::unique_ptr<cApplication> _application;
    cModuleHobbin* _hobbin = nullptr;
};

}  // namespace Ivra::test
