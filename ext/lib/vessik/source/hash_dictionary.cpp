// cHashDictionary: the ordered list serves enumeration, the index every lookup.
#include "hash_dictionary.h"

#include "util/strings.h"

namespace Ivra::Vessik {

void cHashDictionary::insert(const std::string& name, float value) {
    _ordered.emplace_back(name, value);
    _index[hash64(name)] = value;
}

float cHashDictionary::get(std::uint64_t hash, float fallback) const {
    const auto found = _index.find(hash);
    return found == _index.end() ? fallback : found->second;
}

}  // namespace Ivra::Vessik
