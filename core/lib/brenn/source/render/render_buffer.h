// cRenderBuffer: an off-screen framebuffer that render passes draw into and a later pass draws
// back, optionally through a screen shader. Made lazily for the first viewport; never resized.
#pragma once

#include <cstdint>
#include <memory>

#include "classes/color.h"
#include "classes/vector.h"
#include "scene/view.h"

namespace Ivra {

class cApiGraphics;
class cShaderScreen;

class cRenderBuffer {
public:
    struct Param {
        explicit Param(std::shared_ptr<cShaderScreen> shader_in, cColor color_in = cColor(0, 0, 0, 1))
            : shader(std::move(shader_in)), color(color_in) {}
        std::shared_ptr<cShaderScreen> shader;
        cColor color;
    };

    cRenderBuffer(cApiGraphics* graphics, const Param& param);
    virtual ~cRenderBuffer();
    cRenderBuffer(const cRenderBuffer&) = delete;
    cRenderBuffer& operator=(const cRenderBuffer&) = delete;

    // Makes the framebuffer on first use; a viewport of another size than it was made for throws.
    void activate(const cViewBase::RenderParams& params, bool flag);
    void deactivate(const cViewBase::RenderParams& params);
    // factor and has_target are handed on by the scene and not used.
    void draw(const cViewBase::RenderParams& params, double factor = 1.0, bool has_target = false);

    const cVector2D<long long>& get_size() const { return _size; }
    std::int32_t get_framebuffer() const { return _framebuffer; }
    std::int32_t get_noise_texture() const { return _noise_texture; }

private:
    void generate(const cViewBase::RenderParams& params);
    void generate_noise_texture();
    void release();
    bool supported() const;

    cVector2D<long long> _size{0, 0};
    std::int32_t _noise_texture = -1;
    std::int32_t _framebuffer = -1;
    Param _param;
    cApiGraphics* _graphics;
};

}  // namespace Ivra
