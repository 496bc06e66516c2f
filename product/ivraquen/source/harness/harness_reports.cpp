// The harness's report and its guarded calls of script functions.
#include <glog/logging.h>

#include "app/application.h"
#include "harness/exception_guard.h"
#include "harness/module_quen_harness.h"
#include "harness/run_bounds.h"
#include "persistence/module_quen_data_persistence.h"
#include "values/quen_types.h"
#include "values/quen_var_function.h"
#include "values/quen_var_scalar.h"

namespace Ivra {

namespace {
// Calls script functions so that their errors become a report instead of ending the run, and
// publishes that report. A callee is looked up, called under format_engine_exception, and any
// resulting text goes to format_exception_report, which sets _message and closes the project's
// persistence. The guarded calls return true unless a function declared boolean returns false, so
// a missing function or an error also gives true.
const char* const script_call_context = "Quen Exception raised:";

// The function a value holds: itself, or a group's overload without parameters.
std::shared_ptr<cQuenFunction> function_of(cQuenContextStated& context, const tQuenVarPtr& value) {
    if (!value) return {};
    if (value->get_type_id() == quen_type_function)
        return static_cast<cQuenVarFunction&>(*value).get_pointer();
    if (value->get_type_id() != quen_type_function_group) return {};
    // The empty argument list selects the overload without parameters.
    return function_of(context, value->find_function(context, {}));
}

bool boolean_of(cQuenContextStated& context, const tQuenVarPtr& result, bool fallback) {
    // A missing or non-boolean result gives the fallback instead of an error.
    if (!result || result->get_type_id() != quen_type_boolean) return fallback;
    return *static_cast<cQuenVarBoolean&>(*result).get_value(context);
}
}  // namespace

void cModuleQuenHarness::format_exception_report(const std::string& text) {
    // The log gets the text before layout, with its markers still in place.
    LOG(ERROR) << without_color_codes(text);
    _message = layout_report(text);
    // A run that a signal ends keeps what the project wrote: the stop is no fault of its data.
    // Else what the script saved before the error is written, and nothing after it.
    if (stop_signal_received() == 0 && get_application().has_module<cModuleQuenDataPersistence>()) {
        cModuleQuenDataPersistence& persistence = get_application().get_module<cModuleQuenDataPersistence>();
        // Must precede clear_project, which detaches the project and so stops later writes.
        if (persistence.is_dirty()) persistence.flush();
        persistence.clear_project();
    }
}

bool cModuleQuenHarness::call_guarded(const tQuenVarPtr& function) {
    std::shared_ptr<cQuenFunction> callee;
    // The lookup can throw too, so it has its own guard. On failure callee stays null and the call
    // below does nothing.
    const std::string report = format_engine_exception([&] { callee = function_of(_context, function); },
                                                       script_call_context);
    if (!report.empty()) format_exception_report(report);
    return call_guarded(callee);
}

bool cModuleQuenHarness::call_guarded(const std::shared_ptr<cQuenFunction>& callee) {
    bool ok = true;
    const std::string report = format_engine_exception(
        [&] {
            if (!callee) return;
            const tQuenVarPtr result = callee->call(_context, {});
            // Assigned only after the call returns, so an exception leaves ok true.
            if (callee->get_return_type() == quen_type_boolean) ok = boolean_of(_context, result, ok);
        },
        script_call_context);
    if (!report.empty()) format_exception_report(report);
    return ok;
}

bool cModuleQuenHarness::call_named_guarded(const std::string& name) {
    bool ok = true;
    const std::string report = format_engine_exception(
        [&] {
            const std::shared_ptr<cQuenFunction> callee = function_of(_context, _context.find_variable(name));
            // A project need not define the function; its absence is no error.
            if (!callee) return;
            if (callee->get_return_type() == quen_type_boolean) {
                // The call runs as source text: "on_load" becomes "return on_load();", so its
                // value comes back as the result of execute_string.
                const std::string code = "return " + name + "();";
                ok = boolean_of(_context, _context.execute_string(code, nullptr, quen_type_boolean), ok);
            } else {
                _context.execute_string(name + "();", nullptr, quen_type_wildcard);
            }
        },
        script_call_context);
    if (!report.empty()) format_exception_report(report);
    return ok;
}

}  // namespace Ivra
