// The log files of the program's last runs stay; older runs' files and other files are kept apart.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "ivraquen_test_support.h"
#include "log_files.h"

namespace Ivra::test {
namespace {

namespace fs = std::filesystem;

using cLogFilesTest = cFolderTest;

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

TEST_F(cLogFilesTest, OnlyTheNewestRunsOfTheProgramKeepTheirFiles) {
    const fs::path logs = _folder / "logs";
    fs::create_directories(logs);
    // Runs by their files' times: the names' process ids do not sort in time. A run's files
    // may differ in their time, each made at its first line.
    const char* runs[] = {"20260101-090000.77", "20260101-090000.12", "20260101-090000.5"};
    const auto now = fs::file_time_type::clock::now();
    int age = 3;
    for (const char* run : runs) {
        for (const char* level : {"INFO", "WARNING", "ERROR"}) {
            const fs::path path = logs / (std::string("ivraquen.host.user.log.") + level + "." + run);
            write_text(path, "x");
            fs::last_write_time(path, now - std::chrono::hours(age));
        }
        --age;
    }
    write_text(logs / "other.host.user.log.INFO.20200101-000000.1", "another program's");
    write_text(logs / "notes.txt", "the user's");
    write_text(logs / "ivraquen.host.user.log.ERROR.20260101-090001.5", "x");
    fs::create_symlink("ivraquen.host.user.log.INFO.20260101-090000.5", logs / "ivraquen.INFO");

    EXPECT_EQ(prune_log_files(logs.string(), "ivraquen", 2), 3u);
    EXPECT_EQ(names_in(logs),
              (std::set<std::string>{"ivraquen.INFO", "ivraquen.host.user.log.ERROR.20260101-090000.12",
                                     "ivraquen.host.user.log.ERROR.20260101-090000.5",
                                     "ivraquen.host.user.log.ERROR.20260101-090001.5",
                                     "ivraquen.host.user.log.INFO.20260101-090000.12",
                                     "ivraquen.host.user.log.INFO.20260101-090000.5",
                                     "ivraquen.host.user.log.WARNING.20260101-090000.12",
                                     "ivraquen.host.user.log.WARNING.20260101-090000.5",
                                     "notes.txt", "other.host.user.log.INFO.20200101-000000.1"}));
    EXPECT_EQ(prune_log_files(logs.string(), "ivraquen", 2), 0u);
    EXPECT_EQ(prune_log_files((_folder / "none").string(), "ivraquen", 2), 0u);
}

}  // namespace
}  // namespace Ivra::test
