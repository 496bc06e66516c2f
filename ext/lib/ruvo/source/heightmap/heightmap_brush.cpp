// crHeightMapModel's edit brushes and smoothing filter: one footprint with a soft edge.
#include <algorithm>
#include <cmath>

#include <glog/logging.h>

#include "heightmap/heightmap_model.h"
#include "heightmap/heightmap_random.h"
#include "util/random.h"

namespace Ivra::Ruvo {

namespace {

// The map range [low, high] of a footprint reaching extent cells from centre; empty when low > high.
void heightmap_brush_span(int centre, double extent, long long cells, long long& low, long long& high) {
    // Both ends are limited while still double, so a huge or infinite extent cannot overflow the
    // cast. On 12 cells, centre 10 with extent 3.5 gives 6 to 11; centre 50 with extent 3 gives 47
    // to 11, an empty range.
    low = static_cast<long long>(std::max(0.0, std::floor(centre - extent)));
    high = static_cast<long long>(std::min(static_cast<double>(cells - 1), std::ceil(centre + extent)));
}

}  // namespace

// e is a difference of squared distances: inside when e <= 0, soft while e < 4 f^2.
template <typename tEffect>
void crHeightMapModel::_brush(int cx, int cz, float radius, float falloff, tEffect&& effect) {
    const float r2 = radius * radius;
    const float soft = falloff * falloff * 2 * 2;
    // Radius 3 and falloff 2 give r2 = 9, soft = 16 and an extent of 5 + 1, the 1 being a margin
    // for rounding. Along an axis, cell 4 has e = 7 and is soft; cell 5 has e = 16 and is left
    // alone.
    const double extent = std::sqrt(static_cast<double>(r2) + std::max(0.0f, soft)) + 1;
    if (std::isnan(extent)) return;
    long long x0, x1, z0, z1;
    heightmap_brush_span(cx, extent, _size.x, x0, x1);
    heightmap_brush_span(cz, extent, _size.y, z0, z1);
    for (long long z = z0; z <= z1; ++z) {
        const auto dz = static_cast<float>(z - cz);
        for (long long x = x0; x <= x1; ++x) {
            const auto dx = static_cast<float>(x - cx);
            // With a falloff of 0 no positive e is below soft, so the edge is hard. Radius 0 still
            // touches the centre cell, where e is 0.
            const float e = dx * dx + dz * dz - r2;
            if (e <= 0)
                effect(_index(x, z), x, z, true, 1.0f);
            else if (e < soft)
                effect(_index(x, z), x, z, false, static_cast<float>(gaussian(e, falloff)));
        }
    }
    // Runs once per stroke, after the last cell, and also for strokes that only paint.
    _heights_changed();
}

void crHeightMapModel::raise(int cx, int cz, float amount, float radius, float falloff) {
    _brush(cx, cz, radius, falloff, [&](std::size_t i, long long, long long, bool inside, float g) {
        // A negative amount lowers the ground; the soft ring gets the share g of it.
        _heights[i] += inside ? amount : g * amount;
    });
}

void crHeightMapModel::raise_random(int cx, int cz, float amount, float radius, float falloff) {
    _brush(cx, cz, radius, falloff, [&](std::size_t i, long long, long long, bool inside, float g) {
        // Drawn anew for each touched cell, which makes the ground rough rather than evenly
        // raised.
        const float draw = heightmap_random(0.0f, amount);
        _heights[i] += inside ? draw : draw * g;
    });
}

void crHeightMapModel::paint_color(int cx, int cz, const cColor& color, float radius, float falloff) {
    const std::uint32_t packed = color.to_rgba32();
    _brush(cx, cz, radius, falloff, [&](std::size_t i, long long, long long, bool inside, float g) {
        // Inside, the old colour is replaced; in the ring, g = 0.25 mixes a quarter of the new
        // with three quarters of the old.
        _colors[i] = inside ? packed : (color * g + cColor(_colors[i]) * (1 - g)).to_rgba32();
    });
}

void crHeightMapModel::paint_layer(int cx, int cz, std::int16_t layer, float value, float radius, float falloff) {
    // Weights are stored in fifteenths and the cast truncates: a value of 0.5 gives 7.5, so 7.
    const int target = std::clamp(static_cast<int>(value * 15), 0, FULL_WEIGHT);
    _brush(cx, cz, radius, falloff, [&](std::size_t, long long x, long long z, bool inside, float g) {
        const auto ux = static_cast<std::uint32_t>(x), uz = static_cast<std::uint32_t>(z);
        if (inside) {
            set_layer_weight(ux, uz, layer, target);
            return;
        }
        const float w = static_cast<float>(get_layer_weight(ux, uz, layer)) / 15;
        const float mixed = (1 - g) * w + value * g;
        // Truncated as well: from weight 0 towards value 1 with g = 0.5 the result is 7. A change
        // smaller than one step can thus be lost.
        set_layer_weight(ux, uz, layer, static_cast<int>(mixed * 15));
    });
}

bool crHeightMapModel::_prepare_smoothing(int radius, tSmoothKernel& kernel) {
    if (radius > MAX_SMOOTH_RADIUS) LOG(ERROR) << "ASSERT: " << "Radius too large " << radius;
    // Checked before the kernel is filled, since the radius sets how far the indices below run. On
    // false the callers must stop, as neither scratch nor kernel is ready.
    if (radius < 1 || radius > MAX_SMOOTH_RADIUS) return false;
    // Smoothing reads this copy while it writes _heights, so cells already smoothed do not
    // influence their neighbours.
    _scratch = _heights;
    const int side = 2 * radius + 1;
    // Weights are one over the distance: for radius 1 the sides get 1 and the corners about 0.707.
    // The centre gets 0, which avoids a division by zero.
    for (int dz = -radius; dz <= radius; ++dz)
        for (int dx = -radius; dx <= radius; ++dx)
            kernel[static_cast<std::size_t>((dz + radius) * side + dx + radius)] =
                dx == 0 && dz == 0 ? 0.0f : 1.0f / std::sqrt(static_cast<float>(dx * dx + dz * dz));
    return true;
}

// The weighted mean difference to the neighbours on the map, from the scratch copy.
float crHeightMapModel::_smoothing_delta(long long x, long long z, int radius, const tSmoothKernel& kernel) const {
    const int side = 2 * radius + 1;
    const float here = _scratch[_index(x, z)];
    float sum = 0, total = 0;
    for (int dz = -radius; dz <= radius; ++dz)
        for (int dx = -radius; dx <= radius; ++dx) {
            // Neighbours off the map add to neither sum, so border cells average over those that
            // exist.
            if (!_on_map(x + dx, z + dz)) continue;
            const float k = kernel[static_cast<std::size_t>((dz + radius) * side + dx + radius)];
            sum += (_scratch[_index(x + dx, z + dz)] - here) * k;
            total += k;
        }
    // A height of 10 between two neighbours of weight 1 at 12 and 16 gives (2 + 6) / 2 = 4, so 14,
    // their mean. On a map of one cell total stays 0 and nothing changes.
    return total > 0 ? sum / total : 0.0f;
}

void crHeightMapModel::smooth_brush(int cx, int cz, std::int16_t smooth_radius, float radius, float falloff) {
    tSmoothKernel kernel;
    // A refused radius leaves the heights alone and skips the change notice too.
    if (!_prepare_smoothing(smooth_radius, kernel)) return;
    _brush(cx, cz, radius, falloff, [&](std::size_t i, long long x, long long z, bool inside, float g) {
        const float delta = _smoothing_delta(x, z, smooth_radius, kernel);
        _heights[i] += inside ? delta : g * delta;
    });
}

void crHeightMapModel::smooth(std::int16_t radius) {
    tSmoothKernel kernel;
    if (!_prepare_smoothing(radius, kernel)) return;
    for (long long z = 0; z < _size.y; ++z)
        for (long long x = 0; x < _size.x; ++x)
            _heights[_index(x, z)] += _smoothing_delta(x, z, radius, kernel);
    // This pass does not go through _brush, so it has to report the change itself.
    _heights_changed();
}

}  // namespace Ivra::Ruvo
