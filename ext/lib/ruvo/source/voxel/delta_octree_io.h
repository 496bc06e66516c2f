// iDeltaOctreeIO: where a delta octree loads and stores its columns' samples.
#pragma once

#include <cstdint>

namespace Ivra::Ruvo {

class crVoxelDeltaOctreeSample;

class iDeltaOctreeIO {
public:
    virtual ~iDeltaOctreeIO() = default;
    // Fills the sample from storage; false when nothing is stored for the hash. A stored
    // sample that cannot be read throws std::runtime_error naming where and why.
    virtual bool load(std::uint64_t hash, crVoxelDeltaOctreeSample& sample) = 0;
    // Stores the sample under the hash; false (after logging why) when it could not.
    virtual bool save(std::uint64_t hash, const crVoxelDeltaOctreeSample& sample) = 0;
};

}  // namespace Ivra::Ruvo
