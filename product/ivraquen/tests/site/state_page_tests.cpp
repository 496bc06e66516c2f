// The state page on disk (time line, crash text, rewriting, failures) and the outside
// programs it starts, faked by scripts on PATH that record their arguments.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <regex>

#include "context/quen_context.h"
#include "ivraquen_test_support.h"
#include "site/state_page.h"
#include "values/quen_var_array.h"
#include "values/quen_var_scalar.h"

namespace Ivra::test {
namespace {

// Checks what write_state_page leaves on disk and which outside programs it and open_in_editor
// start. The fixture points PATH at a folder of its own, where fake_program puts scripts that log
// their arguments, so a test sees exactly what was started, or that nothing was. The pages are
// read back as text and compared with the expected markup. Failures are provoked by a value that
// throws, by a file in the folder's place and by nesting that goes too deep.
class cFailingInteger : public cQuenVarInteger {
public:
    using cQuenVarInteger::cQuenVarInteger;
    // The exception comes up while the page is being made; the caller must get false, not the
    // exception.
    std::string describe_summary(cQuenContextStated&) const override { throw std::runtime_error("hook failed"); }
};

class StatePageTest : public cFolderTest {
protected:
    void SetUp() override {
        cFolderTest::SetUp();
        const char* path = std::getenv("PATH");
        // Copied, because setenv may invalidate the pointer that getenv gave; an unset PATH counts
        // as empty.
        _path = path ? path : "";
        std::filesystem::create_directory(_folder / "bin");
        ::setenv("PATH", (_folder / "bin").c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", _path.c_str(), 1);
        cFolderTest::TearDown();
    }
    // A program on PATH that appends each argument in brackets, then "[end]", to its log.
    std::filesystem::path fake_program(const std::string& name) {
        const std::filesystem::path log = _folder / (name + ".log");
        const std::filesystem::path program = _folder / "bin" / name;
        // Only shell built-ins are used, as PATH leads to no other tools. Appending keeps the
        // calls in order, and "[end]" shows that a call is fully logged.
        write_text(program, "#!/bin/sh\n{ for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; printf '[end]\\n'; } >> '" +
                                log.string() + "'\n");
        ::chmod(program.c_str(), 0755);
        // The log does not exist until the program first runs, so its absence proves that nothing
        // was started.
        return log;
    }
    std::string page() { return read_text(state_page_path); }

    cQuenContextStated _context;
    std::string _path;
};

TEST_F(StatePageTest, WithoutACrashTheBodyEndsWithTheTimeLine) {
    ASSERT_TRUE(write_state_page(_context, "my <game>", "", false));
    const std::string text = page();
    EXPECT_NE(text.find("  Snapshot of Quen internal state for \"my &lt;game&gt;\"<br>\n"), std::string::npos);
    // The time has the form of ctime: a day below 10 is padded with a blank, and a line break
    // comes before the closing bracket.
    EXPECT_TRUE(std::regex_search(
        text, std::regex(R"(\n  \(Taken At: \w{3} \w{3} [ \d]\d \d\d:\d\d:\d\d \d{4}\n\)\n</body>\n</html>\n$)")));
    EXPECT_EQ(text.find("CRASHED:"), std::string::npos);
}

TEST_F(StatePageTest, ACrashTextIsEscapedJoinedByBreaksAndLosesItsMarkers) {
    // Each marker is #C and four digits, so "#C4228first" leaves "first". "\r\n" gives one break,
    // not two, and the final "\n" gives the last <br>.
    ASSERT_TRUE(write_state_page(_context, "game", "#C4228first <line>\r\nsecond #C3338line#C5558\n", false));
    EXPECT_NE(page().find("\n  <br><br><font color=\"red\"><b>CRASHED:</b> first &lt;line&gt;<br>second line<br>"
                          "</font>\n</body>"),
              std::string::npos);
}

TEST_F(StatePageTest, WritingAgainReplacesThePage) {
    ASSERT_TRUE(write_state_page(_context, "game", "", false));
    _context.add_variable("later", cQuenVarInteger::init_from_value(_context, 7));
    ASSERT_TRUE(write_state_page(_context, "game", "", false));
    EXPECT_NE(page().find("<b>later</b>"), std::string::npos);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator("local/ivraQuen/statePage"))
        files.push_back(entry.path().filename());
    // The page must be alone in its folder, with no helper file left from either write.
    EXPECT_EQ(files, std::vector<std::string>{"index.html"});
}

TEST_F(StatePageTest, AFailureIsReportedAndWritesNoPage) {
    _context.add_variable("broken", std::make_shared<cFailingInteger>(_context, -1, VF_NONE, tQuenConstraints{}));
    EXPECT_FALSE(write_state_page(_context, "game", "", true));
    EXPECT_FALSE(std::filesystem::exists(state_page_path));

    // A fresh context, since the broken variable would make _context fail before the folder
    // matters.
    cQuenContextStated fine;
    write_text("local", "a file where the folder should be");
    const std::filesystem::path log = fake_program("xdg-open");
    EXPECT_FALSE(write_state_page(fine, "game", "", true));
    EXPECT_FALSE(std::filesystem::exists(state_page_path));
    EXPECT_FALSE(std::filesystem::exists(log));  // nothing was opened
}

// Arrays in arrays, `depth` levels.
tQuenVarPtr nested(cQuenContextStated& context, int depth) {
    tQuenVarPtr value = cQuenVarInteger::init_from_value(context, 1);
    // Each round wraps the value so far in an array of one element; depth 0 gives the bare
    // integer.
    for (int i = 0; i < depth; ++i) value = cQuenVarArray::init_from_value(context, tQuenVarList{value}, -1, VF_NONE);
    return value;
}

TEST_F(StatePageTest, DeepValuesAreListedWithinTheNestingLimitAndRefusedBeyondIt) {
    _context.add_variable("deep", nested(_context, 100));
    ASSERT_TRUE(write_state_page(_context, "game", "", false));
    // Each level adds its index to the id, so the integer inside 100 arrays has "deep", 100 zeros
    // and "cd".
    EXPECT_NE(page().find("id=\"deep" + std::string(99, '0') + "0cd\""), std::string::npos);

    cQuenContextStated deeper;
    deeper.add_variable("deeper", nested(deeper, 1000));
    EXPECT_FALSE(write_state_page(deeper, "game", "", false));
    EXPECT_NE(page().find("<b>deep</b>"), std::string::npos);  // the previous page stays
}

TEST_F(StatePageTest, OpeningStartsXdgOpenWithTheAbsolutePathOnlyWhenAsked) {
    const std::filesystem::path log = fake_program("xdg-open");
    ASSERT_TRUE(write_state_page(_context, "game", "", false));
    ASSERT_TRUE(write_state_page(_context, "game", "", true));
    // The opened program runs on its own, so the test waits for its end mark before it compares
    // the whole log.
    const std::string recorded = wait_for_text(log, "[end]\n");
    EXPECT_EQ(recorded, "[" + (std::filesystem::current_path() / state_page_path).string() + "]\n[end]\n");
}

TEST_F(StatePageTest, TheEditorGetsTheFolderAsOneArgumentAfterA) {
    const std::filesystem::path log = fake_program("subl");
    const std::pair<const char*, const char*> cases[] = {
        {"we\"ird; name", "we\"ird; name"},
        {"with 'quotes' and $(blanks)", "with 'quotes' and $(blanks)"},
        {"-n", "./-n"},  // never taken for an option
    };
    // The log grows with each call, so the expected text is the sum of all cases so far. None of
    // these folders is created; the call succeeds all the same.
    std::string expected;
    for (const auto& [folder, argument] : cases) {
        ASSERT_TRUE(open_in_editor(folder));
        expected += std::string("[-a]\n[") + argument + "]\n[end]\n";
        EXPECT_EQ(wait_for_text(log, expected), expected);
    }
}

TEST_F(StatePageTest, WithoutSublOnPathNothingIsStarted) {
    fake_program("xdg-open");  // another program is no editor
    // The folder exists, so the refusal can only come from the missing editor.
    EXPECT_FALSE(open_in_editor(_folder.string()));
}

}  // namespace
}  // namespace Ivra::test
