// The guard's report of each exception kind, and the layout the overlay shows.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "asset/brenn_resource_exception.h"
#include "context/quen_context.h"
#include "dov_reader.h"
#include "harness/exception_guard.h"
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

TEST(ExceptionGuard, TheLayoutGivesSentencesAndSectionsTheirOwnLines) {
    EXPECT_EQ(layout_report("First.  Second."), "First\n\n   Second.");
    EXPECT_EQ(layout_report("boomCallStack:main"), "boom#C5558\n\n   Call Stack: #C3338main");
    EXPECT_EQ(layout_report("a SolverChain:x SourceCode:y"),
              "a #C5558\n\n   Solver:#C3338x #C5558\n\n   Source:#C3338y");
    EXPECT_EQ(layout_report("Possible Suggestions"), "#C5558\n   Suggestions:#C3338");
    EXPECT_EQ(layout_report("Resource Exception: plain"), "Resource Exception: plain");
}

}  // namespace
}  // namespace Ivra::test
