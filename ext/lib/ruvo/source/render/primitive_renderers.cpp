// The primitive renderers' look-ups in the registry, the quad and cube caches, and the draw
// functions.
#include "render/primitive_renderers.h"

#include <memory>

#include "classes/transform.h"
#include "graphics/graphics_groups.h"
#include "module/module_hobbin.h"
#include "render/api_primitive_registry.h"
#include "render/primitive_tables.h"

namespace Ivra::Ruvo {

namespace {

// The element at index, after growing the vector with empty elements to reach it.
template <class V>
auto& at_grown(V& vector, unsigned index) {
    // Index 12 on an empty vector makes 13 elements, the skipped ones staying empty. The cast
    // comes before the addition so that the largest index doesn't wrap to 0. Growing may move the
    // elements, so a reference from an earlier call on the same vector must not be kept.
    if (vector.size() <= index) vector.resize(static_cast<std::size_t>(index) + 1);
    return vector[index];
}

// The shape keyed exactly by key, built and keyed when there is none.
template <class T, class Make, class Apply>
const T& keyed(cApiPrimitiveRegistry::tKeyed<T>& list, double key, Make make, Apply apply) {
    // A hit also moves the shape to the front of the list, so shapes in steady use are the last to
    // be released.
    if (const T* found = list.find(key)) return *found;
    // The failed search guarantees that the key is new, as insert requires. A full list, 64 shapes
    // by default for each pair of detail counts, releases its least recently drawn one here.
    T& built = list.insert(make(), key);
    // Makers may leave the continuous parameter out: a torus has no usable positions until this
    // call sets its diameter.
    apply(built, key);
    return built;
}

// Pushes the transform, renders R on the stack and pops, also when rendering throws.
template <class R, class... A>
void draw_with(cApiPrimitiveRegistry& registry, const tTransform& transform, const crRenderState& state,
               A... parameters) {
    // The graphics service comes from the state's platform, so the state must have one set.
    cApiGraphics& graphics = state.platform->get_api<cApiGraphics>();
    graphics.transform->push_3d(transform);
    struct cPop {
        cApiGraphics& graphics;
        // The guard is created after the push, so a push that throws isn't popped. It is also
        // created before the renderer, which is therefore destroyed while the transform is still
        // on the stack.
        ~cPop() { graphics.transform->pop(); }
    } pop{graphics};
    R renderer(registry, state, parameters...);
    renderer.render();
}

}  // namespace

// Quads and cubes have no detail counts, so they bypass the registry and draw straight from a
// cache.
void crRendererQuad::draw_geometry() { graphics().caches->draw(quad_cache()); }

void crRendererCube::draw_geometry() { graphics().caches->draw(cube_cache(_shell)); }

void crRendererDisc::draw_geometry() {
    auto& data = at_grown(_registry->discs(), _segments);
    // A null entry means these counts haven't been drawn yet. Zero segments still store a shape,
    // an empty one that draws nothing and isn't rebuilt each time.
    if (!data) data = std::make_shared<crDiscData>(graphics(), _segments);
    data->draw_shape();
}

void crRendererSphere::draw_geometry() {
    // Shells have their own winding and normals, so they can't share an entry with solids of the
    // same counts.
    auto& all = _shell ? _registry->sphere_shells() : _registry->spheres();
    // Rings index the outer vector and segments the inner: 8 rings and 16 segments live at
    // all[8][16].
    auto& data = at_grown(at_grown(all, _rings), _segments);
    if (!data) data = std::make_shared<crSphereData>(graphics(), _rings, _segments, _shell);
    data->draw_shape();
}

void crRendererCylinder::draw_geometry() {
    // Only the segment count is an index, so each combination of caps and shell needs a container
    // of its own.
    auto& all = _caps ? (_shell ? _registry->cylinder_shells() : _registry->cylinders())
                      : (_shell ? _registry->tube_shells() : _registry->tubes());
    auto& data = at_grown(all, _segments);
    if (!data) data = std::make_shared<crCylinderData>(graphics(), _segments, _caps, _shell);
    data->draw_shape();
}

void crRendererSpine::draw_geometry() {
    // The height reaches both the constructor and set_height; it is absolute, so applying it twice
    // doesn't raise the spikes further.
    auto& all = _shell ? _registry->spine_shells() : _registry->spines();
    keyed<crSpineData>(
        at_grown(at_grown(all, _rings), _segments), _height,
        [&] { return std::make_shared<crSpineData>(graphics(), _rings, _segments, _height, _shell); },
        [](crSpineData& data, double key) { data.set_height(key); })
        .draw_shape();
}

void crRendererCapsule::draw_geometry() {
    // Heights match only when exactly equal, so a capsule whose height changes every frame builds
    // a new shape each time and pushes older ones out of the list.
    auto& all = _shell ? _registry->capsule_shells() : _registry->capsules();
    keyed<crCapsuleData>(
        at_grown(at_grown(all, _rings), _segments), _height,
        [&] { return std::make_shared<crCapsuleData>(graphics(), _rings, _segments, _shell); },
        [](crCapsuleData& data, double key) { data.set_height(key); })
        .draw_shape();
}

void crRendererTorus::draw_geometry() {
    // Ring steps pick the outer entry and tube steps the inner, the same order in which the torus
    // constructor takes them.
    auto& all = _shell ? _registry->torus_shells() : _registry->tori();
    keyed<crTorusData>(
        at_grown(at_grown(all, _ring_steps), _tube_steps), _ring_diameter,
        [&] { return std::make_shared<crTorusData>(graphics(), _ring_steps, _tube_steps, _shell); },
        [](crTorusData& data, double key) { data.set_ring_diameter(key); })
        .draw_shape();
}

void draw_quad(cApiPrimitiveRegistry& registry, const tTransform& transform, const crRenderState& state) {
    // The renderer lives for this one call, while shapes built on the way stay in the registry for
    // the next.
    draw_with<crRendererQuad>(registry, transform, state);
}
void draw_cube(cApiPrimitiveRegistry& registry, const tTransform& transform, const crRenderState& state, bool shell) {
    draw_with<crRendererCube>(registry, transform, state, shell);
}
void draw_disc(cApiPrimitiveRegistry& registry, const tTransform& transform, const crRenderState& state,
               unsigned segments) {
    draw_with<crRendererDisc>(registry, transform, state, segments);
}
void draw_sphere(cApiPrimitiveRegistry& registry, const tTransform& transform, const crRenderState& state,
                 unsigned segments, unsigned rings, bool shell) {
    // Arguments are forwarded in this order, segments before rings. Both are unsigned, so swapping
    // them would still compile and draw a different sphere.
    draw_with<crRendererSphere>(registry, transform, state, segments, rings, shell);
}
void draw_spine(cApiPrimitiveRegistry& registry, const tTransform& transform, const crRenderState& state,
                double height, unsigned segments, unsigned rings, bool shell) {
    draw_with<crRendererSpine>(registry, transform, state, height, segments, rings, shell);
}
void draw_cylinder(cApiPrimitiveRegistry& registry, const tTransform& transform, const crRenderState& state,
                   unsigned segments, bool caps, bool shell) {
    draw_with<crRendererCylinder>(registry, transform, state, segments, caps, shell);
}
void draw_capsule(cApiPrimitiveRegistry& registry, const tTransform& transform, const crRenderState& state,
                  double height, unsigned segments, unsigned rings, bool shell) {
    // The height is one less than the capsule's full extent along Z: 1 draws a sphere of radius 1,
    // and 3 reaches from -2 to 2.
    draw_with<crRendererCapsule>(registry, transform, state, height, segments, rings, shell);
}
void draw_torus(cApiPrimitiveRegistry& registry, const tTransform& transform, const crRenderState& state,
                double ring_diameter, unsigned tube_steps, unsigned ring_steps, bool shell) {
    // Tube steps come before ring steps here, the reverse of the registry's indexing.
    draw_with<crRendererTorus>(registry, transform, state, ring_diameter, tube_steps, ring_steps, shell);
}

}  // namespace Ivra::Ruvo
