// Reading the shared fields of repository items: key, group, universe, names and tags.
#include "industry_record.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "dov_member.h"
#include "dov_readers.h"
#include "vessik_report.h"

namespace Ivra::Vessik {

cIndustryRecord::cIndustryRecord(const std::string& key, const cDovValue& definition, const std::string& group)
    : _key(string_to_fourcc(key)),
      _group(group),
      _universe(definition.get("universe", std::string("Reality"))),
      _definition(definition) {}

std::string cIndustryRecord::get_key_text() const { return fourcc_to_string(_key); }

cIndustryEntry::cIndustryEntry(const std::string& key, const cDovValue& definition, const std::string& group)
    : cIndustryRecord(key, definition, group),
      _scientificName(definition.get("scientificName", std::string())) {
    // Both members in one walk over the definition.
    static constexpr std::string_view ENTRY_LISTS[] = {"name", "tags"};
    // The slots follow ENTRY_LISTS: 0 is "name", 1 is "tags". A null slot means the definition
    // lacks that member.
    const cDovValue* lists[std::size(ENTRY_LISTS)];
    find_dov_members(definition, ENTRY_LISTS, lists);
    if (const cDovValue* names = lists[0]) _names = read_dov_string_list(*names);
    // This covers both a missing "name" member and one with an empty list.
    if (_names.empty()) {
        VESSIK_ASSERT(!_scientificName.empty(), "Substance with key ", get_key_text(),
                      " has no scientific name or common names");
        // The first name is the display name: there is always one.
        _names.push_back(_scientificName);
    }
    const cDovValue* tags = lists[1];
    // Without tags both _tags and _tagSet stay empty.
    if (!tags) return;
    _tags = read_dov_string_list(*tags);
    _tagSet.reserve(_tags.size());
    for (const std::string& tag : _tags) {
        // _tagSet is kept sorted and free of duplicates, which the binary search depends on. For
        // the tags b, a, b it grows to b, then a b; the third finds its equal and is not inserted,
        // while _tags still lists all three in order.
        const auto place = std::lower_bound(_tagSet.begin(), _tagSet.end(), tag);
        const bool fresh = place == _tagSet.end() || *place != tag;
        if (fresh) _tagSet.insert(place, tag);
        // The message uses the first name, so the names must be settled before the tags are read.
        VESSIK_ASSERT(fresh, "Substance ", get_first_name(), " (", get_key_text(), ") has duplicate tag ", tag);
    }
}

bool cIndustryEntry::has_tag(const std::string& tag) const {
    // A scan of the list as read; a duplicate in it does not change the answer.
    return std::find(_tags.begin(), _tags.end(), tag) != _tags.end();
}

}  // namespace Ivra::Vessik
