// Marching potentials: scalar fields, positive inside a body and 0 outside, with a box test each,
// from which a marching-cells surface builder can tell where a surface lies.
#pragma once

#include <memory>
#include <vector>

#include "classes/matrix.h"
#include "classes/quaternion.h"
#include "classes/vector.h"
#include "classes/zone.h"

namespace Ivra::Ruvo {

class crMarchPotential {
public:
    explicit crMarchPotential(float strength) : _strength(strength) {}
    virtual ~crMarchPotential() = default;

    // Whether the body can reach the box.
    virtual bool intersects(const cZone3D& zone) const = 0;
    virtual double potential(const cVector3D<double>& point) const = 0;

    // Whether the potential is positive at one of the box's eight corners.
    bool touches(const cZone3D& zone) const;
    float get_strength() const { return _strength; }

protected:
    float _strength;
};

// An oriented ellipsoid: the strength at its centre, falling linearly with the normalised radius
// to 0 on its surface.
class crMarchPotentialSpheroid : public crMarchPotential {
public:
    // Throws std::invalid_argument unless every radius is positive and finite.
    crMarchPotentialSpheroid(const cVector3D<double>& center, const cQuaternion& orientation,
                             const cVector3D<double>& radii, float strength);

    bool intersects(const cZone3D& zone) const override;
    double potential(const cVector3D<double>& point) const override;

private:
    cVector3D<double> _center;
    cQuaternion _orientation;
    cVector3D<double> _radii;
    cVector3D<double> _inverseRadii;
    double _boundRadius;
    double _boundRadiusSquared;
    // The orientation's matrix, made once.
    cMatrix3D _rotation;
};

// A ramp along an axis: 0 below the lower bound, the strength above the upper one, linear between.
class crMarchPotentialPlane : public crMarchPotential {
public:
    crMarchPotentialPlane(const cVector3D<double>& axis, double lower, double upper, float strength);

    // Whether some point of the box lies past the lower bound along the axis.
    bool intersects(const cZone3D& zone) const override;
    double potential(const cVector3D<double>& point) const override;

private:
    cVector3D<double> _axis;
    double _upper;
    double _lower;
};

// The potentials of one field.
class crMarchField {
public:
    void add(const std::shared_ptr<crMarchPotential>& potential);
    const std::vector<std::shared_ptr<crMarchPotential>>& get_potentials() const { return _potentials; }
    // Those whose body can reach the box, in list order.
    std::vector<std::shared_ptr<crMarchPotential>> potentials_in_zone(const cZone3D& zone) const;

private:
    std::vector<std::shared_ptr<crMarchPotential>> _potentials;
};

}  // namespace Ivra::Ruvo
