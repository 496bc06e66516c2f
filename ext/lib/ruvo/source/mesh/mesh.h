// crMesh: a render cache of equal-stride primitives with a name, per-primitive analysis data,
// named deformers and ray casting.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "classes/ray.h"
#include "graphics/render_cache.h"
#include "mesh/mount_point.h"
#include "util/named_object.h"

namespace Ivra {
class cMatrix3D;
class cZone3D;
}  // namespace Ivra

namespace Ivra::Ruvo {

class crMeshDeformer;

class crMesh : public cGraphicsRenderCache, public cNamedObject, public cRaycastable {
public:
    using Deformers = std::map<std::uint64_t, std::shared_ptr<crMeshDeformer>>;

    crMesh();
    explicit crMesh(const std::string& name);
    crMesh(int primitives, int stride, bool uvs, bool normals, bool tangents, bool colours);
    crMesh(const tVec3* positions, const tVec2* uvs, const tVec3* normals, const cColor* colours, int primitives);
    crMesh(const tVec3* positions, const tVec2* uvs, const tVec3* normals, const cColor* colours,
           const uint32_t* position_index, const uint32_t* uv_index, const uint32_t* normal_index,
           const uint32_t* colour_index, int primitives);
    crMesh(const crMesh& other);
    // Joins two sources of equal stride; a failed check gives an empty mesh.
    crMesh(const cGraphicsRenderCache& first, const cGraphicsRenderCache& second);
    explicit crMesh(std::istream& in);
    crMesh& operator=(const crMesh&) = delete;
    ~crMesh() override;

    void add_deformer(const std::shared_ptr<crMeshDeformer>& deformer, const std::string& name);
    const Deformers& get_deformers() const { return _deformers; }
    void clear_elements();

    // Element data exists and was made for the current primitive count; otherwise every reader
    // treats it as absent.
    bool has_element_data() const;
    const tVec3* get_face_normals() const { return has_element_data() ? _pFaceNormals.get() : nullptr; }
    const tVec3* get_face_centers() const { return has_element_data() ? _pFaceCenters.get() : nullptr; }
    const std::int32_t* get_element_ids() const { return has_element_data() ? _pElementIds.get() : nullptr; }
    unsigned get_element_count() const { return has_element_data() ? _elementCount : 0; }

    cRaycastResult raycast(const cRay& ray) const override;
    std::vector<cRaycastResult> raycast_all(const cRay& ray, float tolerance, bool two_sided) const;
    bool is_inside(const tVec3& point, float tolerance) const;

    // Processing (mesh_process.cpp).
    void recalc_norms_and_elements();
    std::shared_ptr<crMesh> composite(const cGraphicsRenderCache& other, float tolerance, bool any_corner) const;
    void translate(const tVec3& offset);
    void rotate(const cMatrix3D& matrix);
    void scale(const tVec3& factors);
    void scale(float factor);
    void flip_winding();
    void normalize_normals();
    void translate_uvs(const tVec2& offset);
    void rotate_uvs(float angle);
    void scale_uvs(const tVec2& factors);

    // Analysis (mesh_analyze.cpp), over the fan triangles of every primitive. A point under M is
    // the matrix times the point as a column, minus the reference point.
    cZone3D get_bounds(const cMatrix3D& matrix, const tVec3& reference) const;
    // The inertia tensor per unit volume, each triangle weighted at its own centroid.
    cMatrix3D get_massless_moment_of_inertia(const cMatrix3D& matrix, const tVec3& reference) const;
    tVec3 get_center_of_mass_by_volume() const;
    tVec3 get_vertex_average() const;
    float get_surface_area() const;
    // Signed: positive for a closed mesh wound counter-clockwise seen from outside.
    float get_volume() const;
    // Triangles only, after recalc_norms_and_elements; one record per element shaped like a cone.
    std::vector<crMountPoint> collect_cones_as_mount_points() const;

    // The mesh record (mesh_io.cpp). Reading goes into a temporary and throws cxSerialize on a
    // malformed record, leaving this mesh as it was.
    void serialize(std::ostream& out) const override;
    void deserialize(std::istream& in) override;

private:
    void _take_elements(const crMesh& other);

    std::unique_ptr<tVec3[]> _pFaceNormals;
    std::unique_ptr<tVec3[]> _pFaceCenters;
    std::unique_ptr<std::int32_t[]> _pElementIds;
    unsigned _elementCount = 0;
    // The primitive count the element data was made for.
    int _elementPolys = 0;
    Deformers _deformers;
};

// Row-major matrix times the vector as a column.
cVector3D<double> apply_matrix(const cMatrix3D& matrix, const cVector3D<double>& v);

}  // namespace Ivra::Ruvo
