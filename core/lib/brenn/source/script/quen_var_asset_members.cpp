// The members of the asset script values: _Ctor, id, path and, for "Dov", dictionary.
#include <type_traits>

#include "api/api_asset_manager.h"
#include "asset/asset_dov.h"
#include "binding/quen_binding.h"
#include "dov_value.h"
#include "script/quen_var_asset.h"
#include "values/quen_exception.h"
#include "values/quen_var_dictionary.h"

namespace Ivra {
namespace {

using tContext = cQuenContextStated;

// The asset behind the id; path and dictionary refuse an id the manager does not know.
std::shared_ptr<cAsset> find_asset(tContext& context, const std::string& id) {
    auto asset = _cQuenVarAssetAutoRequest::find_asset_manager(context).get_resource(id, false);
    if (!asset)
        throw exQuenNullReference(context, "Bad Resource Id " + id);
    return asset;
}

std::shared_ptr<cQuenVarDictionary> dictionary_of(tContext& context, const std::string& id) {
    const auto asset = find_asset(context, id);
    if (asset->get_type_hash() != cAssetDov::type_hash())
        throw exQuenNullReference(context, "Resource with Id " + id + " is not dov data");
    const cDovValue value = std::static_pointer_cast<cAssetDov>(asset)->get_value();
    if (value.get_type() != cDovValue::OBJECT)
        throw exQuenNullReference(context, "Resource with Id " + id + " is not dov data with root type object");
    return std::static_pointer_cast<cQuenVarDictionary>(cQuenVarDictionary::create_from_dov(context, value, -1, false));
}

}  // namespace

template <class Derived>
cQuenFunctionTable _cQuenVarAssetKind<Derived>::register_members(tContext& c) {
    using tThis = cQuenThis<Derived>;
    cQuenFunctionTable t;
    // The copy keeps Source's flags: a scoped reference Source is shared, not requested again.
    quen_bind_member(c, t, "_Ctor", [](tContext& c, cQuenVarRef<Derived> source) {
        auto value = std::make_shared<Derived>(c, -1, source->get_flags(), tQuenConstraints());
        value->set_from_variable(c, source.get_var());
        return value;
    }, {{"Source"}});
    quen_bind_member(c, t, "id", [](tThis self) { return "r:" + self->get_id(); }, {});
    quen_bind_member(c, t, "path", [](tContext& c, tThis self) {
        return find_asset(c, self->get_id())->get_path();
    }, {});
    if constexpr (std::is_same_v<Derived, cQuenVarDov>)
        quen_bind_member(c, t, "dictionary", [](tContext& c, tThis self) { return dictionary_of(c, self->get_id()); }, {});
    return t;
}

template class _cQuenVarAssetKind<cQuenVarDov>;
template class _cQuenVarAssetKind<cQuenVarControlSchemeOutline>;
template class _cQuenVarAssetKind<cQuenVarLocalization>;
template class _cQuenVarAssetKind<cQuenVarMusic>;
template class _cQuenVarAssetKind<cQuenVarShader>;
template class _cQuenVarAssetKind<cQuenVarSound>;
template class _cQuenVarAssetKind<cQuenVarTexture>;

}  // namespace Ivra
