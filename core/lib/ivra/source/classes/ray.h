// cRay: a ray or segment in 3D with its triangle and box tests; cRaycastable: things rays can hit.
#pragma once

#include <cstdint>
#include <optional>

#include "classes/vector.h"
#include "classes/zone.h"

namespace Ivra {

struct cRaycastResult {
    bool hit = false;
    cVector3D<double> point;
    cVector3D<double> normal{0, 1, 0};
    double distance = 0.0;
    std::int32_t user_value = 0;
};

// A length of 0 means unbounded.
class cRay : public iSerializeable {
public:
    cRay() = default;
    cRay(const cVector3D<double>& origin, const cVector3D<double>& direction, double length)
        : _origin(origin), _direction(direction), _length(length) {}
    cRay(const cRay&) = default;
    cRay& operator=(const cRay&) = default;

    void serialize(std::ostream& out) const override;
    void deserialize(std::istream& in) override;

    cVector3D<double>& get_origin() { return _origin; }
    const cVector3D<double>& get_origin() const { return _origin; }
    const cVector3D<double>& get_direction() const { return _direction; }
    double get_length() const { return _length; }
    void set_length(double length) { _length = length; }

    cVector3D<double> point_at(double t) const { return _origin + _direction * t; }
    cVector3D<double> get_end_point() const { return point_at(_length); }
    // Keeps the origin; direction and length are taken from the new end.
    void set_end_point(const cVector3D<double>& end);
    // Keeps the end point; direction and length are taken from the new origin.
    void set_origin(const cVector3D<double>& origin);

    cRay& operator+=(const cVector3D<double>& offset) {
        _origin += offset;
        return *this;
    }
    cRay& operator-=(const cVector3D<double>& offset) {
        _origin -= offset;
        return *this;
    }
    // Moves the end point by the other ray's vector; the origin stays.
    cRay& operator+=(const cRay& other);
    cRay& operator-=(const cRay& other);

    // Without a normal, cross(q1 - q0, q2 - q0) is used: one-sided tests hit only triangles whose
    // normal faces against the direction. A given normal is returned unchanged on a hit.
    cRaycastResult intersect_triangle(const cVector3D<double>& q0, const cVector3D<double>& q1,
                                      const cVector3D<double>& q2,
                                      const std::optional<cVector3D<double>>& normal, float epsilon,
                                      bool two_sided, std::int32_t user_value = 0) const;
    // The part of the ray inside the box; the empty ray (all zero) when an unbounded ray points away.
    cRay clip_to_zone(const cZone3D& zone) const;

private:
    cVector3D<double> _origin;
    cVector3D<double> _direction;
    double _length = 0.0;
};

class cRaycastable {
public:
    virtual ~cRaycastable() = default;
    virtual cRaycastResult raycast(const cRay& ray) const = 0;
    // On a hit, shortens the ray to the hit so later tests only accept nearer ones.
    cRaycastResult raycast_and_limit(cRay& ray) const;
};

}  // namespace Ivra
