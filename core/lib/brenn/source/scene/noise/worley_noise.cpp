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
template <std::size_t D>
const cWorleyPointGrid<D>& nth_layer(cLayerRanking<cWorleyPointGrid<D>>& ranking, const cWorleyNoise<D>& s,
                                     const cRandomIntVector& own, const typename cWorleyPointGrid<D>::Position& at) {
    ranking.regenerate(s.layers, noise_detail::table_list(own, s.neighbours), s.side);
    const std::size_t rank = std::min(s.rank, s.layers - 1);
    ranking.sort(at, rank);
    return ranking.nth(rank);
}

template <std::size_t D>
typename cWorleyPointGrid<D>::Position position_at(std::uint64_t x, std::uint64_t y, std::uint64_t z) {
    if constexpr (D == 2)
        return {static_cast<long long>(x), static_cast<long long>(y)};
    else
        return {static_cast<long long>(x), static_cast<long long>(y), static_cast<long long>(z)};
}

// Linear index i: (i mod A, i / A), or (i mod A, (i / A) mod A, i / A^2).
template <std::size_t D>
typename cWorleyPointGrid<D>::Position position_of(std::uint64_t i, std::uint64_t side) {
    if constexpr (D == 2)
        return position_at<D>(i % side, i / side, 0);
    else
        return position_at<D>(i % side, (i / side) % side, i / (side * side));
}

// Visits every cell so that consecutive cells are neighbours: rows, then layers, turn back at
// their ends. visit gets the position and whether the period asks for a re-sort there.
template <typename Visit>
void scan(const cNoiseGrid& grid, Visit visit) {
    const std::uint64_t side = grid.side(), period = grid.period();
    const std::uint64_t depth = grid.dimensions() == 3 ? side : 1;
    for (std::uint64_t z = 0; z < depth; ++z)
        for (std::uint64_t j = 0; j < side; ++j)
            for (std::uint64_t i = 0; i < side; ++i) {
                const std::uint64_t y = (z & 1) ? side - 1 - j : j;
                const std::uint64_t x = (j & 1) ? side - 1 - i : i;
                visit(x, y, z, period == 0 || x == 0 || (5 * y + x + 3 * z) % period == 0);
            }
}

// Runs the scan with the layers ranked at the selected cells; store gets (cell, layer, position).
template <std::size_t D, typename Store>
void fill_cells(const cWorleyNoise<D>& s, const cNoiseGrid& grid, const cRandomIntVector& own, Store store) {
    noise_detail::check_cells(s.side, s.layers);
    cLayerRanking<cWorleyPointGrid<D>> ranking;
    ranking.regenerate(s.layers, noise_detail::table_list(own, s.neighbours), s.side);
    const std::size_t rank = std::min(grid.rank(), s.layers - 1);
    scan(grid, [&](std::uint64_t x, std::uint64_t y, std::uint64_t z, bool resort) {
        const auto position = position_at<D>(x, y, z);
        if (resort)
            ranking.sort(position, rank);
        store(grid.index(x, y, z), ranking.nth(rank), position);
    });
}

}  // namespace

// Point k > 0 comes from the table of slot k (-x, +x, -y, +y, -z, +z) and moves one side that way.
template <std::size_t D>
void cWorleyPointGrid<D>::regenerate(std::uint32_t layer, const Tables& given, std::uint32_t side) {
    noise_detail::check_cells(side, 1);
    Tables tables = given;
    noise_detail::resolve_tables(tables.data(), tables.size());
    index = layer;
    for (std::size_t k = 0; k < points.size(); ++k) {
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

template <std::size_t D>
std::int64_t cWorleyPointGrid<D>::distance_squared(const Position& position) const {
    std::int64_t sum = 0;
    for (std::size_t a = 0; a < D; ++a) {
        const std::int64_t p = clamp(position[static_cast<int>(a)], -position_limit, position_limit);
        const std::int64_t own = square(p - points[0][a]);
        const std::int64_t below = square(p - points[1 + 2 * a][a]);
        const std::int64_t above = square(p - points[2 + 2 * a][a]);
        sum += std::min({own, below, above});
    }
    return sum;
}

template <std::size_t D>
std::uint16_t cWorleyNoise<D>::sample_id(std::uint64_t i, const cRandomIntVector& own) const {
    thread_local cLayerRanking<cWorleyPointGrid<D>> ranking;
    noise_detail::check_cells(side, layers);
    return layer_id(nth_layer(ranking, *this, own, position_of<D>(i, side)).index);
}

template <std::size_t D>
std::uint8_t cWorleyNoise<D>::sample_distance(std::uint64_t i, const cRandomIntVector& own) const {
    thread_local cLayerRanking<cWorleyPointGrid<D>> ranking;
    noise_detail::check_cells(side, layers);
    const auto position = position_of<D>(i, side);
    return distance_byte(nth_layer(ranking, *this, own, position).distance_squared(position), side);
}

template <std::size_t D>
void cWorleyNoise<D>::fill_ids(cNoiseGrid& grid, const cRandomIntVector& own) const {
    noise_detail::check_grid(grid, D, 16);
    fill_cells(*this, grid, own, [&](std::size_t cell, const cWorleyPointGrid<D>& layer, const auto&) {
        grid.set(cell, layer_id(layer.index));
    });
}

// Distances over the side, stretched so that the nearest cell gets 0 and the farthest 255.
template <std::size_t D>
void cWorleyNoise<D>::fill_distances(cNoiseGrid& grid, const cRandomIntVector& own) const {
    noise_detail::check_grid(grid, D, 8);
    std::vector<float> distances(grid.cell_count());
    float smallest = -1, largest = -1;
    const float scale = static_cast<float>(grid.side());
    fill_cells(*this, grid, own, [&](std::size_t cell, const cWorleyPointGrid<D>& layer, const auto& position) {
        const float d = std::sqrt(static_cast<float>(layer.distance_squared(position))) / scale;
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

template class cWorleyPointGrid<2>;
template class cWorleyPointGrid<3>;
template class cWorleyNoise<2>;
template class cWorleyNoise<3>;

}  // namespace Ivra
