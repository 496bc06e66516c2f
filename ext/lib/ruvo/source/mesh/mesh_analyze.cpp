// crMesh analysis: bounds, inertia per unit volume, centres of mass, surface area, volume and
// the cone-shaped elements whose flat base is a mount point.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include <glog/logging.h>

#include "classes/matrix.h"
#include "classes/zone.h"
#include "mesh/mesh.h"

namespace Ivra::Ruvo {

namespace {

using tVec3 = cVector3D<double>;

// Two face normals match when their difference is shorter than 0.01 (a squared length).
constexpr double analyze_normal_match = 1e-4;

tVec3 analyze_corner(const float* xyz) { return {xyz[0], xyz[1], xyz[2]}; }

// Calls visit(A, B, C) for the fan triangles (p, 0), (p, j - 1), (p, j) of every primitive, the
// corners read straight from the position array as doubles. Counters are wide: a mesh's corner
// count fits an int, its float count need not.
template <class F>
void analyze_each_triangle(const cGraphicsRenderCache& mesh, F&& visit) {
    const float* positions = mesh.get_positions();
    const size_t polys = static_cast<size_t>(mesh.get_polys());
    const size_t stride = static_cast<size_t>(mesh.get_stride());
    if (!positions || stride < 3) return;
    for (size_t p = 0; p < polys; ++p) {
        const float* first = positions + p * stride * 3;
        const tVec3 a = analyze_corner(first);
        for (size_t j = 2; j < stride; ++j) visit(a, analyze_corner(first + (j - 1) * 3), analyze_corner(first + j * 3));
    }
}

// M times the point as a column, minus R, with M's elements read once.
class cAnalyzePlacement {
public:
    cAnalyzePlacement(const cMatrix3D& m, const tVec3& r) : _r(r) {
        for (int i = 0; i < 9; ++i) _m[i] = m.get_element(i);
    }
    tVec3 operator()(const tVec3& v) const {
        return {_m[0] * v.x + _m[1] * v.y + _m[2] * v.z - _r.x, _m[3] * v.x + _m[4] * v.y + _m[5] * v.z - _r.y,
                _m[6] * v.x + _m[7] * v.y + _m[8] * v.z - _r.z};
    }

private:
    double _m[9];
    tVec3 _r;
};

// Logs the stride check of an operation that needs triangles; the operation goes on regardless.
void analyze_check_stride(const crMesh& mesh, const char* message, int line) {
    if (mesh.get_stride() < 3)
        LOG(ERROR) << "ASSERT: " << message << " (ext/lib/ruvo/source/crMesh_analyze:" << line << ")";
}

// The signed volume of the tetrahedron with corners origin, a, b, c.
double analyze_tetra_volume(const tVec3& a, const tVec3& b, const tVec3& c) { return a.dot(b.cross(c)) / 6.0; }

// The face normals walked so far, in cells a little wider than the match distance: a matching
// normal lies in the same cell or one beside it, so each step looks at 27 cells, not at every
// normal walked (an element may hold any number of primitives).
class cConeWalkedNormals {
public:
    void clear() { _cells.clear(); }

    // Whether n matches a normal kept before; n is kept after. A normal that is not finite
    // matches none and is not kept.
    bool match_then_keep(const tVec3& n) {
        double cell[3];
        if (!cell_of(n, cell)) return false;
        for (int d = 0; d < 27; ++d) {
            const auto found = _cells.find(key(cell[0] + (d % 3 - 1), cell[1] + (d / 3 % 3 - 1), cell[2] + (d / 9 - 1)));
            if (found == _cells.end()) continue;
            for (const tVec3& kept : found->second)
                if ((n - kept).magnitude_squared() < analyze_normal_match) return true;
        }
        _cells[key(cell[0], cell[1], cell[2])].push_back(n);
        return false;
    }

private:
    // Cell numbers stay doubles, so that no size of normal (a file may hold any) wraps around or
    // crowds into one clamped cell.
    static bool cell_of(const tVec3& n, double cell[3]) {
        constexpr double width = 0.0101;
        const double v[3] = {n.x, n.y, n.z};
        for (int i = 0; i < 3; ++i) {
            if (!std::isfinite(v[i])) return false;
            cell[i] = std::floor(v[i] / width);
        }
        return true;
    }
    // Cells that share a key only share a bucket: matches are still decided by distance.
    static std::uint64_t key(double x, double y, double z) {
        auto bits = [](double c) {
            c += 0.0;  // -0 and +0 are one cell
            std::uint64_t b;
            std::memcpy(&b, &c, sizeof b);
            return b;
        };
        return bits(x) * 0x9E3779B97F4A7C15ull ^ bits(y) * 0xC2B2AE3D27D4EB4Full ^ bits(z) * 0x165667B19E3779F9ull;
    }

