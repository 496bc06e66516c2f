// The operators of an asset script kind, for the files that register kinds (the engine's seven,
// the extensions' own): ==, != by resource id and the value assignment.
#pragma once

#include <string>

#include "binding/quen_binding.h"
#include "engine/quen_engine_value_operators.h"
#include "library/quen_core_parts.h"
#include "script/quen_var_asset.h"

namespace Ivra {

// Equal by resource id, case counting; B is read first. The manager is not asked.
template <class T>
void register_asset_operators(cQuenContextStated& context) {
    using tContext = cQuenContextStated;
    bind_binary_operator(context, DBO_EQUAL, "operator.equal_to", quen_params_ab(),
                         [](tContext& c, cQuenVarRef<T> a, cQuenVarRef<T> b) {
                             const std::string& right = *b->get_value(c);
                             return *a->get_value(c) == right;
                         });
    bind_binary_operator(context, DBO_NOT_EQUAL, "operator.not_equal_to", quen_params_ab(),
                         [](tContext& c, cQuenVarRef<T> a, cQuenVarRef<T> b) {
                             const std::string& right = *b->get_value(c);
                             return *a->get_value(c) != right;
                         });
    // The lvalue's request moves through set_value; an unbound reference lvalue is bound or
    // refused by set_from_variable, never written through its missing text.
    quen_bind_value_assign<T>(context);
}

}  // namespace Ivra
