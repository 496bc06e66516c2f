// The asset script values: requests that follow the id, the text and stream forms, the
// script-value factories of the asset classes and the type registrations.
#include "script/quen_var_asset.h"

#include <stdexcept>

#include "api/api_asset_manager.h"
#include "asset/asset_audio.h"
#include "asset/asset_control_scheme_outline.h"
#include "asset/asset_dov.h"
#include "asset/asset_localization.h"
#include "asset/asset_texture.h"
#include "context/quen_context.h"
#include "dov_value.h"
#include "module/module_hobbin.h"
#include "util/strings.h"
#include "values/quen_exception.h"
#include "values/quen_stream_io.h"

namespace Ivra {

// Keeps each asset value's id and its load request in step. Every change of id runs through
// set_value, which releases the old asset, stores the new id and requests the new asset; the
// destructor gives back the last request. The manager is held weakly, so a value may outlive it
// and then merely keeps its text. The factories let an asset produce its matching script value,
// and register_asset_value_types makes the kinds known to one context.
const std::string cQuenVarDov::TypeName = "Dov";
const std::string cQuenVarControlSchemeOutline::TypeName = "ControlSchemeOutline";
const std::string cQuenVarLocalization::TypeName = "Localization";
const std::string cQuenVarMusic::TypeName = "Music";
const std::string cQuenVarShader::TypeName = "Shader";
const std::string cQuenVarSound::TypeName = "Sound";
const std::string cQuenVarTexture::TypeName = "Texture";

namespace {

// get_id returns a reference, so the empty answer needs a string that outlives the call.
const std::string no_id;

// Builds a T from a shared asset pointer, which is the signature of the explicit constructor
// below.
template <class T>
using tValueFactory = cFactory<cQuenVar, T, std::shared_ptr<cAsset>>;

// The asset classes find their script values here (cAsset::create_script_variable).
const tValueFactory<cQuenVarDov> dov_value_factory(cAssetDov::type_hash());
const tValueFactory<cQuenVarControlSchemeOutline> outline_value_factory(cAssetControlSchemeOutline::type_hash());
const tValueFactory<cQuenVarLocalization> localization_value_factory(cAssetLocalization::type_hash());
const tValueFactory<cQuenVarMusic> music_value_factory(cAssetMusic::type_hash());
// The shader asset's type key, the hash of its type name.
const tValueFactory<cQuenVarShader> shader_value_factory(hash64("SHD"));
const tValueFactory<cQuenVarSound> sound_value_factory(cAssetSound::type_hash());
const tValueFactory<cQuenVarTexture> texture_value_factory(cAssetTexture::type_hash());

}  // namespace

// Nothing is requested yet, since there is no id. Without a manager in the context the look-up
// throws and no value is made.
_cQuenVarAssetAutoRequest::_cQuenVarAssetAutoRequest(cQuenContextStated& context, int32_t scope_depth,
                                                     uint32_t flags, const tQuenConstraints& constraints)
    : cQuenVar_Basic(scope_depth, flags, constraints), _manager(find_asset_manager(context).get_handle()) {}

_cQuenVarAssetAutoRequest::_cQuenVarAssetAutoRequest(const std::shared_ptr<cAsset>& asset)
    : cQuenVar_Basic(-1, VF_NONE, {}) {
    cModuleHobbin* platform = asset->get_platform_module();
    if (!platform)
        throw std::runtime_error("Cannot wrap asset " + asset->id() + " without its platform module");
    // Must come before set_value, which would otherwise find no manager and store the id without
    // requesting the asset.
    _manager = platform->get_api<cApiAssetManager>().get_handle();
    set_value(asset->id());
}

// A reference does not own the request, so releasing here would take away the one its owner still
// counts on. An empty id never had one.
_cQuenVarAssetAutoRequest::~_cQuenVarAssetAutoRequest() {
    if (is_reference() || get_id().empty())
        return;
    // The lock fails once the manager is gone, and there is then nothing left to release.
    if (const auto assets = manager())
        assets->release_asset(get_id());
}

cApiAssetManager& _cQuenVarAssetAutoRequest::find_asset_manager(cQuenContextStated& context) {
    return static_cast<cApiAssetManager&>(*context.get_module_ref(cApiAssetManager::get_tag()));
}

const std::string& _cQuenVarAssetAutoRequest::get_id() const {
    const std::string* id = get_value_or_null();
    return id ? *id : no_id;
}

cDovValue _cQuenVarAssetAutoRequest::to_dov() const { return cDovValue(to_string()); }

std::string _cQuenVarAssetAutoRequest::to_string() const { return get_id(); }

// Only the id is written; the request is not saved and is made anew when the id is read back.
void _cQuenVarAssetAutoRequest::serialize(cQuenContextStated& context, std::ostream& stream) {
    quen_write_string(context, stream, *get_value(context));
}

void _cQuenVarAssetAutoRequest::deserialize(cQuenContextStated& context, std::istream& stream) {
    // Checked before reading, so a refusal consumes nothing from the stream.
    if (!get_value_or_null())
        throw exQuenDeserializeParse(context, "Attempt to deserialize into a null reference of type " + get_type_name());
    // Read into a local first: if reading throws, the value keeps its old id and request.
    std::string id;
    quen_read_string(context, stream, id);
    set_value(id);
}

// Going from "a" to "b" releases a, stores b and requests b. From empty to "b" there is only a
// request, and from "b" to empty only a release.
void _cQuenVarAssetAutoRequest::set_value(const std::string& id) {
    std::string* held = get_value_or_null();
    if (!held)
        return;  // an unbound reference has no text to replace
    // Locked once, so the release and the request go to the same manager, which stays alive in
    // between. Without a manager the id is still stored.
    const auto assets = manager();
    // Has to run before the id is overwritten, as the held text is the only record of which asset
    // was requested.
    if (assets && !held->empty())
        assets->release_asset(*held);
    *held = id;
    if (assets && !id.empty())
        assets->request_asset(id, request_load_order, request_detail);
}

// Works on one context, so it has to run for each context whose scripts use these types.
void register_asset_value_types(cQuenContextStated& context) {
    context.add_type<cQuenVarDov>();
    context.add_type<cQuenVarControlSchemeOutline>();
    context.add_type<cQuenVarLocalization>();
    context.add_type<cQuenVarMusic>();
    context.add_type<cQuenVarShader>();
    context.add_type<cQuenVarSound>();
    context.add_type<cQuenVarTexture>();
}

}  // namespace Ivra
