// Marching potentials: the spheroid, the planar ramp, the corner test and the field's selection.
#include "mesh/march_potential.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Ivra::Ruvo {

namespace {

using tVec3 = cVector3D<double>;

double march_inverse_radius(double radius) {
    // A zero radius would make every value not-a-number; a negative one would turn the bound inside out.
    if (!std::isfinite(radius) || radius <= 0)
        throw std::invalid_argument("crMarchPotentialSpheroid: every radius must be positive and finite");
    return 1.0 / radius;
}

}  // namespace

bool crMarchPotential::touches(const cZone3D& zone) const {
    const tVec3& lo = zone.first;
    const tVec3& hi = zone.second;
    for (int corner = 0; corner < 8; ++corner) {
        const tVec3 p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y, (corner & 4) ? hi.z : lo.z);
        if (potential(p) > 0) return true;
    }
    return false;
}

crMarchPotentialSpheroid::crMarchPotentialSpheroid(const tVec3& center, const cQuaternion& orientation,
                                                   const tVec3& radii, float strength)
    : crMarchPotential(strength),
      _center(center),
      _orientation(orientation),
      _radii(radii),
      _inverseRadii(march_inverse_radius(radii.x), march_inverse_radius(radii.y), march_inverse_radius(radii.z)),
      _boundRadius(std::max(radii.x, std::max(radii.y, radii.z))),
      _boundRadiusSquared(_boundRadius * _boundRadius),
      _rotation(orientation) {}

// Strict: a box that only touches the bounding cube's face does not count.
bool crMarchPotentialSpheroid::intersects(const cZone3D& zone) const {
    const tVec3& lo = zone.first;
    const tVec3& hi = zone.second;
    const tVec3& c = _center;
    const double r = _boundRadius;
    return lo.x < c.x + r && hi.x > c.x - r && lo.y < c.y + r && hi.y > c.y - r && lo.z < c.z + r && hi.z > c.z - r;
}

double crMarchPotentialSpheroid::potential(const tVec3& point) const {
    tVec3 d = point - _center;
    if (d.magnitude_squared() > _boundRadiusSquared) return 0;
    // Into the ellipsoid's frame: the transpose of the orientation's matrix.
    d *= _rotation;
    const double s = tVec3(d.x * _inverseRadii.x, d.y * _inverseRadii.y, d.z * _inverseRadii.z).magnitude_squared();
    if (s > 1) return 0;
    if (s <= 0) return _strength;
    return _strength * (1 - std::sqrt(s));
}

crMarchPotentialPlane::crMarchPotentialPlane(const tVec3& axis, double lower, double upper, float strength)
    : crMarchPotential(strength), _axis(axis), _upper(upper), _lower(lower) {}

bool crMarchPotentialPlane::intersects(const cZone3D& zone) const {
    // The box's largest reach along the axis, corner by corner component.
    const tVec3& lo = zone.first;
    const tVec3& hi = zone.second;
    const double reach = std::max(lo.x * _axis.x, hi.x * _axis.x) + std::max(lo.y * _axis.y, hi.y * _axis.y) +
                         std::max(lo.z * _axis.z, hi.z * _axis.z);
    // A step (upper at or below lower) is already full at the lower bound itself.
    return reach > _lower || (reach == _lower && _upper <= _lower);
}

double crMarchPotentialPlane::potential(const tVec3& point) const {
    const double x = point.dot(_axis);
    if (_lower > x) return 0;
    // Upper equal to lower is a step: the full strength from the bound on, not 0 / 0.
    if (x > _upper || _upper <= _lower) return _strength;
    return _strength * (x - _lower) / (_upper - _lower);
}

void crMarchField::add(const std::shared_ptr<crMarchPotential>& potential) {
    if (potential) _potentials.push_back(potential);
}

std::vector<std::shared_ptr<crMarchPotential>> crMarchField::potentials_in_zone(const cZone3D& zone) const {
    std::vector<std::shared_ptr<crMarchPotential>> found;
    for (const auto& potential : _potentials)
        if (potential->intersects(zone)) found.push_back(potential);
    return found;
}

}  // namespace Ivra::Ruvo
