// vdo_info: reads ".vdo" files with the octree's own reader and lists their edits.
#include "voxel/vdo_info.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>

#include "util/files.h"
#include "voxel/delta_octree_io_disk.h"
#include "voxel/voxel_delta_octree_sample.h"

namespace Ivra::Ruvo {

namespace {

// Lists the edits stored in ".vdo" files as text. vdo_info reads all its arguments before it opens
// a file, then passes each path to list_file, which takes the column from the name, parses the
// bytes and prints one line per delta. Failures travel as exceptions and are caught once per file,
// so a bad file costs its own listing and the exit status, while the files after it are still
// read.
const char* const vdo_usage = "usage: vdoinfo [--edge N] FILE...\n";

// The whole stem must be digits that fit 64 bits: from_chars reports overflow as an error, and for
// "12a" it stops before the end, which the last comparison catches.
std::uint64_t hash_of_name(const std::string& path) {
    const std::string stem = get_file_stem(path);
    std::uint64_t hash = 0;
    const auto [end, error] = std::from_chars(stem.data(), stem.data() + stem.size(), hash);
    if (stem.empty() || error != std::errc() || end != stem.data() + stem.size()) {
        throw std::runtime_error("its name is not a column hash in decimal");
    }
    return hash;
}

// Parses into a throwaway sample, so a trial with a wrong edge leaves the caller's sample alone.
bool reads_with_edge(const std::string& bytes, unsigned char edge) {
    try {
        crVoxelDeltaOctreeSample sample(edge);
        parse_vdo(bytes, sample);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A sound file of another edge fails only in its sample: the reason says which edge it fits.
void parse_with_edge(const std::string& bytes, unsigned char edge, bool given, crVoxelDeltaOctreeSample& sample) {
    try {
        parse_vdo(bytes, sample);
    } catch (const std::exception& error) {
        // Columns are powers of two wide (a world's chunk edge times its layers).
        for (unsigned other = 2; other <= 128; other *= 2) {
            // The edge that has just failed is skipped, and the first one that reads is reported.
            // 128 is the largest power of two an unsigned char holds.
            if (other == edge || !reads_with_edge(bytes, static_cast<unsigned char>(other))) continue;
            throw std::runtime_error(std::string(given ? "" : "without --edge ") + "it does not read as a column " +
                                     std::to_string(edge) + " voxels wide (" + error.what() +
                                     "); it reads with --edge " + std::to_string(other) +
                                     ", the edge of its world's columns");
        }
        // No other edge fits either, so the first parse's own reason goes up unchanged.
        throw;
    }
}

void list_file(const std::string& path, unsigned char edge, bool given, std::ostream& out) {
    const std::uint64_t hash = hash_of_name(path);
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("it cannot be opened");
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    crVoxelDeltaOctreeSample sample(edge);
    // Parsing comes before any output, so a file that does not parse writes nothing to out.
    parse_with_edge(bytes, edge, given, sample);
    // The column's x is the hash's low 32 bits, its z the high ones, both signed.
    const long long cx = static_cast<std::int32_t>(static_cast<std::uint32_t>(hash));
    // Hash 4294967295 has low bits ffffffff and high bits 0, so it is column <-1, 0>. With edge
    // 16, a local x of 3 there prints as -1 * 16 + 3 = -13.
    const long long cz = static_cast<std::int32_t>(static_cast<std::uint32_t>(hash >> 32));
    out << path << ": column <" << cx << ", " << cz << ">\n";
    sample.for_each_delta([&](const crVoxelDeltaOctreeSample::cLocal& at, const crVoxel& delta) {
        char words[32];
        std::snprintf(words, sizeof words, "%08x %08x", delta.word[0], delta.word[1]);
        out << "  <" << cx * edge + at.x << ", " << at.y << ", " << cz * edge + at.z << "> " << words << "\n";
    });
}

}  // namespace

int vdo_info(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    unsigned edge = 16;
    bool given = false;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != "--edge") {
            files.push_back(arguments[i]);
            continue;
        }
        given = true;
        // A trailing --edge without a value becomes an empty string, which the check below
        // refuses.
        const std::string value = i + 1 < arguments.size() ? arguments[++i] : "";
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), edge);
        if (value.empty() || error != std::errc() || end != value.data() + value.size() || edge < 2 || edge > 255) {
            err << "vdoinfo: --edge takes a number from 2 to 255\n" << vdo_usage;
            return 1;
        }
    }
    if (files.empty()) {
        err << vdo_usage;
        return 1;
    }
    int status = 0;
    for (const std::string& path : files) {
        try {
            // The cast loses nothing, as edge is 16 or was checked to be 2 to 255. The last --edge
            // holds for every file, even those named before it.
            list_file(path, static_cast<unsigned char>(edge), given, out);
        } catch (const std::exception& error) {
            err << path << ": " << error.what() << "\n";
            status = 1;
        }
    }
    return status;
}

}  // namespace Ivra::Ruvo
