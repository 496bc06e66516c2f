// crPortalMapModel surface fills: the faces that continue a face across its edges, and the
// walks that spread texture ids or carried-on texture coordinates over such a surface.
#include <deque>
#include <set>

#include "portal/portal_map_model.h"

namespace Ivra::Ruvo {
namespace {

// A zero distance would divide by nothing: it counts as 1.
double fill_divisor(double d) { return d == 0 ? 1 : d; }

// The walk both fills share: visit is called with the face taken and each edge neighbour but the
// starting face, which the fills set themselves (or carry from).
template <class Visit>
void fill_walk(const crPortalMapModel& model, unsigned cube, unsigned face, Visit visit) {
    const crPortalMapModel::tFaceRef start{cube, face};
    std::deque<crPortalMapModel::tFaceRef> queue{start};
    std::set<unsigned> visited;
    while (!queue.empty()) {
        const crPortalMapModel::tFaceRef entry = queue.front();
        visited.insert(entry[0]);
        queue.pop_front();
        for (const auto& next : model.get_edge_neighbours(entry[0], entry[1])) {
            if (next != start) visit(entry, next);
            if (!visited.count(next[0])) queue.push_back(next);
        }
    }
}

}  // namespace

int crPortalMapModel::find_adjacent_face(unsigned cubeA, unsigned faceA, unsigned cubeB) const {
    const crPortalFace& a = *get_cube(cubeA)->get_face(faceA);
    if (!a.is_solid()) return -1;
    const crPortalCube& b = *get_cube(cubeB);
    // Of cubeB's two faces on the shared edge, the portal back to cubeA is not the surface.
    for (int f = 0; f < 6; ++f) {
        const crPortalFace& candidate = *b.get_face(unsigned(f));
        if (!candidate.is_solid() || candidate.get_linked_cube() == int(cubeA)) continue;
        if (a.count_shared_vertices(candidate) == 2) return f;
    }
    return -1;
}

std::vector<crPortalMapModel::tFaceRef> crPortalMapModel::get_edge_neighbours(unsigned cube, unsigned face) const {
    std::vector<tFaceRef> found;
    const crPortalCube& c = *get_cube(cube);
    for (unsigned a = 0; a < 6; ++a) {
        if (a == face || a == OPPOSITE_FACE[face]) continue;
        const int linked = c.get_face(a)->get_linked_cube();
        if (linked == UNUSED) continue;
        const int b = find_adjacent_face(cube, face, unsigned(linked));
        if (b != -1) found.push_back({unsigned(linked), unsigned(b)});
    }
    return found;
}

void crPortalMapModel::flood_textures(unsigned cube, unsigned face, const int* ids, unsigned count) {
    crPortalFace& first = *_cubes.at(cube)->get_face(face);
    if (first.is_solid()) first.set_textures(ids, count);
    fill_walk(*this, cube, face, [&](const tFaceRef&, const tFaceRef& next) {
        _cubes[next[0]]->get_face(next[1])->set_textures(ids, count);
    });
}

void crPortalMapModel::flood_uvs(unsigned cube, unsigned face) {
    fill_walk(*this, cube, face, [&](const tFaceRef& entry, const tFaceRef& next) {
        const crPortalFace& fc = *_cubes[entry[0]]->get_face(entry[1]);
        crPortalFace& fn = *_cubes[next[0]]->get_face(next[1]);
        const std::deque<crPortalFace::Corner> edge = fc.get_shared_edge(fn);
        if (edge.size() != 6) return;
        const crPortalFace::Corner &a0 = edge[0], &e0 = edge[1], &b0 = edge[2];
        const crPortalFace::Corner &a1 = edge[3], &e1 = edge[4], &b1 = edge[5];
        const auto at = [&](const crPortalFace::Corner& c) { return _vertices[c.vertId]; };
        const cVector3D<double> s = (at(e1) - at(e0)).normalized();
        const cVector3D<double> mc = fc.get_normal().cross(s), mn = fn.get_normal().cross(s);
        const cVector3D<double> to_e0 = at(e0) - at(a0), to_e1 = at(e1) - at(a1);
        const double fx = fill_divisor(to_e0.dot(mc)), fy = fill_divisor(to_e0.dot(s));
        const double ex = fill_divisor(to_e1.dot(mc)), ey = fill_divisor(to_e1.dot(s));
        const cVector2D<double> k0((e0.uv.x - a0.uv.x) / fx, (e0.uv.y - a0.uv.y) / fy);
        const cVector2D<double> k1((e1.uv.x - a1.uv.x) / ex, (e1.uv.y - a1.uv.y) / ey);
        const cVector3D<double> from_e0 = at(b0) - at(e0), from_e1 = at(b1) - at(e1);
        const cVector2D<double> uv0(e0.uv.x + from_e0.dot(mn) * k0.x, e0.uv.y + from_e0.dot(s) * k0.y);
        const cVector2D<double> uv1(e1.uv.x + from_e1.dot(mn) * k1.x, e1.uv.y + from_e1.dot(s) * k1.y);
        // The copies carry the vertex ids of the corners they were taken from.
        for (unsigned i = 0; i < 4; ++i) {
            crPortalFace::Corner& corner = fn.get_corner(i);
            if (corner.vertId == b0.vertId) corner.uv = uv0;
            if (corner.vertId == b1.vertId) corner.uv = uv1;
        }
    });
}

}  // namespace Ivra::Ruvo
