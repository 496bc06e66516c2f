// The member table of an asset script kind, for the files that instantiate kinds (the engine's
// seven in quen_var_asset_members.cpp, the extensions' own): _Ctor, id, path, and dictionary
// for "Dov".
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "binding/quen_binding.h"
#include "script/quen_var_asset.h"

namespace Ivra {

class cQuenVarDictionary;

// The asset behind the id; exQuenNullReference "Bad Resource Id " when the manager knows none.
std::shared_ptr<cAsset> find_asset(cQuenContextStated& context, const std::string& id);
// The "Dov" asset's document as a Dictionary value.
std::shared_ptr<cQuenVarDictionary> dov_asset_dictionary(cQuenContextStated& context, const std::string& id);

template <class Derived>
cQuenFunctionTable _cQuenVarAssetKind<Derived>::register_members(cQuenContextStated& c) {
    using tContext = cQuenContextStated;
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
        quen_bind_member(c, t, "dictionary", [](tContext& c, tThis self) {
            return dov_asset_dictionary(c, self->get_id());
        }, {});
    return t;
}

}  // namespace Ivra
