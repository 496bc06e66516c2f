// Reading a substance: colours, classification by tags, property lists and the derived colour
// properties, with the checks of its text form.
#include "substance.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "dov_member.h"
#include "substance_icon_tables.h"
#include "dov_readers.h"
#include "util/strings.h"
#include "vessik_report.h"
#include "vocabulary.h"

namespace Ivra::Vessik {

namespace {

// A property whose value is no number: the negative quiet NaN.
const float NOT_A_NUMBER = std::bit_cast<float>(0xFFC00000u);

// An absent "color" reads as nil, which gives every default.
cColor color_at(const cDovValue& definition, int index, const cColor& fallback) {
    static const cDovValue nil;
    const cDovValue* colors = find_dov_member(definition, "color");
    return *read_dov_color(colors ? *colors : nil, index, fallback);
}

// The three lists every substance may have, with their categories.
constexpr std::size_t GENERAL_LIST_COUNT = 3;
constexpr std::string_view GENERAL_LIST_NAMES[GENERAL_LIST_COUNT] = {"generalProperties", "chemicalProperties",
                                                                     "warningProperties"};
const char* const GENERAL_LIST_CATEGORIES[GENERAL_LIST_COUNT] = {"General", "Chemical", "Warning"};

// The derived colour properties every substance has.
constexpr std::size_t COLOR_PROPERTY_COUNT = 6;

// Their names, each with its hash64, made once for every substance.
const std::array<std::pair<std::string, std::uint64_t>, COLOR_PROPERTY_COUNT>& color_property_names() {
    static const auto names = [] {
        const char* const texts[COLOR_PROPERTY_COUNT] = {"*Lightness", "*Hue",       "*Saturation",
                                                         "*Luster",    "*LusterHue", "*LusterSaturation"};
        std::array<std::pair<std::string, std::uint64_t>, COLOR_PROPERTY_COUNT> made;
        for (std::size_t i = 0; i < COLOR_PROPERTY_COUNT; ++i) made[i] = {texts[i], hash64(texts[i])};
        return made;
    }();
    return names;
}

// A tag's classes: its index in each vocabulary table, -1 where it is in none, and its icon
// picks: its latest position in the icon table (-1 for none) and its warning bits.
struct tTagClasses {
    int source = -1;
    int phase = -1;
    int environment = -1;
    int icon = -1;
    std::uint32_t warnings = 0;
};

// One hash lookup a tag, where the three tables cost a text comparison an entry.
const tTagClasses& tag_classes(const std::string& tag) {
    static const auto table = [] {
        std::unordered_map<std::string_view, tTagClasses> made;
        const auto enter = [&](const auto& names, int tTagClasses::*field) {
            // The first of equal names wins, as a search of the table finds it.
            for (std::size_t i = 0; i < names.size(); ++i)
                if (int& index = made[names[i]].*field; index < 0) index = static_cast<int>(i);
        };
        enter(SUBSTANCE_SOURCE_NAMES(), &tTagClasses::source);
        enter(SUBSTANCE_PHASE_NAMES(), &tTagClasses::phase);
        enter(SUBSTANCE_ENVIRONMENT_NAMES(), &tTagClasses::environment);
        for (std::size_t i = 0; i < std::size(SUBSTANCE_ICON_TAGS); ++i)
            made[SUBSTANCE_ICON_TAGS[i].tag].icon = static_cast<int>(i);
        for (std::size_t i = 0; i < std::size(SUBSTANCE_ICON_WARNINGS); ++i)
            if (!SUBSTANCE_ICON_WARNINGS[i].property) made[SUBSTANCE_ICON_WARNINGS[i].name].warnings |= 1u << i;
        return made;
    }();
    static const tTagClasses none;
    const auto found = table.find(tag);
    return found == table.end() ? none : found->second;
}

// A tag's own property list is the member "<tag in lower case>Properties".
constexpr std::string_view TAG_LIST_SUFFIX = "Properties";

bool is_tag_list_name(std::string_view member, std::string_view lowerTag) {
    return member.size() == lowerTag.size() + TAG_LIST_SUFFIX.size() && member.starts_with(lowerTag) &&
           member.ends_with(TAG_LIST_SUFFIX);
}

// The earliest member named for the tag, or null; no member name is made.
const cDovValue* find_tag_list(const cDovValue& definition, std::string_view lowerTag) {
    for (const auto& [name, value] : definition)
        if (name.is_type(cDovValue::STRING) && is_tag_list_name(name.as_string(), lowerTag)) return &value;
    return nullptr;
}

}  // namespace

bool is_numeric_value(const cDovValue& value) { return value.is_numeric(); }

cSubstance::cSubstance(const std::string& key, const cDovValue& definition, const std::string& group)
    : cIndustryEntry(key, definition, group),
      _formula(definition.get("formula", std::string())),
      _color(color_at(definition, 0, cColor(0.5f, 0.5f, 0.5f, 1))),
      _lusterColor(color_at(definition, 1, cColor(0, 0, 0, 1))),
      _thirdColor(color_at(definition, 2, cColor(1, 1, 1, 0))) {
    const tTagLists tagLists = _read_tags();
    _add_color_properties();
    _check_members(tagLists);
    VESSIK_ASSERT(_foundSource, "No source mask found on substance ", _label());
    VESSIK_ASSERT(_foundPhase, "No stp phase found on substance ", _label());
    VESSIK_ASSERT(!(_sourceClass == 0 && _naturalEnvironmentMask == 0), _label(),
                  " is specified as natural, but has no natural enviornments");
    _density = get_property("density");
    _find_icon_cells();
}

std::string cSubstance::_label() const { return build_string(get_first_name(), " (", get_key_text(), ")"); }

cSubstance::tTagLists cSubstance::_read_tags() {
    const cDovValue& definition = get_definition();
    // Every list is found first, so that the property index is sized once.
    tTagLists tagLists;
    tagLists.reserve(get_tags().size());
    std::size_t propertyCount = COLOR_PROPERTY_COUNT;
    std::size_t listCount = 0;
    const auto count = [&](const cDovValue* list) {
        if (list) ++listCount;
        if (list && list->is_aggregate()) propertyCount += list->size();
        return list;
    };
    for (const std::string& tag : get_tags()) {
        std::string lowerTag = to_lower(tag);
        const cDovValue* list = count(find_tag_list(definition, lowerTag));
        tagLists.emplace_back(std::move(lowerTag), list);
    }
    const cDovValue* generalLists[GENERAL_LIST_COUNT];
    find_dov_members(definition, GENERAL_LIST_NAMES, generalLists);
    for (const cDovValue* list : generalLists) count(list);
    _allProperties.reserve(propertyCount);
    // The lists share one allocation, each one's pointer an alias of it.
    _listBlock = listCount ? std::make_shared<PropertyList[]>(listCount) : nullptr;
    _propertyLists.reserve(listCount);
    for (std::size_t i = 0; i < tagLists.size(); ++i) {
        const std::string& tag = get_tags()[i];
        const tTagClasses& classes = tag_classes(tag);
        if (const int source = classes.source; source >= 0) {
            VESSIK_ASSERT(!_foundSource, "Multiple substance source classes defined on substance ", _label());
            _sourceClass = source;
            _foundSource = true;
        }
        if (const int phase = classes.phase; phase >= 0) {
            VESSIK_ASSERT(!_foundPhase, "Multiple STP Phases defined on substance ", _label());
            _stpPhase = phase;
            _foundPhase = true;
        }
        if (const int environment = classes.environment; environment >= 0)
            _naturalEnvironmentMask |= 1u << environment;
        // A later entry of the icon table wins, whatever the tags' order.
        _iconTag = std::max(_iconTag, classes.icon);
        _warningTags |= classes.warnings;
        if (tagLists[i].second) _read_property_list(*tagLists[i].second, tag);
    }
    for (std::size_t i = 0; i < GENERAL_LIST_COUNT; ++i)
        if (generalLists[i]) _read_property_list(*generalLists[i], GENERAL_LIST_CATEGORIES[i]);
    return tagLists;
}

void cSubstance::_read_property_list(const cDovValue& list, const std::string& category) {
    std::shared_ptr<PropertyList> read(_listBlock, &_listBlock[_listsRead++]);
    read->properties.reserve(list.size());
    std::string converted;
    for (const auto& [key, value] : list) {
        // A text key is used where it lies; any other is converted once.
        const std::string& name = key.is_type(cDovValue::STRING) ? key.as_string() : (converted = key.to_string());
        const float number = is_numeric_value(value) ? value.to_float() : NOT_A_NUMBER;
        const std::uint64_t hash = hash64(name);
        read->properties.insert(name, hash, number);
        const bool fresh = _allProperties.insert(name, hash, number);
        VESSIK_ASSERT(fresh, "Property key ", name, " is defined multiple times for substance ", _label());
    }
    // A later list of a category replaces the earlier one.
    for (auto& [name, kept] : _propertyLists)
        if (name == category) {
            kept = std::move(read);
            return;
        }
    _propertyLists.emplace_back(category, std::move(read));
}

void cSubstance::_add_color_properties() {
    const float values[COLOR_PROPERTY_COUNT] = {_color.get_lightness(),       _color.get_hue(),
                                                _color.get_saturation_hsl(),  _lusterColor.get_value(),
                                                _lusterColor.get_hue(),       _lusterColor.get_saturation_hsv()};
    const auto& names = color_property_names();
    for (std::size_t i = 0; i < COLOR_PROPERTY_COUNT; ++i) _allProperties.insert(names[i].first, names[i].second, values[i]);
}

// Every object member must be a property list the substance reads: a category of one of its
// tags or one of the three general lists.
void cSubstance::_check_members(const tTagLists& tagLists) {
    for (const auto& [key, value] : get_definition()) {
        if (!value.is_type(cDovValue::OBJECT)) continue;
        bool used = false;
        if (key.is_type(cDovValue::STRING)) {
            const std::string& member = key.as_string();
            used = std::any_of(tagLists.begin(), tagLists.end(),
                               [&](const auto& list) { return is_tag_list_name(member, list.first); }) ||
                   std::find(std::begin(GENERAL_LIST_NAMES), std::end(GENERAL_LIST_NAMES), member) !=
                       std::end(GENERAL_LIST_NAMES);
        }
        VESSIK_ASSERT(used, "Properties defined for unsupported tag ", key.to_string(), " on substance ", _label());
    }
}

float cSubstance::get_property(const std::string& name) const { return _allProperties.get(hash64(name), 0); }

std::shared_ptr<cSubstance::PropertyList> cSubstance::get_property_list(const std::string& category) const {
    for (const auto& [name, list] : _propertyLists)
        if (name == category) return list;
    return nullptr;
}

}  // namespace Ivra::Vessik
