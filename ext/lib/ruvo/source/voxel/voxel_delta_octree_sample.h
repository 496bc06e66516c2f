// crVoxelDeltaOctreeSample: the XOR deltas of one cube of voxels as a sparse octree.
#pragma once

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>

#include "classes/vector.h"
#include "util/binary_stream.h"
#include "voxel/voxel.h"

namespace Ivra::Ruvo {

class crVoxelDeltaOctreeSample : public iSerializeable {
public:
    using cLocal = cVector3D<unsigned int>;

    // Throws std::invalid_argument below an edge of 2: a root of level 0 holds no leaf.
    explicit crVoxelDeltaOctreeSample(unsigned char edge);
    ~crVoxelDeltaOctreeSample() override;
    crVoxelDeltaOctreeSample(const crVoxelDeltaOctreeSample&) = delete;
    crVoxelDeltaOctreeSample& operator=(const crVoxelDeltaOctreeSample&) = delete;

    unsigned char get_edge() const { return _Edge; }
    unsigned char get_level() const;

    // Records the change of one voxel from old_voxel to new_voxel.
    void augment(const cLocal& at, const crVoxel& old_voxel, const crVoxel& new_voxel);
    // Applies the stored delta of that voxel, if any, to voxel in place.
    void read(const cLocal& at, crVoxel& voxel) const;
    // Every leaf in stored order with its local coordinates (each below 2^level).
    void for_each_delta(const std::function<void(const cLocal&, const crVoxel&)>& visit) const;

    void serialize(std::ostream& out) const override;
    // Reads into a new tree and swaps it in only when complete; a short stream throws
    // std::runtime_error and leaves the sample as it was.
    void deserialize(std::istream& in) override;

private:
    class _Node;
    class _NodeIntermediary;
    class _NodeFinal;

    _NodeFinal* _find(const cLocal& at) const;
    _NodeFinal* _create_path(const cLocal& at);
    void _augment_existing(const cLocal& at, const crVoxel& old_voxel, const crVoxel& new_voxel);

    unsigned char _Edge;
    std::unique_ptr<_NodeIntermediary> _Root;
};

}  // namespace Ivra::Ruvo
