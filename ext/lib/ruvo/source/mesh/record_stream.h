// The checked reading of the mesh-set records: each field checked as it arrives and each count
// checked against the bytes the stream still holds before anything is allocated.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>

#include "classes/vector.h"
#include "util/binary_stream.h"

namespace Ivra {
class cMatrix3D;
}

namespace Ivra::Ruvo {

// A malformed record, or a writer meeting a null entry.
class cxSerialize : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr const char* null_entry_message =
    "cannot serialize or deserialize container which contains a null pointer";

// Raw 4-byte values, count of them, no count stored and nothing verified.
void write_array(std::ostream& out, const std::int32_t* data, std::size_t count);
void write_array(std::ostream& out, const float* data, std::size_t count);
void read_array(std::istream& in, std::int32_t* data, std::size_t count);
void read_array(std::istream& in, float* data, std::size_t count);

void write_vector(std::ostream& out, const cVector3D<double>& v);

// A count, then each entry of a map of shared records as its 8-byte key and its record, in key
// order; a null entry stops the writer.
template <class Map>
void write_keyed_records(std::ostream& out, const Map& records) {
    write_binary<std::uint32_t>(out, static_cast<std::uint32_t>(records.size()));
    for (const auto& [key, record] : records) {
        if (!record) throw cxSerialize(null_entry_message);
        write_binary<std::uint64_t>(out, key);
        record->serialize(out);
    }
}

class cRecordReader {
public:
    explicit cRecordReader(std::istream& in);

    std::istream& stream() { return _in; }
    std::uint64_t offset() const;
    std::uint64_t bytes_left() const;
    // Throws unless count items of size bytes fit in what the stream still holds.
    void need(std::uint64_t count, std::uint64_t size, const char* field) const;
    [[noreturn]] void fail(const std::string& what) const;

    std::uint8_t u8(const char* field) { return _number<std::uint8_t>(field); }
    std::uint16_t u16(const char* field) { return _number<std::uint16_t>(field); }
    std::uint32_t u32(const char* field) { return _number<std::uint32_t>(field); }
    std::uint64_t u64(const char* field) { return _number<std::uint64_t>(field); }
    std::string string(const char* field);
    void floats(float* data, std::size_t count, const char* field);
    void ints(std::int32_t* data, std::size_t count, const char* field);
    void vector(cVector3D<double>& v, const char* field);
    void matrix(cMatrix3D& m, const char* field);
    // After reading something through its own reader.
    void check(const char* field) const;

private:
    void _raw(void* data, std::size_t size, const char* field);
    template <class T>
    T _number(const char* field) {
        T value{};
        _raw(&value, sizeof value, field);
        return value;
    }

    std::istream& _in;
    std::uint64_t _end = 0;
    bool _seekable = false;
};

}  // namespace Ivra::Ruvo
