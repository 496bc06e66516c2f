// The ".vdo" files: N, the raw length and the zlib bytes of one column's sample.
#include "voxel/delta_octree_io_disk.h"

#include <glog/logging.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "util/binary_stream.h"
#include "util/files.h"
#include "util/strings.h"
#include "util/zip_buffer.h"
#include "voxel/voxel_delta_octree_sample.h"

namespace Ivra::Ruvo {

namespace {

// Keeps one sample per file, named by its hash, with a zlib block between the sample and the disk.
// Loading goes through read_binary_file and parse_vdo, saving through write_vdo and an atomic
// write. Both share _bad, the hashes whose file could not be read: load adds to it, and save moves
// the file aside before clearing the entry. _Mutex guards only that set and is released before any
// file work.
constexpr std::size_t vdo_header = 8;
// The largest file read: the largest compressed block and its two length fields.
constexpr std::size_t vdo_max_size = max_binary_length + vdo_header;

// Lowest byte first on any machine: 01 02 00 00 gives 513. The step through unsigned char keeps a
// byte of 0x80 or more from being sign-extended over the higher bits. The caller makes sure that
// four bytes exist from `at` on.
std::uint32_t read_u32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// Up to vdo_max_size + 1 bytes of the file, byte for byte (carriage returns kept).
std::string read_binary_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("it cannot be opened");
    std::string bytes;
    // Asking for one byte past the limit tells a file of exactly the largest size from a larger
    // one without reading the rest.
    if (read_bytes(in, bytes, vdo_max_size + 1) > vdo_max_size) {
        throw std::runtime_error(build_string("larger than ", vdo_max_size, " bytes"));
    }
    if (in.bad()) throw std::runtime_error("it cannot be read");
    return bytes;
}

}  // namespace

// The sample may already be partly filled when this throws, so its contents must not be used then.
void parse_vdo(const std::string& bytes, crVoxelDeltaOctreeSample& sample) {
    if (bytes.size() < vdo_header) {
        throw std::runtime_error(build_string(bytes.size(), " bytes, fewer than the 8-byte header"));
    }
    const std::uint32_t block = read_u32(bytes, 0);
    // The first field counts what follows it, the raw length included: a 108-byte file must say
    // 104. The header test above keeps the subtraction from wrapping.
    if (block != bytes.size() - 4) {
        throw std::runtime_error(build_string("the length field says ", block, " bytes follow, but ", bytes.size() - 4, " do"));
    }
    const std::uint32_t raw = read_u32(bytes, 4);
    // The inflator's stream reads the inflated bytes in place.
    cZipInflator inflator(bytes.data() + 4, bytes.size() - 4);
    std::istream& in = inflator.get_stream();
    // The end position is the inflated size; the stream is then put back to the start for
    // deserialize.
    in.seekg(0, std::ios::end);
    const auto inflated = static_cast<std::size_t>(in.tellg());
    in.seekg(0);
    if (inflated != raw) {
        throw std::runtime_error(build_string("the raw length says ", raw, " bytes, but the sample inflates to ", inflated));
    }
    sample.deserialize(in);
    const auto used = static_cast<std::size_t>(in.tellg());
    if (used != inflated) {
        throw std::runtime_error(build_string(inflated - used, " bytes after the sample"));
    }
}

// Both length fields come from write_to; nothing is added here.
std::string write_vdo(const crVoxelDeltaOctreeSample& sample) {
    cZipDeflator deflator;
    sample.serialize(deflator.get_stream());
    std::ostringstream out;
    deflator.write_to(out);
    return out.str();
}

deltaOctreeIODisk::deltaOctreeIODisk(std::string folder) : _folder(std::move(folder)) {
    if (_folder.empty()) throw std::invalid_argument("the folder of voxel delta files must not be empty");
}

deltaOctreeIODisk::deltaOctreeIODisk(const deltaOctreeIODisk& other) : iDeltaOctreeIO(other) {
    throw std::runtime_error("Don't copy deltaOctreeIODisks!");
}

// The folders "a" and "a/" both give "a/42.vdo" for hash 42.
std::string deltaOctreeIODisk::_file_name(std::uint64_t hash) const {
    const std::string separator = ends_with(_folder, "/") ? "" : "/";
    return build_string(_folder, separator, hash, ".vdo");
}

bool deltaOctreeIODisk::load(std::uint64_t hash, crVoxelDeltaOctreeSample& sample) {
    {
        std::lock_guard lock(_Mutex);
        // After a failed load the hash counts as not stored, so the same error is not raised on
        // every later load.
        if (_bad.count(hash)) return false;
    }
    const std::string name = _file_name(hash);
    if (!file_exists(name)) return false;
    try {
        parse_vdo(read_binary_file(name), sample);
    } catch (const std::exception& error) {
        {
            std::lock_guard lock(_Mutex);
            // Marked before the throw, so that the next save knows to move this file aside.
            _bad.insert(hash);
        }
        throw std::runtime_error(build_string("Voxel delta file ", name, ": ", error.what(),
                                              "; its column is taken as unedited"));
    }
    return true;
}

bool deltaOctreeIODisk::save(std::uint64_t hash, const crVoxelDeltaOctreeSample& sample) {
    const std::string name = _file_name(hash);
    bool bad = false;
    {
        std::lock_guard lock(_Mutex);
        bad = _bad.count(hash) != 0;
    }
    // An unreadable file is kept aside, never overwritten.
    if (bad && file_exists(name)) {
        std::string error;
        const std::string aside = keep_file_aside(name, error);
        if (aside.empty()) {
            LOG(ERROR) << "Voxel deltas not saved to " << name << ": the unreadable file there could not be kept aside: "
                       << error;
            // The mark stays, so a later save tries again to move the file.
            return false;
        }
        LOG(WARNING) << "WARNING: " << "Unreadable voxel delta file kept as " << aside;
    }
    {
        std::lock_guard lock(_Mutex);
        // The unreadable file has been moved or is already gone, so the mark no longer applies.
        // Erasing a hash that is not in the set does nothing.
        _bad.erase(hash);
    }
    if (!write_file_atomic(name, write_vdo(sample))) {
        LOG(ERROR) << "Voxel deltas not saved to " << name;
        return false;
    }
    return true;
}

}  // namespace Ivra::Ruvo
