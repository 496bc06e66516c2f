// cIndustryRecord (key code, group, universe, definition) and cIndustryEntry (names and tags):
// the bases of every item of the industry repository.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dov_value.h"

namespace Ivra::Vessik {

class cIndustryRecord {
public:
    // The key's first four characters make the key code; the group is the industry file's stem.
    cIndustryRecord(const std::string& key, const cDovValue& definition, const std::string& group);

    std::uint32_t get_key() const { return _key; }
    // The key code as its four characters, as messages name items.
    std::string get_key_text() const;
    const std::string& get_group() const { return _group; }
    const std::string& get_universe() const { return _universe; }
    const cDovValue& get_definition() const { return _definition; }

private:
    std::uint32_t _key;
    std::string _group;
    std::string _universe;
    cDovValue _definition;
};

class cIndustryEntry : public cIndustryRecord {
public:
    cIndustryEntry(const std::string& key, const cDovValue& definition, const std::string& group);

    const std::string& get_scientific_name() const { return _scientificName; }
    std::size_t get_name_count() const { return _names.size(); }
    const std::string& get_name(std::size_t index) const { return _names[index]; }
    // Entry 0 of the names: never absent, possibly empty.
    const std::string& get_first_name() const { return _names.front(); }
    const std::vector<std::string>& get_names() const { return _names; }
    const std::vector<std::string>& get_tags() const { return _tags; }
    // The distinct tags, ascending.
    const std::vector<std::string>& get_tag_set() const { return _tagSet; }
    bool has_tag(const std::string& tag) const;

private:
    std::string _scientificName;
    std::vector<std::string> _names;
    // Sorted: an entry has a few tags, kept flat.
    std::vector<std::string> _tagSet;
    std::vector<std::string> _tags;
};

}  // namespace Ivra::Vessik
