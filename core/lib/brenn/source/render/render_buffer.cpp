// cRenderBuffer: lazy creation, binding and drawing of one scene framebuffer.
#include "render/render_buffer.h"

#include <stdexcept>

#include "classes/bitmap.h"
#include "graphics/graphics_groups.h"
#include "render/shader_screen.h"
#include "util/random.h"

namespace Ivra {

namespace {
// The texture unit used for noise while drawing; a screen shader that samples the noise must read
// this same unit.
constexpr std::uint16_t noise_unit = 5;
}

// Creates nothing on the graphics side. The pointer is not owned, may be null, and otherwise has
// to outlive this object, whose destructor frees through it.
cRenderBuffer::cRenderBuffer(cApiGraphics* graphics, const Param& param) : _param(param), _graphics(graphics) {}

cRenderBuffer::~cRenderBuffer() { release(); }

// When this is false, activate, deactivate and draw silently do nothing.
bool cRenderBuffer::supported() const { return _graphics && _graphics->supports_render_buffers(); }

void cRenderBuffer::activate(const cViewBase::RenderParams& params, bool flag) {
    if (!supported()) return;
    // Runs before the size check because it sets _size. The first call thus passes, while a buffer
    // made at 800 by 600 throws once the zone is 1024 by 768.
    if (_framebuffer == -1) generate(params);
    const cVector2D<long long> size = params.zone->size();
    if (size.x != _size.x || size.y != _size.y)
        throw std::runtime_error(
            "Activating a renderbuffer with the wrong viewport size, scene renderbuffers need to be rebuilt after "
            "viewport changes.");
    _graphics->render_buffers->bind(_framebuffer, flag);
}

void cRenderBuffer::deactivate(const cViewBase::RenderParams&) {
    if (supported()) _graphics->render_buffers->bind(-1, true);
}

void cRenderBuffer::draw(const cViewBase::RenderParams& params, double, bool) {
    if (!supported()) return;
    // Drawing relies on an earlier activate; without one there is no content to show.
    if (_framebuffer == -1) throw std::runtime_error("Cannot draw framebuffer since none was generated");
    if (_graphics->supports_shaders() && _param.shader) _graphics->shaders->use_program(_param.shader->get_program());
    if (_noise_texture != -1) _graphics->textures->bind(_noise_texture, noise_unit);
    // The target is the portal's zone or the whole screen, and may differ from the size the buffer
    // was made with.
    const cVector2D<long long> size = params.portal ? params.portal->zone.size() : _graphics->get_resolution();
    _graphics->render_buffers->draw(_framebuffer, cZone2D<long long>(cVector2D<long long>(0, 0), size),
                                    cColor(1, 1, 1, 1));
    // Clears the unit again so that later draws do not find the noise there.
    if (_noise_texture != -1) _graphics->textures->bind(-1, noise_unit);
}

void cRenderBuffer::generate(const cViewBase::RenderParams& params) {
    // Has to be set first, since the noise texture is made in this size.
    _size = params.zone->size();
    // Without a shader the buffer gets none of the optional attachments; otherwise the shader's
    // needs decide.
    bool depth = false, normal = false, position = false, extra = false;
    if (const auto& shader = _param.shader) {
        if (shader->needs_noise()) generate_noise_texture();
        extra = shader->needs_extra();
        position = shader->needs_position();
        normal = shader->needs_normal();
        depth = shader->needs_depth();
    }
    // The four flags are plain bools, so their order must match create; a swap would still
    // compile.
    _framebuffer = _graphics->render_buffers->create(_size, _param.color, depth, normal, position, extra);
    if (_framebuffer == -1) throw std::runtime_error("Could not generate frameBuffer");
}

// Makes one random opaque colour per viewport pixel, 480,000 of them at 800 by 600, which is why
// it happens only when the shader asks for noise.
void cRenderBuffer::generate_noise_texture() {
    cBitmap noise(static_cast<int>(_size.x), static_cast<int>(_size.y));
    for (long long x = 0; x < _size.x; ++x)
        for (long long y = 0; y < _size.y; ++y) {
            const float r = random_unit(), g = random_unit(), b = random_unit();
            noise.set_pixel(static_cast<int>(x), static_cast<int>(y), cColor(r, g, b, 1));
        }
    _noise_texture = _graphics->textures->create_from_bitmap(noise, 0, 0, 0, -1, nullptr);
}

// A handle of -1 means nothing to free, so a null _graphics is not touched here. Resetting the
// handles keeps a second call from freeing them again.
void cRenderBuffer::release() {
    if (_noise_texture != -1) _graphics->textures->free(_noise_texture);
    _noise_texture = -1;
    if (_framebuffer != -1) _graphics->render_buffers->free(_framebuffer);
    _framebuffer = -1;
    _size = {0, 0};
}

}  // namespace Ivra
