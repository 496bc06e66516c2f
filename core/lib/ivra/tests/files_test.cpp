// Tests of the file and folder utilities, each in its own temporary folder.
#include "util/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
// Runs the file functions against real files and then checks the path-text functions, which need
// no disk. For each fixture test, SetUp makes a new folder and remembers the working directory.
// The test then fills the folder with write, calls the library and reads bytes back with slurp, so
// the library's own reader is not used to check its writer. The working directory belongs to the
// whole process and some tests change it, so TearDown has to put it back before the folder goes.
class FilesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // Test name, process id and a random number together keep parallel or repeated runs out of
        // each other's folders.
        _root = fs::temp_directory_path() /
                (std::string("ivra_files_") + info->name() + "_" + std::to_string(::getpid()) + "_" +
                 std::to_string(std::random_device{}()));
        fs::create_directories(_root);
        _saved_working = fs::current_path();
    }
    void TearDown() override
    {
        // This must come before the removal: otherwise the process would stand in a deleted
        // folder, and the next SetUp could not read its current path.
        fs::current_path(_saved_working);
        // With an error code remove_all does not throw, so a folder that can't be deleted does not
        // fail the test.
        std::error_code ignored;
        fs::remove_all(_root, ignored);
    }
    std::string path(const std::string& name) const { return (_root / name).string(); }
    void write(const std::string& name, const std::string& content) const
    {
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before the next call. The string's length decides what is written, so zero bytes are
        // kept.
        std::ofstream(_root / name, std::ios::binary) << content;
    }
    std::string slurp(const std::string& name) const
    {
        // A file that can't be opened reads as an empty string here, just like an empty file.
        std::ifstream in(_root / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path _root;
    fs::path _saved_working;
};

TEST_F(FilesTest, CreateDirectoryCollapsesDoubleSlashesOnce)
{
    Ivra::set_working_directory(_root.string());
    EXPECT_TRUE(Ivra::create_directory("a"));
    // Works only because "a" was made above; the doubled slash counts as one.
    EXPECT_TRUE(Ivra::create_directory("a//b"));
    EXPECT_TRUE(fs::is_directory(_root / "a" / "b"));
    EXPECT_FALSE(Ivra::create_directory("a/b")) << "an existing folder is not created";
    // The literal holds two backslashes, which also count as one separator, so this makes a/c.
    EXPECT_TRUE(Ivra::create_directory("a\\\\c"));
    EXPECT_TRUE(fs::is_directory(_root / "a" / "c"));
    EXPECT_FALSE(Ivra::create_directory("x/y")) << "parents are not created";
    EXPECT_FALSE(Ivra::create_directory(""));
}

TEST_F(FilesTest, ReadFileOfMissingFileThrowsWithPath)
{
    Ivra::set_working_directory(_root.string());
    try
    {
        Ivra::read_file("missing");
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& error)
    {
        // The message quotes the name as it was passed, not the absolute path, and ends in a line
        // feed.
        EXPECT_STREQ(error.what(), "Can't open file 'missing' for reading\n");
    }
    EXPECT_THROW(Ivra::read_file(_root.string()), std::runtime_error) << "a folder is not a file";
}

TEST_F(FilesTest, ReadFileDropsCarriageReturnBeforeLineFeedOnly)
{
    write("lf.txt", "one\ntwo\n\nthree");
    write("crlf.txt", "one\r\ntwo\r\n\r\nthree");
    EXPECT_EQ(Ivra::read_file(path("crlf.txt")), Ivra::read_file(path("lf.txt")));
    EXPECT_EQ(Ivra::read_file(path("lf.txt")), "one\ntwo\n\nthree");
    // Only a carriage return directly before a line feed goes. The one after "a" and the final one
    // stay, and "\r\r\n" loses just its second, leaving "\r\n" that is not reduced again.
    write("odd.txt", "a\rb\r\r\nc\r");
    EXPECT_EQ(Ivra::read_file(path("odd.txt")), "a\rb\r\nc\r");
    // The explicit length 5 is needed: built from the literal alone, the string would already end
    // after "ab".
    write("zero.txt", std::string("ab\0cd", 5));
    EXPECT_EQ(Ivra::read_file(path("zero.txt")), "ab") << "the text ends at the first zero byte";
    write("empty.txt", "");
    EXPECT_EQ(Ivra::read_file(path("empty.txt")), "");
}

TEST_F(FilesTest, ReadLinesKeepsCarriageReturnAndFinalEmptyLine)
{
    write("crlf.txt", "one\r\ntwo\n");
    // Lines are split at line feeds only, and the text after the last one counts as a line even
    // when empty: two line feeds give three lines.
    EXPECT_EQ(Ivra::read_lines(path("crlf.txt")), (std::vector<std::string>{"one\r", "two", ""}));
    write("plain.txt", "x");
    EXPECT_EQ(Ivra::read_lines(path("plain.txt")), std::vector<std::string>{"x"});
    // Unlike read_file, which throws, a missing file or a folder gives an empty list.
    EXPECT_TRUE(Ivra::read_lines(path("missing")).empty());
    EXPECT_TRUE(Ivra::read_lines(_root.string()).empty());
}

TEST_F(FilesTest, OverlongPathsAreRefused)
{
    // The name alone is ten characters over the limit. Each function refuses in its own way:
    // false, an empty list or an exception.
    const std::string deep = path(std::string(Ivra::max_path_length + 10, 'x'));
    EXPECT_FALSE(Ivra::file_exists(deep));
    EXPECT_FALSE(Ivra::create_directory(deep));
    EXPECT_THROW(Ivra::read_file(deep), std::runtime_error);
    EXPECT_TRUE(Ivra::read_lines(deep).empty());
    EXPECT_TRUE(Ivra::get_files_in_folder(deep, "*").empty());
    EXPECT_FALSE(Ivra::write_file_atomic(deep, "x"));
    EXPECT_THROW(Ivra::set_working_directory(deep), std::runtime_error);
}

TEST_F(FilesTest, ListingsAreSortedAndFiltered)
{
    for (const char* name : {"b.Png", "a.png", "png", "c.jpg", "d.txt", "e.JPG"})
        write(name, "x");
    // A folder whose name fits the filter, to show that file listings leave folders out.
    fs::create_directory(_root / "sub.png");
    fs::create_directory(_root / "empty");
    // Case is ignored, but a real extension is needed: the file named just "png" is not listed.
    EXPECT_EQ(Ivra::get_files_in_folder(_root.string(), "PNG"), (std::vector<std::string>{"a.png", "b.Png"}));
    // Filters are separated by semicolons, may start with a dot, and empty pieces match nothing.
    EXPECT_EQ(Ivra::get_files_in_folder(_root.string(), ".png;jpg;;"),
              (std::vector<std::string>{"a.png", "b.Png", "c.jpg", "e.JPG"}));
    EXPECT_EQ(Ivra::get_files_in_folder(_root.string() + "//", "*"),
              (std::vector<std::string>{"a.png", "b.Png", "c.jpg", "d.txt", "e.JPG", "png"}));
    EXPECT_TRUE(Ivra::get_files_in_folder(_root.string(), "").empty());
    // The entries "." and ".." are part of the result, so callers that walk down a tree must skip
    // them. They also tell an empty folder from a missing one, which gives no entries.
    EXPECT_EQ(Ivra::get_folders_in_folder(_root.string()),
              (std::vector<std::string>{".", "..", "empty", "sub.png"}));
    EXPECT_EQ(Ivra::get_folders_in_folder(path("empty")), (std::vector<std::string>{".", ".."}));
    EXPECT_TRUE(Ivra::get_folders_in_folder(path("missing")).empty());
}

TEST_F(FilesTest, WriteFileAtomicReplacesWholeFileAndLeavesNoTemporary)
{
    const std::string target = path("local.dat");
    // The first text is longer than the second, so a leftover tail would show up in the
    // comparison.
    ASSERT_TRUE(Ivra::write_file_atomic(target, "first version, longer"));
    ASSERT_TRUE(Ivra::write_file_atomic(target, std::string("v2\0\r\n", 5)));
    EXPECT_EQ(slurp("local.dat"), std::string("v2\0\r\n", 5));
    // One entry means that only local.dat is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(_root), fs::directory_iterator()), 1);
    EXPECT_FALSE(Ivra::write_file_atomic(path("missing/x.dat"), "x"));
    EXPECT_FALSE(Ivra::write_file_atomic(_root.string(), "x")) << "a folder is never replaced";
}

TEST_F(FilesTest, CopyFileAndExistence)
{
    write("src.bin", std::string("a\r\n\0b", 5));
    write("dst.bin", "old content that is longer");
    // The destination comes first, the source second.
    Ivra::copy_file(path("dst.bin"), path("src.bin"));
    EXPECT_EQ(slurp("dst.bin"), std::string("a\r\n\0b", 5));
    // A missing source raises nothing and leaves the destination as it was.
    Ivra::copy_file(path("dst.bin"), path("missing"));
    EXPECT_EQ(slurp("dst.bin"), std::string("a\r\n\0b", 5));
    EXPECT_TRUE(Ivra::file_exists(path("src.bin")));
    EXPECT_TRUE(Ivra::file_exists(_root.string())) << "folders exist too";
    EXPECT_FALSE(Ivra::file_exists(path("missing")));
}

TEST_F(FilesTest, WorkingFolderFollowsExecutable)
{
    const std::string exe = Ivra::get_executable_path();
    EXPECT_TRUE(fs::path(exe).is_absolute());
    // Compares the files themselves rather than the path texts; /proc ties this test to Linux.
    EXPECT_TRUE(fs::equivalent(exe, "/proc/self/exe"));
    Ivra::change_to_executable_directory();
    EXPECT_EQ(Ivra::get_working_directory(), Ivra::get_folder(exe));
    EXPECT_THROW(Ivra::set_working_directory(path("missing")), std::runtime_error);
}

TEST_F(FilesTest, FindProgramSearchesFoldersThenPath)
{
    write("tool", "#!/bin/sh\n");
    // Files made by write have no execute permission, so "tool" needs it set here.
    fs::permissions(path("tool"), fs::perms::owner_all);
    write("plain", "x");
    // Folders normally carry the execute bit too, so checking that bit alone would wrongly find
    // this one.
    fs::create_directory(_root / "folder");
    EXPECT_EQ(Ivra::find_program("tool", {path("missing"), _root.string()}), path("tool"));
    EXPECT_EQ(Ivra::find_program("plain", {_root.string()}), "") << "not executable";
    EXPECT_EQ(Ivra::find_program("folder", {_root.string()}), "");
    EXPECT_NE(Ivra::find_program("sh", {}), "");
    EXPECT_EQ(Ivra::find_program("no-such-program-here", {}), "");
}
}  // namespace

