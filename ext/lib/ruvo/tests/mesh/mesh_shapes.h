// Small meshes the mesh tests share: triangles, a quad and a closed cube.
#pragma once

#include <memory>
#include <vector>

#include "mesh/mesh.h"

namespace Ivra::Ruvo::test {

using tVec3 = cVector3D<double>;
using tVec2 = cVector2D<double>;

// Triangles (stride 3), three corners each, positions only unless asked.
inline std::shared_ptr<crMesh> triangles(const std::vector<tVec3>& corners, bool uvs = false, bool normals = false) {
    const int polys = static_cast<int>(corners.size() / 3);
    auto mesh = std::make_shared<crMesh>(polys, 3, uvs, normals, false, false);
    for (int i = 0; i < polys * 3; ++i) {
        mesh->write_vertex(i, corners[i]);
        if (uvs) mesh->write_uv(i, tVec2(i, 0.5 * i));
        if (normals) mesh->write_normal(i, tVec3(0, 0, 2));
    }
    return mesh;
}

// The cube from (-1, -1, -1) to (1, 1, 1), twelve triangles wound counter-clockwise from outside.
inline std::shared_ptr<crMesh> cube() {
    std::vector<tVec3> corners;
    auto face = [&](tVec3 centre, tVec3 u, tVec3 v) {
        const tVec3 a = centre - u - v, b = centre + u - v, c = centre + u + v, d = centre - u + v;
        for (const tVec3& p : {a, b, c, a, c, d}) corners.push_back(p);
    };
    face({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    face({0, 0, -1}, {0, 1, 0}, {1, 0, 0});
    face({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    face({-1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    face({0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    face({0, -1, 0}, {1, 0, 0}, {0, 0, 1});
    return triangles(corners);
}

}  // namespace Ivra::Ruvo::test
