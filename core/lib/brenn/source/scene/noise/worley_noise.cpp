// Cell noise: feature-point layers, their distances, and the samples and serpentine fills that
// rank them.
#include "scene/noise/worley_noise.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "util/numeric.h"

namespace Ivra {
namespace {

// Positions are held to this bound so that three squared differences add up inside 64 bits.
constexpr long long position_limit = 1ll << 29;

// Point k > 0 comes from the table of slot k (-x, +x, -y, +y, -z, +z) and moves one side that way.
template <std::size_t D, std::size_t P, typename Tables>
void regenerate_points(std::array<std::array<std::int32_t, D>, P>& points, std::uint32_t layer,
                       const Tables& given, std::uint32_t side) {
    noise_detail::check_cells(side, 1);
    Tables tables = given;
    noise_detail::resolve_tables(tables.data(), tables.size());
    for (std::size_t k = 0; k < P; ++k) {
        std::uint64_t rest = (*tables[k])[layer];
        for (std::size_t d = 0; d < D; ++d) {
            points[k][d] = static_cast<std::int32_t>(rest % side);
            rest /= side;
        }
        if (k > 0) {
            const std::int32_t shift = static_cast<std::int32_t>(side);
            points[k][(k - 1) / 2] += k % 2 == 1 ? -shift : shift;
        }
    }
}

template <std::size_t D, std::size_t P>
std::int64_t nearest_per_axis(const std::array<std::array<std::int32_t, D>, P>& points,
                              const std::array<long long, D>& position) {
    std::int64_t sum = 0;
    for (std::size_t a = 0; a < D; ++a) {
        const std::int64_t p = clamp(position[a], -position_limit, position_limit);
        const std::int64_t own = square(p - points[0][a]);
        const std::int64_t below = square(p - points[1 + 2 * a][a]);
        const std::int64_t above = square(p - points[2 + 2 * a][a]);
        sum += std::min({own, below, above});
    }
    return sum;
}

// The layers of a call and their order by distance; a re-sort starts from the previous order.
template <typename Layer>
class cLayerRanking {
public:
    // Layer q is rebuilt from the tables for every q, and the order goes back to layer order.
    void regenerate(std::uint32_t count, const typename Layer::Tables& tables, std::uint32_t side) {
        if (layers_.size() != count) {
            layers_.clear();
            for (std::uint32_t q = 0; q < count; ++q)
                layers_.push_back(std::make_shared<Layer>());
        }
        order_.clear();
        for (std::uint32_t q = 0; q < count; ++q) {
            layers_[q]->regenerate(q, tables, side);
            order_.emplace_back(0, layers_[q].get());
        }
    }

    // Only the first rank + 1 layers come out in order.
    template <typename Position>
    void sort(const Position& position, std::size_t rank) {
        for (auto& entry : order_)
            entry.first = entry.second->distance_squared(position);
        std::partial_sort(order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(rank) + 1, order_.end(),
                          [](const Entry& a, const Entry& b) { return a.first < b.first; });
    }

