// crRenderState and the blending names.
#include "render/render_state.h"

#include "api/api_shader_generator.h"
#include "classes/material.h"
#include "graphics/api_graphics.h"
#include "module/module_hobbin.h"

namespace Ivra::Ruvo {

// Settles the defaults while a state is being built, so that a renderer need not know what the
// caller left out. A null material becomes the default one, and a null shader set becomes the
// generator's lit set, or stays null where shaders are not supported. The blending mode is stored
// as given.
const std::array<std::string, NUM_BLENDING_MODES> BLENDING_MODE_NAMES = {"Default", "None", "Mix", "Additive",
                                                                          "Subtractive"};

crTextureHandles::crTextureHandles(std::span<const std::int32_t> handles) {
    for (std::int32_t handle : handles)
        push_back(handle);
}

void crTextureHandles::push_back(std::int32_t handle) {
    // The test keeps `_count` at 8 or below: of ten handles, the first eight stay in their units.
    if (_count < capacity) _handles[_count++] = handle;
}

// The preset is looked up on the first call only, and later calls return the same object.
const cMaterial& default_material() {
    static const cMaterial* const diffuse = cMaterial::get_named("DIFFUSE");
    return *diffuse;
}

namespace {
// The generator's lit set when the graphics service runs shaders; empty otherwise.
std::shared_ptr<cShaderSet> lit_set_if_shaded(cModuleHobbin& platform) {
    // A null set makes `crRenderer::get_program` answer -1 for every slot.
    if (!platform.get_api<cApiGraphics>().supports_shaders()) return nullptr;
    return platform.get_api<cApiShaderGenerator>().get_basic_set();
}
}  // namespace

// The shader lookup uses the parameter, because the `platform` member is initialised last.
crRenderState::crRenderState(cModuleHobbin& platform_module, const cMaterial* material_pointer,
                             std::shared_ptr<cShaderSet> shaders, const crTextureHandles& texture_handles,
                             cLightList light_list, std::int32_t blending_mode)
    : shader_set(shaders ? std::move(shaders) : lit_set_if_shaded(platform_module)),
      textures(texture_handles),
      material(material_pointer ? material_pointer : &default_material()),
      lights(std::move(light_list)),
      blending(blending_mode),
      platform(&platform_module) {}

crRenderState::crRenderState(cModuleHobbin& platform_module, const crTextureHandles& texture_handles,
                             cLightList light_list, std::int32_t blending_mode)
    : crRenderState(platform_module, nullptr, nullptr, texture_handles, std::move(light_list), blending_mode) {}

crRenderState keep_material_copy(crRenderState state, std::vector<std::shared_ptr<cMaterial>>& copies) {
    // Growing the vector moves the shared pointers, not the materials, so states made earlier keep
    // valid addresses.
    copies.push_back(std::make_shared<cMaterial>(*state.material));
    state.material = copies.back().get();
    return state;
}

}  // namespace Ivra::Ruvo
