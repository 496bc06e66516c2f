// crHeightMapModel's layer meshes: every layer carries the whole terrain, its colours scaled by
// the layer's weight, so the view's additive layers mix by weight.
#include <glog/logging.h>

#include "heightmap/heightmap_model.h"
#include "mesh/mesh.h"

namespace Ivra::Ruvo {

// In single precision: the central differences with the diagonal neighbours at half of sqrt 2.
cVector3D<double> crHeightMapModel::_corner_normal(long long cx, long long cz) const {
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
    const float run = 2.4142136f;
    const cVector3D<double> tx = cVector3D<double>(run, gx, 0).normalized();
    const cVector3D<double> tz = cVector3D<double>(0, gz, run).normalized();
    return tz.cross(tx);
}

void crHeightMapModel::rebuild_meshes(bool flat) {
    if (!_GenerateMeshes) {
        LOG(ERROR) << "ASSERT: " << "rebuild_meshes called on a heightMapModel that is not set to generate meshes";
        return;
    }
    if (!_meshes_dirty) return;
    const long long quads_x = _size.x - 1, quads = (_size.x - 1) * (_size.y - 1);
    for (long long i = 0; i < quads; ++i) {
        const long long col = i % quads_x, row = i / quads_x;
        const std::size_t base = _index(col, row);
        for (int j = 0; j < 4; ++j) {
            const long long cx = col + HEIGHTMAP_CELL_CORNERS[j][0], cz = row + HEIGHTMAP_CELL_CORNERS[j][1];
            const std::size_t c = _index(cx, cz);
            const std::uint32_t weights = _layer_weights[flat ? base : c];
            int total = 0;
            for (int k = 0; k < LAYER_COUNT; ++k)
                total += static_cast<int>((weights >> (4 * k)) & 0xfu);
            // Cells with more than one full layer are normalised so the layers sum to the colour.
            const float scale = total > FULL_WEIGHT ? static_cast<float>(FULL_WEIGHT) / static_cast<float>(total) : 1.0f;
            const cColor colour(_colors[c]);
            const cVector2D<double> uv(static_cast<double>(cx) / _uv_repeat, static_cast<double>(cz) / _uv_repeat);
            const cVector3D<double> at(static_cast<double>(cx) * _cell_spacing, _heights[c],
                                       static_cast<double>(cz) * _cell_spacing);
            const cVector3D<double> normal = _corner_normal(cx, cz);
            const int p = static_cast<int>(i);
            for (int k = 0; k < LAYER_COUNT; ++k) {
                const float weight = static_cast<float>((weights >> (4 * k)) & 0xfu) / 15;
                crMesh& mesh = *_meshes[static_cast<std::size_t>(k)];
                mesh.write_uv(p, j, uv);
                mesh.write_color(p, j, colour * (weight * scale));
                mesh.write_vertex(p, j, at);
                mesh.write_normal(p, j, normal);
            }
        }
    }
    for (const auto& mesh : _meshes)
        mesh->deduce_tangents();
    _meshes_dirty = false;
}

}  // namespace Ivra::Ruvo
