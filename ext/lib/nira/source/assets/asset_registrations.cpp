// The 2D extension's asset classes announce themselves: sprites under "SPT" and "FILE:SPT",
// tilesets under "TST" and "FILE:TST". Their script-value factories are with the script values.
#include "assets/asset_sprite.h"
#include "assets/asset_tileset.h"

namespace Ivra::Nira {
namespace {

template <class T>
using tFactoryOf = cFactory<cAsset, T, cAsset::AssetParam>;

const tFactoryOf<cnAssetSprite> sprite_factory(cnAssetSprite::type_hash());
const tFactoryOf<cnAssetSprite> sprite_file_factory(hash64("FILE:SPT"));
const tFactoryOf<cnAssetTileset> tileset_factory(cnAssetTileset::type_hash());
const tFactoryOf<cnAssetTileset> tileset_file_factory(hash64("FILE:TST"));

}  // namespace
}  // namespace Ivra::Nira
