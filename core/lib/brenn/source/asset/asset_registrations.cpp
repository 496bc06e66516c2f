// The engine's asset classes announce themselves: one asset factory under the type hash of each
// class and one under each of its file keys ("FILE:" + upper-case extension). Their script-value
// factories are registered with the script value classes.
#include "asset/asset_audio.h"
#include "asset/asset_control_scheme_outline.h"
#include "asset/asset_dov.h"
#include "asset/asset_localization.h"
#include "asset/asset_texture.h"

namespace Ivra {
namespace {

template <class T>
using tFactoryOf = cFactory<cAsset, T, cAsset::AssetParam>;

const tFactoryOf<cAssetDov> dov_factory(cAssetDov::type_hash());
const tFactoryOf<cAssetDov> dov_file_factory(hash64("FILE:DOV"));

const tFactoryOf<cAssetControlSchemeOutline> outline_factory(cAssetControlSchemeOutline::type_hash());
const tFactoryOf<cAssetControlSchemeOutline> outline_file_factory(hash64("FILE:CSO"));

const tFactoryOf<cAssetLocalization> localization_factory(cAssetLocalization::type_hash());
const tFactoryOf<cAssetLocalization> localization_file_factory(hash64("FILE:LCL"));

const tFactoryOf<cAssetMusic> music_factory(cAssetMusic::type_hash());
const tFactoryOf<cAssetMusic> music_ogg_factory(hash64("FILE:OGG"));
const tFactoryOf<cAssetMusic> music_mid_factory(hash64("FILE:MID"));
const tFactoryOf<cAssetMusic> music_xm_factory(hash64("FILE:XM"));

const tFactoryOf<cAssetSound> sound_factory(cAssetSound::type_hash());
const tFactoryOf<cAssetSound> sound_wav_factory(hash64("FILE:WAV"));

const tFactoryOf<cAssetTexture> texture_factory(cAssetTexture::type_hash());
const tFactoryOf<cAssetTexture> texture_bmp_factory(hash64("FILE:BMP"));
const tFactoryOf<cAssetTexture> texture_jpg_factory(hash64("FILE:JPG"));
const tFactoryOf<cAssetTexture> texture_jpeg_factory(hash64("FILE:JPEG"));
const tFactoryOf<cAssetTexture> texture_gif_factory(hash64("FILE:GIF"));
const tFactoryOf<cAssetTexture> texture_png_factory(hash64("FILE:PNG"));
const tFactoryOf<cAssetTexture> texture_tif_factory(hash64("FILE:TIF"));
const tFactoryOf<cAssetTexture> texture_tiff_factory(hash64("FILE:TIFF"));

}  // namespace
}  // namespace Ivra
