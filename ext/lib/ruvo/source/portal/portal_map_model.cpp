// crPortalMapModel: construction, extrusion, welding, cube removal and vertex pruning.
#include "portal/portal_map_model.h"

#include <algorithm>
#include <set>

#include "portal/portal_report.h"

namespace Ivra::Ruvo {

crPortalMapModel::crPortalMapModel(cApplication* application, std::int32_t owner_tag, const Params& params)
    : crObject(application, owner_tag),
      _generateMeshes(params.generateMeshes),
      _faceFactory(params.faceFactory ? params.faceFactory : get_default_face_factory()) {
    // Runs in the body because reset reads the flag initialised above.
    reset(params.size, params.texture);
}

crPortalMapModel::crPortalMapModel(cApplication* application, std::int32_t owner_tag, std::istream& in,
                                   std::shared_ptr<crPortalFaceFactory> factory, bool generateMeshes)
    : crObject(application, owner_tag),
      _generateMeshes(generateMeshes),
      _faceFactory(factory ? std::move(factory) : get_default_face_factory()) {
    // A throw from here leaves the constructor, so the caller never gets a half-read model.
    deserialize(in);
}

crPortalMapModel::~crPortalMapModel() = default;

void crPortalMapModel::reset(double size, int texture) {
    _vertices.clear();
    _cubes.clear();
    const double h = size / 2;
    // The bits of k choose the signs: bit 2 for x, bit 1 for y, bit 0 for z. With size 2, k = 5
    // gives (1, -1, 1).
    for (unsigned k = 0; k < 8; ++k)
        _vertices.emplace_back((k & 4) ? h : -h, (k & 2) ? h : -h, (k & 1) ? h : -h);
    const unsigned slots[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    _add_cube(slots);
    for (unsigned f = 0; f < 6; ++f)
        _cubes[0]->get_face(f)->set_textures(&texture, 1);
    // The extrude, link and remove calls below do not do this themselves; after them the meshes
    // keep the earlier shape until generate_meshes is called.
    if (_generateMeshes) generate_meshes();
}

bool crPortalMapModel::is_face_solid(unsigned cube, unsigned face) const {
    // An unknown cube quietly counts as not solid, whereas a bad face index goes through the
    // assertion first.
    if (cube >= _cubes.size()) return false;
    PORTAL_ASSERT(face < 6, "crPortalMapModel", "Bad face id in is_face_solid");
    if (face >= 6) return false;
    return _cubes[cube]->get_face(face)->is_solid();
}

unsigned crPortalMapModel::_add_cube(const unsigned slots[8]) {
    // Read before the push, so the id equals the index the cube will have; links and _attach index
    // _cubes by it.
    const auto id = unsigned(_cubes.size());
    _cubes.push_back(std::make_shared<crPortalCube>(this, id, slots));
    return id;
}

unsigned crPortalMapModel::extrude_cube(unsigned cube, unsigned face, const cVector3D<double>& size) {
    const crPortalFace& f = *get_cube(cube)->get_face(face);
    // The face must be unlinked because _attach overwrites its link, and a former neighbour would
    // still point back here.
    PORTAL_ASSERT(f.get_linked_cube() == UNUSED, "crPortalMapModel", "This face already has a cube attached!");
    const cVector3D<double> l = f.get_center(), u = f.get_u(), v = f.get_v();
    // The cross product u x v points into the source cube, hence the negative depth. size.x and
    // size.y shape only the far side, a rectangle centred over the face; the near side keeps the
    // source's corners.
    const cVector3D<double> g = l + u.cross(v) * -size.z;
    const cVector3D<double> du = u * (size.x / 2), dv = v * (size.y / 2);
    unsigned slots[8];
    // Odd slots reuse the source face's vertex ids instead of copying positions, so moving a
    // shared vertex moves both cubes.
    slots[1] = f.get_corner(2).vertId;
    slots[3] = f.get_corner(1).vertId;
    slots[5] = f.get_corner(3).vertId;
    slots[7] = f.get_corner(0).vertId;
    const cVector3D<double> far_corners[4] = {g - du - dv, g - du + dv, g + du - dv, g + du + dv};
    for (unsigned k = 0; k < 4; ++k) {
        // Even slots get the new vertices, each id read before its push. In a map of 8 vertices,
        // slots 0, 2, 4 and 6 become 8, 9, 10 and 11.
        slots[2 * k] = unsigned(_vertices.size());
        _vertices.push_back(far_corners[k]);
    }
    const unsigned id = _add_cube(slots);
    _attach(cube, face, id);
    return id;
}

// Every corner moves by the same offset, so the far side copies the source face's shape, where
// extrude_cube builds a rectangle.
unsigned crPortalMapModel::extrude_cube_by_offset(unsigned cube, unsigned face, const cVector3D<double>& offset) {
    const crPortalFace& f = *get_cube(cube)->get_face(face);
    PORTAL_ASSERT(f.get_linked_cube() == UNUSED, "crPortalMapModel", "This face already has a cube attached!");
    // The same corner order as the odd slots in extrude_cube. Slots 2k and 2k + 1 are the two ends
    // of one extruded edge: k = 2 puts corner 3 in slot 5 and its moved copy in slot 4.
    constexpr unsigned corner_order[4] = {2, 1, 3, 0};
    unsigned slots[8];
    for (unsigned k = 0; k < 4; ++k) {
        const auto& corner = f.get_corner(corner_order[k]);
        slots[2 * k] = unsigned(_vertices.size());
        slots[2 * k + 1] = corner.vertId;
        // The sum is a finished temporary before the vector grows, so a reallocation cannot
        // disturb the vertex being read.
        _vertices.push_back(_vertices[corner.vertId] + offset);
    }
    const unsigned id = _add_cube(slots);
    _attach(cube, face, id);
    return id;
}

unsigned crPortalMapModel::extrude_cube_by_distance(unsigned cube, unsigned face, double distance) {
    // A positive distance extends away from the source cube, like a positive size.z in
    // extrude_cube.
    return extrude_cube_by_offset(cube, face, get_cube(cube)->get_face(face)->get_normal() * -distance);
}

void crPortalMapModel::_attach(unsigned source_cube, unsigned source_face, unsigned new_cube) {
    crPortalFace& source = *_cubes[source_cube]->get_face(source_face);
    crPortalCube& added = *_cubes[new_cube];
    source.set_linked_cube(int(new_cube));
    // Face 4 is the side built on the odd slots, the one that coincides with the source face.
    added.get_face(4)->set_linked_cube(int(source_cube));
    // Capped to the size of ids; a face type with more than eight textures passes on only the
    // first eight.
    const unsigned n = std::min(source.get_texture_count(), 8u);
    int ids[8];
    for (unsigned k = 0; k < n; ++k)
        ids[k] = source.get_texture(k);
    // Runs after the links are set, so a simple face 4, linked and with clear flags, is no longer
    // solid and is passed over.
    for (unsigned f = 0; f < 6; ++f)
        if (added.get_face(f)->is_solid()) added.get_face(f)->set_textures(ids, n);
}

// Welds the source face onto the destination: each source corner takes the vertex nearest to it on
// the other face, whose positions stay put. A false return comes before any edit, so the map is
// then unchanged.
bool crPortalMapModel::link_cubes(unsigned SourceCube, unsigned face1, unsigned DestCube, unsigned face2) {
    PORTAL_ASSERT(SourceCube < _cubes.size(), "crPortalMapModel", "Bad source cube Id [", SourceCube, "]");
    if (SourceCube >= _cubes.size()) return false;
    PORTAL_ASSERT(DestCube < _cubes.size(), "crPortalMapModel", "Bad destination cube Id [", DestCube, "]");
    if (DestCube >= _cubes.size()) return false;
    const std::shared_ptr<crPortalFace> Face1 = _cubes[SourceCube]->get_face(face1);
    const std::shared_ptr<crPortalFace> Face2 = _cubes[DestCube]->get_face(face2);
    PORTAL_ASSERT(Face1->get_linked_cube() == UNUSED, "crPortalMapModel", "Source face is already attached");
    PORTAL_ASSERT(Face2->get_linked_cube() == UNUSED, "crPortalMapModel", "Dest face is already attached");
    unsigned a[4], b[4];
    for (unsigned i = 0; i < 4; ++i) {
        a[i] = Face1->get_corner(i).vertId;
        const cVector3D<double>& p = _vertices[a[i]];
        unsigned best = 0;
        double best_distance = 0;
        for (unsigned j = 0; j < 4; ++j) {
            const double d = (_vertices[Face2->get_corner(j).vertId] - p).magnitude_squared();
            // The first corner seeds the minimum, as the initial distance of 0 could never be
            // beaten.
            if (j == 0 || d < best_distance) {
                best = j;
                best_distance = d;
            }
        }
        b[i] = Face2->get_corner(best).vertId;
    }
    // Two source corners sharing a nearest vertex would collapse the face. For example, b = {4, 5,
    // 5, 7} is refused at i = 1, j = 2.
    for (unsigned i = 0; i < 4; ++i)
        for (unsigned j = i + 1; j < 4; ++j)
            if (b[i] == b[j]) {
                LOG(WARNING) << " Multiple verteces map to the same point, ignoring";
                return false;
            }
    // The whole map is searched, not just the source cube, so other cubes sharing these vertices
    // stay joined to it.
    for (const auto& cube : _cubes)
        for (unsigned f = 0; f < 6; ++f)
            for (unsigned c = 0; c < 4; ++c) {
                crPortalFace& face = *cube->get_face(f);
                for (unsigned i = 0; i < 4; ++i)
                    if (face.get_corner(c).vertId == a[i]) face.set_corner_vertex(c, b[i]);
            }
    // Pruning renumbers vertices, so the ids in a and b must not be used after this. Cube ids are
    // unaffected.
    remove_unused_vertices();
    Face1->set_linked_cube(int(DestCube));
    Face2->set_linked_cube(int(SourceCube));
    // A leftover FLAG_SOLID would keep the new opening closed, and FLAG_DRAWN would keep it
    // visible.
    Face1->set_flags(0);
    Face2->set_flags(0);
    return true;
}

void crPortalMapModel::link_touching_faces(float tolerance) {
    // Squared to match magnitude_squared. The comparison is strict, so a tolerance of 0 links
    // nothing.
    const float t = tolerance * tolerance;
    for (unsigned r = 0; r < _cubes.size(); ++r)
        for (unsigned j = 0; j < 6; ++j)
            for (unsigned s = 0; s < _cubes.size(); ++s) {
                if (s == r) continue;
                for (unsigned l = 0; l < 6; ++l) {
                    const crPortalFace& a = *_cubes[r]->get_face(j);
                    const crPortalFace& b = *_cubes[s]->get_face(l);
                    // Tested afresh for each pair because link_cubes changes the links during the
                    // loops; a face joined earlier is skipped from then on.
                    if (a.get_linked_cube() != UNUSED || b.get_linked_cube() != UNUSED) continue;
                    // Only the centres are compared here. If link_cubes refuses the pair, both
                    // faces stay free for later candidates.
                    if ((a.get_center() - b.get_center()).magnitude_squared() < t) link_cubes(r, j, s, l);
                }
            }
}

bool crPortalMapModel::remove_cube(unsigned id) {
    if (id >= _cubes.size()) return false;
    // Every cube, the departing one included, is told while the ids still match the list.
    for (const auto& cube : _cubes)
        cube->on_cube_removed(id);
    // Later cubes move down by one: removing 2 of 5 turns 3 into 2 and 4 into 3, so ids held by
    // callers go stale.
    _cubes.erase(_cubes.begin() + id);
    remove_unused_vertices();
    return true;
}

// Vertices are dropped one at a time, each drop shifting the ids above it. Callers must fetch
// vertex ids again afterwards.
void crPortalMapModel::remove_unused_vertices() {
    std::set<unsigned> used;
    for (const auto& cube : _cubes)
        for (unsigned f = 0; f < 6; ++f)
            for (unsigned c = 0; c < 4; ++c)
                used.insert(cube->get_face(f)->get_corner(c).vertId);
    std::vector<unsigned> unused;
    for (unsigned n = 0; n < _vertices.size(); ++n)
        if (!used.count(n)) unused.push_back(n);
    for (std::size_t k = 0; k < unused.size(); ++k) {
        const unsigned n = unused[k];
        // Comes before the erase, since each id above n is about to drop by one.
        for (const auto& cube : _cubes)
            cube->on_vertex_removed(n);
        _vertices.erase(_vertices.begin() + n);
        // The pending ids shift too: with 2 and 5 unused, erasing 2 leaves the other at 4.
        for (std::size_t later = k + 1; later < unused.size(); ++later)
            if (unused[later] > n) --unused[later];
    }
}

void crPortalMapModel::log_lpe() const { LOG(ERROR) << "LPE"; }

}  // namespace Ivra::Ruvo
