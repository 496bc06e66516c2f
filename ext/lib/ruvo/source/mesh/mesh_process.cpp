// crMesh processing: face normals, face centres and elements; the composite mesh; transforms.
#include <algorithm>
#include <cmath>
#include <numeric>

#include <glog/logging.h>

#include "classes/matrix.h"
#include "mesh/mesh.h"

namespace Ivra::Ruvo {

namespace {

using tVec3 = cVector3D<double>;

// Each step points i at its grandparent and goes there, so paths get shorter as they are walked.
// With parents 0, 0, 1, 2 a search from 3 sets parent[3] to 1, moves to 1 and ends at 0. A root is
// its own parent.
int find_root(std::vector<int>& parent, int i) {
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

// The lower root becomes the parent, so the root of a set is its lowest primitive. The id
// numbering in recalc_norms_and_elements depends on that.
void join(std::vector<int>& parent, int a, int b) {
    a = find_root(parent, a), b = find_root(parent, b);
    if (a != b) parent[std::max(a, b)] = std::min(a, b);
}

// Every corner in a cell four times as wide as the equality tolerance, offset by half a cell so
// that simple coordinates sit mid-cell: an equal position lies in the same cell or, for a corner
// near a side, in the one beside it. Sorted by cell, each cell is one run of corners.
struct cCornerCell {
    long long cell[3];
    // Index of the corner in the whole mesh; divided by the stride it gives the primitive.
    int corner;
    // Per axis, -1 near the lower side of the cell, 1 near the upper side, 0 when no neighbour on
    // that axis can hold an equal position.
    signed char side[3];

    // Only the cell takes part, so all corners of one cell compare equivalent. Both the run scan
    // and the equal_range search need this.
    bool operator<(const cCornerCell& b) const {
        return std::lexicographical_compare(cell, cell + 3, b.cell, b.cell + 3);
    }
};

cCornerCell corner_cell(const tVec3& p, int corner) {
    constexpr double width = 4 * _cVector3DComparerEpsilon<double>::tolerance;
    cCornerCell c{{0, 0, 0}, corner, {0, 0, 0}};
    const double v[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i) {
        // The half puts a coordinate of 0 at 0.5, in the middle of cell 0, instead of on a border
        // where rounding noise would split equal corners.
        const double q = v[i] / width + 0.5;
        // NaN fails q == q and goes to cell 0, and the clamp keeps the cast within long long, with
        // room left for the step to a neighbouring cell.
        const double f = q == q ? std::floor(std::clamp(q, -4e18, 4e18)) : 0.0;
        c.cell[i] = static_cast<long long>(f);
        // The tolerance is a quarter of a cell, so 0.3 and 0.7 leave a small margin for rounding.
        // For q = 2.8 the cell is 2 and the side 1, because an equal corner could sit at 3.05 in
        // cell 3.
        c.side[i] = q - f < 0.3 ? -1 : q - f > 0.7 ? 1 : 0;
    }
    return c;
}

// Joins the primitives of every two corners at equal positions (parent is indexed by primitive).
void join_shared_corners(const cGraphicsRenderCache& mesh, std::vector<int>& parent) {
    const int stride = mesh.get_stride();
    const int count = mesh.get_vertex_count();
    std::vector<cCornerCell> cells(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) cells[k] = corner_cell(mesh.get_vertex(k), k);
    std::sort(cells.begin(), cells.end());
    // Gives the corners of one cell by binary search; the range is empty when no corner lies
    // there. It needs cells to stay sorted, and the key's corner and side play no part.
    auto run_of = [&](const long long* cell) {
        cCornerCell key{{cell[0], cell[1], cell[2]}, 0, {0, 0, 0}};
        return std::equal_range(cells.begin(), cells.end(), key);
    };
    // Comparing against distinct positions only keeps a run cheap when many corners coincide, as
    // around the hub of a fan.
    std::vector<std::pair<tVec3, int>> kept;  // the distinct positions of one run, with a corner
    for (size_t begin = 0; begin < cells.size();) {
        size_t end = begin + 1;
        while (end < cells.size() && !(cells[begin] < cells[end])) ++end;
        kept.clear();
        for (size_t i = begin; i < end; ++i) {
            const int corner = cells[i].corner;
            const tVec3 p = mesh.get_vertex(corner);
            bool found = false;
            for (const auto& [q, other] : kept)
                if (q == p) {
                    // Joining works on primitives, not corners: with a stride of 3, corner 7
                    // belongs to primitive 2.
                    join(parent, corner / stride, other / stride);
                    found = true;
                    break;
                }
            if (!found) kept.emplace_back(p, corner);
        }
        // Corners near a side meet those of the cells beside it.
        for (size_t i = begin; i < end; ++i) {
            const cCornerCell& c = cells[i];
            if (!c.side[0] && !c.side[1] && !c.side[2]) continue;
            const tVec3 p = mesh.get_vertex(c.corner);
            // The bits of d choose the axes to step along: 1 for x, 2 for y, 4 for z. Sides {1, 0,
            // -1} let through d = 1, 4 and 5, which are the cells at x + 1, at z - 1 and at both.
            for (int d = 1; d < 8; ++d) {
                if (((d & 1) && !c.side[0]) || ((d & 2) && !c.side[1]) || ((d & 4) && !c.side[2])) continue;
                const long long beside[3] = {c.cell[0] + ((d & 1) ? c.side[0] : 0), c.cell[1] + ((d & 2) ? c.side[1] : 0),
                                             c.cell[2] + ((d & 4) ? c.side[2] : 0)};
                const auto [from, to] = run_of(beside);
                for (auto it = from; it != to; ++it)
                    if (mesh.get_vertex(it->corner) == p) join(parent, c.corner / stride, it->corner / stride);
            }
        }
        begin = end;
    }
}

}  // namespace

void crMesh::recalc_norms_and_elements() {
    const int polys = get_polys();
    const int stride = get_stride();
    // The logged errors do not end the call. Without primitives the arrays come out empty; with a
    // stride below 3 no triangle is summed, and elements are still formed from shared corners.
    if (polys == 0)
        LOG(ERROR) << "ASSERT: " << "No model data to process" << " (ext/lib/ruvo/source/crMesh_process:19)";
    else if (stride < 3)
        LOG(ERROR) << "ASSERT: " << "Must have a stride of 3 or more to recalc norms and elements"
                   << " (ext/lib/ruvo/source/crMesh_process:20)";
    clear_elements();
    const auto n = static_cast<size_t>(polys);
    _pElementIds = std::make_unique<std::int32_t[]>(n);
    _pFaceNormals = std::make_unique<tVec3[]>(n);
    _pFaceCenters = std::make_unique<tVec3[]>(n);
    _elementPolys = polys;
    for (int p = 0; p < polys; ++p) {
        tVec3 normal, centre;
        const tVec3 a = read_vertex(p, 0);
        // The primitive is taken as a fan around corner 0: a quad gives the triangles 0, 1, 2 and
        // 0, 2, 3.
        for (int j = 2; j < stride; ++j) {
            const tVec3 b = read_vertex(p, j - 1), c = read_vertex(p, j);
            // Each triangle adds a unit normal, so all weigh the same whatever their area. The
            // mean taken below is not normalized again and is shorter than 1 when the primitive is
            // not flat.
            normal += (b - a).cross(c - a).normalized();
            centre += (a + b + c) / 3.0;
        }
        // The fan has stride - 2 triangles; the test avoids dividing by zero at a stride of 2.
        if (stride > 2) {
            normal /= double(stride - 2);
            centre /= double(stride - 2);
        }
        _pFaceNormals[p] = normal;
        _pFaceCenters[p] = centre;
        _pElementIds[p] = -1;
    }
    // Primitives sharing a corner position are one element; ids follow each element's lowest primitive.
    std::vector<int> parent(n);
    // Every primitive starts as its own root, so one that shares no corner ends as an element of
    // its own.
    std::iota(parent.begin(), parent.end(), 0);
    // join_shared_corners divides by the stride, so a stride of 0 must not reach it.
    if (stride > 0) join_shared_corners(*this, parent);
    _elementCount = 0;
    for (int p = 0; p < polys; ++p) {
        const int root = find_root(parent, p);
        // A root is never above its members, so its id is already set when a member asks for it.
        // Roots 0, 1, 0, 1 give the ids 0, 1, 0, 1 and a count of 2.
        _pElementIds[p] = root == p ? static_cast<std::int32_t>(_elementCount++) : _pElementIds[root];
    }
}

// Builds a new triangle mesh from the primitives of other that lie inside this mesh, in their
// original order. Only the first three corners of a primitive are tested and copied, whatever the
// stride of other. The result is null when nothing is kept, so callers must test it.
std::shared_ptr<crMesh> crMesh::composite(const cGraphicsRenderCache& other, float tolerance, bool any_corner) const {
    std::vector<int> kept;
    const int polys = other.get_polys();
    // A source of fewer than three corners has no triangles to keep.
    if (other.get_stride() >= 3) {
        for (int i = 0; i < polys; ++i) {
            int inside = 0;
            for (int c = 0; c < 3; ++c) inside += is_inside(other.read_vertex(i, c), tolerance) ? 1 : 0;
            // A triangle with one corner inside is kept with any_corner and dropped without it.
            if (any_corner ? inside > 0 : inside == 3) kept.push_back(i);
        }
    }
    if (kept.empty()) return nullptr;
    auto result = std::make_shared<crMesh>(static_cast<int>(kept.size()), 3, true, true, true, true);
    result->set_name("composite");
    for (size_t k = 0; k < kept.size(); ++k)
        for (int c = 0; c < 3; ++c) {
            const int p = static_cast<int>(k);
            result->write_vertex(p, c, other.read_vertex(kept[k], c));
            result->write_normal(p, c, other.read_normal(kept[k], c));
            result->write_uv(p, c, other.read_uv(kept[k], c));
            // Colours are set to white and not taken from the source.
            result->write_color(p, c, cColor(1, 1, 1, 1));
        }
    // Comes last, once the positions, normals and uvs are all written.
    result->deduce_tangents();
    return result;
}

void crMesh::translate(const tVec3& offset) {
    for (int i = 0; i < get_vertex_count(); ++i) write_vertex(i, get_vertex(i) + offset);
    // Face centres move with the corners; normals and element ids do not depend on position and
    // stay valid.
    if (auto* centres = has_element_data() ? _pFaceCenters.get() : nullptr)
        for (int p = 0; p < get_polys(); ++p) centres[p] += offset;
}

// The same matrix goes to positions and directions, which is right only for a pure rotation. With
// scale or shear in it, normals would lose their unit length or their right angle to the surface.
void crMesh::rotate(const cMatrix3D& m) {
    for (int i = 0; i < get_vertex_count(); ++i) {
        write_vertex(i, apply_matrix(m, get_vertex(i)));
        if (get_normals()) write_normal(i, apply_matrix(m, get_normal(i)));
        if (get_tangents()) write_tangent(i, apply_matrix(m, get_tangent(i)));
    }
    if (has_element_data())
        for (int p = 0; p < get_polys(); ++p) {
            _pFaceNormals[p] = apply_matrix(m, _pFaceNormals[p]);
            _pFaceCenters[p] = apply_matrix(m, _pFaceCenters[p]);
        }
}

// Changes positions and face centres only; vertex normals, tangents and face normals keep their
// values.
void crMesh::scale(const tVec3& factors) {
    const float f[3] = {float(factors.x), float(factors.y), float(factors.z)};
    // Positions are packed x, y, z, so k % 3 selects the axis: k = 7 is the y of vertex 2.
    if (float* positions = get_positions())
        for (size_t k = 0; k < size_t(get_vertex_count()) * 3; ++k) positions[k] *= f[k % 3];
    if (has_element_data())
        for (int p = 0; p < get_polys(); ++p) {
            // A centre is an average of corners, so scaling it gives the centre of the scaled face
            // without a new pass over the corners.
            auto& c = _pFaceCenters[p];
            c = tVec3(c.x * factors.x, c.y * factors.y, c.z * factors.z);
        }
}

void crMesh::scale(float factor) {
    if (float* positions = get_positions())
        for (size_t k = 0; k < size_t(get_vertex_count()) * 3; ++k) positions[k] *= factor;
    if (has_element_data())
        for (int p = 0; p < get_polys(); ++p) _pFaceCenters[p] *= double(factor);
}

// Exchanges corners 1 and 2 of each primitive in every array present, so a triangle 0, 1, 2
// becomes 0, 2, 1 and each corner keeps its own attributes. Normals move with their corners but
// are not negated, and stored face data is left alone.
void crMesh::flip_winding() {
    const int stride = get_stride();
    if (stride < 3) return;
    auto swap = [&](float* array, int components) {
        if (!array) return;
        for (int p = 0; p < get_polys(); ++p) {
            // Start of corner 1; corner 2 follows directly. For primitive 2 with a stride of 3 and
            // 3 components that is float 21, so 21 to 23 trade places with 24 to 26.
            float* one = array + (size_t(p) * stride + 1) * components;
            std::swap_ranges(one, one + components, one + components);
        }
    };
    swap(get_positions(), 3);
    swap(get_normals(), 3);
    swap(get_tangents(), 3);
    swap(get_uvs(), 2);
    swap(get_colors(), 4);
}

void crMesh::normalize_normals() {
    if (!get_normals()) return;
    for (int i = 0; i < get_vertex_count(); ++i) write_normal(i, get_normal(i).normalized());
}

void crMesh::translate_uvs(const tVec2& offset) {
    for (int i = 0; i < get_vertex_count(); ++i) write_uv(i, get_uv(i) + offset);
}

// The angle is in radians and the turn is about the uv origin, not the middle of the texture: a
// quarter turn takes (1, 0) to (0, 1).
void crMesh::rotate_uvs(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    for (int i = 0; i < get_vertex_count(); ++i) {
        const tVec2 uv = get_uv(i);
        write_uv(i, tVec2(uv.x * c - uv.y * s, uv.x * s + uv.y * c));
    }
}

void crMesh::scale_uvs(const tVec2& factors) {
    for (int i = 0; i < get_vertex_count(); ++i) {
        const tVec2 uv = get_uv(i);
        write_uv(i, tVec2(uv.x * factors.x, uv.y * factors.y));
    }
}

}  // namespace Ivra::Ruvo
