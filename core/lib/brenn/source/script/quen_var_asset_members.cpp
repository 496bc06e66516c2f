// The members of the engine's seven asset script values, and the look-ups behind path and
// dictionary that every asset kind shares.
#include "api/api_asset_manager.h"
#include "asset/asset_dov.h"
#include "dov_value.h"
#include "script/quen_var_asset_kind.h"
#include "values/quen_exception.h"
#include "values/quen_var_dictionary.h"

namespace Ivra {

// Path and dictionary refuse an id the manager does not know.
std::shared_ptr<cAsset> find_asset(cQuenContextStated& context, const std::string& id) {
    auto asset = _cQuenVarAssetAutoRequest::find_asset_manager(context).get_resource(id, false);
    if (!asset)
        throw exQuenNullReference(context, "Bad Resource Id " + id);
    return asset;
}

std::shared_ptr<cQuenVarDictionary> dov_asset_dictionary(cQuenContextStated& context, const std::string& id) {
    const auto asset = find_asset(context, id);
    if (asset->get_type_hash() != cAssetDov::type_hash())
        throw exQuenNullReference(context, "Resource with Id " + id + " is not dov data");
    const cDovValue value = std::static_pointer_cast<cAssetDov>(asset)->get_value();
    if (value.get_type() != cDovValue::OBJECT)
        throw exQuenNullReference(context, "Resource with Id " + id + " is not dov data with root type object");
    return std::static_pointer_cast<cQuenVarDictionary>(cQuenVarDictionary::create_from_dov(context, value, -1, false));
}

template class _cQuenVarAssetKind<cQuenVarDov>;
template class _cQuenVarAssetKind<cQuenVarControlSchemeOutline>;
template class _cQuenVarAssetKind<cQuenVarLocalization>;
template class _cQuenVarAssetKind<cQuenVarMusic>;
template class _cQuenVarAssetKind<cQuenVarShader>;
template class _cQuenVarAssetKind<cQuenVarSound>;
template class _cQuenVarAssetKind<cQuenVarTexture>;

}  // namespace Ivra
