// find_dov_member and find_dov_element: definitions are small, so a scan over their keys beats making a key value
// (a heap text) for the aggregate's own lookup; a large aggregate still gets that lookup.
#include "dov_member.h"

#include <algorithm>

namespace Ivra::Vessik {

namespace {

constexpr std::size_t MEMBER_SCAN_LIMIT = 16;

}  // namespace

const cDovValue* find_dov_member(const cDovValue& aggregate, std::string_view key) {
    if (aggregate.size() > MEMBER_SCAN_LIMIT) {
        const auto found = aggregate.find(cDovValue(key));
        return found == aggregate.end() ? nullptr : &found->second;
    }
    for (const auto& [name, value] : aggregate)
        if (name.is_type(cDovValue::STRING) && name.as_string() == key) return &value;
    return nullptr;
}

void find_dov_members(const cDovValue& aggregate, std::span<const std::string_view> keys,
                      std::span<const cDovValue*> found) {
    std::fill(found.begin(), found.end(), nullptr);
    if (aggregate.size() > MEMBER_SCAN_LIMIT) {
        for (std::size_t i = 0; i < keys.size(); ++i) found[i] = find_dov_member(aggregate, keys[i]);
        return;
    }
    std::size_t missing = keys.size();
    for (const auto& [name, value] : aggregate) {
        if (!name.is_type(cDovValue::STRING)) continue;
        const std::string& text = name.as_string();
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (!found[i] && keys[i] == text) {
                found[i] = &value;
                --missing;
            }
        if (missing == 0) return;
    }
}

const cDovValue* find_dov_element(const cDovValue& aggregate, std::size_t position) {
    if (aggregate.is_type(cDovValue::LIST))
        return position < aggregate.size() ? &aggregate.entry(position).second : nullptr;
    const auto found = aggregate.find(cDovValue(static_cast<long long>(position)));
    return found == aggregate.end() ? nullptr : &found->second;
}

}  // namespace Ivra::Vessik
