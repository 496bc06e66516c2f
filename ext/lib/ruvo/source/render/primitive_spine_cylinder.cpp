// The builders with a position table apart from the attribute table: spine and cylinder.
#include "render/primitive_data.h"

#include <algorithm>

#include "render/primitive_frame.h"

namespace Ivra::Ruvo {

// Builds meshes whose corners look up their position in one table and their normal and uv in
// another, so that faces with different normals can share a point. A constructor sizes the tables
// here first, then fills vertices and both index tables, and calls `_finish_split` last. Entry n
// of `position_index` and entry n of `attribute_index` describe the same triangle corner, so both
// must be written in the same triangle order. The triangle count set here is also what
// `crSpineData::set_height` tests to skip an empty mesh.
void crPrimitiveSplit::_size(unsigned positions_count, unsigned attributes, unsigned triangles) {
    positions.assign(positions_count, tVec3());
    normals.assign(attributes, tVec3());
    uvs.assign(attributes, tVec2());
    position_index.assign(3u * triangles, 0);
    attribute_index.assign(3u * triangles, 0);
    _triangle_count = triangles;
}

// Grid vertices first, then one apex a cell; each apex has four attributes, one a side.
crSpineData::crSpineData(cApiGraphics& graphics, unsigned rings, unsigned segments, double, bool shell)
    : crPrimitiveSplit(graphics), _shell(shell), _rings(rings), _segments(segments) {
    // Leaves before the divisions by `S` and `R` below; the mesh then stays without triangles.
    if (rings == 0 || segments == 0) return;
    // A row has S + 1 vertices because the seam is stored twice, with u = 0 and u = 1. For R = 2
    // and S = 4, `V0` is 15 and `cells` 8, which gives 23 positions, 47 attributes and 32
    // triangles.
    const unsigned R = rings, S = segments, V0 = (S + 1) * (R + 1), cells = R * S;
    const double sign = shell ? -1 : 1;
    _size(V0 + cells, V0 + 4 * cells, 4 * cells);
    for (unsigned i = 0; i <= R; ++i)
        for (unsigned j = 0; j <= S; ++j) {
            const unsigned k = (S + 1) * i + j;
            const double u = j * (1.0 / S), v = i * (1.0 / R);
            positions[k] = unit_sphere(u, v);
            normals[k] = positions[k] * sign;
            uvs[k] = {u, v};
        }
    for (unsigned i = 0; i < R; ++i)
        for (unsigned j = 0; j < S; ++j) {
            // The cell's corners are a and b on row i, d and f below them on row i + 1, and c is
            // its apex. With R = 2, S = 4, i = 1, j = 2 they are a = 7, b = 8, d = 12, f = 13, c =
            // 21.
            const unsigned a = (S + 1) * i + j, b = a + 1, d = a + S + 1, f = d + 1, c = V0 + S * i + j;
            // The order must match `sides` in `_place_apexes`: row i, column j, row i + 1, column
            // j + 1. Otherwise an apex normal would lean towards the wrong side.
            const unsigned sides[4][2] = {{b, a}, {a, d}, {d, f}, {f, b}};
            for (unsigned t = 0; t < 4; ++t) {
                // A shell swaps the two grid corners and keeps the apex third, which reverses the
                // winding to go with the negated normals.
                const unsigned first = shell ? sides[t][1] : sides[t][0], second = shell ? sides[t][0] : sides[t][1];
                const unsigned triangle = 4 * (S * i + j) + t;
                set_triple(position_index, triangle, first, second, c);
                // The four triangles share one apex position but step through its attributes
                // `cells` apart: 21, 29, 37 and 45 for the cell above.
                set_triple(attribute_index, triangle, first, second, c + t * cells);
            }
        }
    _place_apexes(0);
    _finish_split();
}

// The height is absolute, not added to the last one, since apexes are computed afresh from the
// cell centres. The grid and both index tables stay as built.
void crSpineData::set_height(double height) {
    if (_triangle_count == 0) return;
    _place_apexes(height);
    _finish_split();
}

// Each side's normal leans from the cell's centre direction towards that side by the height.
void crSpineData::_place_apexes(double height) {
    // Must repeat the constructor's layout, or the writes below would land on grid vertices or on
    // other cells' apexes.
    const unsigned R = _rings, S = _segments, V0 = (S + 1) * (R + 1), cells = R * S;
    const double sign = _shell ? -1 : 1;
    for (unsigned i = 0; i < R; ++i)
        for (unsigned j = 0; j < S; ++j) {
            const double u = (j + 0.5) * (1.0 / S), v = (i + 0.5) * (1.0 / R);
            const double a = 360 * u, b = 180 * v;
            const tVec3 centre = sphere_direction(a, b);
            const tVec3 sides[4] = {sphere_direction(a, b - 90), sphere_direction(a - 90, b),
                                    sphere_direction(a, b + 90), sphere_direction(a + 90, b)};
            const unsigned c = V0 + S * i + j;
            for (unsigned t = 0; t < 4; ++t) {
                normals[c + t * cells] = (sides[t] * height + centre).normalized() * sign;
                uvs[c + t * cells] = {u, v};
            }
            positions[c] = centre * (1 + height);
        }
}

// Rings at z = 1 and z = -1 around the Z axis; caps add a fan of their own normals and uvs.
crCylinderData::crCylinderData(cApiGraphics& graphics, unsigned a, bool caps, bool shell)
    : crPrimitiveSplit(graphics), _shell(shell) {
    if (a == 0) return;
    const double sign = shell ? -1 : 1;
    // Each ring holds a + 1 vertices, its seam doubled for the uvs. For a = 8 that is 18
    // positions, 18 attributes and 16 triangles, or 20, 38 and 32 with caps.
    _size(caps ? 2 * a + 4 : 2 * a + 2, caps ? 4 * a + 6 : 2 * a + 2, caps ? 4 * a : 2 * a);
    for (unsigned k = 0; k <= a; ++k) {
        const double t = k * 360.0 / a, c = cos_degrees(t), s = sin_degrees(t);
        positions[k] = {c, s, 1};
        positions[a + 1 + k] = {c, s, -1};
        normals[k] = normals[a + 1 + k] = tVec3(c, s, 0) * sign;
        uvs[k] = {static_cast<double>(k) / a, 0};
        uvs[a + 1 + k] = {static_cast<double>(k) / a, 1};
    }
    for (unsigned k = 0; k < a; ++k) {
        if (shell) {
            set_triple(position_index, k, k, k + 1, k + a + 2);
            set_triple(position_index, a + k, k, k + a + 2, k + a + 1);
        } else {
            set_triple(position_index, k, k + 1, k, k + a + 2);
            set_triple(position_index, a + k, k, k + a + 1, k + a + 2);
        }
    }
    // On the side, positions and attributes share their numbering, so the first 2 * a triangles (6
    // * a entries) are copied; the rest belong to the caps.
    std::copy(position_index.begin(), position_index.begin() + 6 * a, attribute_index.begin());
    if (caps) _caps(a, sign);
    _finish_split();
}

// Needs the tables sized with caps. The rims reuse the ring positions and add only attributes: for
// a = 8, the top rim is 18 to 26, the bottom rim 27 to 35 and the centres 36 and 37.
void crCylinderData::_caps(unsigned a, double sign) {
    for (unsigned k = 0; k <= a; ++k) {
        const double t = k * 360.0 / a;
        // Maps the unit circle from -1..1 to 0..1, so k = 0 gives (1, 0.5).
        const tVec2 uv(cos_degrees(t) / 2 + 0.5, sin_degrees(t) / 2 + 0.5);
        normals[2 * a + 2 + k] = {0, 0, sign};
        normals[3 * a + 3 + k] = {0, 0, -sign};
        uvs[2 * a + 2 + k] = uvs[3 * a + 3 + k] = uv;
    }
    positions[2 * a + 2] = {0, 0, 1};
    positions[2 * a + 3] = {0, 0, -1};
    normals[4 * a + 4] = {0, 0, sign};
    normals[4 * a + 5] = {0, 0, -sign};
    uvs[4 * a + 4] = uvs[4 * a + 5] = {0.5, 0.5};
    for (unsigned k = 0; k < a; ++k) {
        // A shell swaps the first two corners of each.
        const unsigned top[2][2] = {{k, 2 * a + 2 + k}, {k + 1, 2 * a + 3 + k}};
        // Runs round the rim the opposite way to `top`, so that this cap faces -Z.
        const unsigned bottom[2][2] = {{k + a + 2, 3 * a + 4 + k}, {k + a + 1, 3 * a + 3 + k}};
        const unsigned x = _shell ? 1 : 0, y = _shell ? 0 : 1;
        set_triple(position_index, 2 * a + k, top[x][0], top[y][0], 2 * a + 2);
        set_triple(attribute_index, 2 * a + k, top[x][1], top[y][1], 4 * a + 4);
        set_triple(position_index, 3 * a + k, bottom[x][0], bottom[y][0], 2 * a + 3);
        set_triple(attribute_index, 3 * a + k, bottom[x][1], bottom[y][1], 4 * a + 5);
    }
}

}  // namespace Ivra::Ruvo
