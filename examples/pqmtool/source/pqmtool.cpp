// pqmtool: prints what a ".pqm" mesh-set file holds, and writes the sample gem.
#include <glog/logging.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>

#include "classes/matrix.h"
#include "classes/zone.h"
#include "mesh/mesh_collection.h"
#include "mesh/record_stream.h"
#include "util/files.h"

using namespace Ivra;
using namespace Ivra::Ruvo;

namespace {

using tVec3 = cVector3D<double>;

int usage() {
    std::cerr << "usage: pqmtool info FILE | pqmtool gem FILE\n";
    return 2;
}

// Indents by two spaces a level, starting at two: depth 0 gives two spaces, depth 1 four. Each
// parent is printed before its children.
void print_tree(const cKeyTree& tree, int depth) {
    std::cout << std::string(2 * depth + 2, ' ') << tree.get_name() << "\n";
    for (const auto& child : tree.get_children()) print_tree(*child, depth + 1);
}

// The name comes in separately because a child's name is its key in the parent's map; for the
// root, which has no parent, info() passes the limb's own name.
void print_limb(const std::string& key, const crLimb& limb, int depth) {
    std::cout << std::string(2 * depth + 2, ' ') << key << "\n";
    for (const auto& [name, child] : limb.get_children()) print_limb(name, *child, depth + 1);
}

std::string point(const tVec3& v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

// Bounds of any mesh with vertices; area, volume and centre of mass need triangles, mount points
// triangles alone (taken from `elements`, a copy with its element data computed).
void print_measures(const crMesh& mesh, const crMesh* elements) {
    if (mesh.get_polys() == 0) return;
    const cZone3D bounds = mesh.get_bounds(cMatrix3D(), tVec3(0, 0, 0));
    std::cout << "  bounds " << point(bounds.first) << " to " << point(bounds.second) << "\n";
    // No copy means a stride below 3, that is points or lines, which have bounds but neither
    // surface nor volume.
    if (!elements) return;
    std::cout << "  surface area " << mesh.get_surface_area() << ", volume " << mesh.get_volume()
              << ", centre of mass by volume " << point(mesh.get_center_of_mass_by_volume()) << "\n";
    // Primitives of four corners still get the area and volume above, but stop here.
    if (mesh.get_stride() != 3) return;
    const auto mounts = elements->collect_cones_as_mount_points();
    std::cout << "  " << mounts.size() << " mount points\n";
    for (const auto& m : mounts)
        std::cout << "    centre " << point(m.center) << ", normal " << point(m.normal) << ", radial "
                  << point(m.radial) << ", extents " << point(m.extents) << "\n";
}

int info(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << file << ": cannot be opened\n";
        return 1;
    }
    crMeshCollection set;
    // The whole set is read before anything is printed, so a file that fails halfway gives only
    // the error message.
    try {
        set.read_set(in);
    } catch (const cxSerialize& error) {
        std::cerr << file << ": " << error.what() << "\n";
        return 1;
    }
    std::cout << file << ": " << set._meshes.size() << " meshes, " << set._keyTrees.size() << " key trees, "
              << set._skeletons.size() << " skeletons\n";
    for (const auto& mesh : set._meshes) {
        // Positions are listed without a test; the other arrays are optional, and a null pointer
        // means that the mesh has none.
        std::string arrays = "positions";
        if (mesh->get_normals()) arrays += " normals";
        if (mesh->get_tangents()) arrays += " tangents";
        if (mesh->get_uvs()) arrays += " uvs";
        if (mesh->get_colors()) arrays += " colours";
        std::cout << "mesh \"" << mesh->get_name() << "\": " << mesh->get_polys() << " primitives, stride "
                  << mesh->get_stride() << ", arrays " << arrays << ", " << mesh->get_deformers().size()
                  << " deformers";
        // Declared outside the block so that it lasts until print_measures(), which takes null to
        // mean that there are no elements. The recalculation alters normals, so it runs on a copy
        // and the figures taken from the mesh itself stay those of the file.
        std::unique_ptr<crMesh> copy;
        if (mesh->get_polys() > 0 && mesh->get_stride() >= 3) {
            copy = std::make_unique<crMesh>(*mesh);
            copy->recalc_norms_and_elements();
            std::cout << ", " << copy->get_element_count() << " elements";
        }
        std::cout << "\n";
        print_measures(*mesh, copy.get());
    }
    for (const auto& tree : set._keyTrees) {
        std::cout << "key tree:\n";
        print_tree(*tree, 0);
    }
    for (const auto& skeleton : set._skeletons) {
        std::cout << "skeleton \"" << skeleton->get_name() << "\": " << skeleton->get_limbs().size() << " limbs\n";
        // A skeleton may have no root; then only its heading line appears.
        if (skeleton->get_root()) print_limb(skeleton->get_root()->get_name(), *skeleton->get_root(), 0);
    }
    return 0;
}

// An eight-sided gem: a low crown over a deeper pavilion, closed, wound counter-clockwise from outside.
std::shared_ptr<crMesh> make_gem() {
    constexpr int sides = 8;
    const tVec3 top(0, 0.6, 0), bottom(0, -1, 0);
    // Gives corner i of the ring, 45 degrees apart at radius 1. The remainder makes girdle(8) the
    // very same point as girdle(0), so the last facet closes the ring without a rounding gap.
    auto girdle = [](int i) {
        const double a = 2 * std::numbers::pi * (i % sides) / sides;
        return tVec3(std::cos(a), 0, -std::sin(a));
    };
    // Room for 16 triangles of three corners; the loop below adds two for each of the eight sides,
    // which fills it exactly.
    auto gem = std::make_shared<crMesh>(2 * sides, 3, true, true, false, false);
    gem->set_name("Gem");
    int p = 0;
    auto facet = [&](const tVec3& a, const tVec3& b, const tVec3& c) {
        // The corner order decides which way the normal points, so a, b, c must run
        // counter-clockwise seen from outside. All three corners get this one normal, which keeps
        // the facets flat instead of smoothly shaded.
        const tVec3 normal = (b - a).cross(c - a).normalized();
        const tVec3 corners[] = {a, b, c};
        // The texture coordinates are the corner seen along the y axis, with -1 to 1 mapped to 0
        // to 1: girdle(0) at (1, 0, 0) gets (1, 0.5), and both tips get (0.5, 0.5). Crown and
        // pavilion therefore share the same texture area.
        for (int k = 0; k < 3; ++k)
            gem->write(p, k, corners[k], cVector2D<double>(0.5 + 0.5 * corners[k].x, 0.5 - 0.5 * corners[k].z), normal);
        ++p;
    };
    for (int i = 0; i < sides; ++i) {
        facet(top, girdle(i), girdle(i + 1));
        // The girdle corners are swapped against the crown facet, because the winding reverses
        // when seen from below; in the crown's order this normal would point inwards.
        facet(bottom, girdle(i + 1), girdle(i));
    }
    return gem;
}

int gem(const std::string& file) {
    crMeshCollection set;
    set._meshes.push_back(make_gem());
    if (!set.export_file(file)) {
        std::cerr << file << ": not written\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    FLAGS_logtostderr = true;
    google::InitGoogleLogging(argv[0]);
    // Both commands take exactly one file. The exit status is 2 for a wrong call, 1 for a file
    // that cannot be read or written, and 0 otherwise.
    if (argc != 3) return usage();
    const std::string command = argv[1];
    if (command == "info") return info(argv[2]);
    if (command == "gem") return gem(argv[2]);
    return usage();
}
