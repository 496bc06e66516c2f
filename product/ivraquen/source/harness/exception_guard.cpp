// The exception guard and the layout of its reports.
#include "harness/exception_guard.h"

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
        const cScriptRunBound bound;
        body();
    } catch (const exQuenStopped& error) {
        return context_message + " " + error.what();
    } catch (const exQuenMemoryLimit& error) {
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
    std::string laid = replace_all(text, ".  ", "\n\n   ");
    laid = replace_all(laid, "CallStack:", heading() + "\n\n   Call Stack: " + body());
    laid = replace_all(laid, "Possible Suggestions", heading() + "\n   Suggestions:" + body());
    laid = replace_all(laid, "SourceCode:", heading() + "\n\n   Source:" + body());
    return replace_all(laid, "SolverChain:", heading() + "\n\n   Solver:" + body());
}

}  // namespace Ivra
