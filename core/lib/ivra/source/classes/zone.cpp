// Zone bodies, binary forms, random points and the cZone2D instances.
#include "classes/zone.h"

#include <ostream>

#include "util/geometry.h"

namespace Ivra {

// Stores and loads zones as their two corners, draws random points inside them, and gives the 3D
// overlap test and the text form. The corners are stream neighbours, first then second, and
// loading keeps them as read without reordering. The tests and random points rely on first holding
// the smaller coordinates.
template <typename T>
void cZone2D<T>::serialize(std::ostream& out) const {
    first.serialize(out);
    second.serialize(out);
}

template <typename T>
void cZone2D<T>::deserialize(std::istream& in) {
    first.deserialize(in);
    second.deserialize(in);
}

// The helper takes a corner and the extents rather than two corners, hence size(), and fills point
// through its first argument.
template <typename T>
cVector2D<T> cZone2D<T>::random_point() const requires std::floating_point<T> {
    cVector2D<T> point;
    random_point_in_box_2d(point, first, size());
    return point;
}

// The integer instance has no random_point, since its constraint admits only floating-point
// components.
template class cZone2D<double>;
template class cZone2D<long long>;

// Signs in v do not matter: (1, -2, 3) gives the corners (-1, -2, -3) and (1, 2, 3).
cZone3D::cZone3D(const cVector3D<double>& v)
    : first(-absolute(v.x), -absolute(v.y), -absolute(v.z)),
      second(absolute(v.x), absolute(v.y), absolute(v.z)) {}

void cZone3D::serialize(std::ostream& out) const {
    first.serialize(out);
    second.serialize(out);
}

void cZone3D::deserialize(std::istream& in) {
    first.deserialize(in);
    second.deserialize(in);
}

bool cZone3D::intersects(const cZone3D& other) const {
    return other.second.x > first.x && second.x > other.first.x && other.second.y > first.y &&
           second.y > other.first.y && other.second.z > first.z && second.z > other.first.z;
}

// Takes the smaller distance from zero on each axis, so an x range of -3..5 gives 3.
cVector3D<double> cZone3D::abs_extremity() const {
    return {minimum(absolute(first.x), absolute(second.x)), minimum(absolute(first.y), absolute(second.y)),
            minimum(absolute(first.z), absolute(second.z))};
}

cVector3D<double> cZone3D::random_point() const {
    cVector3D<double> point;
    random_point_in_box_3d(point, first, size());
    return point;
}

std::ostream& operator<<(std::ostream& out, const cZone2D<double>& zone) {
    return out << " <(" << zone.first.x << ", " << zone.first.y << ")-(" << zone.second.x << ", " << zone.second.y
               << ")>";
}

std::ostream& operator<<(std::ostream& out, const cZone3D& zone) {
    return out << " <(" << zone.first.x << ", " << zone.first.y << ", " << zone.first.z << ")-(" << zone.second.x
               << ", " << zone.second.y << ", " << zone.second.z << ")>";
}

}  // namespace Ivra
