// cSpline3D: an open or closed path through 3D control points, sampled linearly or as cubic segments.
#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <vector>

#include "classes/vector.h"

namespace Ivra {

// A parameter t counts control points: its integer part picks a segment, its fraction the place
// in it. An open spline of n points covers 0..n-1, a closed one 0..n.
class cSpline3D : public iSerializeable {
public:
    using point_type = cVector3D<double>;

    explicit cSpline3D(bool closed = false);
    cSpline3D(const point_type* points, std::int32_t count, bool closed);
    cSpline3D(const std::deque<point_type>& points, bool closed);
    cSpline3D(const cSpline3D&) = default;
    cSpline3D& operator=(const cSpline3D&) = default;
    virtual ~cSpline3D() = default;

    void serialize(std::ostream& out) const override;
    void deserialize(std::istream& in) override;

    void add_point(const point_type& point);
    // No points; the room stays.
    void clear();
    std::int32_t get_point_count() const { return _count; }
    std::int32_t get_capacity() const { return _capacity; }
    bool is_closed() const { return _closed; }
    void set_closed(bool closed) { _closed = closed; }
    // Throws std::out_of_range outside 0..count-1.
    point_type& get_point(std::int32_t index);
    const point_type& get_point(std::int32_t index) const;

    // The samplers throw std::runtime_error on a spline with no points.
    point_type get_linear_point(double t) const;
    point_type get_cubic_point(double t) const;
    point_type get_linear_point_normalized(double u) const { return get_linear_point(u * parameter_range()); }
    point_type get_cubic_point_normalized(double u) const { return get_cubic_point(u * parameter_range()); }

    // Newton-like steps from the nearest control point towards the curve point nearest target.
    double find_closest_parameter(const point_type& target, double tolerance, int maximum_steps) const;
    double find_closest_parameter_normalized(const point_type& target, double tolerance,
                                             int maximum_steps) const {
        return find_closest_parameter(target, tolerance, maximum_steps) / parameter_range();
    }

    bool operator==(const cSpline3D& b) const;
    bool operator!=(const cSpline3D& b) const { return !(*this == b); }

private:
    struct segment {
        std::int64_t index;  // wide enough that index - 1 and index + 2 never overflow
        double fraction;
    };

    double parameter_range() const { return _closed ? _count : _count - 1; }
    segment choose_segment(double t) const;
    const point_type& wrapped_point(std::int64_t index) const;
    void grow_to(std::int32_t needed);

    std::vector<point_type> _points;  // the _count points in use; _capacity is the room they may grow to
    std::int32_t _capacity = 0;
    std::int32_t _count = 0;
    bool _closed = false;
};

// " Open<" or " Closed<", the points separated by ",", then " >".
std::ostream& operator<<(std::ostream& out, const cSpline3D& spline);

}  // namespace Ivra
