// cnSpiritAiRegistry: the find-or-default lookup and the kind key.
#include "spirit/spirit_ai_registry.h"

#include "util/strings.h"

namespace Ivra::Nira {

const cnSpiritAiFactory& cnSpiritAiRegistry::find(std::uint64_t key, const cnSpiritAiFactory& fallback) const {
    const auto found = _kinds.find(key);
    return found == _kinds.end() ? fallback : found->second;
}

std::uint64_t cnSpiritAiRegistry::key_of(const char* name) { return hash64(name); }

}  // namespace Ivra::Nira
