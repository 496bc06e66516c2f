// crRenderer: the base of every 3D renderer. `render` draws the subclass's geometry in a base
// pass and one additive pass per scene light (shaders), or once with the lights in the fixed
// slots (no shaders).
#pragma once

#include <cstdint>
#include <memory>

#include "classes/material.h"
#include "render/render_state.h"

namespace Ivra {
class cApiGraphics;
class cApiShaderGenerator;
}  // namespace Ivra

namespace Ivra::Ruvo {

class crRenderer {
public:
    // Throws std::runtime_error when graphics or the shader generator is not active.
    explicit crRenderer(const crRenderState& state);
    virtual ~crRenderer();
    crRenderer(const crRenderer&) = delete;
    crRenderer& operator=(const crRenderer&) = delete;

    virtual std::shared_ptr<cShaderSet> get_shader_set() const { return _shader_set; }
    // Slots: 0 base, 1 directional, 2 point, 3 spot lights; -1 when the set has none.
    virtual std::int32_t get_program(std::int32_t slot) const;
    virtual std::int32_t get_texture(unsigned index) const { return _textures[index]; }
    virtual unsigned get_texture_count() const { return _textures.size(); }
    // Binds the slot's program, the textures and the material faded by the opacity.
    virtual void bind(std::int32_t slot);
    virtual void draw_geometry() = 0;
    virtual float get_opacity() const { return 1.0f; }
    virtual void on_pre_render() {}
    virtual void on_post_render() {}

    void render();
    const cMaterial* get_material() const { return _material; }
    // Borrowed, as in crRenderState: the caller keeps it alive; null restores the default.
    void set_material(const cMaterial* material);
    const cLightList& get_lights() const { return _lights; }
    void set_lights(cLightList lights) { _lights = std::move(lights); }
    // Binds the slot that draws this kind of light.
    void bind_for_light(const cLight& light);

protected:
    cApiGraphics& graphics() const { return *_graphics; }
    cModuleHobbin& get_platform() const { return *_platform; }
    void _apply_blending();

private:
    void _render_shaded();
    void _render_fixed();
    // Draws and ends the first pass.
    void _draw_pass();

    const cMaterial* _material;
    cLightList _lights;
    std::int32_t _blending;
    cModuleHobbin* _platform;
    cApiGraphics* _graphics;
    cMaterial _working_material;
    bool _first_pass = false;
    float _opacity = 0.0f;
    std::shared_ptr<cShaderSet> _shader_set;
    crTextureHandles _textures;
};

}  // namespace Ivra::Ruvo
