// crAssetMesh: the 3D model asset ("MDL"; files ".pqm", ".fbx"): up to three levels of detail,
// each a mesh collection read on a loader thread with one vertex buffer per mesh.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "asset/asset.h"

namespace Ivra {
class cApiGraphics;
}

namespace Ivra::Ruvo {

class crMesh;
class crMeshCollection;

class crAssetMesh : public cAsset {
public:
    static constexpr std::int32_t UNUSED = -1;

    // One level of detail.
    struct Lod {
        std::string path;
        std::shared_ptr<crMeshCollection> pMeshes;
        bool loaded = false;
        bool fileExists = false;
        std::vector<std::int32_t> vbos;
        std::map<std::uint64_t, std::int32_t> vboByName;
        // The service the buffers belong to; expired once it has shut down and freed them itself.
        std::weak_ptr<cApiGraphics> vbosOwner;

        void set_path(const std::string& resolved);
        // Reads the file into a collection of its own (loader thread); null without a file.
        std::shared_ptr<crMeshCollection> load(cModuleHobbin* owner) const;
        void make_vbos(cApiGraphics& graphics);
        void unload();
    };

    static std::uint64_t type_hash();

    // A "lod" member of the definition that is not a list throws exBrennResourceException.
    explicit crAssetMesh(const AssetParam& param);
    ~crAssetMesh() override;

    // folder + name + ".pqm", else + ".fbx", either in any letter case; "" for "*" or neither.
    std::string resolve_lod_path(const std::string& name) const;

    void load() override;
    void finish_load() override;
    void release() override;
    void finish_unload() override {}
    void update(float delta) override;
    bool wants_more_detail() const;

    // Each takes the highest level not above detail that holds what it asks for.
    std::shared_ptr<crMeshCollection> get_meshes(int detail) const;
    int get_mesh_count(int detail) const;
    std::shared_ptr<crMesh> get_mesh(int index, int detail) const;
    std::shared_ptr<crMesh> get_mesh(const std::string& name, int detail) const;
    // UNUSED when no level qualifies or the index is past the level's list.
    std::int32_t get_vbo(int index, int detail) const;
    std::int32_t get_vbo(const std::string& name, int detail) const;

    const Lod& get_lod(int level) const { return _lods.at(static_cast<std::size_t>(level)); }

private:
    int _choose_level() const;

    std::array<Lod, 3> _lods;
    std::int16_t _currentLoadDet = -1;
    // What the loader thread reads, set on the main thread while no loader runs.
    std::uint16_t _loadDetail = 0;
    std::shared_ptr<crMeshCollection> _pendingMeshes;
};

}  // namespace Ivra::Ruvo
