// crVoxelDeltaOctree: the edit deltas of a voxel world, one sample per column of edge x edge voxels.
#pragma once

#include <boost/unordered_map.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "classes/vector.h"
#include "voxel/delta_octree_io.h"
#include "voxel/voxel_delta_octree_sample.h"

namespace Ivra::Ruvo {

class crVoxelDeltaOctree {
public:
    using cSamplePtr = std::shared_ptr<crVoxelDeltaOctreeSample>;
    static constexpr unsigned LOAD = 1;
    static constexpr unsigned CREATE = 2;

    // Throws std::invalid_argument below an edge of 2.
    crVoxelDeltaOctree(std::shared_ptr<iDeltaOctreeIO> io, unsigned char edge);
    // Saves every column when an io is connected; never throws.
    virtual ~crVoxelDeltaOctree();
    crVoxelDeltaOctree(const crVoxelDeltaOctree&) = delete;
    crVoxelDeltaOctree& operator=(const crVoxelDeltaOctree&) = delete;

    unsigned char get_edge() const { return _Edge; }
    // Column (x, z) of a global voxel: exact floor division by the edge.
    cVector2D<long long> get_column(const cVector3D<long long>& global) const;
    static std::uint64_t hash_of(const cVector2D<long long>& column);
    crVoxelDeltaOctreeSample::cLocal get_local_coordinates(const cVector3D<long long>& global) const;

    // Flags LOAD (from the io when not in memory) and CREATE (when not found). The sample
    // handed out is shared with the octree: read it only through the octree's operations.
    cSamplePtr get_sample(const cVector3D<long long>& global, unsigned flags);
    void augment_delta(const cVector3D<long long>& global, const crVoxel& old_voxel, const crVoxel& new_voxel);
    void read_delta(const cVector3D<long long>& global, crVoxel& voxel) const;
    // Applies the deltas of the cube of edge voxels per axis from base to voxels, laid out
    // x + edge * (y + edge * z); columns not in memory are loaded first. Returns the edits applied.
    std::size_t apply_deltas(const cVector3D<long long>& base, unsigned edge, crVoxel* voxels);

    // False when nothing could be written.
    bool save(const cVector3D<long long>& global);
    // The number of columns that could not be saved.
    std::size_t save_all();
    std::size_t count_samples() const;

private:
    // A copy made under the lock, so that writing runs outside it.
    std::unique_ptr<crVoxelDeltaOctreeSample> _snapshot(const crVoxelDeltaOctreeSample& sample) const;
    bool _save_column(std::uint64_t hash, const cSamplePtr& sample);

    unsigned char _Edge;
    boost::unordered_map<std::uint64_t, cSamplePtr> _grid;
    std::shared_ptr<iDeltaOctreeIO> _io;
    mutable std::mutex _Mutex;
};

}  // namespace Ivra::Ruvo
