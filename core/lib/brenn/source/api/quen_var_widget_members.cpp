// The member tables of the widget script values.
#include "api/quen_var_widget.h"
#include "api/ui_members.h"

#include "api/quen_var_widget_kinds.h"
#include "context/quen_function.h"

namespace Ivra {

// The seven common members, then the kind's own (ui_members_<kind>.cpp).
template <class Derived, class tWidget>
cQuenFunctionTable _cQuenVarWidget<Derived, tWidget>::register_members(cQuenContextStated& context) {
    cQuenFunctionTable table;
    register_widget_members<Derived>(table, context);
    register_own_members(table, context, static_cast<Derived*>(nullptr));
    return table;
}

#define IVRA_INSTANTIATE(V) \
    template cQuenFunctionTable _cQuenVarWidget<V, V::tWidget>::register_members(cQuenContextStated&);
IVRA_QUEN_WIDGET_KINDS(IVRA_INSTANTIATE)
#undef IVRA_INSTANTIATE

}  // namespace Ivra
