// The RenderConfig script value: its text forms, binary form and constructor overloads.
#include "script/quen_var_render_config.h"

#include <algorithm>

#include "binding/quen_binding.h"
#include "dov_value.h"
#include "engine/quen_var_material.h"
#include "script/quen_var_asset.h"
#include "values/quen_exception.h"
#include "values/quen_var_array.h"

namespace Ivra {

// Wraps a render configuration as a script value and registers the constructors that build one.
// Apart from the copying and the empty one, the constructors go through rcfg_make, which starts
// from a default configuration and runs one rcfg_apply for each part, picked by the part's C++
// type. A part that cannot be resolved throws, and the half-filled configuration, a local, is
// dropped. The binary form is left to the held configuration itself.
const std::string cQuenVarRenderConfig::TypeName = "RenderConfig";

namespace {

using tContext = cQuenContextStated;
using tConfig = Ruvo::crQuenSerializeableRenderConfig;
using tTexture = cQuenVarRef<cQuenVarTexture>;
using tShader = cQuenVarRef<cQuenVarShader>;
using tMaterial = cQuenVarRef<cQuenVarMaterial>;
using tTextures = cQuenVarRef<cQuenVarArray>;

// The two texts an overload may take, told apart by what they name.
struct rcfg_preset {
    // Held by reference: the wrapper is built inside the call to rcfg_make, so the overload's
    // string parameter outlives it.
    const std::string& name;
};
struct rcfg_blend {
    const std::string& name;
};

void rcfg_apply(tContext& c, tConfig& config, const tMaterial& material) { config.material = *material->get_value(c); }

// The name is checked before get_named is asked for it. An unknown name and a null result end in
// the same exception, thrown before config.material is touched.
void rcfg_apply(tContext& c, tConfig& config, rcfg_preset preset) {
    const cMaterial* named = cMaterial::is_named(preset.name) ? cMaterial::get_named(preset.name) : nullptr;
    if (!named) throw exQuenBadInitialization(c, "Could not get material from string " + preset.name);
    config.material = *named;
}

void rcfg_apply(tContext&, tConfig& config, const tShader& shader) { config.shader_id = shader->get_id(); }

// Replaces the whole list with one id, so a single texture and an array holding just that texture
// give equal configurations.
void rcfg_apply(tContext&, tConfig& config, const tTexture& texture) { config.texture_ids = {texture->get_id()}; }

// Takes only the ids out of the array, in array order. An empty array leaves texture_ids empty,
// which make_render_state later turns into the single handle 0.
void rcfg_apply(tContext& c, tConfig& config, const tTextures& textures) {
    config.texture_ids.clear();
    for (const tQuenVarPtr& element : *textures->get_value(c)) {
        // Has to come before the static_cast below, which checks nothing itself. One element of
        // another type refuses the whole list.
        if (element->get_type_id() != quen_type_texture) {
            throw exQuenBadInitialization(c, "Found a non texture variable in the supplied texture list " +
                                                 element->get_type_name());
        }
        config.texture_ids.push_back(static_cast<const cQuenVarTexture&>(*element).get_id());
    }
}

void rcfg_apply(tContext& c, tConfig& config, rcfg_blend blend) {
    const auto& names = Ruvo::BLENDING_MODE_NAMES;
    const auto found = std::find(names.begin(), names.end(), blend.name);
    if (found == names.end()) throw exQuenBadInitialization(c, "Could not get blending mode from string " + blend.name);
    // The number is the name's position in the table: the third name gives 2. This number is what
    // the binary form stores, so reordering BLENDING_MODE_NAMES would change the meaning of stored
    // configurations.
    config.blending = static_cast<std::int32_t>(found - names.begin());
}

// A default configuration with the parts applied in the order given: material, shader,
// textures, blending, so that the first bad part is the one reported.
template <class... tParts>
tConfig rcfg_make(tContext& c, const tParts&... parts) {
    // The comma fold below runs strictly left to right, so the argument order of rcfg_make is the
    // order in which parts are resolved.
    tConfig config;
    (rcfg_apply(c, config, parts), ...);
    return config;
}

}  // namespace

cDovValue cQuenVarRenderConfig::to_dov() const { return cDovValue(to_string()); }
// A fixed text: different configurations print alike, so their contents survive only in the binary
// form.
std::string cQuenVarRenderConfig::to_string() const { return "(RENDER CONFIG)"; }

void cQuenVarRenderConfig::serialize(tContext& context, std::ostream& stream) {
    get_value(context)->serialize(context, stream);
}

void cQuenVarRenderConfig::deserialize(tContext& context, std::istream& stream) {
    get_value(context)->deserialize(context, stream);
}

// The lambdas take their parameters in script order, texture first, but pass the material first to
// rcfg_make: a call with an unknown material name and an unknown blending name reports the
// material. Each descriptor list must match its lambda's parameters in number and order.
cQuenFunctionTable cQuenVarRenderConfig::register_members(tContext& c) {
    using S = const std::string&;
    const tQuenDescriptors four = {{"Texture"}, {"Shader"}, {"Material"}, {"BlendMode"}};
    const tQuenDescriptors three = {{"Texture"}, {"Shader"}, {"Material"}};
    const tQuenDescriptors two = {{"Texture"}, {"Shader"}};
    const tQuenDescriptors one = {{"Texture"}};
    cQuenFunctionTable t;
    quen_bind_member(c, t, "_Ctor", [](tContext& c, cQuenVarRef<cQuenVarRenderConfig> source) {
        return quen_make_variable_copy<cQuenVarRenderConfig>(c, source.get_var());
    }, {{"Source"}});
    quen_bind_member(c, t, "_Ctor", [](tContext& c, tTexture x, tShader s, tMaterial m, S b) {
        return rcfg_make(c, m, s, x, rcfg_blend{b}); }, four);
    // Two plain strings could not be told apart by rcfg_apply; the wrappers choose the material or
    // the blending overload.
    quen_bind_member(c, t, "_Ctor", [](tContext& c, tTexture x, tShader s, S m, S b) {
        return rcfg_make(c, rcfg_preset{m}, s, x, rcfg_blend{b}); }, four);
    quen_bind_member(c, t, "_Ctor", [](tContext& c, tTextures x, tShader s, tMaterial m, S b) {
        return rcfg_make(c, m, s, x, rcfg_blend{b}); }, four);
    quen_bind_member(c, t, "_Ctor", [](tContext& c, tTextures x, tShader s, S m, S b) {
        return rcfg_make(c, rcfg_preset{m}, s, x, rcfg_blend{b}); }, four);
    quen_bind_member(c, t, "_Ctor", [](tContext& c, tTexture x, tShader s, tMaterial m) {
        return rcfg_make(c, m, s, x); }, three);
    quen_bind_member(c, t, "_Ctor", [](tContext& c, tTexture x, tShader s, S m) {
        return rcfg_make(c, rcfg_preset{m}, s, x); }, three);
    quen_bind_member(c, t, "_Ctor", [](tContext& c, tTextures x, tShader s, tMaterial m) {
        return rcfg_make(c, m, s, x); }, three);
    quen_bind_member(c, t, "_Ctor", [](tContext& c, tTextures x, tShader s, S m) {
        return rcfg_make(c, rcfg_preset{m}, s, x); }, three);
    quen_bind_member(c, t, "_Ctor", [](tContext& c, tTexture x, tShader s) { return rcfg_make(c, s, x); }, two);
    quen_bind_member(c, t, "_Ctor", [](tContext& c, tTextures x, tShader s) { return rcfg_make(c, s, x); }, two);
    quen_bind_member(c, t, "_Ctor", [](tContext& c, tTexture x) { return rcfg_make(c, x); }, one);
    quen_bind_member(c, t, "_Ctor", [](tContext& c, tTextures x) { return rcfg_make(c, x); }, one);
    quen_bind_member(c, t, "_Ctor", [](tContext&) { return tConfig(); }, {});
    return t;
}

}  // namespace Ivra
