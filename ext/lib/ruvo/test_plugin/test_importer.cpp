// A mesh import plug-in for the tests: claims "IMPORT-FBX" and gives the same set from any file:
// a mesh Model::Body with normals of length 2, a null mesh, a key tree and two root limbs.
#include <memory>
#include <string>
#include <vector>

#include "mesh/mesh_collection.h"

using namespace Ivra;
using namespace Ivra::Ruvo;

#define TI_EXPORT extern "C" __attribute__((visibility("default")))

TI_EXPORT void initialize() {}
TI_EXPORT void shutdown() {}
TI_EXPORT const char* get_library_name() { return "ruvo_test_importer"; }
TI_EXPORT bool get_library_implements_tag(const char* tag) { return std::string(tag) == "IMPORT-FBX"; }
TI_EXPORT void get_library_prereqs(std::vector<std::string>*) {}

TI_EXPORT void import_mesh_set(const std::string& file_name, crMeshCollection::Meshes& meshes,
                               crMeshCollection::KeyTrees& trees, crMeshCollection::Limbs& roots) {
    auto body = std::make_shared<crMesh>(1, 3, false, true, false, false);
    body->set_name("Model::Body");
    for (int c = 0; c < 3; ++c) {
        body->write_vertex(c, cVector3D<double>(c == 1, c == 2, 0));
        body->write_normal(c, cVector3D<double>(0, 0, 2));
    }
    meshes.push_back(body);
    meshes.push_back(nullptr);
    auto tree = std::make_shared<cKeyTree>(file_name);
    tree->add("Body");
    trees.push_back(tree);
    auto hips = std::make_shared<crLimb>("Hips");
    hips->attach(std::make_shared<crLimb>("Spine"), "");
    roots.push_back(hips);
    roots.push_back(std::make_shared<crLimb>("Tail"));
}
