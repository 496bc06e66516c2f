// cHashDictionary: named float values in insertion order, looked up by the hash64 of the name.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Ivra::Vessik {

class cHashDictionary {
public:
    // Appends the pair (a name inserted twice is listed twice); the later value wins the index.
    // True when the name's hash was not indexed before.
    bool insert(const std::string& name, float value);
    // The same with the name's hash64 already taken.
    bool insert(const std::string& name, std::uint64_t hash, float value);
    bool dictionary_exists(std::uint64_t hash) const;
    void reserve(std::size_t count) { _ordered.reserve(count); }
    float get(std::uint64_t hash, float fallback) const;
    std::size_t count() const { return _ordered.size(); }
    const std::string& name_at(std::size_t position) const { return _ordered[position].name; }
    float value_at(std::size_t position) const { return _ordered[position].value; }
    // True when no two names share a hash (nor one is listed twice): each value_at is then
    // the value its name's lookup gives.
    bool distinct() const { return !_repeated; }

private:
    struct Entry {
        std::string name;
        float value;
        std::uint64_t hash;
    };
    // The latest value of the hash, or null.
    const float* _find(std::uint64_t hash) const;

    std::vector<Entry> _ordered;
    // A substance has a dozen names or so, found by a scan of _ordered from its end (the
    // later value wins); a longer dictionary keeps this index by hash, sorted.
    std::vector<std::pair<std::uint64_t, float>> _index;
    bool _repeated = false;
};

}  // namespace Ivra::Vessik
