// crPortalCube: face rotations, containment, the sphere push-out, the linked ray walk and the record.
#include "portal/portal_cube.h"

#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "classes/quaternion.h"
#include "portal/portal_map_model.h"
#include "portal/portal_report.h"

namespace Ivra::Ruvo {
namespace {

// The faces whose centres mark the first and second rotation axis of each face.
constexpr unsigned cube_rotation_axis[6][2] = {{5, 3}, {4, 3}, {0, 5}, {1, 4}, {0, 3}, {1, 3}};

// A push smaller than this is rounding, not overlap: a sphere left exactly at its radius stays.
constexpr double cube_push_slack = 1e-9;

// dot((b - a) x (c - a), d) < 0: the triangle's normal meets the direction head-on.
bool cube_faces_against(const cVector3D<double>& a, const cVector3D<double>& b, const cVector3D<double>& c,
                        const cVector3D<double>& d) {
    // Both edges start at a, and their cross product is written out by component. For a = (0,0,0),
    // b = (1,0,0), c = (0,1,0) the normal is (0,0,1), so d = (0,0,-1) gives -1 and true. A
    // direction parallel to the triangle gives 0 and counts as false.
    const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    return (uy * vz - uz * vy) * d.x + (uz * vx - ux * vz) * d.y + (ux * vy - uy * vx) * d.z < 0.0;
}

}  // namespace

cRaycastResult portal_miss() {
    cRaycastResult miss;
    miss.normal = {0, 0, 0};
    return miss;
}

// Faces 0 and 1, 2 and 3, 4 and 5 are opposite pairs that share no slot, and each slot belongs to
// three faces. The order within a row sets the winding and with it the direction of get_normal, so
// reversing a row would turn that face's inner side outward.
const std::array<std::array<unsigned, 4>, 6> crPortalCube::FACE_SLOTS = {{
    {2, 3, 1, 0}, {7, 6, 4, 5}, {4, 0, 1, 5}, {2, 6, 7, 3}, {3, 7, 5, 1}, {6, 2, 0, 4},
}};

// The faces keep a pointer to this cube and reach the vertices through its model, so the cube must
// stay at its address while they are in use, and the model must outlive it.
crPortalCube::crPortalCube(crPortalMapModel* model, unsigned id, const unsigned vertexIds[8])
    : _id(id), _model(model) {
    for (unsigned f = 0; f < 6; ++f) {
        unsigned ids[4];
        for (unsigned k = 0; k < 4; ++k)
            ids[k] = vertexIds[FACE_SLOTS[f][k]];
        _faces[f] = model->get_face_factory()->create(this, ids);
    }
}

// Faces 4 and 5 together use all eight vertex slots once, so this is the mean of the eight
// vertices.
cVector3D<double> crPortalCube::get_center() const {
    return (_faces[4]->get_center() + _faces[5]->get_center()) / 2.0;
}

// The three turns are applied one after another, each taking its centre and axis from the vertices
// the previous one left, so their order affects the result.
void crPortalCube::rotate_face(unsigned f, const cVector3D<double>& angles) {
    rotate_face_a(f, float(angles.x));
    rotate_face_b(f, float(angles.y));
    spin_face(f, float(angles.z));
}

void crPortalCube::rotate_face_a(unsigned f, float angle) { _rotate_face(f, cube_rotation_axis[f][0], angle); }
void crPortalCube::rotate_face_b(unsigned f, float angle) { _rotate_face(f, cube_rotation_axis[f][1], angle); }

// Turns the four corners about the cube's centre, around the axis from there to the centre of
// axis_face, then slides the face along its normal. The vertices belong to the model, so every
// other face that uses them changes too.
void crPortalCube::_rotate_face(unsigned f, unsigned axis_face, float angle) {
    // The centre, axis and distance are taken before any corner moves, because all three depend on
    // the vertices changed below.
    const cVector3D<double> c = get_center();
    const cQuaternion q((_faces[axis_face]->get_center() - c).normalized(), angle);
    const crPortalFace& face = *_faces[f];
    const crPortalFace& opposite = *_faces[OPPOSITE_FACE[f]];
    const double d0 = (face.get_center() - opposite.get_center()).magnitude();
    for (unsigned i = 0; i < 4; ++i) {
        cVector3D<double>& p = _model->get_vertex(face.get_corner(i).vertId);
        cVector3D<double> d = p - c;
        d.rotate(q);
        p = c + d;
    }
    const double d1 = (face.get_center() - opposite.get_center()).magnitude();
    // The normal points into the cube, so a face that ended up farther away is pulled back: from
    // 10 to 10.5, it moves 0.5 inward. It is read once, before the loop changes the corners it
    // comes from.
    const cVector3D<double> n = face.get_normal();
    // Back to the distance it had from the opposite face.
    for (unsigned i = 0; i < 4; ++i)
        _model->get_vertex(face.get_corner(i).vertId) += n * (d1 - d0);
}

void crPortalCube::on_vertex_removed(unsigned id) {
    for (const auto& face : _faces)
        face->on_vertex_removed(id);
}

// Cube ids are kept contiguous, so those above the removed one drop by one: when cube 3 goes, cube
// 5 becomes 4. The faces adjust their links in the same way.
void crPortalCube::on_cube_removed(unsigned id) {
    if (id < _id) --_id;
    for (const auto& face : _faces)
        face->on_cube_removed(id);
}

// With several faces linked to the same cube, the lowest face index is returned; -1 means none.
int crPortalCube::find_face_linked_to(int cubeId) const {
    for (int f = 0; f < 6; ++f)
        if (_faces[f]->get_linked_cube() == cubeId) return f;
    return -1;
}

bool crPortalCube::contains(const cVector3D<double>& p, double tolerance) const {
    for (const auto& face : _faces)
        if (face->get_normal().dot(p - face->get_center()) < -tolerance) return false;
    return true;
}

// The position is written only after a push, so an object that was not moved keeps its exact
// coordinates instead of picking up rounding from adding and subtracting the offset.
unsigned crPortalCube::push_out(const crObject::tPtr& object, const cVector3D<double>& offset) const {
    cVector3D<double> centre = object->position + offset;
    const unsigned moved = push_out(centre, object->radius);
    if (moved != 0) object->position = centre - offset;
    return moved;
}

// Each face tests the centre as the earlier faces left it, in a single pass.
unsigned crPortalCube::push_out(cVector3D<double>& centre, double radius) const {
    unsigned moved = 0;
    for (unsigned i = 0; i < 6; ++i) {
        const crPortalFace& face = *_faces[i];
        // Faces that are not solid never push, which lets a sphere pass through an opening.
        if (!face.is_solid()) continue;
        // Unit length, so that s is the distance inside the wall even on a sheared face.
        const cVector3D<double> n = face.get_normal().normalized();
        const double s = n.dot(centre - face.get_center());
        // With radius 0.5, a centre 0.2 inside the wall moves by 0.3, and one 0.1 beyond it (s =
        // -0.1) by 0.6. Pushes from faces 0 and 3 give the mask 9.
        if (radius - s > cube_push_slack) {
            centre += n * (radius - s);
            moved |= 1u << i;
        }
    }
    return moved;
}

cRaycastResult crPortalCube::_cast_faces(const cRay& ray, int& next) const {
    next = UNUSED;
    const cVector3D<double>& d = ray.get_direction();
    const std::vector<cVector3D<double>>& vertices = _model->get_vertices();
    for (unsigned i = 0; i < 6; ++i) {
        const crPortalFace& face = *_faces[i];
        const cVector3D<double>& p0 = vertices.at(face.get_corner(0).vertId);
        const cVector3D<double>& p1 = vertices.at(face.get_corner(1).vertId);
        const cVector3D<double>& p2 = vertices.at(face.get_corner(2).vertId);
        const cVector3D<double>& p3 = vertices.at(face.get_corner(3).vertId);
        // The one-sided test's own first step, taken here so that faces turned away (most of
        // them, in a walk) cost no call: only a triangle the ray meets from inside can count.
        const bool first = cube_faces_against(p0, p1, p2, d), second = cube_faces_against(p0, p2, p3, d);
        if (!first && !second) continue;
        // Cube 4, face 2 gives 26; dividing by 6 gives back the cube, and the remainder is the
        // face.
        const std::int32_t id = std::int32_t(_id * 6 + i);
        cRaycastResult hit;
        if (first) hit = ray.intersect_triangle(p0, p1, p2, std::nullopt, 0.0f, false, id);
        // The second triangle is tried only if the first was not hit, so a quad reports at most
        // one hit.
        if (!hit.hit && second) hit = ray.intersect_triangle(p0, p2, p3, std::nullopt, 0.0f, false, id);
        if (!hit.hit) continue;
        // An opening without a link leaves next at UNUSED, so raycast ends there and returns it as
        // the hit.
        if (!face.is_solid() && face.get_linked_cube() != UNUSED) next = face.get_linked_cube();
        // The first face hit is returned without comparing distances: a ray starting inside a
        // convex cell leaves it through one face.
        return hit;
    }
    return portal_miss();
}

cRaycastResult crPortalCube::raycast(const cRay& ray) const {
    const crPortalCube* cube = this;
    cRay current = ray;
    // Links can form a loop, so the walk is bounded: with 2 cubes, 12 hops are allowed and a
    // thirteenth crossing gives a miss.
    const std::size_t hop_limit = 6 * _model->get_cube_count();
    for (std::size_t hops = 0;; ++hops) {
        int next = UNUSED;
        const cRaycastResult hit = cube->_cast_faces(current, next);
        if (next == UNUSED) return hit;
        if (hops == hop_limit) return portal_miss();
        // A ray of length 10 that crosses after 3 goes on with 7. A length of 0 is passed on as 0,
        // since subtracting from it would give a negative length.
        const double remaining = current.get_length() != 0 ? current.get_length() - hit.distance : 0;
        current = cRay(hit.point, current.get_direction(), remaining);
        cube = _model->get_cube(unsigned(next)).get();
    }
}

void crPortalCube::serialize(std::ostream& out) const {
    write_binary<std::uint32_t>(out, _id);
    for (const auto& face : _faces)
        face->serialize(out);
}

// A cube read on its own has no map to check its ids against, so the widest limits are given to
// the reader.
void crPortalCube::deserialize(std::istream& in) {
    cPortalRecordReader reader(in, UINT64_MAX, INT32_MAX);
    reader.place.cube = _id;
    read_record(reader);
}

void crPortalCube::read_record(cPortalRecordReader& reader) {
    const auto id = reader.read<std::uint32_t>("id");
    for (unsigned f = 0; f < 6; ++f) {
        reader.place.face = f;
        _faces[f]->read_record(reader);
    }
    reader.place.face = -1;
    // Stored after the six faces, so an exception while reading one leaves the cube with its old
    // id.
    _id = id;
}

}  // namespace Ivra::Ruvo
