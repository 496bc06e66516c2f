// The exception guard: every place where project code runs turns what it throws into a
// coloured report text instead of ending the run.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace Ivra {

// Runs body; empty when it returns normally, else the report of what it threw. A script
// exception's report begins with context_message; any other std::exception is reported by
// its kind ("Resource Exception", "UI Exception", "DOV Exception", "Engine Exception") and
// its text; a run stopped by a signal or past the script time limit by what stopped it.
// Anything that is no std::exception passes through. The body runs within a cScriptRunBound.
std::string format_engine_exception(const std::function<void()>& body, const std::string& context_message);

// The inline colour codes of the reports and the overlay.
namespace report_colors {
const std::string& context();  // "9e4e4e"
const std::string& body();     // "7e7e7e"
const std::string& heading();  // "aeaeae"
const std::string& key();      // "006fae"
}  // namespace report_colors

// A report as the overlay shows it: ".  " starts an indented paragraph and the section
// markers of script exceptions become headings of their own.
std::string layout_report(const std::string& text);

// A report without its inline colour codes ("#C" and four digits), as the log files keep it.
std::string without_color_codes(const std::string& text);

// A laid-out report cut to fit the overlay above its key hints: each line of at most
// `line_rows` rows of `columns` characters, at most `rows` rows in all, a cut shown by "...".
std::string overlay_excerpt(const std::string& report, std::size_t columns, std::size_t line_rows, std::size_t rows);

}  // namespace Ivra
