// cnStatic: the stream base shared by every static (kind and regions) and its checked reads.
#include "static/static.h"

#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>

#include "static/region.h"
#include "static/static_stream.h"
#include "util/binary_stream.h"
#include "util/strings.h"

namespace Ivra::Nira {

namespace {

// Name length, two corners and the four colour bytes.
constexpr std::uint64_t region_min_bytes = 4 + 4 * 8 + 4;

}  // namespace

cnStatic::~cnStatic() = default;

// Measures by seeking to the end and back, so the read position is unchanged.
std::uint64_t static_bytes_left(std::istream& in) {
    const auto here = in.tellg();
    // tellg answers -1 on a stream that has failed or cannot seek. The maximum returned then
    // loosens the size limits, and a cut is left for the reads themselves to find.
    if (here < 0)
        return max_binary_length;
    in.seekg(0, std::ios::end);
    const auto end = in.tellg();
    in.seekg(here);
    return end < here ? 0 : std::uint64_t(end - here);
}

void check_static_stream(std::istream& in, const char* what) {
    if (!in)
        throw std::runtime_error(std::string("Static stream ends inside ") + what);
}

template <typename T>
T read_static_field(std::istream& in, const char* what) {
    T value{};
    if (!read_binary(in, value))
        check_static_stream(in, what);
    return value;
}

// The template's body lives in this source, so other sources can link only against the types
// instantiated here; a new field type needs its own line.
template std::uint16_t read_static_field<std::uint16_t>(std::istream&, const char*);
template std::int32_t read_static_field<std::int32_t>(std::istream&, const char*);
template std::uint32_t read_static_field<std::uint32_t>(std::istream&, const char*);
template long long read_static_field<long long>(std::istream&, const char*);
template double read_static_field<double>(std::istream&, const char*);
template float read_static_field<float>(std::istream&, const char*);
template std::uint8_t read_static_field<std::uint8_t>(std::istream&, const char*);

std::uint32_t read_static_count(std::istream& in, std::uint64_t item_bytes, const char* what) {
    const auto count = read_static_field<std::uint32_t>(in, what);
    // Dividing the bytes left avoids the overflow that count times item size could cause. With
    // 40-byte regions and 100 bytes left, 2 is the largest count accepted. An item size of 0 turns
    // the check off.
    if (item_bytes > 0 && count > static_bytes_left(in) / item_bytes)
        throw std::runtime_error(std::string("Static stream: ") + what + " count " + std::to_string(count) +
                                 " exceeds the bytes left");
    return count;
}

// Fills a local part, so a throw midway discards it and no static is left half changed. The field
// order must match save_base.
cnStatic::cBasePart cnStatic::read_base(std::istream& in) {
    cBasePart part;
    part.kind = read_static_field<std::uint32_t>(in, "the kind");
    const std::uint32_t count = read_static_count(in, region_min_bytes, "region");
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string name;
        std::uint32_t length = 0;
        if (!read_length(in, length, static_bytes_left(in)))
            check_static_stream(in, "a region name");
        if (read_bytes(in, name, length) != length)
            check_static_stream(in, "a region name");
        cVector2D<double> first, second;
        first.x = read_static_field<double>(in, "a region corner");
        first.y = read_static_field<double>(in, "a region corner");
        second.x = read_static_field<double>(in, "a region corner");
        second.y = read_static_field<double>(in, "a region corner");
        cColor color(1, 1, 1, 1);
        // The colour read reports nothing here, so the check after it is what catches a stream
        // that ends inside the colour.
        color.deserialize(in);
        check_static_stream(in, "a region");
        // The key is the name's hash, so of two regions with the same name the later one replaces
        // the earlier.
        part.regions[hash64(name)] = std::make_shared<cnRegion>(name, first, second, color);
    }
    return part;
}

// read_base finishes or throws before commit_base runs, which is what keeps the old kind and
// regions on a bad stream.
void cnStatic::load(std::istream& in) { commit_base(read_base(in)); }

void cnStatic::save(std::ostream& out) const { save_base(out, {0, 0}); }

// The shift is added to temporaries and the stored regions stay as they are: a shift of (-2, 0)
// writes a corner at x 5 as 3.
void cnStatic::save_base(std::ostream& out, const cVector2D<double>& shift) const {
    write_binary(out, _kind);
    write_length(out, _regions.size());
    // Regions are written in key order, which may differ from the order they were read in.
    for (const auto& [key, region] : _regions) {
        write_string(out, region->get_name());
        (region->first + shift).serialize(out);
        (region->second + shift).serialize(out);
        region->color.serialize(out);
    }
}

void cnStatic::draw_spirits(const cCamera2D& camera, const cColor& tint, float cell_size,
                            const cVector2D<double>& first, const cVector2D<double>& last) const {
    // The drawer may be null, in which case no spirits are drawn.
    if (_drawer != nullptr)
        _drawer->draw(camera, tint, cell_size, first, last);
}

}  // namespace Ivra::Nira
