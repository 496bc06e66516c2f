// cSubstanceRegistry: loading, the cache build and the queries over the caches.
#include "substance_registry.h"

#include <algorithm>
#include <cmath>

#include "industry_section.h"
#include "registry_lists.h"
#include "vessik_report.h"
#include "vocabulary.h"

namespace Ivra::Vessik {

namespace {

const cSubstanceRegistry::tSubstances& no_substances() {
    static const cSubstanceRegistry::tSubstances list;
    return list;
}

const std::string& substance_first_name(const std::shared_ptr<const cSubstance>& substance) {
    return substance->get_first_name();
}

// Ascending; a property that is no number (NaN) sorts last, so the order stays a strict one.
bool value_less(float a, float b) { return a < b || (!std::isnan(a) && std::isnan(b)); }

// A property's value and the substance's load position, which breaks ties.
using tValued = std::vector<std::pair<float, std::uint32_t>>;

// Each list by value, ascending, ties in load order; `sorted` holds the substances by rank.
void sort_by_value(std::vector<tValued>& valued, const std::vector<std::uint32_t>& ranks,
                   const cSubstanceRegistry::tSubstances& sorted, std::vector<cSubstanceRegistry::tSubstances>& table) {
    for (std::size_t i = 0; i < valued.size(); ++i) {
        const auto before = [](const auto& a, const auto& b) {
            return value_less(a.first, b.first) || (!value_less(b.first, a.first) && a.second < b.second);
        };
        // Many lists are in order already: a value every substance shares, or files in order.
        sort_unless_sorted(valued[i].begin(), valued[i].end(), before);
        table[i].reserve(valued[i].size());
        for (const auto& [value, position] : valued[i]) table[i].push_back(sorted[ranks[position]]);
    }
}

}  // namespace

void cSubstanceRegistry::load_substances(const cDovValue& section, const std::string& group) {
    for_each_industry_member(section, [&](const std::string& key, const cDovValue& definition) {
        _loaded.push_back(std::make_shared<cSubstance>(key, definition, group));
    });
}

void cSubstanceRegistry::clear_substances() {
    _loaded.clear();
    clear_caches();
}

void cSubstanceRegistry::clear_caches() {
    _tagNames.clear();
    _propertyNames.clear();
    _universeNames.clear();
    _groupNames.clear();
    _names.clear();
    _nameDictionary.clear();
    _by_key.clear();
    _all.clear();
    _byUniverse.clear();
    _byGroup.clear();
    _byTag.clear();
    _byProperty.clear();
    _cachesBuilt = false;
}

void cSubstanceRegistry::build_caches() {
    clear_caches();
    cNameTable tags, properties, groups, universes;
    // Each substance's names in turn, as slots: the lists find their positions there.
    std::vector<const int*> nameSlots;
    for (const auto& substance : _loaded) {
        for (const std::string& tag : substance->get_tags()) nameSlots.push_back(tags.add(tag));
        for (std::size_t i = 0; i < substance->get_property_count(); ++i)
            nameSlots.push_back(properties.add(substance->get_all_properties().name_at(i)));
        nameSlots.push_back(groups.add(substance->get_group()));
        nameSlots.push_back(universes.add(substance->get_universe()));
    }
    _tagNames = listed(tags, _byTag);
    _propertyNames = listed(properties, _byProperty);
    _universeNames = listed(universes, _byUniverse);
    _groupNames = listed(groups, _byGroup);
    for (const auto& substance : _loaded) _enter_names(substance);
    // _all is in load order until it is sorted.
    _enter_lists(sort_by_text(_all, substance_first_name), nameSlots);
    sort_unless_sorted(_names.begin(), _names.end());
    _cachesBuilt = true;
}

void cSubstanceRegistry::_enter_names(const std::shared_ptr<const cSubstance>& substance) {
    const std::string& scientific = substance->get_scientific_name();
    if (!scientific.empty()) {
        const bool fresh = _nameDictionary.insert_or_assign(scientific, substance);
        VESSIK_ASSERT(fresh, "Substance with scientific name ", scientific, " is a duplicate");
        _names.push_back(scientific);
    }
    for (const std::string& name : substance->get_names()) {
        if (name == scientific) continue;
        const bool fresh = _nameDictionary.insert_or_assign(name, substance);
        VESSIK_ASSERT(fresh, "Substance with common name ", name, " is a duplicate");
        _names.push_back(name);
    }
    auto& registered = _by_key[substance->get_key()];
    VESSIK_ASSERT(!registered, "Multiple substances defined with key ", substance->get_key_text(), ": includes { ",
                  substance->get_first_name(), ", ", registered ? registered->get_first_name() : "", " }");
    registered = substance;
    _all.push_back(substance);
}

// The lists are filled in load order, where the substances lie one after the other in memory,
// and then put in first-name order by rank: walking them in name order instead would touch
// each one at random. The property lists take each value on the same walk, for their sort.
void cSubstanceRegistry::_enter_lists(const std::vector<std::size_t>& order, const std::vector<const int*>& nameSlots) {
    const std::vector<std::uint32_t> ranks = ranks_of(order);
    tRankedLists universes(_universeNames.size()), groups(_groupNames.size()), tags(_tagNames.size());
    std::vector<tValued> valued(_propertyNames.size());
    auto slot = nameSlots.begin();
    // Every name was entered in its table, so each slot holds a position.
    const auto next_index = [&slot] { return static_cast<std::size_t>(**slot++); };
    for (std::size_t position = 0; position < _loaded.size(); ++position) {
        const std::uint32_t rank = ranks[position];
        const std::shared_ptr<const cSubstance>& substance = _all[rank];
        for (std::size_t i = 0; i < substance->get_tags().size(); ++i)
            tags[next_index()].push_back(rank);
        const cHashDictionary& properties = substance->get_all_properties();
        const bool distinct = properties.distinct();
        for (std::size_t i = 0; i < properties.count(); ++i) {
            // A name listed twice sorts both entries by the value its lookup gives, the later one.
            const float value = distinct ? properties.value_at(i) : properties.get(hash64(properties.name_at(i)), 0);
            valued[next_index()].emplace_back(value, static_cast<std::uint32_t>(position));
        }
        groups[next_index()].push_back(rank);
        universes[next_index()].push_back(rank);
    }
    sort_by_rank(universes, _all, _byUniverse);
    sort_by_rank(groups, _all, _byGroup);
    sort_by_rank(tags, _all, _byTag);
    sort_by_value(valued, ranks, _all, _byProperty);
}

int cSubstanceRegistry::get_tag_index(const std::string& name) const { return name_index(_tagNames, name); }
int cSubstanceRegistry::get_property_index(const std::string& name) const { return name_index(_propertyNames, name); }
int cSubstanceRegistry::get_universe_index(const std::string& name) const { return name_index(_universeNames, name); }
int cSubstanceRegistry::get_group_index(const std::string& name) const { return name_index(_groupNames, name); }

std::shared_ptr<const cSubstance> cSubstanceRegistry::get_substance(std::uint32_t key) const {
    const auto found = _by_key.find(key);
    return found == _by_key.end() ? nullptr : found->second;
}

const cSubstanceRegistry::tSubstances& cSubstanceRegistry::_query(const std::vector<std::string>& names,
                                                                  const std::vector<tSubstances>& table,
                                                                  const std::string& name) const {
    VESSIK_ASSERT(_cachesBuilt, "Substances queried before caches are built");
    const int index = name_index(names, name);
    return index == UNUSED ? no_substances() : table[index];
}

const cSubstanceRegistry::tSubstances& cSubstanceRegistry::get_substances_by_universe(const std::string& name) const {
    return _query(_universeNames, _byUniverse, name);
}
const cSubstanceRegistry::tSubstances& cSubstanceRegistry::get_substances_by_group(const std::string& name) const {
    return _query(_groupNames, _byGroup, name);
}
const cSubstanceRegistry::tSubstances& cSubstanceRegistry::get_substances_by_tag(const std::string& name) const {
    return _query(_tagNames, _byTag, name);
}
const cSubstanceRegistry::tSubstances& cSubstanceRegistry::get_substances_by_property(const std::string& name) const {
    return _query(_propertyNames, _byProperty, name);
}

}  // namespace Ivra::Vessik
