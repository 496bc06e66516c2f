// Checked record reading and the raw array forms.
#include "mesh/record_stream.h"

#include <bit>
#include <istream>
#include <ostream>

#include "classes/matrix.h"
#include "util/binary_stream.h"
#include "util/strings.h"

namespace Ivra::Ruvo {

// The array forms copy memory to and from the stream without swapping bytes, so a build for a
// big-endian machine has to stop here.
static_assert(std::endian::native == std::endian::little, "the records are raw little-endian");

void write_array(std::ostream& out, const std::int32_t* data, std::size_t count) {
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(count * 4));
}
void write_array(std::ostream& out, const float* data, std::size_t count) {
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(count * 4));
}
// A short read shows only in the stream state, which the caller must test, as floats and ints do
// through check.
void read_array(std::istream& in, std::int32_t* data, std::size_t count) {
    in.read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(count * 4));
}
void read_array(std::istream& in, float* data, std::size_t count) {
    in.read(reinterpret_cast<char*>(data), static_cast<std::streamsize>(count * 4));
}

void write_vector(std::ostream& out, const cVector3D<double>& v) {
    write_binary(out, v.x);
    write_binary(out, v.y);
    write_binary(out, v.z);
}

// Finds the end by seeking there and back. If the position cannot be told, _seekable stays false
// and bytes_left falls back to a fixed limit.
cRecordReader::cRecordReader(std::istream& in) : _in(in) {
    const auto here = in.tellg();
    if (here < 0) return;
    in.seekg(0, std::ios::end);
    const auto end = in.tellg();
    in.seekg(here);
    if (end >= here && in) {
        _end = static_cast<std::uint64_t>(end);
        _seekable = true;
    }
    // Drops only the end-of-file flag; a failure stays set for check to report.
    in.clear(in.rdstate() & ~std::ios::eofbit);
}

std::uint64_t cRecordReader::offset() const {
    const auto here = _in.tellg();
    return here < 0 ? 0 : static_cast<std::uint64_t>(here);
}

// The end was measured once, in the constructor. A stream that cannot seek reports
// max_binary_length, so counts are still bounded.
std::uint64_t cRecordReader::bytes_left() const {
    if (!_seekable) return max_binary_length;
    const auto here = offset();
    return here < _end ? _end - here : 0;
}

void cRecordReader::need(std::uint64_t count, std::uint64_t size, const char* field) const {
    const std::uint64_t left = bytes_left();
    // Dividing avoids the overflow that count * size could have. With 39 bytes left and a size of
    // 4, 39 / 4 is 9, so a count of 10 throws.
    if (size != 0 && count > left / size)
        fail(build_string(field, " needs ", count, " x ", size, " bytes, ", left, " left"));
}

void cRecordReader::fail(const std::string& what) const {
    throw cxSerialize(build_string(what, " at byte ", offset()));
}

void cRecordReader::check(const char* field) const {
    if (!_in) throw cxSerialize(build_string("stream ends in ", field));
}

// need refuses before reading when the end is known; check catches a stream that runs dry
// regardless.
void cRecordReader::_raw(void* data, std::size_t size, const char* field) {
    need(1, size, field);
    _in.read(static_cast<char*>(data), static_cast<std::streamsize>(size));
    check(field);
}

std::string cRecordReader::string(const char* field) {
    const std::uint32_t length = u32(field);
    // Must come before the string is built, or a corrupt length could ask for up to 4 GB.
    need(length, 1, field);
    std::string text(length, '\0');
    if (length) _raw(text.data(), length, field);
    return text;
}

void cRecordReader::floats(float* data, std::size_t count, const char* field) {
    need(count, 4, field);
    read_array(_in, data, count);
    check(field);
}

void cRecordReader::ints(std::int32_t* data, std::size_t count, const char* field) {
    need(count, 4, field);
    read_array(_in, data, count);
    check(field);
}

void cRecordReader::vector(cVector3D<double>& v, const char* field) {
    // Read into a local first, so v keeps its value when the read throws.
    double xyz[3];
    _raw(xyz, sizeof xyz, field);
    v = cVector3D<double>(xyz[0], xyz[1], xyz[2]);
}

void cRecordReader::matrix(cMatrix3D& m, const char* field) {
    // Nine floats, 36 bytes, in the argument order of set.
    float e[9];
    _raw(e, sizeof e, field);
    m.set(e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8]);
}

}  // namespace Ivra::Ruvo
