// The voxel delta tests' support: a fresh temporary folder per test and the log lines it wrote.
#pragma once

#include <glog/logging.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace Ivra::Ruvo::test {

// Gives each test its own temporary folder and a record of what glog wrote meanwhile. The capture
// registers itself as a sink for its whole lifetime, and its mutex guards the lines because any
// thread may log while a test counts them. The fixture makes the folder in SetUp and removes it
// with its contents in TearDown.
class cVoxelLogCapture : public google::LogSink {
public:
    cVoxelLogCapture() { google::AddLogSink(this); }
    ~cVoxelLogCapture() override { google::RemoveLogSink(this); }

    using google::LogSink::send;
    void send(google::LogSeverity, const char*, const char*, int, const google::LogMessageTime&, const char* message,
              size_t length) override {
        std::lock_guard lock(_mutex);
        // The text is bounded by length, not by a terminator, and is copied because the buffer
        // belongs to the logger.
        _lines.emplace_back(message, length);
    }
    // How many lines hold text.
    std::size_t count(const std::string& text) const {
        std::lock_guard lock(_mutex);
        std::size_t found = 0;
        // Adds 1 per line, even when a line holds the text twice.
        for (const auto& line : _lines) found += line.find(text) != std::string::npos;
        return found;
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

class cVoxelFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (base() / "ivra_vdo_XXXXXX").string();
        // mkdtemp replaces the X's in place, so the pattern holds the real folder name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        _folder = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(_folder, ignored);
    }
    // Where the folder is made; a test of many saves may pick memory over the disk.
    virtual std::filesystem::path base() const { return std::filesystem::temp_directory_path(); }
    std::string folder() const { return _folder.string(); }
    std::string path(const std::string& name) const { return (_folder / name).string(); }
    static std::string slurp(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void spill(const std::string& file, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before the call returns.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }

    std::filesystem::path _folder;
    cVoxelLogCapture log;
};

}  // namespace Ivra::Ruvo::test
