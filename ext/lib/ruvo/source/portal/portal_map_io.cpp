// crPortalMapModel's binary form: the flag, the counts, the vertices (finite) and every cube's record.
#include <cmath>
#include <istream>
#include <ostream>

#include "portal/portal_map_model.h"
#include "portal/portal_report.h"

namespace Ivra::Ruvo {

// The most specific place known wins. A vertex index hides the rest, and with neither cube nor
// face set the text falls back to top. Cube 2, face 3, corner 1 gives "cube 2 face 3 corner 1".
std::string cPortalPlace::name() const {
    if (vertex >= 0) return build_string("vertex ", vertex);
    if (cube < 0 && face < 0) return corner >= 0 ? build_string(top, " corner ", corner) : std::string(top);
    std::string where = cube >= 0 ? build_string("cube ", cube) : std::string();
    if (face >= 0) where += build_string(where.empty() ? "" : " ", "face ", face);
    if (corner >= 0) where += build_string(" corner ", corner);
    return where;
}

std::uint32_t cPortalRecordReader::vertex_id() {
    // Taken before the read, so that a failure names the byte where the field starts.
    const auto at = _offset;
    const auto id = read<std::uint32_t>("vertId");
    if (id >= _vertex_count) fail(at, build_string("vertId ", id, " is not below the vertex count ", _vertex_count));
    return id;
}

std::int32_t cPortalRecordReader::link() {
    const auto at = _offset;
    const auto id = read<std::int32_t>("linked cube");
    // The sign is tested before the widening cast, which would turn a negative id into a huge
    // number. With 3 cubes, -1, 0, 1 and 2 pass, while -2 and 3 fail.
    if (id < -1 || (id >= 0 && std::uint64_t(id) >= _cube_count))
        fail(at, build_string("linked cube ", id, " is neither -1 nor below the cube count ", _cube_count));
    return id;
}

double cPortalRecordReader::coordinate(const char* field) {
    const auto at = _offset;
    const auto value = read<double>(field);
    // A NaN let in here would make every later distance comparison with it false.
    if (!std::isfinite(value)) fail(at, build_string(field, " ", value, " is not a finite number"));
    return value;
}

void cPortalRecordReader::fail(std::uint64_t at, const std::string& what) const {
    throw cxSerialize(build_string("Portal map ", place.name(), ": ", what, " at byte ", at));
}

void crPortalMapModel::serialize(std::ostream& out) const {
    write_binary<std::uint8_t>(out, _generateMeshes ? 1 : 0);
    write_binary<std::uint32_t>(out, std::uint32_t(_vertices.size()));
    write_binary<std::uint32_t>(out, std::uint32_t(_cubes.size()));
    for (const auto& v : _vertices) {
        write_binary(out, v.x);
        write_binary(out, v.y);
        write_binary(out, v.z);
    }
    // A cube's id is its place in this list, so the records go out in list order to keep the
    // stored links pointing at the right cubes.
    for (const auto& cube : _cubes)
        cube->serialize(out);
}

void crPortalMapModel::deserialize(std::istream& in) {
    // Both limits stay at zero until the counts have been read; set_limits must therefore come
    // before the first cube record.
    cPortalRecordReader reader(in, 0, 0);
    const auto flag = reader.read<std::uint8_t>("generate-meshes flag");
    if (flag > 1) reader.fail(0, build_string("generate-meshes flag ", unsigned(flag), " is neither 0 nor 1"));
    const auto vertex_count = reader.read<std::uint32_t>("vertex count");
    const auto cube_count = reader.read<std::uint32_t>("cube count");
    reader.set_limits(vertex_count, cube_count);
    // Grown record by record: a count is believed only as far as the stream bears it out.
    std::vector<cVector3D<double>> vertices;
    for (std::uint32_t i = 0; i < vertex_count; ++i) {
        reader.place.vertex = i;
        cVector3D<double> v;
        v.x = reader.coordinate("x");
        v.y = reader.coordinate("y");
        v.z = reader.coordinate("z");
        vertices.push_back(v);
    }
    // Without this, name() would go on reporting the last vertex for an error in a cube record.
    reader.place.vertex = -1;
    std::vector<std::shared_ptr<crPortalCube>> cubes;
    // The constructor wants eight ids before the record has been read, so zeros fill in.
    const unsigned no_vertices[8] = {};
    for (std::uint32_t j = 0; j < cube_count; ++j) {
        auto cube = std::make_shared<crPortalCube>(this, j, no_vertices);
        reader.place.cube = j;
        cube->read_record(reader);
        cubes.push_back(std::move(cube));
    }
    // Nothing above writes to a member, so a throw up to here leaves the old map whole. The flag
    // is set first because generate_meshes asserts it.
    _generateMeshes = flag == 1;
    _vertices.swap(vertices);
    _cubes.swap(cubes);
    // The old meshes show the replaced cubes and go even when the new map generates none.
    _collideMesh.reset();
    _meshes.clear();
    if (_generateMeshes) generate_meshes();
}

}  // namespace Ivra::Ruvo
