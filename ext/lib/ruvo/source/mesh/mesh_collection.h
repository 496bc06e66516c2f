// crMeshCollection: the meshes, key trees and skeletons of one mesh set, in load order with
// name indexes; ".pqm" files are read natively, other kinds through an import plug-in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/unordered_map.hpp>

#include "mesh/mesh.h"
#include "mesh/skeleton.h"
#include "util/key_tree.h"

namespace Ivra {
class cModuleHobbin;
}

namespace Ivra::Ruvo {

class crMeshCollection : public std::enable_shared_from_this<crMeshCollection> {
public:
    using Meshes = std::vector<std::shared_ptr<crMesh>>;
    using KeyTrees = std::vector<std::shared_ptr<cKeyTree>>;
    using Skeletons = std::vector<std::shared_ptr<crSkeleton>>;
    using Limbs = std::vector<std::shared_ptr<crLimb>>;
    // The plug-in entry point "import_mesh_set".
    using ImportFunction = void(const std::string&, Meshes&, KeyTrees&, Limbs&);

    // The platform may be null: then only ".pqm" files load.
    crMeshCollection(cModuleHobbin* platform, const std::string& file_name);
    explicit crMeshCollection(cModuleHobbin* platform = nullptr) : _pPlatform(platform) {}

    void load(const std::string& file_name);
    // ".pqm" only, written atomically: a failed export leaves an old file whole. True when written.
    bool export_file(const std::string& file_name) const;

    // The mesh-set file; reading throws cxSerialize naming the record and byte of a fault.
    void write_set(std::ostream& out) const;
    void read_set(std::istream& in);

    std::shared_ptr<crMesh> get_mesh(const std::string& name) const;
    std::shared_ptr<crSkeleton> get_skeleton(const std::string& name) const;
    int get_mesh_index(const std::string& name) const;

    Meshes _meshes;
    KeyTrees _keyTrees;
    Skeletons _skeletons;

private:
    void _import(const std::string& file_name, const std::string& extension);
    void _index();

    cModuleHobbin* _pPlatform = nullptr;
    boost::unordered_map<std::uint64_t, std::shared_ptr<crMesh>> _meshesByName;
    boost::unordered_map<std::uint64_t, std::shared_ptr<cKeyTree>> _keyTreesByName;
    boost::unordered_map<std::uint64_t, std::shared_ptr<crSkeleton>> _skeletonsByName;
};

}  // namespace Ivra::Ruvo
