// The cardinal direction table and the truncating integer vector.
#include "spirit/direction.h"

#include <array>
#include <stdexcept>
#include <string>

namespace Ivra {

const cVector2D<double>& cardinal_direction_vector2d(std::int32_t direction) {
    // y grows downward: up is negative.
    static const std::array<cVector2D<double>, 4> table{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};
    if (direction < 0 || direction >= 4)
        throw std::runtime_error("Vector2D Cardinal_Direction not supported: " + std::to_string(direction));
    return table[static_cast<std::size_t>(direction)];
}

cVector2D<long long> make_integer_vector2d(double x, double y) {
    return {static_cast<long long>(x), static_cast<long long>(y)};
}

}  // namespace Ivra
