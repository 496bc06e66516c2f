// tNameDictionary: records by name, keyed by the name's hash64 and the name itself, so two
// names of one hash live side by side, as the engine's asset tables and widget children do.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "util/strings.h"

namespace Ivra::Vessik {

template <class Record>
class tNameDictionary {
public:
    using tKey = std::pair<std::uint64_t, std::string>;
    using tMap = std::map<tKey, std::shared_ptr<const Record>>;

    // Sets the name's entry, replacing an earlier one; false when the name was there.
    bool insert_or_assign(const std::string& name, std::shared_ptr<const Record> record) {
        return _map.insert_or_assign(tKey{hash64(name), name}, std::move(record)).second;
    }
    // Empty for a name not entered.
    std::shared_ptr<const Record> find(const std::string& name) const {
        const auto found = _map.find(tKey{hash64(name), name});
        return found == _map.end() ? nullptr : found->second;
    }
    bool exists(const std::string& name) const { return _map.count(tKey{hash64(name), name}) != 0; }
    // True when any name entered has this hash.
    bool exists(std::uint64_t hash) const {
        const auto found = _map.lower_bound(tKey{hash, std::string()});
        return found != _map.end() && found->first.first == hash;
    }
    std::size_t size() const { return _map.size(); }
    bool empty() const { return _map.empty(); }
    void clear() { _map.clear(); }
    const tMap& entries() const { return _map; }

private:
    tMap _map;
};

}  // namespace Ivra::Vessik
