// The portal map's reports: a failed check is logged with the place it belongs to and the
// operation goes on; a malformed record throws with the byte it was found at.
#pragma once

#include <glog/logging.h>

#include <cstdint>
#include <istream>
#include <string>

#include "mesh/record_stream.h"
#include "util/binary_stream.h"
#include "util/strings.h"

// Logs "ASSERT: " and the text, naming the unit the check belongs to, when the condition fails.
#define PORTAL_ASSERT(condition, unit, ...)                                                              \
    do {                                                                                                 \
        if (!(condition))                                                                                \
            LOG(ERROR) << "ASSERT: " << ::Ivra::build_string(__VA_ARGS__) << " (ext/lib/ruvo/source/" unit \
                       << ": " #condition ")";                                                           \
    } while (0)

namespace Ivra::Ruvo {

// Where a record reader is: -1 for each level not entered. Named only when something fails.
struct cPortalPlace {
    long long vertex = -1, cube = -1, face = -1, corner = -1;
    // What a reader outside every cube and vertex is reading.
    const char* top = "header";
    std::string name() const;
};

// Reads the raw fields of a portal map record, counting bytes from where it started, so that a
// fault names its place and byte. The limits bound the vertex ids and links read through it.
class cPortalRecordReader {
public:
    cPortalRecordReader(std::istream& in, std::uint64_t vertex_count, std::uint64_t cube_count)
        : _in(in), _vertex_count(vertex_count), _cube_count(cube_count) {}

    template <class T>
    T read(const char* field) {
        T value{};
        if (!read_binary(_in, value)) fail(_offset, build_string(field, ": the stream ends"));
        _offset += sizeof(T);
        return value;
    }
    std::uint32_t vertex_id();
    std::int32_t link();
    // A vertex coordinate: NaN or an infinity would poison every mesh, ray and collision.
    double coordinate(const char* field);
    void set_limits(std::uint64_t vertex_count, std::uint64_t cube_count) {
        _vertex_count = vertex_count;
        _cube_count = cube_count;
    }
    std::uint64_t offset() const { return _offset; }
    [[noreturn]] void fail(std::uint64_t at, const std::string& what) const;

    cPortalPlace place;

private:
    std::istream& _in;
    std::uint64_t _offset = 0;
    std::uint64_t _vertex_count;
    std::uint64_t _cube_count;
};

}  // namespace Ivra::Ruvo
