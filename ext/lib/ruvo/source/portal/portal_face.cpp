// crPortalFace: the face's directions and reshaping, shared edges, renumbering and its record.
#include "portal/portal_face.h"

#include <cmath>
#include <cstdint>
#include <istream>
#include <ostream>
#include <sstream>

#include "classes/quaternion.h"
#include "portal/portal_cube.h"
#include "portal/portal_map_model.h"
#include "portal/portal_report.h"

namespace Ivra::Ruvo {
namespace {

// Default texture coordinates by corner: U along u, V along -v.
constexpr double face_default_uv[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};

// Signs on u and v of each corner when a face is resized: each corner moves away from the centre
// (corners 0 and 1 lie on the +v side), so d widens the face along v as along u.
constexpr double face_resize_sign[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

// 3 steps around the outline are one step back.
int face_edge_step(int d) { return std::abs(d) == 3 ? d / -3 : d; }

}  // namespace

// Only the ids and default texture coordinates are set here; positions are looked up through the
// cube's model whenever they are needed.
crPortalFace::crPortalFace(crPortalCube* cube, const unsigned* vertexIds) : _cube(cube) {
    for (unsigned i = 0; i < 4; ++i) {
        _corner[i].vertId = vertexIds[i];
        _corner[i].uv.set(face_default_uv[i][0], face_default_uv[i][1]);
    }
}

// Although const, this gives a writable reference to the model's vertex. A write through it moves
// that corner for every face with the same vertex id.
cVector3D<double>& crPortalFace::vertex(unsigned corner) const {
    return _cube->get_model()->get_vertex(_corner[corner].vertId);
}

void crPortalFace::get_corner_positions(cVector3D<double> out[4]) const {
    for (unsigned i = 0; i < 4; ++i)
        out[i] = vertex(i);
}

cVector3D<double> crPortalFace::get_center() const {
    cVector3D<double> sum;
    for (unsigned i = 0; i < 4; ++i)
        sum += vertex(i);
    return sum / 4.0;
}

// Each axis averages the directions of two opposite edges, normalised first so that a longer edge
// does not weigh more. For corners (1,1,0), (0,1,0), (0,0,0), (1,0,0), u is (1,0,0) and v is
// (0,1,0). On a sheared face the two need not be perpendicular.
void crPortalFace::get_frame(cVector3D<double> p[4], cVector3D<double>& u, cVector3D<double>& v) const {
    get_corner_positions(p);
    u = ((p[0] - p[1]).normalized() + (p[3] - p[2]).normalized()).normalized();
    v = ((p[1] - p[2]).normalized() + (p[0] - p[3]).normalized()).normalized();
}

cVector3D<double> crPortalFace::get_u() const {
    cVector3D<double> p[4], u, v;
    get_frame(p, u, v);
    return u;
}

cVector3D<double> crPortalFace::get_v() const {
    cVector3D<double> p[4], u, v;
    get_frame(p, u, v);
    return v;
}

cVector3D<double> crPortalFace::get_normal() const {
    cVector3D<double> p[4], u, v;
    get_frame(p, u, v);
    return u.cross(v);
}

void crPortalFace::spin(float angle) {
    // Centre and rotation are fixed before the loop, because both derive from the corners it
    // moves.
    const cVector3D<double> c = get_center();
    const cQuaternion q(get_normal(), angle);
    for (unsigned i = 0; i < 4; ++i) {
        cVector3D<double> d = vertex(i) - c;
        d.rotate(q);
        vertex(i) = c + d;
    }
}

void crPortalFace::resize(const cVector3D<double>& d) {
    const cVector3D<double> u = get_u(), v = get_v();
    // This is the reverse of the face normal, which points into the cube, so a positive d.z moves
    // the face outward. A d.x of 0.5 moves corners 0 and 3 by 0.5 along u and corners 1 and 2 by
    // 0.5 the other way, widening the face by 1.
    const cVector3D<double> w = v.cross(u);
    for (unsigned i = 0; i < 4; ++i)
        vertex(i) += u * (d.x * face_resize_sign[i][0]) + v * (d.y * face_resize_sign[i][1]) + w * d.z;
}

// Gives the same result as resize with (amount, amount, 0): on a rectangular face each side
// becomes longer by twice the amount, and a negative amount shrinks it.
void crPortalFace::grow(float amount) {
    const cVector3D<double> u = get_u(), v = get_v();
    const double a = amount;
    vertex(0) += (u + v) * a;
    vertex(1) += (v - u) * a;
    vertex(2) -= (u + v) * a;
    vertex(3) += (u - v) * a;
}

void crPortalFace::set_color(const cColor& color) {
    for (auto& corner : _corner)
        corner.color = color;
}

// Compares vertex ids, not positions, so separate vertices at the same place do not count.
int crPortalFace::count_shared_vertices(const crPortalFace& other) const {
    int count = 0;
    for (const auto& mine : _corner)
        for (const auto& theirs : other._corner)
            if (mine.vertId == theirs.vertId) ++count;
    return count;
}

std::deque<crPortalFace::Corner> crPortalFace::get_shared_edge(const crPortalFace& other) const {
    int pairs[2][2] = {};
    int found = 0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            if (_corner[i].vertId != other._corner[j].vertId) continue;
            // A third common vertex means the faces share more than one edge, so the result is
            // empty, as it is for fewer than two.
            if (found == 2) return {};
            pairs[found][0] = i;
            pairs[found][1] = j;
            ++found;
        }
    if (found < 2) return {};
    const int i0 = pairs[0][0], j0 = pairs[0][1], i1 = pairs[1][0], j1 = pairs[1][1];
    // The step along the outline from the first shared corner to the second. Corners 0 and 3
    // differ by 3 but are neighbours, so the step becomes -1.
    const int dI = face_edge_step(i1 - i0), dJ = face_edge_step(j1 - j0);
    // One step beyond each end of the edge, away from the other end. For shared corners 0 and 1
    // the step is 1, giving a0 = 3 and a1 = 2; adding 4 keeps the remainder from going negative.
    const int a0 = (i0 - dI + 4) % 4, a1 = (i1 + dI + 4) % 4;
    const int b0 = (j0 - dJ + 4) % 4, b1 = (j1 + dJ + 4) % 4;
    // Three corners for each end of the edge: this face's neighbour, the shared corner, the other
    // face's neighbour. The shared corners are taken from this face, so they carry its texture
    // coordinates and colour.
    return {_corner[a0], _corner[i0], other._corner[b0], _corner[a1], _corner[i1], other._corner[b1]};
}

void crPortalFace::on_vertex_removed(unsigned id) {
    for (auto& corner : _corner) {
        PORTAL_ASSERT(corner.vertId != id, "crPortalFace", "Attempt to delete a vertex in use!");
        // Closes the gap in the numbering: after vertex 4 is removed, 7 becomes 6 and 2 stays.
        if (corner.vertId != id && id < corner.vertId) --corner.vertId;
    }
}

// The field order is the record format, so a change here needs the same change in read_record, and
// likewise for serialize_extra and read_extra.
void crPortalFace::serialize(std::ostream& out) const {
    write_binary<std::uint8_t>(out, _flags);
    for (const auto& corner : _corner) {
        write_binary<std::uint32_t>(out, corner.vertId);
        write_binary(out, corner.uv.x);
        write_binary(out, corner.uv.y);
        corner.color.serialize(out);
    }
    serialize_extra(out);
}

void crPortalFace::deserialize(std::istream& in) {
    // Alone, a face knows no bounds for its ids.
    cPortalRecordReader reader(in, UINT64_MAX, INT32_MAX);
    reader.place.top = "face";
    read_record(reader);
}

void crPortalFace::read_record(cPortalRecordReader& reader) {
    const auto flags = reader.read<std::uint8_t>("flags");
    // Corners are read into a local array and the extra fields into holding members, so an
    // exception partway leaves the face's flags, corners, textures and link as they were.
    std::array<Corner, 4> corners;
    for (unsigned i = 0; i < 4; ++i) {
        reader.place.corner = i;
        Corner& c = corners[i];
        c.vertId = reader.vertex_id();
        c.uv.x = reader.read<double>("uv.x");
        c.uv.y = reader.read<double>("uv.y");
        float* channels[4] = {&c.color.r, &c.color.g, &c.color.b, &c.color.a};
        // One byte per channel in the order r, g, b, a, scaled so that 255 becomes 1 and 128 about
        // 0.502.
        for (float* channel : channels)
            *channel = reader.read<std::uint8_t>("colour") / 255.0f;
    }
    reader.place.corner = -1;
    read_extra(reader);
    // Reading is finished here, and the values just read replace the old ones together.
    _flags = flags;
    _corner = corners;
    store_extra();
}

// An existing link is never overwritten: the call returns false and changes nothing. Passing
// UNUSED therefore does not unlink a linked face.
bool crPortalFaceSimple::set_linked_cube(int id) {
    if (_linkedCube != UNUSED) return false;
    _linkedCube = id;
    return true;
}

// Missing entries become -1 and those past the second are ignored. With a count of 0, ids is not
// read.
void crPortalFaceSimple::set_textures(const int* ids, unsigned count) {
    _textures[0] = count >= 1 ? ids[0] : -1;
    _textures[1] = count >= 2 ? ids[1] : -1;
}

void crPortalFaceSimple::on_cube_removed(unsigned id) {
    crPortalFace::on_cube_removed(id);
    // Tested before the unsigned comparisons, so that the marker for no link is not treated as a
    // cube id and decremented.
    if (_linkedCube == UNUSED) return;
    // Losing the linked cube clears the flags along with the link. If cube 3 is removed, a link to
    // 3 is dropped, a link to 5 becomes 4 and a link to 1 stays.
    if (unsigned(_linkedCube) == id) {
        _linkedCube = UNUSED;
        _flags = 0;
    } else if (id < unsigned(_linkedCube)) {
        --_linkedCube;
    }
}

void crPortalFaceSimple::serialize_extra(std::ostream& out) const {
    write_binary<std::int32_t>(out, _textures[0]);
    write_binary<std::int32_t>(out, _textures[1]);
    write_binary<std::int32_t>(out, _linkedCube);
}

// Fills only the holding members; store_extra copies them into use once the whole record has been
// read.
void crPortalFaceSimple::read_extra(cPortalRecordReader& reader) {
    _readTextures[0] = reader.read<std::int32_t>("texture 0");
    _readTextures[1] = reader.read<std::int32_t>("texture 1");
    _readLink = reader.link();
}

void crPortalFaceSimple::store_extra() {
    _textures = _readTextures;
    _linkedCube = _readLink;
}

std::shared_ptr<crPortalFaceFactory> get_default_face_factory() {
    // Created on the first call and shared by all callers; C++ makes this initialisation happen
    // once even with several threads.
    static const std::shared_ptr<crPortalFaceFactory> factory = std::make_shared<crPortalFaceFactorySimple>();
    return factory;
}

}  // namespace Ivra::Ruvo

std::shared_ptr<Ivra::Ruvo::crPortalFace> crPortalFaceFactorySimple::create(Ivra::Ruvo::crPortalCube* cube,
                                                                            const unsigned* vertexIds) {
    return std::make_shared<Ivra::Ruvo::crPortalFaceSimple>(cube, vertexIds);
}
