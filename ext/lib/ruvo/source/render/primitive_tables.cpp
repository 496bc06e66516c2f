// The quad and cube tables, and the caches their renderers draw.
#include "render/primitive_tables.h"

#include <memory>

#include "graphics/render_cache.h"

namespace Ivra::Ruvo {

namespace {
// Fills the fixed tables when the program starts and turns them into render caches when a shape is
// first asked for. The cube's eight corners are shared by its faces, while normals and uvs have 24
// entries, because a corner needs a different normal on each of its three faces; two index tables
// join them. The caches are function-local statics, built once and handed out by reference. They
// read the tables, so they should first be asked for after static initialisation.
std::array<cVector3D<double>, 8> cube_corners() {
    std::array<cVector3D<double>, 8> corners;
    for (unsigned i = 0; i < 8; ++i)
        corners[i] = {i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0};
    return corners;
}
// Entry n belongs to face n / 4: entry 13 falls in face 3 and gets (0, -1, 0).
std::array<cVector3D<double>, 24> cube_normals() {
    const cVector3D<double> faces[6] = {{-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::array<cVector3D<double>, 24> normals;
    for (unsigned n = 0; n < 24; ++n)
        normals[n] = faces[n / 4];
    return normals;
}
// Must keep the grouping of `cube_normals`, as one index picks from both: n % 4 is the corner
// within the face, so entry 13 gets (1, 0).
std::array<cVector2D<double>, 24> cube_uvs() {
    const cVector2D<double> corners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    std::array<cVector2D<double>, 24> uvs;
    for (unsigned n = 0; n < 24; ++n)
        uvs[n] = corners[n % 4];
    return uvs;
}
}  // namespace

const std::array<cVector3D<double>, 4> QUAD_CORNERS = {{{1, -1, 0}, {-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}}};
// v runs downwards: the corners at y = 1 have v = 0 and those at y = -1 have v = 1.
const std::array<cVector2D<double>, 4> QUAD_UVS = {{{1, 1}, {0, 1}, {0, 0}, {1, 0}}};
const std::array<cVector3D<double>, 4> QUAD_NORMALS = {{{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}};
const std::array<cVector3D<double>, 8> CUBE_CORNERS = cube_corners();
const std::array<cVector3D<double>, 24> CUBE_NORMALS = cube_normals();
const std::array<cVector2D<double>, 24> CUBE_UVS = cube_uvs();

namespace {
// A fixed shape of one triangle table for corners and one for attributes.
std::unique_ptr<cGraphicsRenderCache> fixed_cache(const cVector3D<double>* corners, const cVector2D<double>* uvs,
                                                  const cVector3D<double>* normals, const std::uint32_t* corner_index,
                                                  const std::uint32_t* attribute_index, int triangles) {
    // The attribute table goes in twice, once for the uvs and once for the normals.
    return std::make_unique<cGraphicsRenderCache>(corners, uvs, normals, nullptr, corner_index, attribute_index,
                                                  attribute_index, nullptr, triangles, 3, true);
}
}  // namespace

const cGraphicsRenderCache& quad_cache() {
    // Both triangles run counter-clockwise seen from +Z, in line with the normals. The quad has
    // four corners and four attributes in the same order, so one table serves for both.
    static const std::uint32_t corners[6] = {2, 1, 0, 2, 0, 3};
    static const std::unique_ptr<cGraphicsRenderCache> cache =
        fixed_cache(QUAD_CORNERS.data(), QUAD_UVS.data(), QUAD_NORMALS.data(), corners, corners, 2);
    return *cache;
}

namespace {
// Solid triangles as (corner, attribute) pairs; the shell swaps the second and third corners.
constexpr std::uint32_t CUBE_TRIANGLES[12][3][2] = {
    {{6, 1}, {2, 0}, {0, 2}},    {{6, 1}, {0, 2}, {4, 3}},    {{1, 7}, {3, 5}, {7, 4}},    {{7, 4}, {5, 6}, {1, 7}},
    {{7, 11}, {3, 9}, {2, 8}},   {{7, 11}, {2, 8}, {6, 10}},  {{0, 12}, {1, 13}, {5, 15}}, {{0, 12}, {5, 15}, {4, 14}},
    {{7, 17}, {6, 16}, {4, 18}}, {{7, 17}, {4, 18}, {5, 19}}, {{2, 21}, {3, 20}, {1, 22}}, {{2, 21}, {1, 22}, {0, 23}}};

std::unique_ptr<cGraphicsRenderCache> build_cube_cache(bool shell) {
    std::uint32_t corners[36], attributes[36];
    for (unsigned t = 0; t < 12; ++t)
        for (unsigned c = 0; c < 3; ++c) {
            // For a shell, c = 1 reads entry 2 and c = 2 reads entry 1. The first triangle's
            // corners 6, 2, 0 become 6, 0, 2, and each corner takes its attribute along.
            const unsigned from = shell && c > 0 ? 3 - c : c;
            corners[3 * t + c] = CUBE_TRIANGLES[t][from][0];
            attributes[3 * t + c] = CUBE_TRIANGLES[t][from][1];
        }
    return fixed_cache(CUBE_CORNERS.data(), CUBE_UVS.data(), CUBE_NORMALS.data(), corners, attributes, 12);
}
}  // namespace

// The first call builds both variants, whichever is asked for.
const cGraphicsRenderCache& cube_cache(bool shell) {
    static const std::unique_ptr<cGraphicsRenderCache> solid = build_cube_cache(false);
    static const std::unique_ptr<cGraphicsRenderCache> shelled = build_cube_cache(true);
    return shell ? *shelled : *solid;
}

}  // namespace Ivra::Ruvo
