// The guard's report of each exception kind, and the layout the overlay shows.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "asset/brenn_resource_exception.h"
#include "context/quen_context.h"
#include "dov_reader.h"
#include "context/quen_execution.h"
#include "harness/exception_guard.h"
#include "harness/run_bounds.h"
#include "ui/module/ui_exception.h"
#include "values/quen_exception.h"
#include "values/quen_types.h"

namespace Ivra::test {
namespace {

TEST(ExceptionGuard, EachKindGetsItsHeadingAndOnlyScriptReportsTheContext) {
    struct Case {
        std::function<void()> body;
        std::string report;
    };
    const Case cases[] = {
        {[] {}, ""},
        {[] { throw exBrennResourceException("Resource entry already exists for a"); },
         "Resource Exception: Resource entry already exists for a"},
        {[] { throw exUiException("no frame"); }, "UI Exception: no frame"},
        {[] { throw std::runtime_error("gone"); }, "Engine Exception: gone"},
        // Not only runtime errors: nothing a project does may end the run.
        {[] { throw std::bad_alloc(); }, "Engine Exception: std::bad_alloc"},
        {[] { throw std::out_of_range("index"); }, "Engine Exception: index"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_engine_exception(c.body, "ignored"), c.report);

    const std::string dov = format_engine_exception([] { dov_parse_string("a { b"); }, "ignored");
    EXPECT_EQ(dov.rfind("DOV Exception: ", 0), 0u) << dov;
}

TEST(ExceptionGuard, AScriptExceptionHasTheContextInItsColourThenTheMessageAndCallStack) {
    cQuenContextStated context;
    const std::string report = format_engine_exception(
        [&] { context.execute_string("nosuch();", nullptr, quen_type_wildcard); }, "Loading:");
    EXPECT_EQ(report.rfind("#C4228Loading: #C3338", 0), 0u) << report;
    EXPECT_NE(report.find("nosuch"), std::string::npos) << report;
    EXPECT_NE(report.find("CallStack:"), std::string::npos) << report;
}

// A loop that never ends stops at the time limit or at a stop request, the outer bound holds
// for nested guards, and the settings are as they were afterwards.
TEST(ExceptionGuard, ProjectCodeStopsAtTheTimeLimitOrAStopRequest) {
    cQuenContextStated context;
    const auto spin = [&] { context.execute_string("while (true) { }", nullptr, quen_type_wildcard); };
    const std::chrono::milliseconds saved = script_time_limit();
    struct Case {
        int limit_ms;
        bool stop;
        bool nested;
        std::string report;
    };
    const std::string late = "Run: Script time limit exceeded: project code ran longer than 30 ms at once "
                             "(setting scripttimelimit)";
    const Case cases[] = {
        {30, false, false, late},
        {30, false, true, late},
        {0, true, false, "Run: Script stopped: the program is ending"},
        {10000, true, true, "Run: Script stopped: the program is ending"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        set_script_time_limit(std::chrono::milliseconds(c.limit_ms));
        if (c.stop) quen_request_stop();
        const std::string report = c.nested ? format_engine_exception(
                                                  [&] {
                                                      const std::string inner = format_engine_exception(spin, "Run:");
                                                      throw std::runtime_error(inner);
                                                  },
                                                  "ignored")
                                            : format_engine_exception(spin, "Run:");
        // A nested guard reports within the outer one's bound; the outer one sees what it threw.
        EXPECT_EQ(report, c.nested ? "Engine Exception: " + c.report : c.report);
        EXPECT_FALSE(quen_execution_settings().has_deadline);
        EXPECT_FALSE(quen_stop_requested.load());
    }
    // Without a stop or a limit a finite loop runs to its end.
    set_script_time_limit(std::chrono::milliseconds(0));
    EXPECT_EQ(format_engine_exception(
                  [&] { context.execute_string("mutable Integer i = 0; while (i < 100000) { i += 1; }", nullptr,
                                               quen_type_wildcard); },
                  "Run:"),
              "");
    set_script_time_limit(saved);
}

TEST(ExceptionGuard, TheLayoutGivesSentencesAndSectionsTheirOwnLines) {
    EXPECT_EQ(layout_report("First.  Second."), "First\n\n   Second.");
    EXPECT_EQ(layout_report("boomCallStack:main"), "boom#C5558\n\n   Call Stack: #C3338main");
    EXPECT_EQ(layout_report("a SolverChain:x SourceCode:y"),
              "a #C5558\n\n   Solver:#C3338x #C5558\n\n   Source:#C3338y");
    EXPECT_EQ(layout_report("Possible Suggestions"), "#C5558\n   Suggestions:#C3338");
    EXPECT_EQ(layout_report("Resource Exception: plain"), "Resource Exception: plain");
}

TEST(ExceptionGuard, TheLogTextHasNoColourCodes) {
    EXPECT_EQ(without_color_codes("#C4228Loading: #C3338boom#C5558\n   Call Stack: #C3338main"),
              "Loading: boom\n   Call Stack: main");
    // Only a code of four eighths is one: other hashes are the text's own.
    EXPECT_EQ(without_color_codes("#C9999 #C12 #N x#"), "#C9999 #C12 #N x#");
}

// Rows of 10 characters here; the codes take no room.
TEST(ExceptionGuard, TheOverlayExcerptCutsLongLinesAndLongReportsWithDots) {
    struct Case {
        std::string report;
        std::string excerpt;
    };
    const std::string long_line = std::string(45, 'a');
    const Case cases[] = {
        {"short\nlines", "short\nlines"},
        // At most two rows a line: 17 characters and the dots.
        {long_line + "\nnext", std::string(17, 'a') + "...\nnext"},
        {"#C1111" + long_line, "#C1111" + std::string(17, 'a') + "..."},
        // At most four rows in all: the line that fills them shows that more follows.
        {"1\n2\n3\n4\n5\n6", "1\n2\n3\n4..."},
        {"1\n2\n3\n4", "1\n2\n3\n4"},
        {"1\n2\n3\n" + long_line, "1\n2\n3\n" + std::string(7, 'a') + "..."},
    };
    for (const Case& c : cases) EXPECT_EQ(overlay_excerpt(c.report, 10, 2, 4), c.excerpt) << c.report;
}

}  // namespace
}  // namespace Ivra::test
