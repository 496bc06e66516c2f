// Volume by distance and panning by direction.
#include "audio/audio_levels.h"

#include "util/numeric.h"

namespace Ivra {

// The remaining fraction stops at 0: squared, a negative one would bring the volume back up
// beyond the range.
double distance_volume(const cVector3D<double>& offset, double range, double near_volume, double far_volume) {
    const double t = clamp(1.0 - offset.magnitude() / range, 0.0, 1.0);
    return clamp(t * t * (near_volume - far_volume) + far_volume, 0.0, 1.0);
}

double panning_toward(const cVector3D<double>& position, const cVector3D<double>& origin) {
    return (position - origin).normalized().x;
}

}  // namespace Ivra
