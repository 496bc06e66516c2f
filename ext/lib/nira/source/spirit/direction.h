// Unit vectors of the cardinal directions and integer vectors from reals, for spirits.
#pragma once

#include <cstdint>

#include "classes/vector.h"

namespace Ivra {

// 0 left (-1, 0), 1 right (1, 0), 2 up (0, -1), 3 down (0, 1); others throw std::runtime_error.
const cVector2D<double>& cardinal_direction_vector2d(std::int32_t direction);
// Each component truncated toward zero.
cVector2D<long long> make_integer_vector2d(double x, double y);

}  // namespace Ivra
