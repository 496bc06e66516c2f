// The exception guard and the layout of its reports.
#include "harness/exception_guard.h"

#include <algorithm>
#include <stdexcept>

#include "asset/brenn_resource_exception.h"
#include "classes/color.h"
#include "context/quen_execution.h"
#include "dov_exception.h"
#include "harness/run_bounds.h"
#include "ui/module/ui_exception.h"
#include "util/strings.h"
#include "values/quen_exception.h"

namespace Ivra {

namespace report_colors {
// Runs project code and turns what it throws into report text, then shapes that text for display.
// format_engine_exception makes the raw report with bare markers such as "CallStack:",
// layout_report turns those markers into coloured headings, and overlay_excerpt cuts the result to
// a number of rows. Cutting, measuring and stripping all find colour codes through color_code_at,
// so they agree on which characters take no room. Each colour code is built on first use and kept,
// so the returned references stay valid.
const std::string& context() {
    static const std::string code = cColor(std::string("9e4e4e")).to_code();
    return code;
}
const std::string& body() {
    static const std::string code = cColor(std::string("7e7e7e")).to_code();
    return code;
}
const std::string& heading() {
    static const std::string code = cColor(std::string("aeaeae")).to_code();
    return code;
}
const std::string& key() {
    static const std::string code = cColor(std::string("006fae")).to_code();
    return code;
}
}  // namespace report_colors

std::string format_engine_exception(const std::function<void()>& body, const std::string& context_message) {
    try {
        // The bound is local to the try block, so it is already destroyed when a handler builds
        // its report.
        const cScriptRunBound bound;
        body();
    } catch (const exQuenStopped& error) {
        // The first matching handler wins, so the special kinds stand before std::exception. Each
        // handler adds text of its own, so a caught exception never gives an empty report.
        return context_message + " " + error.what();
    } catch (const exQuenMemoryLimit& error) {
        // The shift turns bytes into whole megabytes: 268435456 >> 20 is 256.
        return context_message + " " + error.what() + ": project values would take more than " +
               std::to_string(script_memory_limit() >> 20) + " MB beyond the program's own (setting scriptmemorylimit)";
    } catch (const exQuenTimeLimit& error) {
        return context_message + " " + error.what() + ": project code ran longer than " +
               std::to_string(script_time_limit().count()) + " ms at once (setting scripttimelimit)";
    } catch (const exQuen& error) {
        return report_colors::context() + context_message + " " + report_colors::body() + error.what() +
               "CallStack:" + error.get_call_stack();
    } catch (const exBrennResourceException& error) {
        return std::string("Resource Exception") + ": " + error.what();
    } catch (const exUiException& error) {
        return std::string("UI Exception") + ": " + error.what();
    } catch (const cDovException& error) {
        return std::string("DOV Exception") + ": " + error.what();
    } catch (const std::exception& error) {
        // Not only std::runtime_error: a type error or a bad allocation in project code must
        // not end the run either.
        return std::string("Engine Exception") + ": " + error.what();
    }
    return {};
}

std::string layout_report(const std::string& text) {
    using namespace report_colors;
    // The full stop goes too: "a.  b" becomes "a", a blank line and an indented "b".
    std::string laid = replace_all(text, ".  ", "\n\n   ");
    laid = replace_all(laid, "CallStack:", heading() + "\n\n   Call Stack: " + body());
    laid = replace_all(laid, "Possible Suggestions", heading() + "\n   Suggestions:" + body());
    laid = replace_all(laid, "SourceCode:", heading() + "\n\n   Source:" + body());
    return replace_all(laid, "SolverChain:", heading() + "\n\n   Solver:" + body());
}

namespace {

// The length of the colour code at i, 0 when none starts there.
std::size_t color_code_at(const std::string& text, std::size_t i) {
    // Callers keep i below the size, as compare throws beyond it. A code cut short by the end of
    // the text counts as plain text.
    if (text.compare(i, 2, "#C") != 0 || i + 6 > text.size()) return 0;
    // Digits run from 0 to 8, so "#C0840" is a code while "#C0940" is shown as text.
    for (std::size_t k = i + 2; k < i + 6; ++k)
        if (text[k] < '0' || text[k] > '8') return 0;
    return 6;
}

// The part of a line that shows at most `visible` characters, its codes kept.
std::size_t cut_after_visible(const std::string& line, std::size_t visible) {
    std::size_t shown = 0;
    for (std::size_t i = 0; i < line.size();) {
        if (const std::size_t code = color_code_at(line, i)) {
            i += code;
            continue;
        }
        // Checked after codes are skipped, so a code right behind the last visible character is
        // kept: "ab#C1111c" cut to 2 gives 8.
        if (shown == visible) return i;
        ++shown;
        ++i;
    }
    return line.size();
}

std::size_t visible_length(const std::string& line) { return without_color_codes(line).size(); }

}  // namespace

std::string without_color_codes(const std::string& text) {
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t code = color_code_at(text, i)) {
            i += code;
            continue;
        }
        plain += text[i++];
    }
    return plain;
}

// Needs columns, line_rows and rows above zero, and at least three characters in the allowed
// space, because the room for the dots is subtracted unsigned.
std::string overlay_excerpt(const std::string& report, std::size_t columns, std::size_t line_rows, std::size_t rows) {
    const std::string dots = "...";
    const auto cut = [&](const std::string& line, std::size_t visible) {
        return line.substr(0, cut_after_visible(line, visible)) + dots;
    };
    std::string excerpt;
    std::size_t used = 0;
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(report.find('\n', start), report.size());
        const bool last = end == report.size();
        std::string line = report.substr(start, end - start);
        const std::size_t length = visible_length(line);
        const std::size_t allowed = std::min(line_rows, rows - used);
        // Rounds up: 81 characters in 40 columns need 3 rows. An empty line still takes one.
        std::size_t needed = std::max<std::size_t>(1, (length + columns - 1) / columns);
        if (needed > allowed) {
            line = cut(line, allowed * columns - dots.size());
            needed = allowed;
        } else if (used + needed == rows && !last) {
            // The last row shows that more follows.
            line = cut(line, std::min(length, needed * columns - dots.size()));
        }
        excerpt += line;
        used += needed;
        // A line never takes more than rows - used, so used cannot pass rows and equality is
        // enough.
        if (last || used == rows) return excerpt;
        excerpt += '\n';
        start = end + 1;
    }
}

}  // namespace Ivra