    const Layer& nth(std::size_t rank) const { return *order_[rank].second; }

private:
    using Entry = std::pair<std::int64_t, const Layer*>;
    std::vector<std::shared_ptr<Layer>> layers_;
    std::vector<Entry> order_;
};

std::uint16_t layer_id(std::uint32_t index) { return static_cast<std::uint16_t>(index & 0xFFFF); }

std::uint8_t distance_byte(std::int64_t d2, std::uint32_t side) {
    const float scaled = std::sqrt(static_cast<float>(d2)) * 255.0f / static_cast<float>(side);
    return static_cast<std::uint8_t>(clamp(scaled, 0.0f, 255.0f));
}

// The n-th nearest layer at one position, through the calling function's own list of layers.
template <typename Layer, typename Settings, typename Position>
const Layer& nth_layer(cLayerRanking<Layer>& ranking, const Settings& s, const cRandomIntVector& own,
                       const Position& position) {
    noise_detail::check_cells(s.side, s.layers);
    ranking.regenerate(s.layers, noise_detail::table_list(own, s.neighbours), s.side);
    const std::size_t rank = std::min(s.rank, s.layers - 1);
    ranking.sort(position, rank);
    return ranking.nth(rank);
}

cVector2D<long long> position2(std::uint64_t i, std::uint64_t side) {
    return {static_cast<long long>(i % side), static_cast<long long>(i / side)};
}

cVector3D<long long> position3(std::uint64_t i, std::uint64_t side) {
    return {static_cast<long long>(i % side), static_cast<long long>((i / side) % side),
            static_cast<long long>(i / (side * side))};
}

// Visits every cell so that consecutive cells are neighbours, re-sorting where the period says.
template <typename Visit>
void scan2(std::uint64_t side, std::uint64_t period, Visit visit) {
    for (std::uint64_t y = 0; y < side; ++y)
        for (std::uint64_t c = 0; c < side; ++c) {
            const std::uint64_t x = (y & 1) ? side - 1 - c : c;
            visit(cVector2D<long long>(static_cast<long long>(x), static_cast<long long>(y)),
                  period == 0 || x == 0 || (5 * y + x) % period == 0);
        }
}

template <typename Visit>
void scan3(std::uint64_t side, std::uint64_t period, Visit visit) {
    for (std::uint64_t z = 0; z < side; ++z)
        for (std::uint64_t j = 0; j < side; ++j)
            for (std::uint64_t i = 0; i < side; ++i) {
                const std::uint64_t y = (z & 1) ? side - 1 - j : j;
                const std::uint64_t x = (j & 1) ? side - 1 - i : i;
                visit(cVector3D<long long>(static_cast<long long>(x), static_cast<long long>(y),
                                           static_cast<long long>(z)),
                      period == 0 || x == 0 || (5 * y + x + 3 * z) % period == 0);
            }
}

std::size_t cell_of(const cNoiseGrid& grid, const cVector2D<long long>& p) {
    return grid.index(static_cast<std::uint64_t>(p.x), static_cast<std::uint64_t>(p.y));
}

std::size_t cell_of(const cNoiseGrid& grid, const cVector3D<long long>& p) {
    return grid.index(static_cast<std::uint64_t>(p.x), static_cast<std::uint64_t>(p.y),
                      static_cast<std::uint64_t>(p.z));
}

// Runs the scan with the layers ranked at the selected cells; store gets (cell, layer, position).
template <typename Layer, typename Settings, typename Scan, typename Store>
void fill_cells(const Settings& s, const cNoiseGrid& grid, const cRandomIntVector& own, Scan scan,
                Store store) {
    noise_detail::check_cells(s.side, s.layers);
    cLayerRanking<Layer> ranking;
    ranking.regenerate(s.layers, noise_detail::table_list(own, s.neighbours), s.side);
    const std::size_t rank = std::min(grid.rank(), s.layers - 1);
    scan(grid.side(), grid.period(), [&](const auto& position, bool resort) {
        if (resort)
            ranking.sort(position, rank);
        store(cell_of(grid, position), ranking.nth(rank), position);
    });
}

template <typename Layer, typename Settings, typename Scan>
void fill_layer_ids(const Settings& s, cNoiseGrid& grid, const cRandomIntVector& own, Scan scan,
              std::uint32_t dimensions) {
    noise_detail::check_grid(grid, dimensions, 16);
    fill_cells<Layer>(s, grid, own, scan, [&](std::size_t cell, const Layer& layer, const auto&) {
        grid.set(cell, layer_id(layer.index));
    });
}

// Distances over the side, stretched so that the nearest cell gets 0 and the farthest 255.
template <typename Layer, typename Settings, typename Scan>
void fill_layer_distances(const Settings& s, cNoiseGrid& grid, const cRandomIntVector& own, Scan scan,
                    std::uint32_t dimensions) {
    noise_detail::check_grid(grid, dimensions, 8);
    std::vector<float> distances(grid.cell_count());
    float smallest = -1, largest = -1;
    const float side = static_cast<float>(grid.side());
    fill_cells<Layer>(s, grid, own, scan, [&](std::size_t cell, const Layer& layer, const auto& position) {
        const float d = std::sqrt(static_cast<float>(layer.distance_squared(position))) / side;
        distances[cell] = d;
        if (smallest < 0 || d < smallest)
            smallest = d;
        if (largest < 0 || d > largest)
            largest = d;
    });
    const float range = largest - smallest;
    if (!(range > 0))
        return;
    for (std::size_t cell = 0; cell < distances.size(); ++cell)
        grid.set(cell, static_cast<std::uint8_t>(clamp((distances[cell] - smallest) / range * 255.0f, 0.0f, 255.0f)));
}

}  // namespace

void cWorleyPointGrid2D::regenerate(std::uint32_t layer, const Tables& tables, std::uint32_t side) {
    index = layer;
    regenerate_points(points, layer, tables, side);
}

std::int64_t cWorleyPointGrid2D::distance_squared(const cVector2D<long long>& position) const {
    return nearest_per_axis(points, std::array<long long, 2>{position.x, position.y});
}

void cWorleyPointGrid3D::regenerate(std::uint32_t layer, const Tables& tables, std::uint32_t side) {
    index = layer;
    regenerate_points(points, layer, tables, side);
}

std::int64_t cWorleyPointGrid3D::distance_squared(const cVector3D<long long>& position) const {
    return nearest_per_axis(points, std::array<long long, 3>{position.x, position.y, position.z});
}

// The single samples are not for two threads at once; a list per thread keeps them apart anyway.
std::uint16_t cWorleyNoise2D::sample_id(std::uint64_t i, const cRandomIntVector& own) const {
    thread_local cLayerRanking<cWorleyPointGrid2D> ranking;
    noise_detail::check_cells(side, layers);
    return layer_id(nth_layer(ranking, *this, own, position2(i, side)).index);
}

std::uint8_t cWorleyNoise2D::sample_distance(std::uint64_t i, const cRandomIntVector& own) const {
    thread_local cLayerRanking<cWorleyPointGrid2D> ranking;
    noise_detail::check_cells(side, layers);
    const cVector2D<long long> position = position2(i, side);
    return distance_byte(nth_layer(ranking, *this, own, position).distance_squared(position), side);
}

void cWorleyNoise2D::fill_ids(cNoiseGrid& grid, const cRandomIntVector& own) const {
    fill_layer_ids<cWorleyPointGrid2D>(*this, grid, own, [](auto... a) { scan2(a...); }, 2);
}

void cWorleyNoise2D::fill_distances(cNoiseGrid& grid, const cRandomIntVector& own) const {
    fill_layer_distances<cWorleyPointGrid2D>(*this, grid, own, [](auto... a) { scan2(a...); }, 2);
}

std::uint16_t cWorleyNoise3D::sample_id(std::uint64_t i, const cRandomIntVector& own) const {
    thread_local cLayerRanking<cWorleyPointGrid3D> ranking;
    noise_detail::check_cells(side, layers);
    return layer_id(nth_layer(ranking, *this, own, position3(i, side)).index);
}

std::uint8_t cWorleyNoise3D::sample_distance(std::uint64_t i, const cRandomIntVector& own) const {
    thread_local cLayerRanking<cWorleyPointGrid3D> ranking;
    noise_detail::check_cells(side, layers);
    const cVector3D<long long> position = position3(i, side);
    return distance_byte(nth_layer(ranking, *this, own, position).distance_squared(position), side);
}

void cWorleyNoise3D::fill_ids(cNoiseGrid& grid, const cRandomIntVector& own) const {
    fill_layer_ids<cWorleyPointGrid3D>(*this, grid, own, [](auto... a) { scan3(a...); }, 3);
}

void cWorleyNoise3D::fill_distances(cNoiseGrid& grid, const cRandomIntVector& own) const {
    fill_layer_distances<cWorleyPointGrid3D>(*this, grid, own, [](auto... a) { scan3(a...); }, 3);
}

}  // namespace Ivra
