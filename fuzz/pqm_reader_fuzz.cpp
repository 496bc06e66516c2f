// Fuzzes the ".pqm" mesh-set reader: any input either is refused with cxSerialize, or, accepted,
// writes, reads and writes again to the same records (key trees compared by nodes and names,
// since a node keeps its children in address order), and every mesh it holds can be measured,
// its cone mount points taken from the file's own element data.
#include <glog/logging.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "classes/matrix.h"
#include "classes/zone.h"
#include "mesh/mesh_collection.h"
#include "mesh/record_stream.h"

using namespace Ivra;
using namespace Ivra::Ruvo;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FLAGS_minloglevel = google::GLOG_FATAL;  // "No model data to save" is expected; writing it is slow
    return 0;
}

namespace {

template <class T>
std::string bytes_of(const T& member) {
    std::ostringstream out(std::ios::binary);
    member.serialize(out);
    return out.str();
}

// The names of a key tree, children in name order.
std::string shape_of(const cKeyTree& tree) {
    std::multiset<std::string> children;
    for (const auto& child : tree.get_children()) children.insert(shape_of(*child));
    std::string text = std::to_string(tree.get_name().size()) + ":" + tree.get_name() + "(";
    for (const auto& child : children) text += child;
    return text + ")";
}

void same_or_abort(bool same) {
    if (!same) std::abort();
}

// The measures of whatever a file holds run to an end; at most one mount point an element.
void measure(const crMesh& mesh) {
    const cMatrix3D turn(0, -1, 0, 1, 0, 0, 0, 0, 1);
    const cZone3D bounds = mesh.get_bounds(turn, cVector3D<double>(1, 2, 3));
    const cMatrix3D inertia = mesh.get_massless_moment_of_inertia(turn, bounds.first);
    volatile double sink = mesh.get_volume() + mesh.get_surface_area() + mesh.get_center_of_mass_by_volume().x +
                           mesh.get_vertex_average().y + inertia.get_element(4);
    (void)sink;
    same_or_abort(mesh.collect_cones_as_mount_points().size() <= mesh.get_element_count());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    crMeshCollection first;
    try {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
        first.read_set(in);
    } catch (const cxSerialize&) {
        return 0;
    }
    for (const auto& mesh : first._meshes) measure(*mesh);
    std::ostringstream out(std::ios::binary);
    first.write_set(out);
    crMeshCollection second;
    std::istringstream again(out.str(), std::ios::binary);
    second.read_set(again);  // a throw here is a fault: the writer made what the reader refuses
    same_or_abort(first._meshes.size() == second._meshes.size() &&
                  first._keyTrees.size() == second._keyTrees.size() &&
                  first._skeletons.size() == second._skeletons.size());
    for (std::size_t i = 0; i < first._meshes.size(); ++i)
        same_or_abort(bytes_of(*first._meshes[i]) == bytes_of(*second._meshes[i]));
    for (std::size_t i = 0; i < first._keyTrees.size(); ++i)
        same_or_abort(shape_of(*first._keyTrees[i]) == shape_of(*second._keyTrees[i]));
    for (std::size_t i = 0; i < first._skeletons.size(); ++i)
        same_or_abort(bytes_of(*first._skeletons[i]) == bytes_of(*second._skeletons[i]));
    return 0;
}
