// The mesh record: crMesh::serialize and crMesh::deserialize.
#include <climits>
#include <cstring>
#include <ostream>

#include <glog/logging.h>

#include "mesh/deformer.h"
#include "mesh/mesh.h"
#include "mesh/record_stream.h"
#include "util/binary_stream.h"
#include "util/strings.h"

namespace Ivra::Ruvo {

namespace {

// These bits are stored in the file, so their values are fixed. A mesh with normals and texture
// coordinates writes 1 + 4 = 5.
enum : std::uint8_t { FLAG_NORMALS = 1, FLAG_TANGENTS = 2, FLAG_UVS = 4, FLAG_COLOURS = 8 };

// The smallest deformer record: empty name, empty lists, two matrices and two vectors.
constexpr std::uint64_t min_deformer_bytes = 4 + 4 + 2 * 36 + 2 * 24;

}  // namespace

// The record has no field tags: deserialize relies on this exact order of name, counts, flags,
// vertex arrays, element data and deformers, so a change here needs the same change there.
void crMesh::serialize(std::ostream& out) const {
    const int polys = get_polys();
    // A mesh without vertex data still writes a whole record, so a file's count matches its records.
    if (polys == 0)
        LOG(ERROR) << "ASSERT: " << "No model data to save" << " (ext/lib/ruvo/source/crMesh_io:69)";
    const size_t v = static_cast<size_t>(get_vertex_count());
    cNamedObject::serialize(out);
    write_binary<std::uint32_t>(out, static_cast<std::uint32_t>(polys));
    // An empty mesh writes stride 0 and no flags, which makes the reader's corner count 0 and lets
    // it skip the vertex arrays.
    write_binary<std::uint32_t>(out, static_cast<std::uint32_t>(polys ? get_stride() : 0));
    std::uint8_t flags = 0;
    if (polys) {
        if (get_normals()) flags |= FLAG_NORMALS;
        if (get_tangents()) flags |= FLAG_TANGENTS;
        if (get_uvs()) flags |= FLAG_UVS;
        if (get_colors()) flags |= FLAG_COLOURS;
    }
    write_binary(out, flags);
    if (polys) {
        write_array(out, get_positions(), v * 3);
        if (flags & FLAG_NORMALS) write_array(out, get_normals(), v * 3);
        if (flags & FLAG_TANGENTS) write_array(out, get_tangents(), v * 3);
        if (flags & FLAG_UVS) write_array(out, get_uvs(), v * 2);
        if (flags & FLAG_COLOURS) write_array(out, get_colors(), v * 4);
    }
    // Element data made for another primitive count is left out, as its arrays would not have one
    // entry for each primitive written below.
    const bool elements = polys && has_element_data();
    write_binary<std::uint16_t>(out, elements ? 1 : 0);
    if (elements) {
        write_binary<std::uint32_t>(out, _elementCount);
        // Normal and centre alternate per primitive, while the ids follow as one block.
        for (int p = 0; p < polys; ++p) {
            write_vector(out, _pFaceNormals[p]);
            write_vector(out, _pFaceCenters[p]);
        }
        write_array(out, _pElementIds.get(), static_cast<size_t>(polys));
    }
    write_keyed_records(out, _deformers);
}

void crMesh::deserialize(std::istream& in) {
    cRecordReader r(in);
    crMesh m(r.string("mesh name"));
    const std::uint32_t polys = r.u32("mesh primitive count");
    const std::uint32_t stride = r.u32("mesh stride");
    const std::uint8_t flags = r.u8("mesh array flags");
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass for an empty mesh.
    const std::uint64_t v = std::uint64_t(polys) * stride;
    if (polys != 0 && stride == 0) r.fail("mesh with primitives of no corners");
    // The widest array has four floats per corner, so this limit keeps even its float count within
    // an int.
    if (polys > INT_MAX || v > INT_MAX / 4) r.fail(build_string("mesh of ", polys, " x ", stride, " corners"));
    // Floats per corner over all the arrays present: positions, normals and texture coordinates
    // give 3 + 3 + 2 = 8, or 32 bytes a corner. The total is asked for before reserve allocates
    // anything.
    std::uint64_t floats = 3;
    if (flags & FLAG_NORMALS) floats += 3;
    if (flags & FLAG_TANGENTS) floats += 3;
    if (flags & FLAG_UVS) floats += 2;
    if (flags & FLAG_COLOURS) floats += 4;
    if (v) {
        r.need(v, floats * 4, "mesh vertex arrays");
        m.reserve(polys, stride, flags & FLAG_UVS, flags & FLAG_NORMALS, flags & FLAG_TANGENTS, flags & FLAG_COLOURS);
        r.floats(m.get_positions(), v * 3, "mesh positions");
        if (flags & FLAG_NORMALS) r.floats(m.get_normals(), v * 3, "mesh normals");
        if (flags & FLAG_TANGENTS) r.floats(m.get_tangents(), v * 3, "mesh tangents");
        if (flags & FLAG_UVS) r.floats(m.get_uvs(), v * 2, "mesh texture coordinates");
        if (flags & FLAG_COLOURS) r.floats(m.get_colors(), v * 4, "mesh colours");
    }
    if (r.u16("mesh element-data flag") != 0) {
        // The element count is kept as stored; collect_cones_as_mount_points compares it with the
        // primitive count before walking the elements.
        m._elementCount = r.u32("mesh element count");
        // Two vectors of three doubles and one 32-bit id make 52 bytes per primitive.
        r.need(polys, 2 * 24 + 4, "mesh element data");
        m._pFaceNormals = std::make_unique<tVec3[]>(polys);
        m._pFaceCenters = std::make_unique<tVec3[]>(polys);
        m._pElementIds = std::make_unique<std::int32_t[]>(polys);
        for (std::uint32_t p = 0; p < polys; ++p) {
            r.vector(m._pFaceNormals[p], "mesh face normal");
            r.vector(m._pFaceCenters[p], "mesh face centre");
        }
        r.ints(m._pElementIds.get(), polys, "mesh element ids");
        m._elementPolys = static_cast<int>(polys);
    }
    const std::uint32_t deformers = r.u32("mesh deformer count");
    // The 8 is the key before each deformer, so one entry takes at least 8 + 128 = 136 bytes.
    r.need(deformers, 8 + min_deformer_bytes, "mesh deformers");
    for (std::uint32_t i = 0; i < deformers; ++i) {
        const std::uint64_t key = r.u64("mesh deformer key");
        auto deformer = std::make_shared<crMeshDeformer>();
        deformer->deserialize(in);
        // A key that occurs twice keeps the later deformer.
        m._deformers[key] = std::move(deformer);
    }
    // Whole: the vertex store, the name, the element data and the deformers.
    swap_arrays(m);
    set_name(m.get_name());
    // The arrays, the element count and _elementPolys have to move together, since
    // has_element_data judges the arrays by that primitive count. A record without element data
    // brings nulls and zeros, which drops the old data.
    _pFaceNormals = std::move(m._pFaceNormals);
    _pFaceCenters = std::move(m._pFaceCenters);
    _pElementIds = std::move(m._pElementIds);
    _elementCount = m._elementCount;
    _elementPolys = m._elementPolys;
    _deformers = std::move(m._deformers);
}

}  // namespace Ivra::Ruvo
