// crHeightMapModel's layer meshes: every layer carries the whole terrain, its colours scaled by
// the layer's weight, so the view's additive layers mix by weight.
#include <algorithm>

#include <glog/logging.h>

#include "heightmap/heightmap_model.h"
#include "mesh/mesh.h"

namespace Ivra::Ruvo {

// In single precision: the central differences with the diagonal neighbours at half of sqrt 2.
cVector3D<double> crHeightMapModel::_corner_normal(long long cx, long long cz) const {
    // Neighbours are clamped to the map: on an edge the missing side falls back to the corner cell
    // itself, so the difference there spans one cell instead of two. The diagonal terms need cells
    // on a further row or column, and each is added only when that row or column exists.
    const long long w = _size.x;
    const long long c = cz * w + cx;
    const auto H = [&](long long i) { return _heights[static_cast<std::size_t>(i)]; };
    const long long left = cx > 0 ? c - 1 : c, right = cx < w - 1 ? c + 1 : c;
    const long long down = cz > 0 ? c - w : c, up = cz < _size.y - 1 ? c + w : c;
    float gx = H(right) - H(left), gz = H(up) - H(down);
    const float diagonal = 1.4142135f / 2;
    if (cx > 0) gz += (H(up - 1) - H(down - 1)) * diagonal;
    if (cz > 0) gx += (H(right - w) - H(left - w)) * diagonal;
    if (cx < w - 1) gz += (H(up + 1) - H(down + 1)) * diagonal;
    if (cz < _size.y - 1) gx += (H(right + w) - H(left + w)) * diagonal;
    // The sum of the weights of a full set of differences: 1 for the straight one and 0.7071 for
    // each of the two diagonal ones.
    const float run = 2.4142136f;
    const cVector3D<double> tx = cVector3D<double>(run, gx, 0).normalized();
    const cVector3D<double> tz = cVector3D<double>(0, gz, run).normalized();
    // The order matters: z tangent cross x tangent gives (-run * gx, run * run, -run * gz) before
    // scaling, whose y is positive, so the normal points up.
    return tz.cross(tx);
}

namespace {

void heightmap_store(float* to, std::size_t vertex, int components, const float* values) {
    std::copy(values, values + components, to + vertex * static_cast<std::size_t>(components));
}

}  // namespace

// Geometry goes into layer 0 and is copied to the other seven with its tangents: only the
// colours differ between the layers.
void crHeightMapModel::rebuild_meshes(bool flat) {
    if (!_GenerateMeshes) {
        LOG(ERROR) << "ASSERT: " << "rebuild_meshes called on a heightMapModel that is not set to generate meshes";
        return;
    }
    if (!_meshes_dirty) return;
    crMesh& first = *_meshes[0];
    float* colours[LAYER_COUNT];
    for (int k = 0; k < LAYER_COUNT; ++k)
        colours[k] = _meshes[static_cast<std::size_t>(k)]->get_colors();
    const long long quads_x = _size.x - 1, quads = (_size.x - 1) * (_size.y - 1);
    // Quads do not share vertices: quad i owns vertices i * 4 to i * 4 + 3. On a 3 x 3 map there
    // are 2 quads a row, so i = 3 is column 1, row 1 and fills vertices 12 to 15.
    for (long long i = 0; i < quads; ++i) {
        const long long col = i % quads_x, row = i / quads_x;
        const std::size_t base = _index(col, row);
        for (int j = 0; j < 4; ++j) {
            const long long cx = col + HEIGHTMAP_CELL_CORNERS[j][0], cz = row + HEIGHTMAP_CELL_CORNERS[j][1];
            const std::size_t c = _index(cx, cz), vertex = static_cast<std::size_t>(i * 4 + j);
            const cVector3D<double> n = _corner_normal(cx, cz);
            const float position[3] = {static_cast<float>(cx) * _cell_spacing, _heights[c],
                                       static_cast<float>(cz) * _cell_spacing};
            const float normal[3] = {static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.z)};
            // Texture coordinates count cells, not distance: with a repeat of 4, u grows by 1
            // every four cells whatever the cell spacing.
            const float uv[2] = {static_cast<float>(static_cast<double>(cx) / _uv_repeat),
                                 static_cast<float>(static_cast<double>(cz) / _uv_repeat)};
            heightmap_store(first.get_positions(), vertex, 3, position);
            heightmap_store(first.get_normals(), vertex, 3, normal);
            heightmap_store(first.get_uvs(), vertex, 2, uv);
            // When flat, all four corners take the weights of the quad's base cell, so the mix is
            // constant over the quad; colour, height and normal still come from each corner's own
            // cell.
            const std::uint32_t weights = _layer_weights[flat ? base : c];
            // Two layers at 15 total 30, so each gets 15 / 30 = 0.5 of the colour. A single layer
            // at 10 stays below 15 and is divided by 15, which leaves the vertex at two thirds of
            // its colour.
            int total = 0;
            for (int k = 0; k < LAYER_COUNT; ++k)
                total += static_cast<int>((weights >> (4 * k)) & 0xfu);
            // Cells with more than one full layer are normalised so the layers sum to the colour.
            const float scale = total > FULL_WEIGHT ? 1.0f / static_cast<float>(total) : 1.0f / FULL_WEIGHT;
            const cColor colour(_colors[c]);
            for (int k = 0; k < LAYER_COUNT; ++k) {
                const float f = static_cast<float>((weights >> (4 * k)) & 0xfu) * scale;
                // Alpha is the same in every layer; only red, green and blue carry the weight.
                const float rgba[4] = {colour.r * f, colour.g * f, colour.b * f, colour.a};
                heightmap_store(colours[k], vertex, 4, rgba);
            }
        }
    }
    // Runs after the last quad is stored and before the copies below, which take the tangents from
    // this mesh.
    first.deduce_tangents();
    const std::size_t vertices = static_cast<std::size_t>(quads) * 4;
    for (std::size_t k = 1; k < LAYER_COUNT; ++k) {
        crMesh& mesh = *_meshes[k];
        std::copy(first.get_positions(), first.get_positions() + vertices * 3, mesh.get_positions());
        std::copy(first.get_normals(), first.get_normals() + vertices * 3, mesh.get_normals());
        std::copy(first.get_tangents(), first.get_tangents() + vertices * 3, mesh.get_tangents());
        std::copy(first.get_uvs(), first.get_uvs() + vertices * 2, mesh.get_uvs());
    }
    // Cleared only after all eight meshes are filled; until the next change of a height or weight,
    // further calls return early.
    _meshes_dirty = false;
}

}  // namespace Ivra::Ruvo
