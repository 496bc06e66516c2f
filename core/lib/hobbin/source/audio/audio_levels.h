// Volume by distance and panning by direction: the sound facade's positional helpers.
#pragma once

#include "classes/vector.h"

namespace Ivra {

// Falls off with the square of the remaining range, from near_volume at the listener to
// far_volume at range and beyond; clamped to 0..1.
double distance_volume(const cVector3D<double>& offset, double range, double near_volume, double far_volume);

// The x component of the unit direction from origin to position, -1 to 1; 0 when they coincide.
double panning_toward(const cVector3D<double>& position, const cVector3D<double>& origin);

}  // namespace Ivra
