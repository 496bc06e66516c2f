// The Mesh script value: its name, member table, script-value factory and its registration with
// its operators.
#include "asset/quen_var_mesh.h"

#include "asset/asset_mesh.h"
#include "asset/factory.h"
#include "context/quen_context.h"
#include "script/quen_var_asset_kind.h"
#include "script/quen_var_asset_operators.h"

namespace Ivra {

const std::string cQuenVarMesh::TypeName = "Mesh";

template class _cQuenVarAssetKind<cQuenVarMesh>;

namespace {
// The asset finds its script value here (cAsset::create_script_variable).
const cFactory<cQuenVar, cQuenVarMesh, std::shared_ptr<cAsset>> mesh_value_factory(Ruvo::crAssetMesh::type_hash());
}  // namespace

void Ruvo::register_mesh_type(cQuenContextStated& context) {
    context.add_type<cQuenVarMesh>();
    register_asset_operators<cQuenVarMesh>(context);
}

}  // namespace Ivra
