// Scatter maps: filling the cells from the point sets, and the value of one cell without a fill.
#include "scene/noise/scatter_map.h"

#include <limits>
#include <stdexcept>

#include "util/strings.h"

namespace Ivra {
namespace {

// Visits the samples in set order, then sample order, until visit answers false.
template <typename Visit>
void each_sample(const cScatterMapBase& map, const cRandomIntVector& table, Visit visit) {
    const std::uint64_t count = map.cell_count();
    for (std::uint64_t s = 0; s < map.sets; ++s)
        for (std::uint64_t j = 0; j < map.samples; ++j)
            if (!visit(table[s + j * map.sets] % count, static_cast<float>(j + 1) / static_cast<float>(map.samples)))
                return;
}

void check_table(const cRandomIntVector& table) {
    if (table.empty())
        throw std::invalid_argument("Noise random table is empty: scatter map");
}

}  // namespace

std::uint64_t cScatterMapBase::cell_count() const {
    std::uint64_t count = 1;
    for (std::uint32_t d = 0; d < dimensions_; ++d) {
        if (cells == 0 || count > std::numeric_limits<std::uint64_t>::max() / cells)
            throw std::invalid_argument(build_string("Scatter map cell count out of range: ", cells));
        count *= cells;
    }
    return count;
}

float cScatterMapBase::value_at(std::uint64_t cell, const cRandomIntVector& table) const {
    check_table(table);
    float found = 0;
    each_sample(*this, table, [&](std::uint64_t at, float value) {
        if (at != cell)
            return true;
        found = value;
        return false;
    });
    return found;
}

void cScatterMapBase::fill(const cRandomIntVector& table) {
    check_table(table);
    values.assign(cell_count(), 0.0f);
    each_sample(*this, table, [&](std::uint64_t at, float value) {
        values[at] = value;
        return true;
    });
}

}  // namespace Ivra
