// Axis-aligned rectangles (cZone2D) and boxes (cZone3D) given by two corners.
#pragma once

#include <concepts>

#include "classes/vector.h"

namespace Ivra {

// first is the corner with the smaller coordinates (top left in a y-down system), second the other.
template <typename T>
class cZone2D : public iSerializeable {
public:
    cVector2D<T> first;
    cVector2D<T> second;

    cZone2D() = default;
    // Taken as given, not reordered.
    cZone2D(const cVector2D<T>& a, const cVector2D<T>& b) : first(a), second(b) {}
    cZone2D(T x1, T y1, T x2, T y2)
        : first(minimum(x1, x2), minimum(y1, y2)), second(maximum(x1, x2), maximum(y1, y2)) {}
    // A square of half-extent |r| centred on the origin.
    explicit cZone2D(T r) : cZone2D(r, r) {}
    // Half-extents |a| by |b| centred on the origin; the first corner is the negation, so 0 gives -0.0.
    cZone2D(T a, T b) {
        const T x = a <= T(0) ? vector_detail::subtract(T(0), a) : a;  // |a|, and +0 for -0.0
        const T y = b <= T(0) ? vector_detail::subtract(T(0), b) : b;
        first.set(vector_detail::negate(x), vector_detail::negate(y));
        second.set(x, y);
    }
    cZone2D(const cZone2D&) = default;
    cZone2D& operator=(const cZone2D&) = default;
    virtual ~cZone2D() = default;

    void serialize(std::ostream& out) const override;
    void deserialize(std::istream& in) override;

    void set(const cVector2D<T>& a, const cVector2D<T>& b) {
        first = a;
        second = b;
    }
    bool operator==(const cZone2D& b) const { return first == b.first && second == b.second; }
    bool operator!=(const cZone2D& b) const { return !(*this == b); }
    cVector2D<T> size() const { return second - first; }
    bool is_zero() const { return size().is_zero(); }

    void expand_to_contain(const cVector2D<T>& point) {
        first = first.component_min(point);
        second = second.component_max(point);
    }
    void expand_to_contain(const cZone2D& other) {
        expand_to_contain(other.first);
        expand_to_contain(other.second);
    }
    bool contains(const cVector2D<T>& p) const {
        return first.x <= p.x && p.x <= second.x && first.y <= p.y && p.y <= second.y;
    }
    // Zones that only touch do not intersect.
    bool intersects(const cZone2D& other) const {
        return other.second.x > first.x && second.x > other.first.x && other.second.y > first.y &&
               second.y > other.first.y;
    }
    cVector2D<T> center() const { return (second + first) / T(2); }
    cVector2D<T> abs_extremity() const {
        return {minimum(absolute(first.x), absolute(second.x)),
                minimum(absolute(first.y), absolute(second.y))};
    }
    cVector2D<T> random_point() const requires std::floating_point<T>;
};

extern template class cZone2D<double>;
extern template class cZone2D<long long>;

// first is the minimum corner, second the maximum one.
class cZone3D : public iSerializeable {
public:
    cVector3D<double> first;
    cVector3D<double> second;

    cZone3D() = default;
    // Taken as given, not reordered.
    cZone3D(const cVector3D<double>& a, const cVector3D<double>& b) : first(a), second(b) {}
    // A box of half-extents |v.x|, |v.y|, |v.z| centred on the origin.
    explicit cZone3D(const cVector3D<double>& v);
    cZone3D(const cZone3D&) = default;
    cZone3D& operator=(const cZone3D&) = default;
    virtual ~cZone3D() = default;

    void serialize(std::ostream& out) const override;
    void deserialize(std::istream& in) override;

    void set(const cVector3D<double>& a, const cVector3D<double>& b) {
        first = a;
        second = b;
    }
    bool operator==(const cZone3D& b) const { return first == b.first && second == b.second; }
    bool operator!=(const cZone3D& b) const { return !(*this == b); }
    cVector3D<double> size() const { return second - first; }
    bool is_zero() const { return size().is_zero(); }

    void expand_to_contain(const cVector3D<double>& point) {
        first = first.component_min(point);
        second = second.component_max(point);
    }
    void expand_to_contain(const cZone3D& other) {
        expand_to_contain(other.first);
        expand_to_contain(other.second);
    }
    bool contains(const cVector3D<double>& p) const {
        return first.x <= p.x && p.x <= second.x && first.y <= p.y && p.y <= second.y && first.z <= p.z &&
               p.z <= second.z;
    }
    bool intersects(const cZone3D& other) const;
    cVector3D<double> center() const { return (second + first) / 2.0; }
    cVector3D<double> abs_extremity() const;
    cVector3D<double> random_point() const;
};

// Writes " <(x1, y1)-(x2, y2)>" (3D: three components per corner) with the stream's number formatting.
std::ostream& operator<<(std::ostream& out, const cZone2D<double>& zone);
std::ostream& operator<<(std::ostream& out, const cZone3D& zone);

}  // namespace Ivra
