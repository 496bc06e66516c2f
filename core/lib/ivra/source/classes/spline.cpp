// cSpline3D sampling, growth, closest-point search and binary and text forms.
#include "classes/spline.h"

#include <bit>
#include <cmath>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>

namespace Ivra {

namespace {

constexpr std::int32_t initial_capacity = 8;
// Doubling past this would overflow the 32-bit capacity.
constexpr std::int32_t maximum_capacity = std::int32_t(1) << 30;
// Squared distance: the single-precision square of 1e-5, widened.
constexpr double spline_tolerance = static_cast<double>(1e-5f * 1e-5f);

// NaN becomes 0 and out-of-range values saturate, so a script's parameter never converts into UB.
std::int32_t truncate_to_int32(double t) {
    if (std::isnan(t)) return 0;
    if (t <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (t >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(t);
}

// Brings p into 0..n for a closed spline; the loops alone would crawl on huge values.
double wrap_closed_parameter(double p, double n) {
    if (p > n) {
        p -= n * std::ceil((p - n) / n);
        for (int guard = 0; p > n && guard < 4; ++guard) p -= n;
    }
    if (p < 0) {
        p += n * std::ceil(-p / n);
        for (int guard = 0; p < 0 && guard < 4; ++guard) p += n;
    }
    return p;
}

// Bytes left in a seekable stream; -1 when the stream cannot tell.
std::int64_t remaining_bytes(std::istream& in) {
    const std::istream::pos_type here = in.tellg();
    if (here == std::istream::pos_type(-1)) return -1;
    in.seekg(0, std::ios::end);
    const std::istream::pos_type end = in.tellg();
    in.clear();
    in.seekg(here);
    if (end == std::istream::pos_type(-1) || !in) {
        in.clear();
        return -1;
    }
    return static_cast<std::int64_t>(end - here);
}

// Points are read in chunks of this many, so an unseekable stream cannot make a
// large allocation with a small payload.
constexpr std::int32_t spline_read_chunk = 4096;
// A point on the wire: three doubles.
constexpr std::uint64_t point_bytes = 3 * sizeof(double);

}  // namespace

cSpline3D::cSpline3D(bool closed) : _capacity(initial_capacity), _closed(closed) {}

cSpline3D::cSpline3D(const point_type* points, std::int32_t count, bool closed) : _closed(closed) {
    if (count < 0) throw std::invalid_argument("Negative spline point count: " + std::to_string(count));
    _points.assign(points, points + count);
    _capacity = count;
    _count = count;
}

cSpline3D::cSpline3D(const std::deque<point_type>& points, bool closed) : cSpline3D(closed) {
    for (const point_type& point : points) add_point(point);
}

void cSpline3D::serialize(std::ostream& out) const {
    write_binary<std::int32_t>(out, _count);
    write_binary<std::int32_t>(out, _capacity);
    write_binary<unsigned char>(out, _closed ? 1 : 0);
    for (std::int32_t i = 0; i < _count; ++i) _points[i].serialize(out);
}

void cSpline3D::deserialize(std::istream& in) {
    std::int32_t count = 0;
    std::int32_t capacity = 0;
    unsigned char closed = 0;
    if (!read_binary<std::int32_t>(in, count) || !read_binary<std::int32_t>(in, capacity) ||
        !read_binary<unsigned char>(in, closed)) {
        return;
    }
    if (count < 0 || capacity < 0) {
        throw std::runtime_error("Bad spline in binary data: count " + std::to_string(count) + ", capacity " +
                                 std::to_string(capacity));
    }
    const std::uint64_t payload = static_cast<std::uint64_t>(count) * point_bytes;
    check_length(payload);
    check_length(static_cast<std::uint64_t>(capacity) * point_bytes);
    // A count the stream cannot hold fails before anything is allocated for it.
    const std::int64_t left = remaining_bytes(in);
    if (left >= 0 && static_cast<std::uint64_t>(left) < payload) {
        in.setstate(std::ios::failbit);
        return;
    }
    std::vector<point_type> points;
    points.reserve(static_cast<std::size_t>(minimum(count, spline_read_chunk)));
    for (std::int32_t i = 0; i < count; ++i) {
        point_type point;
        point.deserialize(in);
        // A truncated stream leaves the spline as it was.
        if (!in) return;
        points.push_back(point);
    }
    _points = std::move(points);
    _capacity = maximum(capacity, count);
    _count = count;
    _closed = closed != 0;
}

void cSpline3D::grow_to(std::int32_t needed) {
    std::int32_t v = _capacity;
    while (v < needed) {
        if (v >= maximum_capacity) throw std::runtime_error("Spline cannot hold more points");
        // The next power of two above v's highest set bit; 0 becomes 1.
        v = std::int32_t(1) << std::bit_width(static_cast<std::uint32_t>(v));
    }
    _points.reserve(static_cast<std::size_t>(v));
    _capacity = v;
}

void cSpline3D::clear() {
    _points.clear();
    _count = 0;
}

void cSpline3D::add_point(const point_type& point) {
    if (_count >= _capacity) grow_to(_count + 1);
    _points.push_back(point);
    ++_count;
}

cSpline3D::point_type& cSpline3D::get_point(std::int32_t index) {
    return const_cast<point_type&>(static_cast<const cSpline3D&>(*this).get_point(index));
}

const cSpline3D::point_type& cSpline3D::get_point(std::int32_t index) const {
    if (index < 0 || index >= _count) {
        throw std::out_of_range("Spline point index " + std::to_string(index) + " out of range 0.." +
                                std::to_string(_count - 1));
    }
    return _points[index];
}

cSpline3D::segment cSpline3D::choose_segment(double t) const {
    if (_count == 0) throw std::runtime_error("Cannot sample a spline with no points");
    segment s{truncate_to_int32(t), 0.0};
    s.fraction = t - static_cast<double>(s.index);
    // The last point of an open range is the end of the last segment, not the start of a new one.
    if (_count == s.index + 1 && s.fraction == 0.0) {
        s.index -= 1;
        s.fraction = 1.0;
    }
    return s;
}

const cSpline3D::point_type& cSpline3D::wrapped_point(std::int64_t index) const {
    if (_closed) {
        index %= _count;
        if (index < 0) index += _count;
    } else {
        index = clamp(index, std::int64_t(0), std::int64_t(_count) - 1);
    }
    return _points[static_cast<std::size_t>(index)];
}

cSpline3D::point_type cSpline3D::get_linear_point(double t) const {
    const segment s = choose_segment(t);
    const point_type& a = wrapped_point(s.index);
    const point_type& b = wrapped_point(s.index + 1);
    return a + (b - a) * s.fraction;
}

cSpline3D::point_type cSpline3D::get_cubic_point(double t) const {
    const segment s = choose_segment(t);
    const point_type& before = wrapped_point(s.index - 1);
    const point_type& p0 = wrapped_point(s.index);
    const point_type& p1 = wrapped_point(s.index + 1);
    const point_type& after = wrapped_point(s.index + 2);
    const double length = (p1 - p0).magnitude();
    // Tangents bend towards the neighbouring segments where there are any.
    point_type t0 = (p1 - p0).normalized();
    if (s.index > 0) t0 = (t0 + (p0 - before).normalized()).normalized();
    point_type t1 = (p0 - p1).normalized();
    if (s.index < std::int64_t(_count) - 2) t1 = (t1 + (p1 - after).normalized()).normalized();
    const point_type c0 = p0 + t0 * length / 3.0;
    const point_type c1 = p1 + t1 * length / 3.0;
    const double f = s.fraction;
    const double g = 1.0 - f;
    return p0 * (g * g * g) + c0 * 3.0 * (g * g) * f + c1 * 3.0 * g * (f * f) + p1 * (f * f * f);
}

double cSpline3D::find_closest_parameter(const point_type& target, double tolerance,
                                         int maximum_steps) const {
    point_type current;
    double p = 0.0;
    double best = target.magnitude_squared();
    for (std::int32_t k = 0; k < _count; ++k) {
        const double distance = (_points[k] - target).magnitude_squared();
        if (distance < best) {
            p = k;
            current = get_cubic_point(k);
            best = distance;
        }
    }
    const double step = maximum(tolerance, 1e-4);
    // A negative step budget takes no steps rather than counting down for ever.
    int remaining = maximum(maximum_steps, 0);
    while (best > tolerance * tolerance && remaining-- != 0) {
        const point_type forward = get_cubic_point(p + step) - current;
        const double length = forward.magnitude();
        if (length <= 0) throw std::runtime_error("Error, spline forward guess comes out to zero");
        p += (target - current).dot(forward / length) * step / length;
        if (_closed) p = wrap_closed_parameter(p, _count);
        current = get_cubic_point(p);
    }
    return p;
}

bool cSpline3D::operator==(const cSpline3D& b) const {
    if (_closed != b._closed || _count != b._count) return false;
    for (std::int32_t i = 0; i < _count; ++i) {
        if ((_points[i] - b._points[i]).magnitude_squared() > spline_tolerance) return false;
    }
    return true;
}

std::ostream& operator<<(std::ostream& out, const cSpline3D& spline) {
    out << " " << (spline.is_closed() ? "Closed" : "Open") << "<";
    for (std::int32_t i = 0; i < spline.get_point_count(); ++i) {
        if (i > 0) out << ",";
        out << spline.get_point(i);
    }
    return out << " >";
}

}  // namespace Ivra
