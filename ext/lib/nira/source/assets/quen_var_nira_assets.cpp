// The Sprite and Tileset script values: names, member tables, script-value factories and their
// registration on a context.
#include "assets/quen_var_nira_assets.h"

#include "assets/asset_sprite.h"
#include "assets/asset_tileset.h"
#include "context/quen_context.h"
#include "script/quen_var_asset_kind.h"

namespace Ivra {

const std::string cQuenVarSprite::TypeName = "Sprite";
const std::string cQuenVarTileset::TypeName = "Tileset";

template class _cQuenVarAssetKind<cQuenVarSprite>;
template class _cQuenVarAssetKind<cQuenVarTileset>;

namespace {

template <class T>
using tValueFactory = cFactory<cQuenVar, T, std::shared_ptr<cAsset>>;

// The assets find their script values here (cAsset::create_script_variable).
const tValueFactory<cQuenVarSprite> sprite_value_factory(Nira::cnAssetSprite::type_hash());
const tValueFactory<cQuenVarTileset> tileset_value_factory(Nira::cnAssetTileset::type_hash());

}  // namespace

void Nira::register_script_types(cQuenContextStated& context) {
    context.add_type<cQuenVarSprite>();
    context.add_type<cQuenVarTileset>();
}

}  // namespace Ivra
