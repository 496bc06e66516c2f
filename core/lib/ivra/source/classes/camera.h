// Cameras: a 2D camera (position and zoom) and a 3D camera (position and orientation).
#pragma once

#include <iosfwd>

#include "classes/matrix.h"
#include "classes/vector.h"

namespace Ivra {

class cCamera {
public:
    virtual ~cCamera() = default;
    virtual int get_dimension_count() const = 0;
};

class cCamera2D : public cCamera {
public:
    cCamera2D() = default;
    cCamera2D(const cVector2D<double>& position, float zoom) : _zoom(zoom), _position(position) {}

    int get_dimension_count() const override { return 2; }

    float& zoom() { return _zoom; }
    float zoom() const { return _zoom; }
    void set_zoom(float zoom) { _zoom = zoom; }
    cVector2D<double>& position() { return _position; }
    const cVector2D<double>& position() const { return _position; }
    void set_position(const cVector2D<double>& position) { _position = position; }

    // The form the script value stream carries: position (two doubles), then zoom (a float).
    void serialize(std::ostream& out) const;
    void deserialize(std::istream& in);

    // Zooms exactly, positions exactly.
    bool operator==(const cCamera2D& b) const { return _zoom == b._zoom && _position == b._position; }
    bool operator!=(const cCamera2D& b) const { return !(*this == b); }

private:
    float _zoom = 1.0f;
    cVector2D<double> _position;
};

class cCamera3D : public cCamera {
public:
    cCamera3D() = default;
    cCamera3D(const cVector3D<double>& position, const cMatrix3D& orientation)
        : _position(position), _orientation(orientation) {}

    int get_dimension_count() const override { return 3; }

    cVector3D<double>& position() { return _position; }
    const cVector3D<double>& position() const { return _position; }
    void set_position(const cVector3D<double>& position) { _position = position; }
    cMatrix3D& orientation() { return _orientation; }
    const cMatrix3D& orientation() const { return _orientation; }
    void set_orientation(const cMatrix3D& orientation) { _orientation = orientation; }

    // The form the script value stream carries: position (three doubles), then the matrix (nine floats).
    void serialize(std::ostream& out) const;
    void deserialize(std::istream& in);

    // Positions within 1e-8, orientations within 1e-5 per element.
    bool operator==(const cCamera3D& b) const {
        return _position == b._position && _orientation == b._orientation;
    }
    bool operator!=(const cCamera3D& b) const { return !(*this == b); }

private:
    cVector3D<double> _position;
    cMatrix3D _orientation;
};

}  // namespace Ivra
