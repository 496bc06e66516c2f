// crMesh: construction, joining, copying, deformers and ray casting.
#include "mesh/mesh.h"

#include <algorithm>
#include <cstring>

#include <glog/logging.h>

#include "classes/matrix.h"
#include "mesh/deformer.h"
#include "util/strings.h"

namespace Ivra::Ruvo {

// Adds element data, named deformers and ray queries to the polygon arrays of the render cache. A
// mesh is filled by reserving room, from raw arrays, from another mesh, by joining two caches or
// from a stream. Face normals, face centres and element ids lie beside the cache and count as
// present only while their polygon count matches the mesh's. raycast and is_inside both rest on
// raycast_all: one takes the first of its sorted hits, the other counts them.
cVector3D<double> apply_matrix(const cMatrix3D& m, const cVector3D<double>& v) {
    auto e = [&](int i) { return m.get_element(i); };
    return {e(0) * v.x + e(1) * v.y + e(2) * v.z, e(3) * v.x + e(4) * v.y + e(5) * v.z,
            e(6) * v.x + e(7) * v.y + e(8) * v.z};
}

crMesh::crMesh() = default;

crMesh::crMesh(const std::string& name) : cNamedObject(name) {}

crMesh::crMesh(int primitives, int stride, bool uvs, bool normals, bool tangents, bool colours) {
    reserve(static_cast<unsigned>(primitives), static_cast<unsigned>(stride), uvs, normals, tangents, colours);
}

crMesh::crMesh(const tVec3* positions, const tVec2* uvs, const tVec3* normals, const cColor* colours, int primitives)
    : cGraphicsRenderCache(positions, uvs, normals, colours, primitives, 3, true) {}

crMesh::crMesh(const tVec3* positions, const tVec2* uvs, const tVec3* normals, const cColor* colours,
               const uint32_t* position_index, const uint32_t* uv_index, const uint32_t* normal_index,
               const uint32_t* colour_index, int primitives)
    : cGraphicsRenderCache(positions, uvs, normals, colours, position_index, uv_index, normal_index, colour_index,
                           primitives, 3, true) {}

// Deformers are not carried over: the copy starts with none.
crMesh::crMesh(const crMesh& other)
    : cGraphicsRenderCache(static_cast<const cGraphicsRenderCache&>(other)),
      cNamedObject(other.get_name()),
      cRaycastable() {
    _take_elements(other);
}

// Clears first, so a source without valid element data leaves this mesh with none rather than with
// its old lists. For the same reason other must not be this mesh.
void crMesh::_take_elements(const crMesh& other) {
    clear_elements();
    if (!other.has_element_data()) return;
    const auto n = static_cast<size_t>(other.get_polys());
    _pFaceNormals = std::make_unique<tVec3[]>(n);
    _pFaceCenters = std::make_unique<tVec3[]>(n);
    _pElementIds = std::make_unique<std::int32_t[]>(n);
    std::copy_n(other._pFaceNormals.get(), n, _pFaceNormals.get());
    std::copy_n(other._pFaceCenters.get(), n, _pFaceCenters.get());
    std::copy_n(other._pElementIds.get(), n, _pElementIds.get());
    _elementCount = other._elementCount;
    _elementPolys = other._elementPolys;
}

namespace {

// A null array on either side or a count of 0 copies nothing.
void copy_floats(float* to, const float* from, size_t count) {
    if (to && from && count) std::memcpy(to, from, count * sizeof(float));
}

}  // namespace

// Joins two caches, the polygons of s1 first. Failed checks are logged, not thrown, and leave the
// mesh without arrays, so callers have to test get_arrays().
crMesh::crMesh(const cGraphicsRenderCache& s1, const cGraphicsRenderCache& s2) {
    bool ok = true;
    if (!s1.get_arrays()) {
        LOG(ERROR) << "ASSERT: " << "Source 1 has no initialized data" << " (ext/lib/ruvo/source/crMesh:56)";
        ok = false;
    }
    if (!s2.get_arrays()) {
        LOG(ERROR) << "ASSERT: " << "Source 2 has no initialized data" << " (ext/lib/ruvo/source/crMesh:57)";
        ok = false;
    }
    // Strides are compared only once both sources are known to hold data. They must match because
    // the joined mesh has a single stride for all its polygons.
    if (ok && s1.get_stride() != s2.get_stride()) {
        LOG(ERROR) << "ASSERT: " << "Source 2 and Source 1 don't have matching polystrides"
                   << " (ext/lib/ruvo/source/crMesh:58)";
        ok = false;
    }
    if (!ok) return;
    // An attribute survives only if both sources have it; otherwise part of the joined vertices
    // would have no values. Texture coordinates in s1 alone are dropped.
    const bool uvs = s1.get_uvs() && s2.get_uvs();
    const bool normals = s1.get_normals() && s2.get_normals();
    const bool tangents = s1.get_tangents() && s2.get_tangents();
    const bool colours = s1.get_colors() && s2.get_colors();
    reserve(static_cast<unsigned>(s1.get_polys() + s2.get_polys()), static_cast<unsigned>(s1.get_stride()), uvs,
            normals, tangents, colours);
    if (!get_arrays()) return;
    const size_t v1 = static_cast<size_t>(s1.get_vertex_count());
    const size_t v2 = static_cast<size_t>(s2.get_vertex_count());
    auto join = [&](float* to, const float* a, const float* b, size_t components) {
        copy_floats(to, a, v1 * components);
        // The second source starts right after the first: with 30 vertices of 3 components in s1,
        // at float 90.
        if (to) copy_floats(to + v1 * components, b, v2 * components);
    };
    join(get_positions(), s1.get_positions(), s2.get_positions(), 3);
    if (normals) join(get_normals(), s1.get_normals(), s2.get_normals(), 3);
    if (tangents) join(get_tangents(), s1.get_tangents(), s2.get_tangents(), 3);
    if (uvs) join(get_uvs(), s1.get_uvs(), s2.get_uvs(), 2);
    if (colours) join(get_colors(), s1.get_colors(), s2.get_colors(), 4);
}

crMesh::crMesh(std::istream& in) { deserialize(in); }

crMesh::~crMesh() = default;

void crMesh::add_deformer(const std::shared_ptr<crMeshDeformer>& deformer, const std::string& name) {
    // The key is the hash of the name given here, not the deformer's own name. Adding under a name
    // already used replaces the earlier entry.
    _deformers[hash64(name)] = deformer;
}

void crMesh::clear_elements() {
    _pFaceNormals.reset();
    _pFaceCenters.reset();
    _pElementIds.reset();
    _elementCount = 0;
    _elementPolys = 0;
}

// The count comparison catches lists made for a different number of polygons, which would
// otherwise be read past their end.
bool crMesh::has_element_data() const {
    return _pFaceNormals && _pFaceCenters && _pElementIds && _elementPolys == get_polys();
}

std::vector<cRaycastResult> crMesh::raycast_all(const cRay& ray, float tolerance, bool two_sided) const {
    std::vector<cRaycastResult> hits;
    const int polys = get_polys();
    const int stride = get_stride();
    const tVec3* normals = get_face_normals();
    for (int i = 0; i < polys; ++i) {
        std::optional<tVec3> normal;
        if (normals) {
            // A zero dot product means the ray runs parallel to the face, so there is no single
            // crossing point to find.
            if (normals[i].dot(ray.get_direction()) == 0.0) continue;
            normal = normals[i];
        }
        const tVec3 a = read_vertex(i, 0);
        // Splits the polygon into a fan around vertex 0: a quad gives (0, 1, 2) and (0, 2, 3).
        // This covers the polygon properly only if it is convex, and a stride below 3 gives no
        // triangles.
        for (int j = 2; j < stride; ++j) {
            // The last argument numbers the triangle by polygon and fan position: the second
            // triangle of polygon 5 gets 81. Numbers stay distinct up to 18 vertices a polygon,
            // beyond which they run into the next polygon's.
            auto result = ray.intersect_triangle(a, read_vertex(i, j - 1), read_vertex(i, j), normal, tolerance,
                                                 two_sided, 16 * i + (j - 2));
            if (result.hit) hits.push_back(result);
        }
    }
    // Stable, so hits at equal distance keep polygon order and raycast returns the lowest polygon
    // among them.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const cRaycastResult& a, const cRaycastResult& b) { return a.distance < b.distance; });
    return hits;
}

cRaycastResult crMesh::raycast(const cRay& ray) const {
    auto hits = raycast_all(ray, 0.0f, false);
    // A miss is reported as a default-constructed result.
    return hits.empty() ? cRaycastResult{} : hits.front();
}

// Counts crossings of a ray along +z; an odd number means inside. From within a closed box the ray
// leaves once, from below it crosses twice. Both sides must count, since a ray from inside meets
// faces from behind, and the answer is meaningful only for a closed surface.
bool crMesh::is_inside(const tVec3& point, float tolerance) const {
    const cRay ray(point, tVec3(0, 0, 1), 0.0);
    return raycast_all(ray, tolerance, true).size() % 2 == 1;
}

}  // namespace Ivra::Ruvo
