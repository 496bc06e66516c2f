// Name lookups of the registries' caches.
#include "registry_lists.h"

#include <algorithm>

namespace Ivra::Vessik {

// Turns names and sort orders into positions: a linear search over a plain list, a hash table
// whose slots receive their alphabetical positions when sorted, and the inversion of an order into
// ranks.
int name_index(const std::vector<std::string>& names, const std::string& name) {
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

std::vector<std::string> cNameTable::sort() {
    std::vector<std::string> names;
    names.reserve(_positions.size());
    for (const auto& [name, position] : _positions) names.emplace_back(name);
    std::sort(names.begin(), names.end());
    // Writing through the existing entry keeps its address, so pointers handed out by add() now
    // read the final position.
    for (std::size_t i = 0; i < names.size(); ++i) _positions.find(names[i])->second = static_cast<int>(i);
    return names;
}

int cNameTable::position(std::string_view name) const {
    const auto found = _positions.find(name);
    return found == _positions.end() ? -1 : found->second;
}

std::vector<std::uint32_t> ranks_of(const std::vector<std::size_t>& order) {
    std::vector<std::uint32_t> ranks(order.size());
    // Inverts the permutation: order {2, 0, 1} gives ranks {1, 2, 0}.
    for (std::size_t rank = 0; rank < order.size(); ++rank) ranks[order[rank]] = static_cast<std::uint32_t>(rank);
    return ranks;
}

}  // namespace Ivra::Vessik
