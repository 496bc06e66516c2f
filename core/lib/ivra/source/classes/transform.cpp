// Assignment, equality and axes of the transforms.
#include "classes/transform.h"

namespace Ivra {

// Copies and compares transforms in layers: each scaled version hands the shared fields to its
// base class and then handles only its own scale. The three axis getters share one helper that
// turns a unit vector by the orientation, so they always reflect its current value.
void cTransform2D::assign(const cTransform2D& other) {
    position = other.position;
    rotation = other.rotation;
}

bool cTransform2D::equals(const cTransform2D& other) const {
    return position == other.position && rotation == other.rotation;
}

void cTransform2DScaled::assign(const cTransform2DScaled& other) {
    // The base name is required: a plain assign(other) would pick this same overload and recurse
    // without end.
    cTransform2D::assign(other);
    scale = other.scale;
}

bool cTransform2DScaled::equals(const cTransform2DScaled& other) const {
    return cTransform2D::equals(other) && scale == other.scale;
}

void cTransform3D::assign(const cTransform3D& other) {
    position = other.position;
    orientation = other.orientation;
}

bool cTransform3D::equals(const cTransform3D& other) const {
    return position == other.position && orientation == other.orientation;
}

namespace {

// The axis is taken by value, so turning it in place changes only this local copy.
cVector3D<double> turned_axis(const cQuaternion& q, cVector3D<double> axis) {
    rotate_column_vector(q, axis.x, axis.y, axis.z);
    return axis;
}

}  // namespace

cVector3D<double> cTransform3D::get_x_axis() const { return turned_axis(orientation, {1, 0, 0}); }
cVector3D<double> cTransform3D::get_y_axis() const { return turned_axis(orientation, {0, 1, 0}); }
cVector3D<double> cTransform3D::get_z_axis() const { return turned_axis(orientation, {0, 0, 1}); }

void cTransform3DScaled::assign(const cTransform3DScaled& other) {
    cTransform3D::assign(other);
    scale = other.scale;
}

bool cTransform3DScaled::equals(const cTransform3DScaled& other) const {
    // The scale goes through cVector3D's epsilon comparer, so differences below 1e-8 still match,
    // whereas the 2D scale must match exactly.
    return cTransform3D::equals(other) && scale == other.scale;
}

}  // namespace Ivra
