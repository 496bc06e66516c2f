// cRenderPass: how one render-pass group projects, which switches it sets, its camera, the
// buffers it first copies onto its target and the target; and the graphics set-up around it.
#pragma once

#include <string>
#include <vector>

#include "classes/color.h"
#include "classes/zone.h"
#include "scene/view.h"

namespace Ivra {

class cApiGraphics;
class cApiShaderGenerator;
class cRenderBuffer;

class cRenderPass {
public:
    struct Settings {
        bool perspective = false;
        double fov = 45.0;
        double near_plane = 0.25;
        double fog_start = 900.0;
        // Also the end of the fog.
        double far_plane = 1000.0;
        double fog_density = 0.35;
        cColor colour = cColor(0, 0, 0, 1);
    };
    struct Source {
        std::string id;
        // Handed to the buffer's draw, which does not use it.
        double factor = 1.0;
    };

    static const Settings& default_perspective();
    static const Settings& default_orthographic();

    // clear_target comes fourth, unlike the fields.
    cRenderPass(RENDER_PASS_GROUP group, bool per_portal, const Settings& settings, bool clear_target, bool sort_views,
                bool lit, bool depth_test, bool use_camera_position, std::string camera, std::vector<Source> sources,
                std::string target);

    double& fov() { return settings.fov; }
    // 0.5 / tan(fov).
    double get_focal_factor() const;

    // Into a buffer the zone's size sits at the buffer's origin, y measured against the screen height.
    static cZone2D<long long> viewport_zone(const cApiGraphics& graphics, const cZone2D<long long>& zone,
                                            bool into_buffer);
    void begin(const cApiShaderGenerator& shaders, cApiGraphics& graphics, const cViewBase::RenderParams& params,
               const cRenderBuffer* target) const;
    void begin_sources(const cApiShaderGenerator& shaders, cApiGraphics& graphics,
                       const cViewBase::RenderParams& params, const cRenderBuffer* target) const;
    void end(const cApiShaderGenerator& shaders, cApiGraphics& graphics, const cViewBase::RenderParams& params,
             const cRenderBuffer* target) const;

    RENDER_PASS_GROUP group;
    bool per_portal;
    Settings settings;
    bool sort_views;
    bool lit;
    bool depth_test;
    bool use_camera_position;
    bool clear_target;
    std::string camera;
    std::vector<Source> sources;
    std::string target;
};

}  // namespace Ivra
