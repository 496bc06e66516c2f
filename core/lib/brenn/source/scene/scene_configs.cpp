// The ready-made scene configurations: interface only, 2D, and 3D with 2D on top.
#include "render/shader_screen.h"
#include "scene/scene_base.h"

namespace Ivra {

namespace {

using tSources = std::vector<cRenderPass::Source>;

// The buffer id when its shader is given, else empty (the next target draws directly).
std::string buffer_id(const std::shared_ptr<cShaderScreen>& shader, const char* id) { return shader ? id : ""; }

// An empty id gives an empty list, so a pass has nothing to copy when the buffer before it was not
// configured.
tSources sources_of(const std::string& id) { return id.empty() ? tSources() : tSources{{id, 1.0}}; }

void add_buffer(cSceneBase::RenderConfig& config, const std::string& id, std::shared_ptr<cShaderScreen> shader) {
    // Uses the same id as the passes' targets and sources, which is what ties a buffer to its
    // writers and readers.
    if (!id.empty()) config.buffer_params[id] = std::make_shared<cRenderBuffer::Param>(std::move(shader));
}

// 5000, 5999 and 6000, shared by the 2D and 3D configurations.
void add_overlay_passes(cSceneBase::RenderConfig& config, const std::string& t2, const std::string& tf) {
    const cRenderPass::Settings& o = cRenderPass::default_orthographic();
    // Copies the 2D buffer onto the target before its own views. Passes are drawn in the order
    // they are added, so the interface that follows lies on top of both.
    config.passes.emplace_back(RPG_2D_OVERLAY, false, o, false, false, false, false, false, "", sources_of(t2), tf);
    config.passes.emplace_back(RPG_INTERFACE, false, o, false, false, false, false, false, "", tSources(), tf);
    // Reads what the two passes above wrote, so it has to be added after them.
    config.passes.emplace_back(RPG_FINAL, false, o, false, false, false, false, false, "", sources_of(tf), "");
}

}  // namespace

cSceneBase::RenderConfig cSceneBase::config_interface_only(cApplication& application) {
    RenderConfig config;
    config.application = &application;
    config.passes.emplace_back(RPG_INTERFACE, false, cRenderPass::default_orthographic(), true, false, false, false,
                               false, "", tSources(), "");
    return config;
}

cSceneBase::RenderConfig cSceneBase::config_2d(cApplication& application, std::shared_ptr<cShaderScreen> shader_2d,
                                               std::shared_ptr<cShaderScreen> shader_final) {
    RenderConfig config;
    config.application = &application;
    // Worked out before the shaders are moved into add_buffer() below; a moved-from pointer would
    // be empty and give an empty id.
    const std::string t2 = buffer_id(shader_2d, "Orthographic"), tf = buffer_id(shader_final, "Final");
    // Clears its target, being the first pass to write to it. The camera position flag has no
    // effect in begin(), which reads it for perspective passes only.
    config.passes.emplace_back(RPG_2D, true, cRenderPass::default_orthographic(), true, false, false, false, true,
                               "main", tSources(), t2);
    add_overlay_passes(config, t2, tf);
    add_buffer(config, t2, std::move(shader_2d));
    add_buffer(config, tf, std::move(shader_final));
    return config;
}

cSceneBase::RenderConfig cSceneBase::config_3d(cApplication& application, const cRenderPass::Settings& settings,
                                               std::shared_ptr<cShaderScreen> shader_3d,
                                               std::shared_ptr<cShaderScreen> shader_2d,
                                               std::shared_ptr<cShaderScreen> shader_final) {
    RenderConfig config;
    config.application = &application;
    const std::string t3 = buffer_id(shader_3d, "Perspective"), t2 = buffer_id(shader_2d, "Orthographic"),
                      tf = buffer_id(shader_final, "Final");
    const cRenderPass::Settings& o = cRenderPass::default_orthographic();
    //                         group           portal settings clear sort  lit    depth  campos camera
    config.passes.emplace_back(RPG_3D_BACKDROP, true, settings, true, false, false, false, false, "main3d", tSources(), t3);
    // Does not clear, or the backdrop would be lost. Unlike the backdrop it is lit, depth tested
    // and follows the camera's position.
    config.passes.emplace_back(RPG_3D_OPAQUE, true, settings, false, false, true, true, true, "main3d", tSources(), t3);
    // The only pass here with sorting on; it comes after the opaque one and shares its camera and
    // target.
    config.passes.emplace_back(RPG_3D_TRANSLUCENT, true, settings, false, true, true, true, true, "main3d", tSources(),
                               t3);
    // Needs a camera key of its own, as build_cameras() refuses one shared by perspective and
    // orthographic passes. It copies the 3D buffer first, so 2D views lie over the 3D picture.
    config.passes.emplace_back(RPG_2D, true, o, false, false, false, false, false, "main2d", sources_of(t3), t2);
    add_overlay_passes(config, t2, tf);
    add_buffer(config, t3, std::move(shader_3d));
    add_buffer(config, t2, std::move(shader_2d));
    add_buffer(config, tf, std::move(shader_final));
    return config;
}

}  // namespace Ivra
