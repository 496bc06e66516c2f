// The vocabulary of chunked grids: cardinal and corner directions, chunk keys, saturating cell
// conversions and the cell walk of a ray.
#pragma once

#include <cstdint>
#include <vector>

#include "classes/ray.h"
#include "classes/vector.h"

namespace Ivra::Ruvo {

// 0 -X, 1 +X, 2 +Y (a layer up), 3 -Y, 4 +Z, 5 -Z.
enum Cardinal_Direction : int { CD_NEG_X = 0, CD_POS_X, CD_POS_Y, CD_NEG_Y, CD_POS_Z, CD_NEG_Z };
inline constexpr int NUM_CARDINAL_DIRECTIONS = 6;
inline constexpr std::int32_t OPPOSITE_CARDINAL_DIRECTION[NUM_CARDINAL_DIRECTIONS] = {1, 0, 3, 2, 5, 4};

// The eight corner directions of a character's probes; even rows point down (y = -1).
inline constexpr int NUM_OPPOSING_DIRECTIONS = 8;
// Corner 0 (-X, -Z), 1 (-X, +Z), 2 (+X, -Z), 3 (+X, +Z) of each opposing direction.
inline constexpr std::int32_t OPPOSING_DIRECTION_CORNER[NUM_OPPOSING_DIRECTIONS] = {0, 1, 0, 1, 2, 3, 2, 3};

// Throw std::runtime_error naming the index when it is outside the table (negative too).
const cVector3D<long long>& get_cardinal_direction(int index);
const cVector3D<double>& get_opposing_direction(int index);

// x in the low 32 bits, z in the high 32, both two's complement; the layer is not part of it.
std::uint64_t grid_chunk_key(long long x, long long z);
// The halves sign-extended: x from the low, z from the high.
cVector2D<long long> grid_cell_of_key(std::int32_t low, std::int32_t high);

// A real to a 64-bit integer, saturating at both ends; NaN gives 0.
long long saturate_to_cell(double value);
// The same for 32-bit counts such as radii.
int saturate_to_int(double value);
// value / divisor rounded towards minus infinity: the cell or chunk a coordinate falls in.
long long floor_div(long long value, long long divisor);

// The cells a ray in cell units crosses: the origin, a point on every boundary, the end.
// y boundaries count only between y_low and y_high (cells outside them are clamped alike),
// and the walk runs from t_start to t_end along the ray.
class cGridRayWalk {
public:
    cGridRayWalk(const cRay& ray, double t_start, double t_end, double y_low, double y_high);

    // False once the end point was given.
    bool next(cVector3D<double>& point);

private:
    double _step_of(int axis, const cVector3D<double>& at) const;

    cRay _ray;
    double _t;
    double _end;
    double _y_low, _y_high;
    cVector3D<double> _sign;
    bool _done = false;
};

// Every point of the walk of the whole ray, for tests and tools.
std::vector<cVector3D<double>> walk_ray_cells(const cRay& ray);

}  // namespace Ivra::Ruvo
