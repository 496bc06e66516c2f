// Helpers of the primitive builders: points of the unit sphere and index triples.
#pragma once

#include <cstdint>
#include <vector>

#include "classes/vector.h"
#include "util/trig_tables.h"

namespace Ivra::Ruvo {

// The point at longitude 360a and polar angle b, in degrees.
inline cVector3D<double> sphere_direction(double a, double b) {
    return {cos_degrees(a) * sin_degrees(b), sin_degrees(a) * sin_degrees(b), cos_degrees(b)};
}
// At u of the turn around Z and v of the way from the +Z pole to the -Z pole.
inline cVector3D<double> unit_sphere(double u, double v) { return sphere_direction(360 * u, 180 * v); }

inline void set_triple(std::vector<std::uint32_t>& table, unsigned t, std::uint32_t a, std::uint32_t b,
                       std::uint32_t c) {
    table[3 * t] = a;
    table[3 * t + 1] = b;
    table[3 * t + 2] = c;
}

}  // namespace Ivra::Ruvo
