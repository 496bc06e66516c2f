// Name lookups of the registries' caches.
#include "registry_lists.h"

#include <algorithm>

namespace Ivra::Vessik {

int name_index(const std::vector<std::string>& names, const std::string& name) {
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

int sorted_name_index(const std::vector<std::string>& names, const std::string& name) {
    const auto found = std::lower_bound(names.begin(), names.end(), name);
    return found == names.end() || *found != name ? -1 : static_cast<int>(found - names.begin());
}

}  // namespace Ivra::Vessik
