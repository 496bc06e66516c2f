// Name lookups the registries share.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Ivra::Vessik {

// The position of the first equal text (a linear search, as the queries ask), or -1.
int name_index(const std::vector<std::string>& names, const std::string& name);
// The same over a sorted list of distinct texts, in logarithmic time, for the cache builds.
int sorted_name_index(const std::vector<std::string>& names, const std::string& name);
// The distinct names a cache build meets, sorted, with each one's position: one hash lookup a
// name, where a tree and a binary search cost a text comparison a step. It holds views: the
// texts added must outlive it.
class cNameTable {
public:
    void add(std::string_view name) { _positions.try_emplace(name, 0); }
    // The names in ascending order; positions are given from here on.
    std::vector<std::string> sort();
    // The position of the name in the sorted list, or -1 for a name never added.
    int position(std::string_view name) const;

private:
    std::unordered_map<std::string_view, int> _positions;
};

// Sorts the list stably by the text name_of gives each item, and gives the old position of each
// new one. The texts are copied side by side first: compared where the items lie, scattered, a
// large list costs a cache miss a step.
template <class List, class NameOf>
std::vector<std::size_t> sort_by_text(List& list, NameOf name_of) {
    std::vector<std::pair<std::string, std::size_t>> texts;
    texts.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) texts.emplace_back(name_of(list[i]), i);
    std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    List sorted;
    sorted.reserve(list.size());
    std::vector<std::size_t> order;
    order.reserve(list.size());
    for (const auto& text : texts) {
        sorted.push_back(std::move(list[text.second]));
        order.push_back(text.second);
    }
    list = std::move(sorted);
    return order;
}

}  // namespace Ivra::Vessik
