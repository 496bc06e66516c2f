// The member tables of the widget script values.
#include "api/quen_var_widget.h"

#include "api/quen_var_widget_kinds.h"
#include "context/quen_function.h"

namespace Ivra {

// The common members and each kind's own come with the widget members.
template <class Derived, class tWidget>
cQuenFunctionTable _cQuenVarWidget<Derived, tWidget>::register_members(cQuenContextStated&) {
    return {};
}

#define IVRA_INSTANTIATE(V) \
    template cQuenFunctionTable _cQuenVarWidget<V, V::tWidget>::register_members(cQuenContextStated&);
IVRA_QUEN_WIDGET_KINDS(IVRA_INSTANTIATE)
#undef IVRA_INSTANTIATE

}  // namespace Ivra
