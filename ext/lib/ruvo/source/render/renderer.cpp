// crRenderer: the passes, blending codes and material fading shared by every 3D renderer.
#include "render/renderer.h"

#include <array>

#include <glog/logging.h>

#include "api/api_shader_generator.h"
#include "graphics/graphics_groups.h"
#include "module/module_hobbin.h"
#include "render/shader_set.h"

namespace Ivra::Ruvo {

namespace {
// The light slots in the order their passes are drawn: point, directional, spot.
constexpr std::array<int, 3> LIGHT_PASS_ORDER = {2, 1, 3};
constexpr unsigned FIXED_LIGHT_SLOTS = 8;
}  // namespace

crRenderer::crRenderer(const crRenderState& state)
    : _material(state.material ? state.material : &default_material()),
      _lights(state.lights),
      _blending(state.blending),
      _platform(state.platform),
      _graphics(&state.platform->get_api<cApiGraphics>()),
      _shader_set(state.shader_set),
      _textures(state.textures) {
    // The light slots are the generator's: a renderer needs it active.
    (void)state.platform->get_api<cApiShaderGenerator>();
}

crRenderer::~crRenderer() = default;

void crRenderer::set_material(const cMaterial* material) {
    _material = material ? material : &default_material();
}

std::int32_t crRenderer::get_program(std::int32_t slot) const {
    if (!_shader_set || slot < 0 || slot > 3) return -1;
    return _shader_set->get_program(static_cast<unsigned>(slot));
}

void crRenderer::bind(std::int32_t slot) {
    const std::int32_t program = get_program(slot);
    if (program != -1 && _graphics->supports_shaders()) _graphics->shaders->use_program(program);
    for (unsigned i = 0; i < get_texture_count(); ++i)
        _graphics->textures->bind(get_texture(i), static_cast<std::uint16_t>(i));
    _working_material = *_material;
    if (_opacity < 1.0f) {
        // An additive pass fades by darkening; any other by its alpha.
        const bool additive = _blending == BLENDING_ADDITIVE || (_blending == BLENDING_DEFAULT && !_first_pass);
        if (additive)
            _working_material *= _opacity;
        else
            _working_material.multiply_alpha(_opacity);
    }
    _graphics->set_material(_working_material);
}

void crRenderer::bind_for_light(const cLight& light) { bind(cApiShaderGenerator::get_light_slot(light)); }

void crRenderer::_apply_blending() {
    std::uint16_t code = 0;
    switch (_blending) {
    case BLENDING_DEFAULT: code = _first_pass ? 2 : 3; break;
    case BLENDING_NONE: code = 1; break;
    case BLENDING_MIX: code = 2; break;
    case BLENDING_ADDITIVE: code = 3; break;
    case BLENDING_SUBTRACTIVE: code = 4; break;
    case NUM_BLENDING_MODES: LOG(ERROR) << "ASSERT: " << "invalid blending mode"; return;
    default: return;
    }
    _graphics->set_draw_mode(code);
}

void crRenderer::_draw_pass() {
    draw_geometry();
    _first_pass = false;
}

void crRenderer::render() {
    on_pre_render();
    _opacity = get_opacity();
    if (!(_opacity > 0.0f)) return;
    _first_pass = true;
    if (_graphics->supports_shaders())
        _render_shaded();
    else
        _render_fixed();
    on_post_render();
}

// A base pass, then each light in slot 0 with the program of its kind.
void crRenderer::_render_shaded() {
    if (get_program(0) != -1) {
        _apply_blending();
        bind(0);
        _draw_pass();
    }
    if (!_lights || _lights->empty()) return;
    std::array<std::uint16_t, 4> counts{};
    for (const auto& light : *_lights)
        if (light) ++counts[cApiShaderGenerator::get_light_slot(*light)];
    for (int slot : LIGHT_PASS_ORDER) {
        if (counts[slot] == 0 || get_program(slot) == -1) continue;
        bind(slot);
        for (const auto& light : *_lights) {
            if (!light || cApiShaderGenerator::get_light_slot(*light) != slot) continue;
            _graphics->set_light(0, *light);
            _apply_blending();
            _draw_pass();
        }
    }
}

// One draw with the first eight lights in the plug-in's fixed slots; the slots this draw has no
// light for are switched off, or an earlier draw's lights would still shine on it.
void crRenderer::_render_fixed() {
    static const cLight off(cColor(0, 0, 0, 1), cColor(0, 0, 0, 1), cColor(0, 0, 0, 1), 0, {}, {}, 180, 0, 1, 0, 0,
                            false);
    _apply_blending();
    bind(0);
    for (unsigned i = 0; i < FIXED_LIGHT_SLOTS; ++i) {
        const cLight* light = _lights && i < _lights->size() ? (*_lights)[i].get() : nullptr;
        _graphics->set_light(static_cast<int>(i), light ? *light : off);
    }
    _draw_pass();
}

}  // namespace Ivra::Ruvo
