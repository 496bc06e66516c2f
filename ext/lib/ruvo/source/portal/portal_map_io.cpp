// crPortalMapModel's binary form: the flag, the counts, the vertices and every cube's record.
#include <istream>
#include <ostream>

#include "portal/portal_map_model.h"
#include "portal/portal_report.h"

namespace Ivra::Ruvo {

void crPortalMapModel::serialize(std::ostream& out) const {
    write_binary<std::uint8_t>(out, _generateMeshes ? 1 : 0);
    write_binary<std::uint32_t>(out, std::uint32_t(_vertices.size()));
    write_binary<std::uint32_t>(out, std::uint32_t(_cubes.size()));
    for (const auto& v : _vertices) {
        write_binary(out, v.x);
        write_binary(out, v.y);
        write_binary(out, v.z);
    }
    for (const auto& cube : _cubes)
        cube->serialize(out);
}

void crPortalMapModel::deserialize(std::istream& in) {
    cPortalRecordReader reader(in, 0, 0);
    const auto flag = reader.read<std::uint8_t>("header", "generate-meshes flag");
    if (flag > 1) reader.fail_at(0, "header", build_string("generate-meshes flag ", unsigned(flag), " is neither 0 nor 1"));
    const auto vertex_count = reader.read<std::uint32_t>("header", "vertex count");
    const auto cube_count = reader.read<std::uint32_t>("header", "cube count");
    reader.set_limits(vertex_count, cube_count);
    // Grown record by record: a count is believed only as far as the stream bears it out.
    std::vector<cVector3D<double>> vertices;
    for (std::uint32_t i = 0; i < vertex_count; ++i) {
        const std::string record = build_string("vertex ", i);
        cVector3D<double> v;
        v.x = reader.read<double>(record, "x");
        v.y = reader.read<double>(record, "y");
        v.z = reader.read<double>(record, "z");
        vertices.push_back(v);
    }
    std::vector<std::shared_ptr<crPortalCube>> cubes;
    const unsigned no_vertices[8] = {};
    for (std::uint32_t j = 0; j < cube_count; ++j) {
        auto cube = std::make_shared<crPortalCube>(this, j, no_vertices);
        cube->read_record(reader, j);
        cubes.push_back(std::move(cube));
    }
    _generateMeshes = flag == 1;
    _vertices.swap(vertices);
    _cubes.swap(cubes);
    _collideMesh.reset();
    _meshes.clear();
    if (_generateMeshes) generate_meshes();
}

}  // namespace Ivra::Ruvo
