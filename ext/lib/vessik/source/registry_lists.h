// Name lookups the registries share.
#pragma once

#include <string>
#include <vector>

namespace Ivra::Vessik {

// The position of the first equal text (a linear search, as the queries ask), or -1.
int name_index(const std::vector<std::string>& names, const std::string& name);
// The same over a sorted list of distinct texts, in logarithmic time, for the cache builds.
int sorted_name_index(const std::vector<std::string>& names, const std::string& name);

}  // namespace Ivra::Vessik
