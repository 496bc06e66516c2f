// The operator defaults of the engine script types and the child lookup behind a widget's ".".
#include "api/engine_script_operators.h"

#include "api/quen_var_widget_kinds.h"
#include "binding/quen_binding.h"
#include "engine/quen_engine_value_operators.h"
#include "library/quen_core_parts.h"
#include "script/quen_var_asset.h"
#include "values/quen_exception.h"

namespace Ivra {
namespace {

using tContext = cQuenContextStated;

// Equal by resource id, case counting; B is read first. The manager is not asked.
template <class T>
void register_asset_operators(tContext& context) {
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
