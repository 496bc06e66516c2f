// Placements: 2D and 3D transforms, with and without scale. They have no binary form.
#pragma once

#include "classes/quaternion.h"
#include "classes/vector.h"

namespace Ivra {

// Holds a placement as a position plus a turn, an angle in 2D and a quaternion in 3D, and derived
// classes add a per-axis scale. Copying and comparing go through virtual assign and equals, which
// the scaled classes overload for their own type. The static type of the argument therefore
// decides whether scale takes part.
class cTransform2D {
public:
    cVector2D<double> position;
    // Kept as given, with no wrapping to one turn, so angles a full turn apart count as different
    // in equals.
    double rotation = 0.0;

    cTransform2D(const cVector2D<double>& position_value, double rotation_value)
        : position(position_value), rotation(rotation_value) {}
    cTransform2D(const cTransform2D&) = default;
    cTransform2D& operator=(const cTransform2D&) = default;
    virtual ~cTransform2D() = default;

    virtual void assign(const cTransform2D& other);
    // Positions by vector equality, rotations exactly.
    virtual bool equals(const cTransform2D& other) const;
};

class cTransform2DScaled : public cTransform2D {
public:
    cVector2D<double> scale;

    cTransform2DScaled(const cVector2D<double>& position_value, double rotation_value,
                       const cVector2D<double>& scale_value)
        : cTransform2D(position_value, rotation_value), scale(scale_value) {}
    // The base has no default constructor, so it is built from placeholder values that assign then
    // overwrites together with scale.
    cTransform2DScaled(const cTransform2DScaled& other) : cTransform2D({}, 0.0) { assign(other); }
    // Dispatches through the virtual assign, so a class derived further that overrides that
    // overload also changes what this operator does.
    cTransform2DScaled& operator=(const cTransform2DScaled& other) {
        assign(other);
        return *this;
    }

    using cTransform2D::assign;
    using cTransform2D::equals;
    // An overload with another parameter type, not an override. A call through a cTransform2D
    // reference, or with a plain cTransform2D argument, runs the base version and leaves scale as
    // it was.
    virtual void assign(const cTransform2DScaled& other);
    // Likewise chosen by argument type: comparing with a plain cTransform2D looks at position and
    // rotation and ignores scale.
    virtual bool equals(const cTransform2DScaled& other) const;
};

class cTransform3D {
public:
    cVector3D<double> position;
    cQuaternion orientation;

    cTransform3D(const cVector3D<double>& position_value, const cQuaternion& orientation_value)
        : position(position_value), orientation(orientation_value) {}
    cTransform3D(const cTransform3D&) = default;
    cTransform3D& operator=(const cTransform3D&) = default;
    virtual ~cTransform3D() = default;

    virtual void assign(const cTransform3D& other);
    // Positions and orientations within 1e-8 per component.
    virtual bool equals(const cTransform3D& other) const;

    // The world axes turned by the orientation (rotate_column_vector).
    cVector3D<double> get_x_axis() const;
    cVector3D<double> get_y_axis() const;
    cVector3D<double> get_z_axis() const;
};

class cTransform3DScaled : public cTransform3D {
public:
    cVector3D<double> scale;

    cTransform3DScaled(const cVector3D<double>& position_value, const cQuaternion& orientation_value,
                       const cVector3D<double>& scale_value)
        : cTransform3D(position_value, orientation_value), scale(scale_value) {}
    // Spreads one factor over the three axes, so 2.0 gives the scale (2, 2, 2).
    cTransform3DScaled(const cVector3D<double>& position_value, const cQuaternion& orientation_value,
                       double uniform_scale)
        : cTransform3D(position_value, orientation_value),
          scale(uniform_scale, uniform_scale, uniform_scale) {}
    // The quaternion here is only a placeholder to satisfy the base constructor; assign replaces
    // it before the constructor ends.
    cTransform3DScaled(const cTransform3DScaled& other) : cTransform3D({}, {0, 0, 0, 1}) { assign(other); }
    cTransform3DScaled& operator=(const cTransform3DScaled& other) {
        assign(other);
        return *this;
    }

    using cTransform3D::assign;
    using cTransform3D::equals;
    // As in 2D, this adds an overload beside the inherited one, so scale is copied only when both
    // sides are known as cTransform3DScaled.
    virtual void assign(const cTransform3DScaled& other);
    virtual bool equals(const cTransform3DScaled& other) const;
};

// Both operands must be scaled transforms, which makes equals pick the overload that includes
// scale. C++20 derives != from this operator.
inline bool operator==(const cTransform2DScaled& a, const cTransform2DScaled& b) { return a.equals(b); }
inline bool operator==(const cTransform3DScaled& a, const cTransform3DScaled& b) { return a.equals(b); }

}  // namespace Ivra
