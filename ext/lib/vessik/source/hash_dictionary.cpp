// cHashDictionary: the ordered list serves enumeration and the lookups of a short dictionary,
// the index by hash those of a long one.
#include "hash_dictionary.h"

#include <algorithm>

#include "util/strings.h"

namespace Ivra::Vessik {

namespace {

// Past this many names a lookup takes the sorted index instead of a scan.
constexpr std::size_t HASH_SCAN_LIMIT = 16;

using tHashIndex = std::vector<std::pair<std::uint64_t, float>>;

// The position of the hash in the index, or of the first greater one.
std::size_t hash_slot(const tHashIndex& index, std::uint64_t hash) {
    return static_cast<std::size_t>(
        std::lower_bound(index.begin(), index.end(), hash,
                         [](const auto& entry, std::uint64_t wanted) { return entry.first < wanted; }) -
        index.begin());
}

// Enters the hash's latest value at its slot; true when the hash was not there.
bool index_hash_at(tHashIndex& index, std::size_t slot, std::uint64_t hash, float value) {
    if (slot < index.size() && index[slot].first == hash) {
        index[slot].second = value;
        return false;
    }
    index.emplace(index.begin() + static_cast<std::ptrdiff_t>(slot), hash, value);
    return true;
}

}  // namespace

bool cHashDictionary::insert(const std::string& name, float value) { return insert(name, hash64(name), value); }

bool cHashDictionary::insert(const std::string& name, std::uint64_t hash, float value) {
    // An indexed dictionary finds the hash's slot once, for the test and the entry.
    const bool fresh = _index.empty() ? _find(hash) == nullptr : index_hash_at(_index, hash_slot(_index, hash), hash, value);
    _repeated = _repeated || !fresh;
    _ordered.push_back({name, value, hash});
    if (_index.empty() && _ordered.size() > HASH_SCAN_LIMIT) {
        // The dictionary outgrew the scan: every hash is indexed by its latest value.
        _index.reserve(_ordered.capacity());
        for (const Entry& entry : _ordered) index_hash_at(_index, hash_slot(_index, entry.hash), entry.hash, entry.value);
    }
    return fresh;
}

const float* cHashDictionary::_find(std::uint64_t hash) const {
    if (!_index.empty()) {
        const std::size_t slot = hash_slot(_index, hash);
        return slot < _index.size() && _index[slot].first == hash ? &_index[slot].second : nullptr;
    }
    for (auto entry = _ordered.rbegin(); entry != _ordered.rend(); ++entry)
        if (entry->hash == hash) return &entry->value;
    return nullptr;
}

bool cHashDictionary::dictionary_exists(std::uint64_t hash) const { return _find(hash) != nullptr; }

float cHashDictionary::get(std::uint64_t hash, float fallback) const {
    const float* found = _find(hash);
    return found ? *found : fallback;
}

}  // namespace Ivra::Vessik
