// cReactionRegistry: loading, the cache build and the queries over the caches.
#include "reaction_registry.h"

#include <algorithm>
#include <utility>

#include "industry_section.h"
#include "registry_lists.h"
#include "vessik_report.h"
#include "vocabulary.h"

namespace Ivra::Vessik {

namespace {

// Keeps the loaded reactions and derives from them lists by substance role and by group, each in
// name order. build_caches sorts all reactions once, turns the result into a rank per load
// position, and collects entries that carry this rank. _fill_role then orders the entries and cuts
// them into lists, so names are not compared again for each list. Queries read the finished maps,
// and reactions loaded after a build appear in them only after the next one.
const cReactionRegistry::tReactions& no_reactions() {
    static const cReactionRegistry::tReactions list;
    return list;
}

const std::string& name_of(const std::shared_ptr<const cReaction>& reaction) { return reaction->get_name(); }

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

// _loaded stays untouched, which lets build_caches start with this call and rebuild from it.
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

// The lists are gathered in load order, where the reactions lie one after the other in memory,
// as (substance key, rank in name order, reaction), then sorted and moved into the maps whole:
// a list ends up as a stable sort by name of the list made in load order would leave it, a
// reaction once per list even when it names the substance twice.
void cReactionRegistry::_fill_role(tRoleMap& map, std::vector<tRoleEntry>& entries) {
    // Repeated entries of one reaction share key and rank and so end up side by side. Entries (5,
    // 1, B), (5, 0, A), (3, 1, B), (5, 1, B) give the lists 3: B and 5: A, B.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.key != b.key ? a.key < b.key : a.rank < b.rank; });
    tRoleMap::iterator list = map.end();
    for (auto& entry : entries) {
        // Keys arrive in ascending order and the callers pass an empty map, so a new key belongs
        // at the end and the hint is right.
        if (list == map.end() || list->first != entry.key) list = map.emplace_hint(map.end(), entry.key, tReactions());
        // The move empties the entry, so a repeat is recognised by the last reaction in the list,
        // not by the previous entry.
        if (list->second.empty() || list->second.back() != entry.reaction) list->second.push_back(std::move(entry.reaction));
    }
}

void cReactionRegistry::build_caches() {
    clear_caches();
    cNameTable groups;
    for (const auto& reaction : _loaded) {
        _all.push_back(reaction);
        // Of several reactions with the same key, the last loaded answers get_reaction; the others
        // remain in _all.
        _byKey[reaction->get_key()] = reaction;
        groups.add(reaction->get_group());
    }
    // _all is in load order until it is sorted.
    const std::vector<std::uint32_t> ranks = ranks_of(sort_by_text(_all, name_of));
    // Comes before the position() calls below, whose results index grouped and must match the
    // order of _groupNames.
    _groupNames = groups.sort();
    // One role map per group, all under the key 0.
    std::vector<std::vector<tRoleEntry>> grouped(_groupNames.size());
    std::vector<tRoleEntry> inputs, outputs, catalysts, involved;
    for (std::size_t position = 0; position < _loaded.size(); ++position) {
        const std::shared_ptr<const cReaction>& reaction = _loaded[position];
        const std::uint32_t rank = ranks[position];
        const int index = groups.position(reaction->get_group());
        VESSIK_ASSERT(index != UNUSED, "Reaction ", reaction->get_key_text(), " specifies bad group ",
                      reaction->get_group());
        if (index != UNUSED) grouped[index].push_back({0, rank, reaction});
        const std::pair<const cReaction::tReactants*, std::vector<tRoleEntry>*> roles[] = {
            {&reaction->get_inputs(), &inputs}, {&reaction->get_outputs(), &outputs},
            {&reaction->get_catalysts(), &catalysts}};
        for (const auto& [reactants, entries] : roles)
            for (const auto& reactant : *reactants) {
                entries->push_back({reactant->key, rank, reaction});
                // Each role also feeds the list of involved reactions. A substance that is both
                // input and catalyst of one reaction is entered twice here, and _fill_role keeps
                // one.
                involved.push_back({reactant->key, rank, reaction});
            }
    }
    _fill_role(_byInput, inputs);
    _fill_role(_byOutput, outputs);
    _fill_role(_byCatalyst, catalysts);
    _fill_role(_bySubstance, involved);
    for (auto& entries : grouped) {
        tRoleMap group;
        _fill_role(group, entries);
        // Appended in the order of _groupNames, so a group's index finds its list. With 0 as the
        // sole key, the map holds at most one list.
        _byGroup.push_back(group.empty() ? tReactions() : std::move(group.begin()->second));
    }
    // The map gives each substance once but in numeric key order, hence the sort by text that
    // follows.
    for (const auto& [key, list] : _bySubstance) _reactingSubstances.push_back(key);
    sort_by_text(_reactingSubstances, fourcc_to_string);
    _cachesBuilt = true;
}

std::shared_ptr<const cReaction> cReactionRegistry::get_reaction(std::uint32_t key) const {
    const auto found = _byKey.find(key);
    return found == _byKey.end() ? nullptr : found->second;
}

int cReactionRegistry::get_substance_index(std::uint32_t key) const {
    // The keys are ordered by their text, not their number, so a binary search on the numbers
    // could miss a key.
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
    return found == map.end() ? no_reactions() : found->second;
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
    // _byGroup runs parallel to _groupNames; the -1 of an unknown group is caught before it can
    // serve as an index.
    return index == UNUSED ? no_reactions() : _byGroup[index];
}

}  // namespace Ivra::Vessik
