// The operator defaults of the engine script types and the child lookup behind a widget's ".".
#include "api/engine_script_operators.h"

#include "api/quen_var_widget_kinds.h"
#include "binding/quen_binding.h"
#include "engine/quen_engine_value_operators.h"
#include "library/quen_core_parts.h"
#include "script/quen_var_asset_operators.h"
#include "values/quen_exception.h"

namespace Ivra {
namespace {

using tContext = cQuenContextStated;

// "." read by a name, done at the read's site: the child's value, or null for no host or no
// such child (the bound body then raises its error).
template <class T>
tQuenVarPtr read_child(tContext& context, const cQuenVar& object, std::string_view name) {
    const iUI* host = static_cast<const T&>(object).get_pointer_ref().get();
    const std::shared_ptr<iUI>* child = host ? host->find_child(name) : nullptr;
    return child ? (*child)->make_script_value(context) : nullptr;
}

// Equal by the identity of the widget; = shares B's widget; "." finds a direct child.
template <class T>
void register_ui_type_operators(tContext& context) {
    context.add_type<T>();
    bind_binary_operator(context, DBO_EQUAL, "operator.equal_to", quen_params_ab(),
                         [](cQuenVarRef<T> a, cQuenVarRef<T> b) { return a->get_pointer_ref() == b->get_pointer_ref(); });
    bind_binary_operator(context, DBO_NOT_EQUAL, "operator.not_equal_to", quen_params_ab(),
                         [](cQuenVarRef<T> a, cQuenVarRef<T> b) { return a->get_pointer_ref() != b->get_pointer_ref(); });
    quen_bind_assign<T>(context);
    bind_binary_operator(context, DBO_READ_PROPERTY, "operator.read_property",
                         {{"A", QUEN_MODE_MAYBE_MUTABLE}, {"B"}},
                         [](tContext& c, cQuenVarRef<T> a, cQuenVarRef<cQuenVarString> b) -> tQuenVarPtr {
                             return find_host_ui(c, a->get_pointer_ref().get(), *b->get_value(c));
                         });
    quen_set_keyed_read(context, T::VarTypeId, &read_child<T>);
}

}  // namespace

void register_asset_type_operators(tContext& context) {
    register_asset_operators<cQuenVarDov>(context);
    register_asset_operators<cQuenVarControlSchemeOutline>(context);
    register_asset_operators<cQuenVarLocalization>(context);
    register_asset_operators<cQuenVarMusic>(context);
    register_asset_operators<cQuenVarShader>(context);
    register_asset_operators<cQuenVarSound>(context);
    register_asset_operators<cQuenVarTexture>(context);
}

void _register_type_operators(tContext& context, cApplication&, cModuleUI&) {
#define IVRA_REGISTER(V) register_ui_type_operators<V>(context);
    IVRA_QUEN_WIDGET_KINDS(IVRA_REGISTER)
#undef IVRA_REGISTER
}

tQuenVarPtr find_host_ui(tContext& context, const iUI* host, const std::string& name) {
    if (!host)
        throw exQuenNullReference(context, "host ui is null");
    if (const std::shared_ptr<iUI>* child = host->find_child(name))
        return (*child)->make_script_value(context);
    throw exQuenPropertyNotFound(context, "Key " + name + " not found on host ui " + host->get_name());
}

}  // namespace Ivra