TEST(PathText, ExtensionStemAndFolder)
{
    struct Case
    {
        std::string path, extension, stem, folder;
    };
    // The extension is whatever follows the last dot of the whole text, even a dot in a folder
    // name, so "data.old/readme" gives "old/readme". The stem looks only behind the last slash or
    // backslash. Without a separator, the folder is the whole text.
    const Case cases[] = {
        {"archive.tar.gz", "gz", "archive.tar", "archive.tar.gz"},
        {"data.old/readme", "old/readme", "readme", "data.old"},
        {"README", "", "README", "README"},
        {"C:\\a\\b/c.d.txt", "txt", "c.d", "C:\\a\\b"},
        {"C:\\a\\b/c.txt", "txt", "c", "C:\\a\\b"},
        {"/x/y\\z.", "", "z", "/x/y"},
        {"", "", "", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Ivra::get_extension(c.path), c.extension) << c.path;
        EXPECT_EQ(Ivra::get_file_stem(c.path), c.stem) << c.path;
        EXPECT_EQ(Ivra::get_folder(c.path), c.folder) << c.path;
    }
}

TEST(PathText, EndsWithNeedsTwoMoreCharacters)
{
    // The text must be at least two characters longer than the ending: "a.png" has 5 against 3 +
    // 2, ".png" only 4. Case matters here, unlike in the listing filters.
    EXPECT_TRUE(Ivra::ends_with("a.png", "png"));
    EXPECT_FALSE(Ivra::ends_with(".png", "png"));
    EXPECT_FALSE(Ivra::ends_with("a.PNG", "png"));
    EXPECT_FALSE(Ivra::ends_with("", ""));
    EXPECT_TRUE(Ivra::ends_with("ab", ""));
}
