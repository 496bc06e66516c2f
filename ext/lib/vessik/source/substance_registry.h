// cSubstanceRegistry: the substances in load order and the caches built once the repository
// is read: names, key codes and per-universe, group, tag and property lists.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "name_dictionary.h"
#include "substance.h"

namespace Ivra::Vessik {

class cNameTable;

class cSubstanceRegistry {
public:
    using tSubstances = std::vector<std::shared_ptr<const cSubstance>>;

    // One substance per member of a "Substances" section, in file order; a member that does
    // not read throws std::runtime_error naming it, and adds nothing.
    void load_substances(const cDovValue& section, const std::string& group);
    void clear_substances();
    void build_caches();
    void clear_caches();
    bool caches_built() const { return _cachesBuilt; }

    using tDictionary = tNameDictionary<cSubstance>;

    // By hash: true when any name of that hash was entered; by name: that very name.
    bool substance_dictionary_exists(std::uint64_t hash) const { return _nameDictionary.exists(hash); }
    bool substance_dictionary_exists(const std::string& name) const { return _nameDictionary.exists(name); }
    // Positions in the sorted name lists, or UNUSED (-1).
    int get_tag_index(const std::string& name) const;
    int get_property_index(const std::string& name) const;
    int get_universe_index(const std::string& name) const;
    int get_group_index(const std::string& name) const;
    // An empty pointer for an unknown key.
    std::shared_ptr<const cSubstance> get_substance(std::uint32_t key) const;
    // Sorted by first name (by the property's value, ascending, for properties); the shared
    // empty list for a name no substance has.
    const tSubstances& get_substances_by_universe(const std::string& name) const;
    const tSubstances& get_substances_by_group(const std::string& name) const;
    const tSubstances& get_substances_by_tag(const std::string& name) const;
    const tSubstances& get_substances_by_property(const std::string& name) const;

    const std::vector<std::shared_ptr<cSubstance>>& get_loaded() const { return _loaded; }
    const tSubstances& get_all() const { return _all; }
    const tDictionary& get_name_dictionary() const { return _nameDictionary; }
    const std::vector<std::string>& get_names() const { return _names; }
    const std::vector<std::string>& get_tag_names() const { return _tagNames; }
    const std::vector<std::string>& get_property_names() const { return _propertyNames; }
    const std::vector<std::string>& get_universe_names() const { return _universeNames; }
    const std::vector<std::string>& get_group_names() const { return _groupNames; }

private:
    void _enter_names(const std::shared_ptr<const cSubstance>& substance);
    // The name tables of a cache build, each sorted.
    // The name slots are those every substance's names got in the name tables, in load order:
    // its tags, its properties, its group and its universe.
    void _enter_lists(const std::vector<std::size_t>& order, const std::vector<const int*>& nameSlots);
    const tSubstances& _query(const std::vector<std::string>& names, const std::vector<tSubstances>& table,
                              const std::string& name) const;

    std::vector<std::string> _tagNames;
    std::vector<std::string> _propertyNames;
    std::vector<std::string> _universeNames;
    std::vector<std::string> _groupNames;
    bool _cachesBuilt = false;
    std::vector<std::shared_ptr<cSubstance>> _loaded;
    tDictionary _nameDictionary;
    std::vector<std::string> _names;
    std::map<std::uint32_t, std::shared_ptr<const cSubstance>> _by_key;
    tSubstances _all;
    std::vector<tSubstances> _byUniverse;
    std::vector<tSubstances> _byGroup;
    std::vector<tSubstances> _byTag;
    std::vector<tSubstances> _byProperty;
};

}  // namespace Ivra::Vessik
