// Fuzzes the ".vdo" reader: a leading byte picks the edge (2, 16, 32 or 128), the rest is the
// file. Any bytes give a sample or a reason, never a crash; an accepted file's sample writes
// exactly the bytes it inflated from.
#include <glog/logging.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "util/zip_buffer.h"
#include "voxel/delta_octree_io_disk.h"
#include "voxel/voxel_delta_octree_sample.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    static const unsigned char edges[] = {2, 16, 32, 128};
    static const bool quiet = [] {
        FLAGS_minloglevel = 3;
        return true;
    }();
    (void)quiet;
    const std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
    Ivra::Ruvo::crVoxelDeltaOctreeSample sample(edges[data[0] & 3]);
    try {
        Ivra::Ruvo::parse_vdo(file, sample);
    } catch (const std::runtime_error&) {
        return 0;
    }
    Ivra::cByteVector inflated;
    Ivra::zip_inflate(inflated, file.data() + 4, file.size() - 4);
    std::ostringstream out;
    sample.serialize(out);
    if (out.str() != std::string(inflated.begin(), inflated.end())) std::abort();
    return 0;
}
