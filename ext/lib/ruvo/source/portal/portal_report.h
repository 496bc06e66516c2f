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

// Reads the raw fields of a portal map record, counting bytes from where it started, so that a
// fault names its record and byte. The limits bound the vertex ids and links read through it.
class cPortalRecordReader {
public:
    cPortalRecordReader(std::istream& in, std::uint64_t vertex_count, std::uint64_t cube_count)
        : _in(in), _vertex_count(vertex_count), _cube_count(cube_count) {}

    template <class T>
    T read(const std::string& record, const char* field) {
        T value{};
        if (!read_binary(_in, value)) fail(record, build_string(field, ": the stream ends"));
        _offset += sizeof(T);
        return value;
    }
    std::uint32_t vertex_id(const std::string& record) {
        const auto at = _offset;
        const auto id = read<std::uint32_t>(record, "vertId");
        if (id >= _vertex_count) fail_at(at, record, build_string("vertId ", id, " is not below the vertex count ", _vertex_count));
        return id;
    }
    std::int32_t link(const std::string& record) {
        const auto at = _offset;
        const auto id = read<std::int32_t>(record, "linked cube");
        if (id < -1 || (id >= 0 && std::uint64_t(id) >= _cube_count))
            fail_at(at, record, build_string("linked cube ", id, " is neither -1 nor below the cube count ", _cube_count));
        return id;
    }
    void set_limits(std::uint64_t vertex_count, std::uint64_t cube_count) {
        _vertex_count = vertex_count;
        _cube_count = cube_count;
    }
    std::uint64_t offset() const { return _offset; }

    [[noreturn]] void fail(const std::string& record, const std::string& what) const { fail_at(_offset, record, what); }
    [[noreturn]] static void fail_at(std::uint64_t at, const std::string& record, const std::string& what) {
        throw cxSerialize(build_string("Portal map ", record, ": ", what, " at byte ", at));
    }

private:
    std::istream& _in;
    std::uint64_t _offset = 0;
    std::uint64_t _vertex_count;
    std::uint64_t _cube_count;
};

}  // namespace Ivra::Ruvo
