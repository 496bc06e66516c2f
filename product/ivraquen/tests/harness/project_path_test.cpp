// Which texts name a project folder, and the one form each folder takes.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness/project_path.h"
#include "ivraquen_test_support.h"
#include "util/files.h"

namespace Ivra::test {
namespace {

using cProjectPathTest = cFolderTest;

TEST_F(cProjectPathTest, OnlyFoldersAreProjectsAndEachHasOneForm) {
    std::filesystem::create_directories(_folder / "examples" / "move");
    std::filesystem::create_directories(_folder / "my.game");
    write_text(_folder / "notes.txt", "x");
    const std::string base = _folder.string();
    const std::string move = (_folder / "examples" / "move").string();
    struct Case {
        std::string text;
        std::string folder;
    };
    const Case cases[] = {
        {"examples/move", move},
        {"examples/move/", move},
        {"examples/move//", move},
        {"./examples/./move", move},
        {"examples/move/../move", move},
        {move + "/", move},
        {"my.game", base + "/my.game"},  // a folder whatever its name holds
        {".", base},
        {"notes.txt", ""},               // a file is no project
        {"missing", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(resolve_project_folder(c.text, base), c.folder) << c.text;
    // The stem the persistence file and the reports use comes from the resolved form.
    EXPECT_EQ(get_file_stem(resolve_project_folder("examples/move/", base)), "move");
    EXPECT_EQ(get_file_stem(resolve_project_folder("examples/move/..", base)), "examples");
}

}  // namespace
}  // namespace Ivra::test
