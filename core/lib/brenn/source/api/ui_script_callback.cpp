// The script callback of widget events: host, argument, call; its result is dropped.
#include "api/ui_script_callback.h"

#include <type_traits>

#include "context/quen_context.h"
#include "context/quen_context_guards.h"
#include "context/quen_function_arguments.h"
#include "ui/widget/ui_widget.h"
#include "values/quen_exception.h"
#include "values/quen_var_function.h"
#include "values/quen_var_nil.h"
#include "values/quen_var_scalar.h"

namespace Ivra {

cUIScriptCallback::cUIScriptCallback(cQuenContextStated& context, std::shared_ptr<cQuenVarFunction> function,
                                     const tQuenVarPtr& host, const std::shared_ptr<iUI>& widget)
    : _state(std::make_shared<const cState>(
          cState{context.get_life(), std::move(function), host, widget, host->get_type_id()})) {}

// The value the script still holds (reassigned or not), else a new one of the widget's kind;
// a widget that is being destroyed gets one that refers to nothing.
tQuenVarPtr cUIScriptCallback::host_value(const cState& state, cQuenContextStated& context) {
    if (tQuenVarPtr host = state.host.lock())
        return host;
    if (const std::shared_ptr<iUI> widget = state.widget.lock())
        if (tQuenVarPtr value = widget->make_script_value(context))
            return value;
    const auto* entry = context.find_type_entry(state.host_type);
    if (!entry || !entry->create)
        return get_shared_nil();
    return entry->create(context, -1, VF_MUTABLE | VF_EXTERNAL, tQuenConstraints());
}

// The argument: none, a number (passed as it is) or made as a value.
template <class tMake>
void cUIScriptCallback::call(tMake make_argument) const {
    const std::shared_ptr<cQuenContextStated> context = _state->context.lock();
    if (!context)
        return;
    cQuenContextCallStatePushHost guard(*context, host_value(*_state, *context));
    const std::shared_ptr<cQuenFunction> function = _state->function->get_pointer();
    if (!function)
        throw exQuenNullReference(*context, "Widget callback of type Function holds no function");
    if constexpr (std::is_same_v<tMake, std::nullptr_t>) {
        function->call(*context, {});
    } else if constexpr (std::is_same_v<tMake, cQuenScalar>) {
        function->call_with_numbers(*context, std::span(&make_argument, 1));
    } else {
        const tQuenVarPtr argument = make_argument(*context);
        function->call(*context, tQuenArgs(&argument, 1));
    }
}

void cUIScriptCallback::operator()() const { call(nullptr); }

void cUIScriptCallback::operator()(int value) const { call(quen_integer_number(value)); }

void cUIScriptCallback::operator()(std::int16_t value) const { call(quen_integer_number(value)); }

void cUIScriptCallback::operator()(float value) const { call(quen_real_number(value)); }

void cUIScriptCallback::operator()(const std::string& text) const {
    call([&text](cQuenContextStated& c) { return cQuenVarString::init_from_value(c, text); });
}

}  // namespace Ivra
