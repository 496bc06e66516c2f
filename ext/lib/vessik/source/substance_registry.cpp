// cSubstanceRegistry: loading, the cache build and the queries over the caches.
#include "substance_registry.h"

#include <algorithm>
#include <cmath>
#include <set>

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

using tRanked = std::vector<std::pair<std::uint32_t, std::shared_ptr<const cSubstance>>>;

// The substance, with its rank in first-name order, appended to the list of its name's position.
void enter(std::vector<tRanked>& table, const std::vector<std::string>& names, const std::string& name,
           std::uint32_t rank, const std::shared_ptr<const cSubstance>& substance, const char* kind) {
    const int index = sorted_name_index(names, name);
    VESSIK_ASSERT(index != UNUSED, "Substance ", substance->get_key_text(), " specifies bad ", kind, " ", name);
    if (index != UNUSED) table[index].emplace_back(rank, substance);
}

// Each list in first-name order: by rank, ties (one substance listed twice) in either order.
void sort_by_rank(std::vector<tRanked>& ranked, std::vector<cSubstanceRegistry::tSubstances>& table) {
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        std::sort(ranked[i].begin(), ranked[i].end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        table[i].reserve(ranked[i].size());
        for (auto& [rank, substance] : ranked[i]) table[i].push_back(std::move(substance));
    }
}

std::vector<std::string> listed(const std::set<std::string>& set, std::vector<cSubstanceRegistry::tSubstances>& table) {
    table.resize(set.size());
    return {set.begin(), set.end()};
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
    std::set<std::string> tags, properties, groups, universes;
    for (const auto& substance : _loaded) {
        tags.insert(substance->get_tags().begin(), substance->get_tags().end());
        for (std::size_t i = 0; i < substance->get_property_count(); ++i)
            properties.insert(substance->get_all_properties().name_at(i));
        groups.insert(substance->get_group());
        universes.insert(substance->get_universe());
    }
    // Sets iterate ascending, so the lists come out sorted.
    _tagNames = listed(tags, _byTag);
    _propertyNames = listed(properties, _byProperty);
    _universeNames = listed(universes, _byUniverse);
    _groupNames = listed(groups, _byGroup);
    for (const auto& substance : _loaded) _enter_names(substance);
    // _all is in load order until it is sorted.
    _enter_lists(sort_by_text(_all, substance_first_name));
    _sort_lists();
    _cachesBuilt = true;
}

void cSubstanceRegistry::_insert_dictionary(std::uint64_t hash, const std::shared_ptr<const cSubstance>& substance) {
    _nameDictionary[hash] = substance;
}

void cSubstanceRegistry::_enter_names(const std::shared_ptr<const cSubstance>& substance) {
    const std::string& scientific = substance->get_scientific_name();
    if (!scientific.empty()) {
        VESSIK_ASSERT(!substance_dictionary_exists(hash64(scientific)), "Substance with scientific name ", scientific,
                      " is a duplicate");
        _insert_dictionary(hash64(scientific), substance);
        _names.push_back(scientific);
    }
    for (const std::string& name : substance->get_names()) {
        if (name == scientific) continue;
        VESSIK_ASSERT(!substance_dictionary_exists(hash64(name)), "Substance with common name ", name,
                      " is a duplicate");
        _insert_dictionary(hash64(name), substance);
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
// each one at random.
void cSubstanceRegistry::_enter_lists(const std::vector<std::size_t>& order) {
    std::vector<std::uint32_t> ranks(order.size());
    for (std::size_t rank = 0; rank < order.size(); ++rank) ranks[order[rank]] = static_cast<std::uint32_t>(rank);
    std::vector<tRanked> universes(_universeNames.size()), groups(_groupNames.size()), tags(_tagNames.size());
    for (std::size_t position = 0; position < _loaded.size(); ++position) {
        const std::shared_ptr<const cSubstance> substance = _loaded[position];
        const std::uint32_t rank = ranks[position];
        enter(universes, _universeNames, substance->get_universe(), rank, substance, "universe");
        enter(groups, _groupNames, substance->get_group(), rank, substance, "group");
        for (const std::string& tag : substance->get_tags()) enter(tags, _tagNames, tag, rank, substance, "tag");
        const cHashDictionary& properties = substance->get_all_properties();
        for (std::size_t i = 0; i < properties.count(); ++i) {
            const int index = sorted_name_index(_propertyNames, properties.name_at(i));
            VESSIK_ASSERT(index != UNUSED, "Substance ", substance->get_key_text(), " specifies bad property ",
                          properties.name_at(i));
            if (index != UNUSED) _byProperty[index].push_back(substance);
        }
    }
    sort_by_rank(universes, _byUniverse);
    sort_by_rank(groups, _byGroup);
    sort_by_rank(tags, _byTag);
}

void cSubstanceRegistry::_sort_lists() {
    std::stable_sort(_names.begin(), _names.end());
    // Each value is looked up once, not at every comparison.
    std::vector<std::pair<float, std::shared_ptr<const cSubstance>>> valued;
    for (std::size_t i = 0; i < _byProperty.size(); ++i) {
        const std::uint64_t hash = hash64(_propertyNames[i]);
        valued.clear();
        for (auto& substance : _byProperty[i])
            valued.emplace_back(substance->get_all_properties().get(hash, 0), std::move(substance));
        std::stable_sort(valued.begin(), valued.end(),
                         [](const auto& a, const auto& b) { return value_less(a.first, b.first); });
        for (std::size_t at = 0; at < valued.size(); ++at) _byProperty[i][at] = std::move(valued[at].second);
    }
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
