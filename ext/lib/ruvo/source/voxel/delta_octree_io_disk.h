// deltaOctreeIODisk: each column's sample as one compressed ".vdo" file in a folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_set>

#include "voxel/delta_octree_io.h"

namespace Ivra::Ruvo {

// Reads a whole ".vdo" file's bytes into the sample; throws std::runtime_error with the reason
// (the sample unchanged) unless the length fields agree and the sample uses every inflated byte.
void parse_vdo(const std::string& bytes, crVoxelDeltaOctreeSample& sample);
// The file's bytes for a sample: N, the raw length, the zlib bytes.
std::string write_vdo(const crVoxelDeltaOctreeSample& sample);

class deltaOctreeIODisk : public iDeltaOctreeIO {
public:
    // Throws std::invalid_argument for an empty folder (it would write to /).
    explicit deltaOctreeIODisk(std::string folder);
    // Throws std::runtime_error "Don't copy deltaOctreeIODisks!".
    deltaOctreeIODisk(const deltaOctreeIODisk& other);
    deltaOctreeIODisk& operator=(const deltaOctreeIODisk&) = delete;

    std::string _file_name(std::uint64_t hash) const;
    bool load(std::uint64_t hash, crVoxelDeltaOctreeSample& sample) override;
    bool save(std::uint64_t hash, const crVoxelDeltaOctreeSample& sample) override;

private:
    std::string _folder;
    // Columns whose file failed to read: never read again, set aside before the next save.
    std::unordered_set<std::uint64_t> _bad;
    std::mutex _Mutex;
};

}  // namespace Ivra::Ruvo
