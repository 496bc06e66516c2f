// The read bounds over real folders: what resolves outside the roots, links included, what is
// no regular file and what is too large is refused with its reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "util/read_bounds.h"

namespace Ivra {
namespace {

namespace fs = std::filesystem;

class ReadBoundsTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = fs::temp_directory_path() / ("read_bounds_" + std::to_string(::getpid()));
        fs::remove_all(_folder);
        for (const char* folder : {"game/sub", "data", "outside"}) fs::create_directories(_folder / folder);
        for (const char* file : {"game/a.quen", "game/sub/b.png", "data/c.png", "outside/d.png"})
            std::ofstream(_folder / file) << "0123456789";
        fs::create_symlink(_folder / "outside/d.png", _folder / "game/link.png");
        fs::create_directory_symlink(_folder / "outside", _folder / "game/linked");
        fs::create_symlink("/dev/zero", _folder / "game/zero.quen");
        fs::create_symlink(_folder / "game/sub/b.png", _folder / "game/inner.png");
        ::mkfifo((_folder / "game/fifo.quen").c_str(), 0600);
        // A root named through a link of its own resolves like the paths below it.
        fs::create_directory_symlink(_folder / "game", _folder / "game_link");
        set_read_bounds({{(_folder / "game_link/").string(), (_folder / "data").string()}, 10});
    }
    void TearDown() override {
        set_read_bounds({});
        fs::remove_all(_folder);
    }
    fs::path _folder;
};

TEST_F(ReadBoundsTest, FilesOutsideTheRootsOrNotRegularOrTooLargeAreRefused) {
    const std::string outside = "it resolves outside the project (to " + (_folder / "outside").string();
    struct Case {
        const char* path;
        std::string reason;  // start of it; empty: the file may be read
    };
    const Case cases[] = {
        {"game/a.quen", ""},
        {"game_link/sub/b.png", ""},
        {"data/c.png", ""},
        {"game/inner.png", ""},
        {"game/../outside/d.png", outside},
        {"game/link.png", outside},
        {"game/linked/d.png", outside},
        {"game/zero.quen", "it resolves outside the project (to /dev/zero)"},
        {"game/fifo.quen", "it is no regular file"},
        {"game/sub", "it is no regular file"},
        {"game/missing.quen", "it cannot be opened"},
    };
    for (const Case& c : cases) {
        const std::string reason = refuse_reading_file((_folder / c.path).string());
        EXPECT_EQ(reason.substr(0, c.reason.size()), c.reason) << c.path << ": " << reason;
        EXPECT_EQ(reason.empty(), c.reason.empty()) << c.path << ": " << reason;
    }
    EXPECT_EQ(refuse_reading_folder((_folder / "game/sub").string()), "");
    EXPECT_EQ(refuse_reading_folder((_folder / "game/linked").string()).substr(0, outside.size()), outside);

    std::ofstream(_folder / "game/a.quen", std::ios::app) << "0";
    EXPECT_EQ(refuse_reading_file((_folder / "game/a.quen").string()), "it is larger than 10 bytes");
    // Without roots only the kind and the size count.
    set_read_bounds({{}, 100});
    EXPECT_EQ(refuse_reading_file((_folder / "outside/d.png").string()), "");
    EXPECT_EQ(refuse_reading_file((_folder / "game/zero.quen").string()), "it is no regular file");
}

}  // namespace
}  // namespace Ivra
