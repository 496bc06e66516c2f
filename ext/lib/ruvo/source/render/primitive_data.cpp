// The primitive builders' common finishing and the grid shapes: disc, sphere, capsule, torus.
#include "render/primitive_data.h"

#include "graphics/graphics_groups.h"
#include "render/primitive_frame.h"

namespace Ivra::Ruvo {

// Builds the vertex and index arrays of discs, spheres, capsules and tori, and turns them into a
// render cache and, where supported, a vertex buffer. A constructor sizes the arrays, fills
// vertices and triangles, and finishes by uploading; the capsule and torus setters later rewrite
// positions and finish again. A torus has all its positions at zero until its diameter is set, so
// that call must come before drawing. A zero detail count returns before sizing, and the triangle
// count left at 0 turns later steps into no-ops. Buffers are freed through the graphics pointer,
// so the service must outlive every shape that has one.
crPrimitiveData::~crPrimitiveData() {
    if (_vertex_buffer != -1) _graphics->vbos->free(_vertex_buffer);
}

void crPrimitiveData::draw() const {
    if (_triangle_count > 0) _graphics->caches->draw(_cache);
}

void crPrimitiveData::draw_shape() const {
    if (_vertex_buffer != -1)
        _graphics->vbos->draw(_vertex_buffer);
    else
        draw();
}

void crPrimitiveData::_finish(const tVec3* positions, const tVec2* uvs, const tVec3* normals,
                              const std::uint32_t* position_index, const std::uint32_t* attribute_index) {
    if (_triangle_count == 0) return;
    _cache.allocate(_triangle_count, 3, true, true, true, false);
    // The attribute table is passed twice, once for uvs and once for normals; positions have a
    // table of their own.
    _cache.modify(positions, uvs, normals, nullptr, position_index, attribute_index, attribute_index, nullptr, true);
    // The current handle goes in and the result replaces it: -1 on the first finish, the existing
    // buffer when a setter reshapes the shape.
    if (_graphics->supports_vertex_buffers()) _vertex_buffer = _graphics->vbos->upload(_cache, _vertex_buffer);
}

// Must run before _triangle, which writes by index into a table that has to be long enough
// already. Setting the triangle count here is also what marks the shape as not empty.
void crPrimitiveGrid::_size(unsigned vertices, unsigned triangles) {
    positions.assign(vertices, tVec3());
    normals.assign(vertices, tVec3());
    uvs.assign(vertices, tVec2());
    indices.assign(3u * triangles, 0);
    _triangle_count = triangles;
}

void crPrimitiveGrid::_triangle(unsigned t, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    set_triple(indices, t, a, b, c);
}

crDiscData::crDiscData(cApiGraphics& graphics, unsigned n) : crPrimitiveGrid(graphics) {
    if (n == 0) return;
    // The rim takes vertices 0 to n - 1 and the centre takes index n.
    _size(n + 1, n);
    for (unsigned i = 0; i < n; ++i) {
        const double t = i * (1.0 / n) * 360;
        const double c = cos_degrees(t), s = sin_degrees(t);
        positions[i] = {c, s, 0};
        normals[i] = {0, 0, 1};
        // Maps the unit circle's -1 to 1 onto texture coordinates 0 to 1.
        uvs[i] = {c / 2 + 0.5, s / 2 + 0.5};
    }
    positions[n] = {0, 0, 0};
    normals[n] = {0, 0, 1};
    uvs[n] = {0.5, 0.5};
    // The modulo closes the fan: with n = 4 the last triangle is (3, 0, 4).
    for (unsigned i = 0; i < n; ++i)
        _triangle(i, i, (i + 1) % n, n);
    _finish_grid();
}

// Every second ring turns by one segment, so that its quads meet the next ring's half-way.
crSphereData::crSphereData(cApiGraphics& graphics, unsigned rings, unsigned segments, bool shell)
    : crPrimitiveGrid(graphics), _shell(shell) {
    if (rings == 0 || segments == 0) return;
    // Each ring has one vertex more than it has segments: the last lies on the first but has u
    // larger by 1, so the texture doesn't run backwards across the seam.
    const unsigned e = segments + 1;
    const double sign = shell ? -1 : 1;
    _size(e * (rings + 1), 2 * rings * segments);
    for (unsigned i = 0; i <= rings; ++i)
        for (unsigned j = 0; j <= segments; ++j) {
            const unsigned k = e * i + j;
            // The integer division shifts rings 0 and 1 by nothing, 2 and 3 by one segment, and so
            // on, so u passes 1: with 8 segments, ring 4 runs from 0.25 to 1.25.
            const double u = (i / 2 + j) * (1.0 / segments), v = i * (1.0 / rings);
            positions[k] = unit_sphere(u, v);
            normals[k] = positions[k] * sign;
            uvs[k] = {u, v};
        }
    for (unsigned i = 0; i < rings; ++i)
        for (unsigned j = 0; j < segments; ++j) {
            // Vertices advance by e per ring but cells by segments: with 8 segments, cell i = 1, j
            // = 2 has k = 11 and t = 20.
            const unsigned k = e * i + j, t = 2 * (segments * i + j);
            // A shell swaps two corners of each triangle to match its inverted normals.
            if (_shell) {
                _triangle(t, k, k + 1, k + e);
                _triangle(t + 1, k + 1, k + e + 1, k + e);
            } else {
                _triangle(t, k, k + e, k + 1);
                _triangle(t + 1, k + 1, k + e, k + e + 1);
            }
        }
    _finish_grid();
}

// Two unit hemispheres (pole at ring 0, equator at ring R) and a band between the equators;
// set_height moves them apart.
crCapsuleData::crCapsuleData(cApiGraphics& graphics, unsigned rings, unsigned segments, bool shell)
    : crPrimitiveGrid(graphics), _shell(shell), _rings(rings), _segments(segments) {
    if (rings == 0 || segments == 0) return;
    // W is the vertices per ring and B those per hemisphere; the bottom half starts at B. With 2
    // rings and 4 segments, W = 5 and B = 15, giving 30 vertices and 40 triangles: 16 per
    // hemisphere and 8 in the band.
    const unsigned R = rings, S = segments, W = S + 1, B = W * (R + 1);
    const double sign = shell ? -1 : 1;
    _size(2 * B, 2 * S * (2 * R + 1));
    for (unsigned i = 0; i <= R; ++i)
        for (unsigned j = 0; j <= S; ++j) {
            // v stops at 0.5, the equator. The bottom half mirrors it with 1 - v, so its ring 0 is
            // the -Z pole.
            const double u = (i / 2 + j) * (1.0 / S), v = i * (0.5 / R);
            const unsigned top = W * i + j, bottom = B + top;
            positions[top] = unit_sphere(u, v);
            positions[bottom] = unit_sphere(u, 1 - v);
            normals[top] = positions[top] * sign;
            normals[bottom] = positions[bottom] * sign;
            // The v coordinate depends on the height, so it stays 0 until set_height writes it.
            uvs[top] = {u, 0};
            uvs[bottom] = {u, 0};
        }
    for (unsigned i = 0; i < R; ++i)
        for (unsigned j = 0; j < S; ++j) {
            // The bottom's triangles follow the top's 2 * R * S. Its rings run from the pole
            // upwards, so its winding is the reverse of the top's to face the same way.
            const unsigned k = W * i + j, m = B + k, t = 2 * (S * i + j), tb = 2 * R * S + t;
            if (_shell) {
                _triangle(t, k + 1, k + W, k);
                _triangle(t + 1, k + 1, k + W + 1, k + W);
                _triangle(tb, m + 1, m, m + W);
                _triangle(tb + 1, m + 1, m + W, m + W + 1);
            } else {
                _triangle(t, k, k + W, k + 1);
                _triangle(t + 1, k + 1, k + W, k + W + 1);
                _triangle(tb, m, m + 1, m + W);
                _triangle(tb + 1, m + 1, m + W + 1, m + W);
            }
        }
    for (unsigned j = 0; j < S; ++j) {
        // p walks the top equator and q the bottom one. With R = 2 and S = 4 they start at 10 and
        // 25, and t runs from 32, ending with triangle 39 of 40.
        const unsigned p = W * R + j, q = W * (2 * R + 1) + j, t = 4 * R * S + 2 * j;
        if (_shell) {
            _triangle(t, p + 1, q, p);
            _triangle(t + 1, p + 1, q + 1, q);
        } else {
            _triangle(t, p, q, p + 1);
            _triangle(t + 1, p + 1, q, q + 1);
        }
    }
    _finish_grid();
}

void crCapsuleData::set_height(double height) {
    // Besides having nothing to move, an empty shape may have zero rings, which the steps below
    // divide by.
    if (_triangle_count == 0) return;
    const unsigned R = _rings, S = _segments, W = S + 1, B = W * (R + 1);
    // Each half moves by e from the unit sphere: height 3 gives e = 1 and poles at z = 2 and -2,
    // while height 1 leaves the sphere whole.
    const double e = (height - 1) / 2;
    for (unsigned i = 0; i <= R; ++i) {
        const double g = 180 * (0.5 / R) * i;
        // The cap takes v from 0 to 0.5 / height: at height 3 the top ends at 1/6 and the bottom
        // begins at 5/6, leaving the rest to the band.
        const double top_z = cos_degrees(g) + e, top_v = (0.5 / height) * (1 - cos_degrees(g));
        const double bottom_z = cos_degrees(180 * (1 - (0.5 / R) * i)) - e;
        for (unsigned j = 0; j <= S; ++j) {
            const unsigned top = W * i + j;
            // Only z and v depend on the height. Both are computed afresh, not added to, so
            // repeated calls don't accumulate.
            positions[top].z = top_z;
            uvs[top].y = top_v;
            positions[B + top].z = bottom_z;
            uvs[B + top].y = 1 - top_v;
        }
    }
    _finish_grid();
}

crTorusData::crTorusData(cApiGraphics& graphics, unsigned ring_steps, unsigned tube_steps, bool shell)
    : crPrimitiveGrid(graphics), _shell(shell), _ring_steps(ring_steps), _tube_steps(tube_steps) {
    if (ring_steps == 0 || tube_steps == 0) return;
    const unsigned P = ring_steps, Q = tube_steps, W = Q + 1;
    const double sign = shell ? -1 : 1;
    _size((P + 1) * W, 2 * P * Q);
    for (unsigned i = 0; i <= P; ++i) {
        const double a = i * (1.0 / P);
        const tVec3 ring(cos_degrees(360 * a), sin_degrees(360 * a), 0);
        for (unsigned j = 0; j <= Q; ++j) {
            const double b = j * (1.0 / Q);
            const unsigned k = W * i + j;
            // b = 0 faces +Z and b = 0.25 faces outwards along the ring. Only normals are stored
            // here; set_ring_diameter derives the positions from them.
            normals[k] = (ring * sin_degrees(360 * b) + tVec3(0, 0, cos_degrees(360 * b))) * sign;
            uvs[k] = {a, b};
        }
    }
    for (unsigned i = 0; i < P; ++i)
        for (unsigned j = 0; j < Q; ++j) {
            const unsigned k = W * i + j, t = 2 * (Q * i + j);
            if (_shell) {
                _triangle(t, k + 1, k, k + W);
                _triangle(t + 1, k + 1, k + W, k + W + 1);
            } else {
                _triangle(t, k, k + 1, k + W);
                _triangle(t + 1, k + 1, k + W + 1, k + W);
            }
        }
    _finish_grid();
}

void crTorusData::set_ring_diameter(double diameter) {
    if (_triangle_count == 0) return;
    const unsigned P = _ring_steps, W = _tube_steps + 1;
    const double sign = _shell ? -1 : 1;
    for (unsigned i = 0; i <= P; ++i) {
        const double a = i * (1.0 / P);
        // The tube's centre circle shrinks as the tube thickens: diameter 0.5 gives centre radius
        // 0.75 and tube radius 0.25, so the torus reaches from 0.5 to 1.
        const tVec3 centre = tVec3(cos_degrees(360 * a), sin_degrees(360 * a), 0) * (1 - diameter / 2);
        // Multiplying by the sign undoes a shell's inverted normals, so shells and solids get the
        // same positions.
        for (unsigned j = 0; j < W; ++j)
            positions[W * i + j] = centre + normals[W * i + j] * (diameter / 2 * sign);
    }
    _finish_grid();
}

}  // namespace Ivra::Ruvo