    std::unordered_map<std::uint64_t, std::vector<tVec3>> _cells;
};

// The base faces of a cone widen the record's radial vector and its base radii.
void cone_add_base_face(crMountPoint& w, const tVec3& p0, const tVec3& p1, const tVec3& p2) {
    const tVec3 e01 = (p0 + p1) / 2.0, e12 = (p1 + p2) / 2.0, e20 = (p2 + p0) / 2.0;
    const double d01 = (e01 - w.center).magnitude_squared(), d12 = (e12 - w.center).magnitude_squared(),
                 d20 = (e20 - w.center).magnitude_squared();
    double best = d01;
    tVec3 radial = e01 - w.center;
    if (d01 < d12) best = d12, radial = e12 - w.center;
    if (d20 > d01 && d20 > d12) best = d20, radial = e20 - w.center;
    const double r = std::sqrt(best);
    w.extents.x = w.extents.x == 0 ? r : std::fmax(w.extents.x, r);
    w.radial = radial;
    w.extents.y = w.extents.y == 0 ? r : std::fmin(w.extents.y, r);
}

// A side face's apex is the corner seen most along the base normal from the base centre.
void cone_add_side_face(crMountPoint& w, const tVec3& p0, const tVec3& p1, const tVec3& p2) {
    const double s0 = (w.center - p0).normalized().dot(w.normal), s1 = (w.center - p1).normalized().dot(w.normal),
                 s2 = (w.center - p2).normalized().dot(w.normal);
    const tVec3& apex = s1 < s2 && s0 < s2 ? p2 : s0 < s1 ? p1 : p0;
    w.extents.z = std::fmax(w.extents.z, (apex - w.center).magnitude());
}

}  // namespace

cZone3D crMesh::get_bounds(const cMatrix3D& matrix, const tVec3& reference) const {
    const int count = get_vertex_count();
    if (count == 0) return cZone3D(tVec3(0, 0, 0), tVec3(0, 0, 0));
    const float* positions = get_positions();
    const cAnalyzePlacement place(matrix, reference);
    const tVec3 start = place(analyze_corner(positions));
    cZone3D zone(start, start);
    for (size_t i = 1; i < static_cast<size_t>(count); ++i) zone.expand_to_contain(place(analyze_corner(positions + i * 3)));
    return zone;
}

cMatrix3D crMesh::get_massless_moment_of_inertia(const cMatrix3D& matrix, const tVec3& reference) const {
    analyze_check_stride(*this, "Must have a stride of 3 or more to calculate the massless moment of inertia", 39);
    double xx = 0, yy = 0, zz = 0, xy = 0, xz = 0, yz = 0, total = 0;
    const cAnalyzePlacement place(matrix, reference);
    analyze_each_triangle(*this, [&](const tVec3& a0, const tVec3& b0, const tVec3& c0) {
        const tVec3 a = place(a0), b = place(b0), c = place(c0);
        // The triangle's own centroid, not the tetrahedron's.
        const tVec3 g = (a + b + c) / 3.0;
        const double v = analyze_tetra_volume(a, b, c);
        xx += (g.y * g.y + g.z * g.z) * v;
        yy += (g.x * g.x + g.z * g.z) * v;
        zz += (g.x * g.x + g.y * g.y) * v;
        xy -= g.x * g.y * v;
        xz -= g.x * g.z * v;
        yz -= g.y * g.z * v;
        total += v;
    });
    return cMatrix3D(xx, xy, xz, xy, yy, yz, xz, yz, zz) / total;
}

tVec3 crMesh::get_center_of_mass_by_volume() const {
    analyze_check_stride(*this, "Must have a stride of 3 or more to calculate the center of mass by volume", 100);
    tVec3 sum;
    double total = 0;
    analyze_each_triangle(*this, [&](const tVec3& a, const tVec3& b, const tVec3& c) {
        const double v = analyze_tetra_volume(a, b, c);
        sum += (a + b + c) * (v / 4.0);
        total += v;
    });
    return sum / total;
}

tVec3 crMesh::get_vertex_average() const {
    const float* positions = get_positions();
    const size_t count = static_cast<size_t>(get_vertex_count());
    tVec3 sum;
    for (size_t i = 0; i < count; ++i) sum += analyze_corner(positions + i * 3);
    return sum / static_cast<double>(count);
}

float crMesh::get_surface_area() const {
    analyze_check_stride(*this, "Must have a stride of 3 or more to calculate the surface area", 131);
    double area = 0;
    analyze_each_triangle(*this, [&](const tVec3& a, const tVec3& b, const tVec3& c) {
        area += (b - a).cross(c - a).magnitude() / 2.0;
    });
    return static_cast<float>(area);
}

float crMesh::get_volume() const {
    analyze_check_stride(*this, "Must have a stride of 3 or more to calculate the volume", 151);
    double volume = 0;
    analyze_each_triangle(*this, [&](const tVec3& a, const tVec3& b, const tVec3& c) {
        volume += analyze_tetra_volume(a, b, c);
    });
    return static_cast<float>(volume);
}

std::vector<crMountPoint> crMesh::collect_cones_as_mount_points() const {
    std::vector<crMountPoint> points;
    const int polys = get_polys();
    if (polys == 0) return points;
    // Every primitive is read as three corners: any other stride would read past the end.
    if (get_stride() != 3) {
        LOG(ERROR) << "ASSERT: " << "The collect_cones_as_mount_points only works in triangles mode"
                   << " (ext/lib/ruvo/source/crMesh_analyze:183)";
        return points;
    }
    const std::int32_t* ids = get_element_ids();
    const tVec3* normals = get_face_normals();
    const tVec3* centres = get_face_centers();
    const size_t elements = get_element_count();
    if (!ids) return points;
    // Every element holds a primitive: a larger count (from a file) is not walked, nor allocated for.
    if (elements > static_cast<size_t>(polys)) {
        LOG(ERROR) << "ASSERT: " << "Element data of " << elements << " elements for " << polys << " primitives"
                   << " (ext/lib/ruvo/source/crMesh_analyze)";
        return points;
    }
    // The primitives of every element in ascending order, one pass over the mesh.
    std::vector<size_t> first(elements + 1, 0);
    for (int p = 0; p < polys; ++p)
        if (ids[p] >= 0 && static_cast<size_t>(ids[p]) < elements) ++first[static_cast<size_t>(ids[p]) + 1];
    for (size_t e = 0; e < elements; ++e) first[e + 1] += first[e];
    std::vector<int> members(first[elements]);
    std::vector<size_t> next(first.begin(), first.end() - 1);
    for (int p = 0; p < polys; ++p)
        if (ids[p] >= 0 && static_cast<size_t>(ids[p]) < elements) members[next[static_cast<size_t>(ids[p])]++] = p;

    cConeWalkedNormals walked;
    for (size_t e = 0; e < elements; ++e) {
        const int* q = members.data() + first[e];
        const size_t count = first[e + 1] - first[e];
        crMountPoint w{};
        walked.clear();
        bool found = false;
        for (size_t i = 0; i < count && !found; ++i)
            if (walked.match_then_keep(normals[q[i]])) {
                w.normal = normals[q[i]].normalized();
                found = true;
            }
        if (!found) {
            LOG(INFO) << "Could not validate cone element ID " << e;
            continue;
        }
        auto is_base = [&](int p) { return (normals[p] - w.normal).magnitude_squared() < analyze_normal_match; };
        size_t bases = 0;
        for (size_t i = 0; i < count; ++i)
            if (is_base(q[i])) w.center += centres[q[i]], ++bases;
        if (bases < 2) {
            LOG(INFO) << "cone element ID " << e << " could not validate a base normal";
            continue;
        }
        w.center /= static_cast<double>(bases);
        for (size_t i = 0; i < count; ++i) {
            const int p = q[i];
            const tVec3 p0 = read_vertex(p, 0), p1 = read_vertex(p, 1), p2 = read_vertex(p, 2);
            if (is_base(p))
                cone_add_base_face(w, p0, p1, p2);
            else
                cone_add_side_face(w, p0, p1, p2);
        }
        points.push_back(w);
    }
    return points;
}

}  // namespace Ivra::Ruvo
