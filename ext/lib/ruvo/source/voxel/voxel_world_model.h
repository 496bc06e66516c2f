// crVoxelWorldModel: an endless voxel world on the infinite grid, its chunks generated on loader
// threads with the saved edits on top, its lasting edits and its character walls; the chunk
// loader and the model algorithm that make those chunks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "classes/vector.h"
#include "grid/infinite_grid_model.h"
#include "object/object_loader.h"
#include "voxel/voxel.h"

namespace Ivra::Ruvo {

class crVoxelChunkModel;
class crVoxelDeltaOctree;
class iDeltaOctreeIO;
class iVoxelInterpreter;
struct crVoxelIndex;

// Supplied by the application. Runs on loader threads, up to eight at once: it may touch only
// the chunk it is given and state that is safe to share.
class iVoxelGenerator {
public:
    virtual ~iVoxelGenerator() = default;
    // cell: (x, layer, z). Fills every voxel of the new chunk.
    virtual void generate(const cVector3D<long long>& cell, crVoxelChunkModel* chunk) = 0;
};

struct crVoxelWorldSettings {
    std::shared_ptr<iVoxelInterpreter> interpreter;
    std::shared_ptr<iVoxelGenerator> generator;
    std::uint8_t edge = 16;
    std::uint8_t layers = 1;
    float unload_time = 5;
    std::int32_t max_pending_loads = 0;
    bool generate_meshes = true;
};

// Copied into the algorithm and into each loader.
struct crVoxelChunkSettings {
    std::uint8_t edge = 16;
    std::shared_ptr<iVoxelInterpreter> interpreter;
    std::shared_ptr<iVoxelGenerator> generator;
    std::shared_ptr<crVoxelDeltaOctree> delta_octree;
    bool generate_meshes = true;
};

// Main thread only, as its grid. A world saves its edits only through its delta octree.
class crVoxelWorldModel : public crInfiniteGridModel {
public:
    // Throws std::invalid_argument for an edge other than 16 or layers other than 1, 2, 4 or 8:
    // the delta columns (edge x layers, kept in 8 bits) must be a power of two up to 128.
    crVoxelWorldModel(cApplication* application, std::int32_t owner_tag, const crVoxelWorldSettings& settings,
                      std::shared_ptr<iDeltaOctreeIO> io);
    ~crVoxelWorldModel() override;

    bool get_generate_meshes() const { return _GenerateMeshes; }
    const std::shared_ptr<crVoxelDeltaOctree>& get_delta_octree() const { return _DeltaOctree; }

    // The global voxel of a world position: floor(component + edge / 2) per axis, saturating.
    cVector3D<long long> world_to_voxel(const cVector3D<double>& world) const;
    // A copy of the voxel there; false outside the loaded chunks.
    bool get_voxel_at(const cVector3D<double>& world, crVoxel& voxel) const;
    // Overwrites the chunk's voxel only: no faces, messages or delta.
    void set_voxel_raw(const cVector3D<double>& world, const crVoxel& voxel);
    // Into the chunk (faces, meshes, messages) and its delta into the octree, so it lasts.
    void edit_voxel(const cVector3D<double>& world, const crVoxel& voxel);

    // Push-outs of solid voxels on the character's -x, +x, -z and +z sides (-1 none).
    void get_character_side_limits(const std::shared_ptr<crObjectPhysical>& character,
                                   const std::vector<std::shared_ptr<crObject>>& chunks,
                                   const tSurfaceHeight* floors, const tSurfaceHeight* ceilings,
                                   double* limits) override;

private:
    // The loaded chunk and the index of the voxel a world position names.
    crVoxelChunkModel* _locate(const cVector3D<double>& world, crVoxelIndex& index) const;
    // The deepest push of the side d (unit x or z) from the middle of that side.
    double _refine_side(const crObjectPhysical& character, const std::vector<std::shared_ptr<crObject>>& chunks,
                        const cVector3D<double>& d, const tSurfaceHeight& lower,
                        const tSurfaceHeight& upper) const;

    std::shared_ptr<crVoxelDeltaOctree> _DeltaOctree;
    std::shared_ptr<iVoxelInterpreter> _pVoxelInterpreter;
    std::shared_ptr<iVoxelGenerator> _pGenerator;
    std::uint8_t _Edge;
    bool _GenerateMeshes;
};

}  // namespace Ivra::Ruvo

// Makes a voxel world's chunk loaders.
class crVoxelWorldModelAlgorithm : public Ivra::Ruvo::crInfiniteGridModelAlgorithm {
public:
    crVoxelWorldModelAlgorithm(Ivra::cApplication* application, std::int32_t owner_tag,
                               Ivra::Ruvo::crVoxelChunkSettings settings);

    // Never empty.
    std::shared_ptr<Ivra::Ruvo::crObjectLoader> create_loader(const Ivra::cVector3D<long long>& cell) override;

private:
    Ivra::Ruvo::crVoxelChunkSettings _settings;
};

// One chunk: generated, the saved deltas applied, meshed.
class crVoxelWorldChunkLoader : public Ivra::Ruvo::crObjectLoader {
public:
    crVoxelWorldChunkLoader(Ivra::cApplication* application, std::int32_t owner_tag,
                            const Ivra::cVector3D<long long>& cell, Ivra::Ruvo::crVoxelChunkSettings settings);
    ~crVoxelWorldChunkLoader() override;

    std::shared_ptr<Ivra::Ruvo::crObject> load() override;

private:
    Ivra::Ruvo::crVoxelChunkSettings _settings;
    Ivra::cVector3D<long long> _cell;
};
