// The written state page in headless Chromium: it loads without console messages, shows its
// title and headers, and its folding script opens what is clicked. Skipped without chromium.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <thread>

#include "context/quen_context.h"
#include "ivraquen_test_support.h"
#include "site/state_page.h"
#include "util/files.h"
#include "util/strings.h"
#include "values/quen_var_scalar.h"

// Writes a state page, lets headless Chromium load it, and judges it by the dumped DOM, the
// browser's log and a screenshot. SetUp finds the browser and writes the page both tests start
// from, and browse() runs one browser process to its end and returns its output as text. The
// clicking test loads a copy with a script added before the closing body tag, since no user is
// there to click. The browser inherits the test's environment through environ, which POSIX leaves
// to the program to declare.
extern char** environ;

namespace Ivra::test {
namespace {

namespace fs = std::filesystem;

// Both texts are read after the browser has ended; both are empty when it could not be started.
struct cBrowserRun {
    std::string dom;  // what --dump-dom printed
    std::string log;  // the browser's own log, console messages included
};

class StatePageBrowserTest : public cFolderTest {
protected:
    void SetUp() override {
        cFolderTest::SetUp();
        _chromium = find_program("chromium", {});
        // The skip returns from SetUp at once, so no page is written, and gtest then leaves out
        // the test body.
        if (_chromium.empty()) GTEST_SKIP() << "chromium is not on PATH";
        cQuenContextStated context;
        context.add_variable("score", cQuenVarInteger::init_from_value(context, 3));
        context.add_variable("label", cQuenVarString::init_from_value(context, std::string("<b>x</b>")));
        // The key holds a quote, brackets and a call of alert, so it would run as script if the
        // page put it unescaped into a click handler.
        context.add_variable("keys", context.execute_string("return (\"'],[]);alert(1);//\" : (1, 2));", nullptr,
                                                            quen_type_wildcard));
        ASSERT_TRUE(write_state_page(context, "game", "first\nsecond #C4228line", false));
    }

    // Runs the browser on the page (at most 60 seconds), the screenshot going to `screenshot`.
    cBrowserRun browse(const fs::path& page, const fs::path& screenshot) {
        std::vector<std::string> arguments = {_chromium, "--headless"};
        // Chromium refuses to start as root while its sandbox is on.
        if (::geteuid() == 0) arguments.push_back("--no-sandbox");
        for (const char* flag : {"--disable-gpu", "--disable-background-networking", "--disable-component-update",
                                 "--disable-sync", "--no-first-run", "--enable-logging=stderr", "--v=0",
                                 "--window-size=1024,768", "--dump-dom"})
            arguments.push_back(flag);
        // A profile of its own keeps the run apart from the user's settings and from a browser
        // already open.
        arguments.push_back("--user-data-dir=" + (_folder / "profile").string());
        arguments.push_back("--screenshot=" + screenshot.string());
        arguments.push_back("file://" + fs::absolute(page).string());

        // argv points into the strings of `arguments`, so that vector must not change from here
        // until the spawn; the null pointer marks the end of the list.
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, (_folder / "dom.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, (_folder / "log.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t child = 0;
        const int error = ::posix_spawn(&child, _chromium.c_str(), &files, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&files);
        // posix_spawn returns the error number itself; after a failure there is no child to wait
        // for.
        EXPECT_EQ(error, 0);
        if (error != 0) return {};

        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        int status = 0;
        // With WNOHANG, 0 means the child still runs; its pid, once it is reaped, or -1 ends the
        // loop.
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > limit) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                ADD_FAILURE() << "chromium did not finish";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return {read_text(_folder / "dom.txt"), read_text(_folder / "log.txt")};
    }

    // Returns the opening tag of the first div with this id. A missing div gives a text without
    // any style, so the caller's search fails. The id goes into the pattern as it is, so it must
    // hold no regex characters.
    static std::string div_tag(const std::string& dom, const std::string& id) {
        std::smatch found;
        std::regex_search(dom, found, std::regex("<div[^>]* id=\"" + id + "\"[^>]*>"));
        return found.empty() ? "(no div " + id + ")" : found.str();
    }

    // The screenshot is kept beside the build's other test output.
    static void keep_screenshot(const fs::path& screenshot, const std::string& name) {
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(fs::exists(screenshot));
        EXPECT_EQ(read_text(screenshot).substr(0, 8), "\x89PNG\r\n\x1a\n");
        fs::create_directories(IVRA_TEST_ARTIFACT_DIR);
        fs::copy_file(screenshot, fs::path(IVRA_TEST_ARTIFACT_DIR) / name, fs::copy_options::overwrite_existing);
    }

    std::string _chromium;
};

TEST_F(StatePageBrowserTest, ThePageLoadsWithItsTitleAndHeaders) {
    const cBrowserRun run = browse(state_page_path, _folder / "page.png");
    EXPECT_EQ(run.log.find("CONSOLE"), std::string::npos) << run.log;
    EXPECT_NE(run.dom.find("<title>Quen State Snapshot</title>"), std::string::npos) << run.dom;
    for (const char* title : {"Types", "Dictionaries", "Global Functions", "Global Variables"})
        EXPECT_NE(run.dom.find(std::string(title) + " <font color=\"blue\"><u>...</u></font>"), std::string::npos)
            << title;
    EXPECT_NE(run.dom.find("<b>CRASHED:</b> first<br>second line</font>"), std::string::npos);
    // The written form has no blank after the colon. A style set by script is serialised as
    // "display: none", so this also shows that no script has touched the list.
    EXPECT_NE(div_tag(run.dom, "TypesList").find("display:none"), std::string::npos);
    keep_screenshot(_folder / "page.png", "state_page.png");
}

// alert is replaced before the first click, so a call leaves an attribute on the body, which the
// dumped DOM can show.
TEST_F(StatePageBrowserTest, ClickingOpensTheListsAndNoKeyRunsScript) {
    // A copy that records alerts and clicks every closed marker, then the Types header.
    const std::string driver =
        "<script>\n"
        "window.alert = function(m) { document.body.setAttribute('data-alerted', String(m)); };\n"
        "document.querySelectorAll('[id$=\"vc\"]').forEach(function(e) { e.click(); });\n"
        "document.getElementById('TypesClosed').click();\n"
        "</script>\n</body>";
    write_text("driver.html", replace_all(read_text(state_page_path), "</body>", driver));
    const cBrowserRun run = browse("driver.html", _folder / "driver.png");

    EXPECT_EQ(run.log.find("CONSOLE"), std::string::npos) << run.log;
    EXPECT_NE(div_tag(run.dom, "TypesList").find("display: inherit"), std::string::npos) << run.dom;
    EXPECT_NE(div_tag(run.dom, "TypesClosed").find("display: none"), std::string::npos);
    // The id is the variable's name, then the key with each special character as an underscore and
    // its hex code: ' gives _27, ] gives _5d, while "alert" and 1 stay.
    EXPECT_NE(div_tag(run.dom, "keys_27_5d_2c_5b_5d_29_3balert_281_29_3b_2f_2fcd").find("display: inherit"),
              std::string::npos);
    EXPECT_FALSE(std::regex_search(run.dom, std::regex("<body[^>]* data-alerted=")));
    EXPECT_NE(run.dom.find("&lt;b&gt;x&lt;/b&gt;"), std::string::npos);
    keep_screenshot(_folder / "driver.png", "state_page_opened.png");
}

}  // namespace
}  // namespace Ivra::test
