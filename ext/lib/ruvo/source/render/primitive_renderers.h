// The primitive renderers, one a shape: each draws its shape from the registry (built there on
// first use) or, for the quad and cube, from a fixed cache of its own. The draw functions push
// the transform, render one on the stack and pop it, also when drawing throws.
#pragma once

#include "render/renderer.h"

namespace Ivra {
// Each renderer here holds the dimensions of one shape beside the state its base copies, and
// `crRenderer::render` calls `draw_geometry` back once the material and textures are bound. With
// shaders that can be one call for the base pass and one more per light, so `draw_geometry` has to
// give the same shape however often a render calls it. The registry and the state's material are
// only pointed to, so both must outlive the renderer. The draw functions take the arguments of the
// matching constructor, with the transform put in second place.
class cTransform3DScaled;
}

namespace Ivra::Ruvo {

class cApiPrimitiveRegistry;

// The base of the eight: the registry they draw from (the quad and cube do not use it).
class crRendererPrimitive : public crRenderer {
public:
    crRendererPrimitive(cApiPrimitiveRegistry& registry, const crRenderState& state)
        : crRenderer(state), _registry(&registry) {}

protected:
    // Taken as a reference and kept as a pointer, so it is not null after construction; it is not
    // owned.
    cApiPrimitiveRegistry* _registry;
};

// Has no dimensions to store, so the inherited constructor is enough.
class crRendererQuad : public crRendererPrimitive {
public:
    using crRendererPrimitive::crRendererPrimitive;
    void draw_geometry() override;
};

// The flag chooses between two ready caches: `cube_cache(true)` holds the same twelve triangles as
// the solid one with their winding reversed.
class crRendererCube : public crRendererPrimitive {
public:
    crRendererCube(cApiPrimitiveRegistry& registry, const crRenderState& state, bool shell)
        : crRendererPrimitive(registry, state), _shell(shell) {}
    void draw_geometry() override;

private:
    bool _shell;
};

class crRendererDisc : public crRendererPrimitive {
public:
    crRendererDisc(cApiPrimitiveRegistry& registry, const crRenderState& state, unsigned segments)
        : crRendererPrimitive(registry, state), _segments(segments) {}
    void draw_geometry() override;

private:
    unsigned _segments;
};

class crRendererSphere : public crRendererPrimitive {
public:
    crRendererSphere(cApiPrimitiveRegistry& registry, const crRenderState& state, unsigned segments, unsigned rings,
                     bool shell)
        : crRendererPrimitive(registry, state), _shell(shell), _segments(segments), _rings(rings) {}
    void draw_geometry() override;

private:
    bool _shell;
    unsigned _segments;
    unsigned _rings;
};

class crRendererSpine : public crRendererPrimitive {
public:
    crRendererSpine(cApiPrimitiveRegistry& registry, const crRenderState& state, double height, unsigned segments,
                    unsigned rings, bool shell)
        : crRendererPrimitive(registry, state), _shell(shell), _height(height), _segments(segments), _rings(rings) {}
    void draw_geometry() override;

private:
    // `crSpineData` builds a shell with negated normals and reversed corner order, so that its
    // inside is the front.
    bool _shell;
    double _height;
    unsigned _segments;
    unsigned _rings;
};

class crRendererCylinder : public crRendererPrimitive {
public:
    crRendererCylinder(cApiPrimitiveRegistry& registry, const crRenderState& state, unsigned segments, bool caps,
                       bool shell)
        : crRendererPrimitive(registry, state), _segments(segments), _caps(caps), _shell(shell) {}
    void draw_geometry() override;

private:
    unsigned _segments;
    // Caps double the triangles: with 8 segments `crCylinderData` makes 16 for the side alone and
    // 32 with both caps.
    bool _caps;
    bool _shell;
};

class crRendererCapsule : public crRendererPrimitive {
public:
    crRendererCapsule(cApiPrimitiveRegistry& registry, const crRenderState& state, double height, unsigned segments,
                      unsigned rings, bool shell)
        : crRendererPrimitive(registry, state), _height(height), _segments(segments), _rings(rings), _shell(shell) {}
    void draw_geometry() override;

private:
    double _height;
    unsigned _segments;
    unsigned _rings;
    bool _shell;
};

class crRendererTorus : public crRendererPrimitive {
public:
    crRendererTorus(cApiPrimitiveRegistry& registry, const crRenderState& state, double ring_diameter,
                    unsigned tube_steps, unsigned ring_steps, bool shell)
        : crRendererPrimitive(registry, state), _ring_diameter(ring_diameter), _tube_steps(tube_steps),
          _ring_steps(ring_steps), _shell(shell) {}
    void draw_geometry() override;

private:
    double _ring_diameter;
    unsigned _tube_steps;
    unsigned _ring_steps;
    bool _shell;
};

using tTransform = cTransform3DScaled;
// The alias names a class that is only declared here, which is enough for a reference; a caller
// that makes a transform needs its full definition.
void draw_quad(cApiPrimitiveRegistry& registry, const tTransform& transform, const crRenderState& state);
void draw_cube(cApiPrimitiveRegistry& registry, const tTransform& transform, const crRenderState& state, bool shell);
void draw_disc(cApiPrimitiveRegistry& registry, const tTransform& transform, const crRenderState& state,
               unsigned segments);
void draw_sphere(cApiPrimitiveRegistry& registry, const tTransform& transform, const crRenderState& state,
                 unsigned segments, unsigned rings, bool shell);
void draw_spine(cApiPrimitiveRegistry& registry, const tTransform& transform, const crRenderState& state,
                double height, unsigned segments, unsigned rings, bool shell);
// `caps` and `shell` are neighbouring bools, so a swapped pair still compiles.
void draw_cylinder(cApiPrimitiveRegistry& registry, const tTransform& transform, const crRenderState& state,
                   unsigned segments, bool caps, bool shell);
void draw_capsule(cApiPrimitiveRegistry& registry, const tTransform& transform, const crRenderState& state,
                  double height, unsigned segments, unsigned rings, bool shell);
// `tube_steps` comes before `ring_steps`; both are unsigned, so the compiler does not notice an
// exchange.
void draw_torus(cApiPrimitiveRegistry& registry, const tTransform& transform, const crRenderState& state,
                double ring_diameter, unsigned tube_steps, unsigned ring_steps, bool shell);

}  // namespace Ivra::Ruvo
