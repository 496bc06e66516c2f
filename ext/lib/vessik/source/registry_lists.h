// Name lookups the registries share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vessik_report.h"

namespace Ivra::Vessik {

// The position of the first equal text (a linear search, as the queries ask), or -1.
int name_index(const std::vector<std::string>& names, const std::string& name);
// The distinct names a cache build meets, sorted, with each one's position: one hash lookup a
// name, where a tree and a binary search cost a text comparison a step. It holds views: the
// texts added must outlive it.
class cNameTable {
public:
    // The name's position slot, which holds its position once the table is sorted and stays
    // where it is while the table lives.
    const int* add(std::string_view name) { return &_positions.try_emplace(name, 0).first->second; }
    // The names in ascending order; positions are given from here on.
    std::vector<std::string> sort();
    // The position of the name in the sorted list, or -1 for a name never added.
    int position(std::string_view name) const;

private:
    std::unordered_map<std::string_view, int> _positions;
};

// Sorts stably, unless already in order: files often list their items in order.
template <class Iterator, class Less = std::less<>>
void sort_unless_sorted(Iterator first, Iterator last, Less less = {}) {
    if (!std::is_sorted(first, last, less)) std::stable_sort(first, last, less);
}

// Sorts the list stably by the text name_of gives each item, and gives the old position of each
// new one. The texts are copied side by side first: compared where the items lie, scattered, a
// large list costs a cache miss a step.
template <class List, class NameOf>
std::vector<std::size_t> sort_by_text(List& list, NameOf name_of) {
    std::vector<std::pair<std::string, std::size_t>> texts;
    texts.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) texts.emplace_back(name_of(list[i]), i);
    const auto before = [](const auto& a, const auto& b) { return a.first < b.first; };
    sort_unless_sorted(texts.begin(), texts.end(), before);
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

// The rank of each item in first-name order, from the old positions sort_by_text gives.
std::vector<std::uint32_t> ranks_of(const std::vector<std::size_t>& order);

// The ranks of items in first-name order (their places in the sorted list), one list per name
// of a cache's table: lists are filled in load order, where the items lie one after the other
// in memory, and then sorted, with no text compared again; each item's shared pointer is
// copied once, into the cache.
using tRankedLists = std::vector<std::vector<std::uint32_t>>;

// The sorted names of a table, with one list per name.
template <class List>
std::vector<std::string> listed(cNameTable& names, std::vector<List>& table) {
    std::vector<std::string> sorted = names.sort();
    table.resize(sorted.size());
    return sorted;
}

// The item's rank appended to the list of its name's position; `what` names the kind of item
// and `kind` the name's in the report of a name the table lacks.
template <class T>
void enter_ranked(tRankedLists& table, const cNameTable& names, const std::string& name, std::uint32_t rank,
                  const std::shared_ptr<const T>& item, const char* what, const char* kind) {
    const int index = names.position(name);
    VESSIK_ASSERT(index != -1, what, " ", item->get_key_text(), " specifies bad ", kind, " ", name);
    if (index != -1) table[static_cast<std::size_t>(index)].push_back(rank);
}

// Each list in first-name order: the items of `sorted` (the list in that order) by rank.
template <class T>
void sort_by_rank(tRankedLists& ranked, const std::vector<std::shared_ptr<const T>>& sorted,
                  std::vector<std::vector<std::shared_ptr<const T>>>& table) {
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        std::sort(ranked[i].begin(), ranked[i].end());
        table[i].reserve(ranked[i].size());
        for (const std::uint32_t rank : ranked[i]) table[i].push_back(sorted[rank]);
    }
}

}  // namespace Ivra::Vessik
