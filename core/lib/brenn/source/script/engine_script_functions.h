// What the bodies of the drawing, sound and music functions share: the two pointers each
// captures, the services they look up on every call, and the registrations by group.
#pragma once

#include <cstdint>

#include "api/api_asset_manager.h"
#include "context/quen_context.h"
#include "graphics/graphics_groups.h"
#include "module/module_hobbin.h"
#include "services/api_audio.h"

namespace Ivra {

class cApplication;
struct cTextureTint;

// Captured when a function is registered; the services are asked for again on every call,
// so a body called after its service went away fails in get_api instead of using it.
struct cEngineScriptServices {
    cApplication* application;
    cModuleHobbin* platform;

    cApiGraphics& graphics() const { return platform->get_api<cApiGraphics>(); }
    cApiAudio& audio() const { return platform->get_api<cApiAudio>(); }
    cApiAssetManager& assets() const { return platform->get_api<cApiAssetManager>(); }
};

// One push of the graphics service's transform stack, popped however the scope is left.
class cPushedTransform {
public:
    cPushedTransform(cApiGraphics& graphics, const cTransform2DScaled& transform) : _graphics(graphics) {
        graphics.transform->push(transform);
    }
    cPushedTransform(cApiGraphics& graphics, const cVector2D<double>& translation) : _graphics(graphics) {
        graphics.transform->push_translation(translation);
    }
    ~cPushedTransform() { _graphics.transform->pop(); }
    cPushedTransform(const cPushedTransform&) = delete;
    cPushedTransform& operator=(const cPushedTransform&) = delete;

private:
    cApiGraphics& _graphics;
};

// Rows 5 to 15: lines, circles, polygons and boxes.
void register_shape_functions(cQuenContextStated& context, const cEngineScriptServices& services);
// Rows 1 to 4: text.
void register_text_functions(cQuenContextStated& context, const cEngineScriptServices& services);
// Row 16: the font texture.
void register_font_function(cQuenContextStated& context, const cEngineScriptServices& services);
// Rows 17 to 24: sounds and music.
void register_audio_functions(cQuenContextStated& context, const cEngineScriptServices& services);

// The regular polygon inscribed in the circle of radius 0.5 about the origin, first corner at
// (0, -0.5): filled as a fan of triangles, or as its outline. Fewer than 3 sides throw.
void draw_polygon(cQuenContextStated& context, cApiGraphics& graphics, long long sides, const cTextureTint& tint);
void draw_polygon_empty(cQuenContextStated& context, cApiGraphics& graphics, long long sides,
                        const cTextureTint& tint);

}  // namespace Ivra
