// The engine's asset classes announce themselves: one asset factory under the type hash of each
// class and one under each of its file keys ("FILE:" + upper-case extension). Their script-value
// factories are registered with the script value classes.
#include "asset/asset_dov.h"
#include "asset/asset_localization.h"

namespace Ivra {
namespace {

template <class T>
using tFactoryOf = cFactory<cAsset, T, cAsset::AssetParam>;

const tFactoryOf<cAssetDov> dov_factory(cAssetDov::type_hash());
const tFactoryOf<cAssetDov> dov_file_factory(hash64("FILE:DOV"));

const tFactoryOf<cAssetLocalization> localization_factory(cAssetLocalization::type_hash());
const tFactoryOf<cAssetLocalization> localization_file_factory(hash64("FILE:LCL"));

}  // namespace
}  // namespace Ivra
