// crPortalMapModel: sphere collision, the ray cast through linked cubes, and the collide and
// draw meshes built from the faces.
#include "portal/portal_map_model.h"

#include <map>
#include <vector>

#include "portal/portal_report.h"

namespace Ivra::Ruvo {
namespace {

// Rounds of push-out before a collision gives up (a sphere wider than its cube never settles).
constexpr int collision_round_limit = 8;
// The containment slack of a ray's start and landing point.
constexpr float collision_ray_tolerance = 0.01f;

bool collision_is_drawn(const crPortalFace& face) {
    return face.get_linked_cube() == UNUSED || (face.get_flags() & crPortalFace::FLAG_DRAWN) != 0;
}

// A face's texture id k repeats one before it: the face is in that mesh once, not drawn twice
// over itself.
bool collision_earlier_texture(const crPortalFace& face, unsigned k) {
    for (unsigned j = 0; j < k; ++j)
        if (face.get_texture(j) == face.get_texture(k)) return true;
    return false;
}

// A mesh of the given shape: the previous one refilled when nobody else holds it (a view's
// renderers keep theirs), else a new one.
std::shared_ptr<crMesh> collision_refill(const std::shared_ptr<crMesh>& previous, int primitives, int stride,
                                         bool surface) {
    if (previous && previous.use_count() == 1) {
        previous->reserve(unsigned(primitives), unsigned(stride), surface, surface, surface, surface);
        return previous;
    }
    return std::make_shared<crMesh>(primitives, stride, surface, surface, surface, surface);
}

std::shared_ptr<crMesh> collision_fill_draw_mesh(const std::shared_ptr<crMesh>& previous,
                                                 const std::vector<const crPortalFace*>& faces) {
    auto mesh = collision_refill(previous, int(faces.size()), 4, true);
    for (std::size_t j = 0; j < faces.size(); ++j) {
        const crPortalFace& face = *faces[j];
        cVector3D<double> p[4], u, v;
        face.get_frame(p, u, v);
        const cVector3D<double> n = u.cross(v);
        for (unsigned i = 0; i < 4; ++i) {
            const int pj = int(j), ci = int(i);
            mesh->write_vertex(pj, ci, p[i]);
            mesh->write_uv(pj, ci, face.get_corner(i).uv);
            mesh->write_normal(pj, ci, n);
            mesh->write_tangent(pj, ci, u);
            mesh->write_color(pj, ci, face.get_corner(i).color);
        }
    }
    return mesh;
}

}  // namespace

int crPortalMapModel::find_cube_containing(const cVector3D<double>& p, double tolerance) const {
    for (std::size_t i = 0; i < _cubes.size(); ++i)
        if (_cubes[i]->contains(p, tolerance)) return int(i);
    return -1;
}

int crPortalMapModel::find_cube_for_sphere(const cVector3D<double>& centre, double radius) const {
    int found = find_cube_containing(centre, 0);
    if (found == -1) found = find_cube_containing(centre, radius);
    if (found == -1) return -1;
    // Whether push_out would move it, tried on a copy of the centre.
    cVector3D<double> probe = centre;
    return _cubes[unsigned(found)]->push_out(probe, radius) != 0 ? found : -1;
}

bool crPortalMapModel::intersects(const tPtr& other, const cVector3D<double>& offset) {
    return find_cube_for_sphere(other->position + offset, other->radius) != -1;
}

bool crPortalMapModel::resolve_collision(const tPtr& other, const cVector3D<double>& offset) {
    bool moved = false;
    int c = find_cube_for_sphere(other->position + offset, other->radius);
    for (int round = 0; c != -1 && round < collision_round_limit; ++round) {
        if (_cubes[unsigned(c)]->push_out(other, offset) != 0) moved = true;
        c = find_cube_for_sphere(other->position + offset, other->radius);
    }
    return moved;
}

cRaycastResult crPortalMapModel::raycast(const cRay& ray) const {
    if (!_generateMeshes) return portal_miss();
    PORTAL_ASSERT(_collideMesh.get(), "crPortalMapModel",
                  "raycast on a generate-meshes portalMapModel called with no generated collideMesh");
    const int start = find_cube_containing(ray.get_origin(), collision_ray_tolerance);
    if (start != -1) return _cubes[unsigned(start)]->raycast(ray);
    if (!_collideMesh) return portal_miss();
    const cRaycastResult hit = _collideMesh->raycast(ray);
    if (!hit.hit) return portal_miss();
    const int landed = find_cube_containing(hit.point, collision_ray_tolerance);
    if (landed == -1) return portal_miss();
    const double remaining = ray.get_length() != 0 ? ray.get_length() - hit.distance : 0;
    return _cubes[unsigned(landed)]->raycast(cRay(hit.point, ray.get_direction(), remaining));
}

void crPortalMapModel::generate_meshes() {
    PORTAL_ASSERT(_generateMeshes, "crPortalMapModel", "Call to generate meshes on a portalMapModel that isn't supposed to");
    std::map<int, std::shared_ptr<crMesh>> previous;
    previous.swap(_meshes);
    // The collide triangles are written as the faces are met, into room for every face; the
    // count is then cut to the faces written (the arrays stay).
    auto collide = collision_refill(_collideMesh, int(12 * _cubes.size()), 3, false);
    int written = 0;
    std::map<int, std::vector<const crPortalFace*>> drawn;
    constexpr unsigned corner_of_entry[6] = {0, 1, 2, 0, 2, 3};
    for (const auto& cube : _cubes)
        for (unsigned f = 0; f < 6; ++f) {
            const crPortalFace& face = *cube->get_face(f);
            if (face.is_solid()) {
                cVector3D<double> p[4];
                face.get_corner_positions(p);
                for (unsigned q = 0; q < 6; ++q)
                    collide->write_vertex(2 * written + int(q / 3), int(q % 3), p[corner_of_entry[q]]);
                ++written;
            }
            if (!collision_is_drawn(face)) continue;
            for (unsigned k = 0; k < face.get_texture_count(); ++k)
                if (face.get_texture(k) != -1 && !collision_earlier_texture(face, k))
                    drawn[face.get_texture(k)].push_back(&face);
        }
    collide->reserve(unsigned(2 * written), 3, false, false, false, false);
    _collideMesh = collide;
    for (const auto& [id, faces] : drawn) {
        const auto old = previous.find(id);
        _meshes[id] = collision_fill_draw_mesh(old == previous.end() ? nullptr : old->second, faces);
    }
}

std::shared_ptr<crMesh> crPortalMapModel::build_draw_mesh(const std::vector<const crPortalFace*>& faces) const {
    return collision_fill_draw_mesh(nullptr, faces);
}

}  // namespace Ivra::Ruvo
