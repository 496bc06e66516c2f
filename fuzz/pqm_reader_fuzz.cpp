// Fuzzes the ".pqm" mesh-set reader: any input either is refused with cxSerialize, or, accepted,
// writes, reads and writes again to the same records (key trees compared by nodes and names,
// since a node keeps its children in address order).
#include <glog/logging.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    crMeshCollection first;
    try {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data), size), std::ios::binary);
        first.read_set(in);
    } catch (const cxSerialize&) {
        return 0;
    }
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
