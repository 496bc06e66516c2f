// cUIScriptCallback: a script function attached to a widget event. It runs the function with
// the widget's script value as host while the context that attached it lives unreset;
// ui_script_type names the script type each event argument arrives as.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "values/quen_types.h"

namespace Ivra {

class cQuenContextStated;
class cQuenVarFunction;
class iUI;

class cUIScriptCallback {
public:
    // host: the value the adder was called on, on widget.
    cUIScriptCallback(cQuenContextStated& context, std::shared_ptr<cQuenVarFunction> function,
                      const tQuenVarPtr& host, const std::shared_ptr<iUI>& widget);

    // One per event signature: no value, a click input, a 16-bit index, a slider value, a path.
    void operator()() const;
    void operator()(int value) const;
    void operator()(std::int16_t value) const;
    void operator()(float value) const;
    void operator()(const std::string& text) const;

private:
    // Neither the host value nor the widget is held: a widget does not keep itself alive
    // through its own callbacks.
    struct cState {
        std::weak_ptr<cQuenContextStated> context;
        std::shared_ptr<cQuenVarFunction> function;
        std::weak_ptr<cQuenVar> host;
        std::weak_ptr<iUI> widget;
        std::uint32_t host_type;
    };
    template <class tMake>
    void call(tMake make_argument) const;
    static tQuenVarPtr host_value(const cState& state, cQuenContextStated& context);

    // Shared, so the std::function that holds this stays small.
    std::shared_ptr<const cState> _state;
};

// The script type an event argument reaches the function as, by the operator() above that
// takes it: a number of either width is an Integer, a float a Real, a path a String.
template <class tArgument>
constexpr std::uint32_t ui_script_type() {
    using T = std::remove_cvref_t<tArgument>;
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, std::int16_t> || std::is_same_v<T, float> ||
                      std::is_same_v<T, std::string>,
                  "a widget event argument that cUIScriptCallback does not pass");
    if constexpr (std::is_same_v<T, float>) return quen_type_real;
    else if constexpr (std::is_same_v<T, std::string>) return quen_type_string;
    else return quen_type_integer;
}

}  // namespace Ivra
