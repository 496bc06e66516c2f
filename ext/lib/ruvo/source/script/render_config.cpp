// The render configuration: its default, equality, binary form and resolution.
#include "script/render_config.h"

#include <istream>
#include <ostream>

#include "api/api_asset_manager.h"
#include "api/api_shader_generator.h"
#include "app/application.h"
#include "context/quen_context.h"
#include "module/module_hobbin.h"
#include "scene/module_scene_manager.h"
#include "scene/scene_base.h"
#include "util/binary_stream.h"
#include "util/strings.h"
#include "values/quen_stream_io.h"

namespace Ivra::Ruvo {

namespace {

// The built-in set a shader id names, ignoring case (no lowered copy made a draw); null for an
// asset id. An empty id is the lit set.
std::shared_ptr<cShaderSet> rcfg_built_in_set(const cApiShaderGenerator& generator, const std::string& shader_id) {
    // Static, so the strings are built on the first call and then reused. The tests below pick
    // keys by index, so reordering this list would pair them with the wrong sets.
    static const std::string keys[] = {"_lit", "_progressbar", "_unlit", "_spriterecolorblue"};
    if (shader_id.empty() || equals_ignore_case(shader_id, keys[0])) return generator.get_basic_set();
    if (equals_ignore_case(shader_id, keys[1])) return generator.get_masked_fade_set();
    if (equals_ignore_case(shader_id, keys[2])) return generator.get_unlit_set();
    if (equals_ignore_case(shader_id, keys[3])) return generator.get_recolor_set();
    return nullptr;
}

}  // namespace

// Constructors that name no material keep these values, because rcfg_make starts from this
// default.
crQuenSerializeableRenderConfig::crQuenSerializeableRenderConfig()
    : material(cColor(1, 1, 1, 1), cColor(1, 1, 1, 1), cColor(1, 1, 1, 1), cColor(0, 0, 0, 1), 0.0f) {}

// The order of the texture ids counts. Shader ids are compared as text, so "_LIT", "_lit" and an
// empty id are unequal here although rcfg_built_in_set resolves them to the same set.
bool crQuenSerializeableRenderConfig::operator==(const crQuenSerializeableRenderConfig& other) const {
    return shader_id == other.shader_id && texture_ids == other.texture_ids && material == other.material &&
           blending == other.blending;
}

// The order is shader id, 64-bit texture count, the ids, material, 32-bit blending number. There
// are no field tags, so deserialize must read in exactly this order.
void crQuenSerializeableRenderConfig::serialize(cQuenContextStated& context, std::ostream& stream) const {
    quen_write_string(context, stream, shader_id);
    write_binary<std::int64_t>(stream, static_cast<std::int64_t>(texture_ids.size()));
    for (const std::string& id : texture_ids)
        quen_write_string(context, stream, id);
    material.serialize(stream);
    write_binary<std::int32_t>(stream, blending);
}

void crQuenSerializeableRenderConfig::deserialize(cQuenContextStated& context, std::istream& stream) {
    crQuenSerializeableRenderConfig read;
    quen_read_string(context, stream, read.shader_id);
    std::int64_t count = 0;
    quen_read(context, stream, count);
    // A negative count would merely skip the loop, and the bytes after it would be taken for the
    // material.
    if (count < 0) quen_throw_stream_end(context);
    // Nothing is reserved from the count: each id must be there to be kept.
    for (std::int64_t i = 0; i < count; ++i) {
        std::string id;
        quen_read_string(context, stream, id);
        read.texture_ids.push_back(std::move(id));
    }
    read.material.deserialize(stream);
    // The material reads from the bare stream without the context, so a failure in it is turned
    // into the script exception here.
    if (!stream) quen_throw_stream_end(context);
    quen_read(context, stream, read.blending);
    *this = std::move(read);
}

crRenderState crQuenSerializeableRenderConfig::make_render_state(cQuenContextStated& context) const {
    auto& assets = static_cast<cApiAssetManager&>(*context.get_module_ref(cApiAssetManager::get_tag()));
    auto& scenes = static_cast<cModuleSceneManager&>(*context.get_module_ref("SceneManager"));
    cModuleHobbin& platform = scenes.get_application().get_module<cModuleHobbin>();
    const cApiShaderGenerator& generator = platform.get_api<cApiShaderGenerator>();

    crTextureHandles handles;
    for (const std::string& id : texture_ids)
        handles.push_back(assets.get_texture_handle(id, 2));
    // The handle list is thus never empty: no ids give one handle 0, two ids give two handles in
    // the same order.
    if (texture_ids.empty()) handles.push_back(0);

    std::shared_ptr<cShaderSet> shaders = rcfg_built_in_set(generator, shader_id);
    // Only an id that matched no built-in key gets here, so a built-in key wins over an asset of
    // the same name.
    if (!shaders) shaders = assets.get_shader_set(shader_id, 2);
    cSceneBase* top = scenes.get_top_scene();
    // With no scene on top, the drawing gets an empty light list instead of reading through a null
    // pointer.
    cLightList lights = top ? top->get_lights() : cLightList();
    return crRenderState(platform, &material, std::move(shaders), handles, std::move(lights), blending);
}

}  // namespace Ivra::Ruvo
