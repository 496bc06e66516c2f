// cHashDictionary: the ordered list serves enumeration, the index every lookup.
#include "hash_dictionary.h"

#include <algorithm>

#include "util/strings.h"

namespace Ivra::Vessik {

namespace {

using tHashIndex = std::vector<std::pair<std::uint64_t, float>>;

tHashIndex::const_iterator hash_slot(const tHashIndex& index, std::uint64_t hash) {
    return std::lower_bound(index.begin(), index.end(), hash,
                            [](const auto& entry, std::uint64_t wanted) { return entry.first < wanted; });
}

}  // namespace

bool cHashDictionary::insert(const std::string& name, float value) { return insert(name, hash64(name), value); }

bool cHashDictionary::insert(const std::string& name, std::uint64_t hash, float value) {
    _ordered.emplace_back(name, value);
    const auto slot = _index.begin() + (hash_slot(_index, hash) - _index.cbegin());
    if (slot != _index.end() && slot->first == hash) {
        slot->second = value;
        return false;
    }
    _index.emplace(slot, hash, value);
    return true;
}

bool cHashDictionary::dictionary_exists(std::uint64_t hash) const {
    const auto slot = hash_slot(_index, hash);
    return slot != _index.end() && slot->first == hash;
}

float cHashDictionary::get(std::uint64_t hash, float fallback) const {
    const auto slot = hash_slot(_index, hash);
    return slot != _index.end() && slot->first == hash ? slot->second : fallback;
}

}  // namespace Ivra::Vessik
