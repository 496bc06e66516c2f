// cReactionRegistry: loading, the cache build and the queries over the caches.
#include "reaction_registry.h"

#include <algorithm>
#include <set>
#include <utility>

#include "industry_section.h"
#include "registry_lists.h"
#include "vessik_report.h"
#include "vocabulary.h"

namespace Ivra::Vessik {

namespace {

const cReactionRegistry::tReactions& empty_list() {
    static const cReactionRegistry::tReactions list;
    return list;
}

void sort_by_name(cReactionRegistry::tReactions& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->get_name() < b->get_name(); });
}

}  // namespace

void cReactionRegistry::load_reactions(const cDovValue& section, const std::string& group) {
    for_each_industry_member(section, [&](const std::string& key, const cDovValue& definition) {
        _loaded.push_back(std::make_shared<cReaction>(key, definition, group));
    });
}

void cReactionRegistry::clear_reactions() {
    _loaded.clear();
    clear_caches();
}

void cReactionRegistry::clear_caches() {
    _reactingSubstances.clear();
    _groupNames.clear();
    _byKey.clear();
    _all.clear();
    _byInput.clear();
    _byOutput.clear();
    _byCatalyst.clear();
    _bySubstance.clear();
    _byGroup.clear();
    _cachesBuilt = false;
}

// The registry walks the reactions in load order, one at a time, so a reaction already in a
// list is its last entry.
void cReactionRegistry::_add_unique(tRoleMap& map, const std::shared_ptr<const cReaction>& reaction,
                                    std::uint32_t key) {
    tReactions& list = map[key];
    if (list.empty() || list.back() != reaction) list.push_back(reaction);
}

void cReactionRegistry::_enter_roles(const std::shared_ptr<const cReaction>& reaction,
                                     std::set<std::uint32_t>& keys) {
    const std::pair<const cReaction::tReactants*, tRoleMap*> roles[] = {
        {&reaction->get_inputs(), &_byInput}, {&reaction->get_outputs(), &_byOutput},
        {&reaction->get_catalysts(), &_byCatalyst}};
    for (const auto& [reactants, map] : roles)
        for (const auto& reactant : *reactants) {
            _add_unique(*map, reaction, reactant->key);
            _add_unique(_bySubstance, reaction, reactant->key);
            keys.insert(reactant->key);
        }
}

void cReactionRegistry::build_caches() {
    clear_caches();
    std::set<std::uint32_t> keys;
    std::set<std::string> groups;
    for (const auto& reaction : _loaded) {
        _all.push_back(reaction);
        _byKey[reaction->get_key()] = reaction;
        groups.insert(reaction->get_group());
        _enter_roles(reaction, keys);
    }
    // The set iterates ascending, so the group names come out sorted.
    _groupNames.assign(groups.begin(), groups.end());
    _byGroup.resize(_groupNames.size());
    for (const auto& reaction : _loaded) {
        const int index = sorted_name_index(_groupNames, reaction->get_group());
        VESSIK_ASSERT(index != UNUSED, "Reaction ", reaction->get_key_text(), " specifies bad group ",
                      reaction->get_group());
        if (index != UNUSED) _byGroup[index].push_back(reaction);
    }
    std::vector<std::pair<std::string, std::uint32_t>> texts;
    for (const std::uint32_t key : keys) texts.emplace_back(fourcc_to_string(key), key);
    std::stable_sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [text, key] : texts) _reactingSubstances.push_back(key);
    _sort_lists();
    _cachesBuilt = true;
}

void cReactionRegistry::_sort_lists() {
    sort_by_name(_all);
    for (tRoleMap* map : {&_byInput, &_byOutput, &_byCatalyst, &_bySubstance})
        for (auto& [key, list] : *map) sort_by_name(list);
    for (auto& list : _byGroup) sort_by_name(list);
}

std::shared_ptr<const cReaction> cReactionRegistry::get_reaction(std::uint32_t key) const {
    const auto found = _byKey.find(key);
    return found == _byKey.end() ? nullptr : found->second;
}

int cReactionRegistry::get_substance_index(std::uint32_t key) const {
    const auto found = std::find(_reactingSubstances.begin(), _reactingSubstances.end(), key);
    return found == _reactingSubstances.end() ? -1 : static_cast<int>(found - _reactingSubstances.begin());
}

int cReactionRegistry::get_group_index(const std::string& group) const { return name_index(_groupNames, group); }

const cReactionRegistry::tReactions& cReactionRegistry::get_reactions() const {
    VESSIK_ASSERT(_cachesBuilt, "Reactions queried before caches are built");
    return _all;
}

const cReactionRegistry::tReactions& cReactionRegistry::_query(const tRoleMap& map, std::uint32_t key) const {
    VESSIK_ASSERT(_cachesBuilt, "Reactions queried before caches are built");
    const auto found = map.find(key);
    return found == map.end() ? empty_list() : found->second;
}

const cReactionRegistry::tReactions& cReactionRegistry::get_reactions_by_input(std::uint32_t key) const {
    return _query(_byInput, key);
}
const cReactionRegistry::tReactions& cReactionRegistry::get_reactions_by_output(std::uint32_t key) const {
    return _query(_byOutput, key);
}
const cReactionRegistry::tReactions& cReactionRegistry::get_reactions_by_catalyst(std::uint32_t key) const {
    return _query(_byCatalyst, key);
}
const cReactionRegistry::tReactions& cReactionRegistry::get_reactions_by_substance(std::uint32_t key) const {
    return _query(_bySubstance, key);
}

const cReactionRegistry::tReactions& cReactionRegistry::get_reactions_by_group(const std::string& group) const {
    VESSIK_ASSERT(_cachesBuilt, "Reactions queried before caches are built");
    const int index = get_group_index(group);
    return index == UNUSED ? empty_list() : _byGroup[index];
}

}  // namespace Ivra::Vessik
