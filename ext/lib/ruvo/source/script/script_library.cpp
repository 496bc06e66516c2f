// The 3D script library's registration: its types and operators, the graphics constants and
// the primitive drawing functions (graphics.mesh is in script_mesh_draw.cpp).
#include "script/script_library.h"

#include <cmath>

#include "app/application.h"
#include "asset/quen_var_mesh.h"
#include "binding/quen_binding.h"
#include "context/quen_context.h"
#include "engine/quen_var_transform.h"
#include "module/module_hobbin.h"
#include "particle/quen_var_particle_config.h"
#include "render/api_primitive_registry.h"
#include "render/primitive_renderers.h"
#include "script/quen_var_asset_operators.h"
#include "script/quen_var_render_config.h"
#include "values/quen_exception.h"
#include "values/quen_types.h"
#include "values/quen_var_dictionary.h"
#include "values/quen_var_scalar.h"

namespace Ivra::Ruvo {

namespace {

using tContext = cQuenContextStated;
using tTransformRef = cQuenVarRef<cQuenVarTransform3D>;
using tConfigRef = cQuenVarRef<cQuenVarRenderConfig>;
using tRegistry = cApiPrimitiveRegistry;
using tDrawPlain = void (*)(tRegistry&, const tTransform&, const crRenderState&);
using tDrawSized = void (*)(tRegistry&, const tTransform&, const crRenderState&, double);
using tDrawDetailed = void (*)(tRegistry&, const tTransform&, const crRenderState&, double, unsigned);

// Past this a spine's counts would grow the registry's tables without bound (256 already makes
// 131,072 triangles).
constexpr long long lib_max_detail = 256;

// Resolves the configuration, draws with the registry and drops the state, also on a throw.
template <class tDraw>
void lib_draw(tContext& c, cModuleHobbin& platform, const tTransformRef& transform, const tConfigRef& config,
              tDraw draw) {
    // The registry must be active by now; the functions that draw through here are bound only
    // after register_script_library has found it.
    tRegistry& registry = platform.get_api<tRegistry>();
    // Resolved anew for each draw, so a configuration or a top scene changed between two calls
    // shows in the next one.
    const crRenderState state = config->get_value(c)->make_render_state(c);
    draw(registry, *transform->get_value(c), state);
}

// A NaN or infinite size would never match a registry key: each call would build a shape.
double lib_finite(double value) {
    // Parameter positions count from 0: Transform is 0, RenderConfig 1, the size 2 and the detail
    // 3.
    if (!std::isfinite(value)) throw exDovScriptFunctionInvalidParamTypeInternal(2, "finite Real", "Real");
    return value;
}

unsigned lib_detail(long long detail) {
    // Tested while still a long long: narrowed first to a 32-bit unsigned, 4294967297 would become
    // 1 and pass.
    if (detail < 0 || detail > lib_max_detail) {
        throw exDovScriptFunctionInvalidParamTypeInternal(3, "Integer from 0 to 256", "Integer");
    }
    return static_cast<unsigned>(detail);
}

const tQuenDescriptors lib_params = {{"Transform"}, {"RenderConfig"}};

// Appends to a copy, so the shared lib_params keeps its two entries. Given "SpineHeight" and
// "Detail", the result is Transform, RenderConfig, SpineHeight, Detail.
tQuenDescriptors lib_params_with(std::initializer_list<const char*> names) {
    tQuenDescriptors descriptors = lib_params;
    for (const char* name : names)
        descriptors.push_back({name});
    return descriptors;
}

void lib_bind_plain(tContext& c, cModuleHobbin* p, const char* name, tDrawPlain draw) {
    // The closure outlives this call, so it copies both pointers. The module behind p has to stay
    // alive for as long as a script can call the function.
    bind_function(c, name, [p, draw](tContext& c, tTransformRef t, tConfigRef rc) { lib_draw(c, *p, t, rc, draw); },
                  lib_params);
}

// The Real overload, then the Integer one: the same shape from the same registry entry.
void lib_bind_sized(tContext& c, cModuleHobbin* p, const char* name, const char* size, tDrawSized draw) {
    const tQuenDescriptors params = lib_params_with({size});
    bind_function(c, name, [p, draw](tContext& c, tTransformRef t, tConfigRef rc, double v) {
        // Checked before lib_draw, so a refused size resolves no texture or shader and draws
        // nothing.
        const double value = lib_finite(v);
        // This adapter adds the size to the three arguments lib_draw passes. Capturing by
        // reference is enough, because lib_draw calls it before returning.
        lib_draw(c, *p, t, rc, [&](auto& r, auto& tr, auto& s) { draw(r, tr, s, value); });
    }, params);
    bind_function(c, name, [p, draw](tContext& c, tTransformRef t, tConfigRef rc, long long v) {
        // An Integer always converts to a finite double, so lib_finite is not needed; 2 and 2.0
        // reach the draw function as the same value. Integers beyond 2^53 may be rounded.
        const double value = static_cast<double>(v);
        lib_draw(c, *p, t, rc, [&](auto& r, auto& tr, auto& s) { draw(r, tr, s, value); });
    }, params);
}

void lib_bind_detailed(tContext& c, cModuleHobbin* p, const char* name, tDrawDetailed draw) {
    const tQuenDescriptors params = lib_params_with({"SpineHeight", "Detail"});
    bind_function(c, name, [p, draw](tContext& c, tTransformRef t, tConfigRef rc, double v, long long d) {
        // The detail is checked before the height, so a call with both out of range reports
        // parameter 3.
        const unsigned detail = lib_detail(d);
        const double value = lib_finite(v);
        lib_draw(c, *p, t, rc, [&](auto& r, auto& tr, auto& s) { draw(r, tr, s, value, detail); });
    }, params);
    bind_function(c, name, [p, draw](tContext& c, tTransformRef t, tConfigRef rc, long long v, long long d) {
        const unsigned detail = lib_detail(d);
        const double value = static_cast<double>(v);
        lib_draw(c, *p, t, rc, [&](auto& r, auto& tr, auto& s) { draw(r, tr, s, value, detail); });
    }, params);
}

// The flag is a template argument rather than a function parameter, so that each instance keeps
// the plain signature of tDrawPlain and its address can be handed to lib_bind_plain. The wrappers
// below do the same for their own pointer types.
template <bool Shell>
void lib_cube(tRegistry& r, const tTransform& t, const crRenderState& s) { draw_cube(r, t, s, Shell); }
void lib_disc(tRegistry& r, const tTransform& t, const crRenderState& s) { draw_disc(r, t, s, 16); }
template <bool Shell>
void lib_sphere(tRegistry& r, const tTransform& t, const crRenderState& s) { draw_sphere(r, t, s, 24, 16, Shell); }
template <bool Caps, bool Shell>
void lib_cylinder(tRegistry& r, const tTransform& t, const crRenderState& s) { draw_cylinder(r, t, s, 24, Caps, Shell); }
template <bool Shell>
void lib_capsule(tRegistry& r, const tTransform& t, const crRenderState& s, double height) {
    draw_capsule(r, t, s, height, 24, 16, Shell);
}
template <bool Shell>
void lib_torus(tRegistry& r, const tTransform& t, const crRenderState& s, double ring) {
    draw_torus(r, t, s, ring, 24, 16, Shell);
}
template <bool Shell>
void lib_spine(tRegistry& r, const tTransform& t, const crRenderState& s, double height, unsigned detail) {
    // The second count is half the detail, rounded down: 256 gives 128, 9 gives 4, and both 0 and
    // 1 give 0.
    draw_spine(r, t, s, height, detail, detail / 2, Shell);
}

// Does not use lib_draw, since draw_mesh works with the context and the platform and not with the
// primitive registry. The two overloads differ only in whether a uniform dictionary is passed on.
void lib_bind_mesh(tContext& c, cModuleHobbin* p) {
    bind_function(c, "graphics.mesh", [p](tContext& c, tTransformRef t, tConfigRef rc, cQuenVarRef<cQuenVarMesh> m) {
        const std::string& id = m->get_id();
        // An empty id draws nothing and raises no error, and leaving here also saves resolving the
        // configuration. A non-empty id that names no mesh is refused later, by draw_mesh.
        if (id.empty()) return;
        const crRenderState state = rc->get_value(c)->make_render_state(c);
        draw_mesh(c, *p, *t->get_value(c), state, id, nullptr);
    }, lib_params_with({"MeshAsset"}));
    bind_function(c, "graphics.mesh", [p](tContext& c, tTransformRef t, tConfigRef rc, cQuenVarRef<cQuenVarMesh> m,
                                          cQuenVarRef<cQuenVarDictionary> uniforms) {
        const std::string& id = m->get_id();
        if (id.empty()) return;
        const crRenderState state = rc->get_value(c)->make_render_state(c);
        // Turns the script reference into the plain pointer draw_mesh takes, where null stands for
        // the overload without uniforms.
        draw_mesh(c, *p, *t->get_value(c), state, id, &*uniforms);
    }, lib_params_with({"MeshAsset", "ShaderUniforms"}));
}

// The shell variants share their wrapper with the solid shapes and differ only in the Shell flag.
// A new function needs a wrapper matching one of the three pointer types, or its own binding as
// the mesh has.
void lib_bind_drawing(tContext& c, cModuleHobbin* p) {
    lib_bind_plain(c, p, "graphics.quad", &draw_quad);
    lib_bind_plain(c, p, "graphics.cube", &lib_cube<false>);
    lib_bind_plain(c, p, "graphics.cube_shell", &lib_cube<true>);
    lib_bind_plain(c, p, "graphics.disc", &lib_disc);
    lib_bind_plain(c, p, "graphics.sphere", &lib_sphere<false>);
    lib_bind_plain(c, p, "graphics.sphere_shell", &lib_sphere<true>);
    lib_bind_plain(c, p, "graphics.cylinder", &lib_cylinder<true, false>);
    lib_bind_plain(c, p, "graphics.cylinder_shell", &lib_cylinder<true, true>);
    // A tube is the cylinder drawn with Caps off.
    lib_bind_plain(c, p, "graphics.tube", &lib_cylinder<false, false>);
    lib_bind_plain(c, p, "graphics.tube_shell", &lib_cylinder<false, true>);
    lib_bind_sized(c, p, "graphics.capsule", "Height", &lib_capsule<false>);
    lib_bind_sized(c, p, "graphics.capsule_shell", "Height", &lib_capsule<true>);
    lib_bind_detailed(c, p, "graphics.spine", &lib_spine<false>);
    lib_bind_detailed(c, p, "graphics.spine_shell", &lib_spine<true>);
    lib_bind_sized(c, p, "graphics.torus", "RingDiameter", &lib_torus<false>);
    lib_bind_sized(c, p, "graphics.torus_shell", "RingDiameter", &lib_torus<true>);
    lib_bind_mesh(c, p);
}

// An immutable constant at a dotted name; one of the same type already there stays.
void lib_constant(tContext& c, const std::string& path, const tQuenVarPtr& value) { c.fetch_variable(path, value); }

// Only the id is stored here. The two keys passed in below are ones rcfg_built_in_set knows, so a
// configuration made with these constants draws with a built-in set and asks for no shader asset.
tQuenVarPtr lib_shader(tContext& c, const std::string& id) {
    auto shader = std::make_shared<cQuenVarShader>(c, -1, VF_NONE, tQuenConstraints());
    shader->set_value(id);
    return shader;
}

}  // namespace

// The types are added before the operators and the functions that use them. Nothing is undone when
// a later step throws: what was registered up to then stays in the context.
void register_script_library(tContext& context, cApplication&, cModuleHobbin& platform) {
    context.add_type<cQuenVarRenderConfig>();
    context.add_type<cQuenVarMesh>();
    context.add_type<cQuenVarParticleConfig>();
    register_asset_operators<cQuenVarMesh>(context);
    register_asset_operators<cQuenVarParticleConfig>(context);
    lib_constant(context, "graphics.lit", lib_shader(context, "_lit"));
    lib_constant(context, "graphics.unlit", lib_shader(context, "_unlit"));
    lib_constant(context, "graphics.uniformSIKey", cQuenVarString::init_from_value(context, "ivra_si_colors"));
    lib_constant(context, "graphics.uniformPaintKey", cQuenVarString::init_from_value(context, "_unlit"));
    // Without the registry no drawing function is bound, graphics.mesh included, but scripts can
    // still build configurations and read the constants.
    if (!platform.has_api<cApiPrimitiveRegistry>()) return;
    lib_bind_drawing(context, &platform);
}

}  // namespace Ivra::Ruvo
