// Reading a product: ingredients, components, assembly, export formulas and the functions it
// fulfils; its action names and function scores.
#include "product.h"

#include <utility>

#include "classes/bitmap.h"
#include "dov_member.h"
#include "product_assembly.h"
#include "product_function.h"
#include "vessik_report.h"

#include "formulae.h"
#include "util/strings.h"
#include "vocabulary.h"

namespace Ivra::Vessik {

// Stores the text and the parsed condition as given, without checking that one belongs to the
// other; keeping them in step is up to the caller.
cProduct::Ingredient::Ingredient(std::string name, std::int32_t usage, std::string tagCondition,
                                 std::shared_ptr<const Formulae::Conditional> condition)
    : _name(std::move(name)), _usage(usage), _tagCondition(std::move(tagCondition)), _condition(std::move(condition)) {}

// The condition is parsed from the stored member, not from the data again. This relies on
// _tagCondition being declared before _condition in the class, since members are initialised in
// declaration order.
cProduct::Ingredient::Ingredient(const std::string& name, const cDovValue& data)
    : _name(name),
      _usage(index_of(data.get("usage", std::string("Integral")), USAGE_NAMES().data(),
                      static_cast<unsigned>(USAGE_NAMES().size()), 0)),
      _tagCondition(data.get("tagCondition", std::string("TRUE"))),
      _condition(Formulae::parse_condition(_tagCondition)) {}

bool cProduct::Ingredient::matches(const std::shared_ptr<const cSubstance>& substance) const {
    // One shared empty table and list: a tag condition reads neither.
    static const std::map<std::string, float> noValues;
    static const std::vector<std::shared_ptr<const cSubstance>> noSubstances;
    // Without a parsed condition no substance is accepted, which also keeps the call below from
    // going through a null pointer.
    if (!_condition) return false;
    const Formulae::Context context{substance.get(), nullptr, noValues, noSubstances};
    return _condition->evaluate(context);
}

// Reads nothing but the base entry from the definition: components, assembly, export properties,
// functions and icon stay empty even if the definition has them.
cProduct::cProduct(const std::string& key, const cDovValue& definition, const std::string& group,
                   IngredientList ingredients)
    : cIndustryEntry(key, definition, group), _ingredients(std::move(ingredients)) {}

cProduct::cProduct(const std::string& key, const cDovValue& definition, const std::string& group,
                   const FunctionList& functions)
    : cIndustryEntry(key, definition, group), _icon(definition.get("icon", std::string())) {
    // Parts and export properties are read before the functions are tested, because each test is
    // handed this half-built product and can see only what is already filled in.
    read_parts(definition);
    read_export_properties(definition);
    for (const auto& function : functions) {
        if (!function->is_fulfilled_by(*this)) continue;
        // The map is ordered by function key, while the list of names keeps the order in which the
        // functions were passed.
        _functions[function->_key] = function;
        _functionNames.push_back(function->get_name());
    }
}

cProduct::~cProduct() = default;

// Each in file order; components see every ingredient, an assembly entry the entries before it.
void cProduct::read_parts(const cDovValue& definition) {
    // A missing member is no error here or for the other two parts; the matching list just stays
    // empty.
    if (const cDovValue* ingredients = find_dov_member(definition, "ingredients")) {
        _ingredients.reserve(ingredients->size());
        for (const auto& [name, data] : *ingredients)
            _ingredients.push_back(std::make_shared<const Ingredient>(name.to_string(), data));
    }
    if (const cDovValue* components = find_dov_member(definition, "components")) {
        _components.reserve(components->size());
        // The size is read before the push, so it is the new component's own position: 0 for the
        // first, 1 for the second.
        for (const auto& [name, data] : *components)
            _components.push_back(std::make_shared<const Component>(static_cast<std::int32_t>(_components.size()),
                                                                   name.to_string(), data, _ingredients));
    }
    // Keys repeat when two names are equal or one is another's plus "_".
    const auto extends = [](const std::string& longer, const std::string& name) {
        // The length test comes first so that the character after the common part exists.
        // "Arm_Left" extends "Arm"; "Armor" does not, as its next character is "r".
        return longer.size() > name.size() && longer.starts_with(name) && longer[name.size()] == '_';
    };
    // Compares each pair once and stops both loops at the first clash. With "Arm", "Leg" and
    // "Arm_Left" the first pair passes and the second, "Arm" with "Arm_Left", sets the flag. Fewer
    // than two components leave it false.
    for (std::size_t i = 0; i < _components.size() && !_componentKeysMayRepeat; ++i)
        for (std::size_t j = i + 1; j < _components.size() && !_componentKeysMayRepeat; ++j) {
            const std::string& name = _components[i]->get_name();
            const std::string& other = _components[j]->get_name();
            _componentKeysMayRepeat = name == other || extends(other, name) || extends(name, other);
        }
    // Has to follow the components, whose finished list is handed to every element. An element is
    // built completely before it is pushed, so it never finds itself in the assembly list it
    // receives.
    if (const cDovValue* assembly = find_dov_member(definition, "assembly")) {
        _assembly.reserve(assembly->size());
        for (const auto& [name, data] : *assembly)
            _assembly.push_back(std::make_shared<const AssemblyElement>(static_cast<std::int32_t>(_assembly.size()),
                                                                       _components, _assembly, name.to_string(), data));
    }
}

void cProduct::read_export_properties(const cDovValue& definition) {
    const cDovValue* properties = find_dov_member(definition, "exportProperties");
    if (!properties) return;
    _exportPropertyNames.reserve(properties->size());
    for (const auto& [key, value] : *properties) {
        const std::string name = key.to_string();
        // The set serves to detect repeats: insert reports false when the name was already there.
        const bool fresh = _exportProperties.insert(name).second;
        VESSIK_ASSERT(fresh, "Attempt to define duplicate export property ", name, " on product ", get_names().front());
        // The reference stays valid because std::map does not move its elements, so the formula is
        // parsed from the stored copy of the text. Both maps sort by name; only
        // _exportPropertyNames keeps the file's order.
        std::string& text = _exportPropertyTexts[name];
        text = value.to_string();
        _exportPropertyFormulas[name] = Formulae::parse_formula(text);
        _exportPropertyNames.push_back(name);
    }
}

std::vector<std::string> cProduct::get_action_names() const {
    // The set does both jobs, dropping names shared by several components and sorting the rest.
    std::set<std::string> names;
    for (const auto& component : _components)
        for (const auto& [name, action] : component->_actions) names.insert(name);
    return {names.begin(), names.end()};
}

std::map<std::string, float> cProduct::get_function_scores(const std::map<std::string, float>& table) const {
    std::map<std::string, float> scores;
    for (const auto& [key, function] : _functions) {
        float score = 0;
        for (const auto& [name, fitness] : function->get_required_property_fitness()) {
            // A required property missing from the table adds nothing. With fitness 0.5 and 2, and
            // a table holding only the first as 4, the score is 2.
            const auto found = table.find(name);
            if (found != table.end()) score += found->second * fitness;
        }
        // Written even when nothing matched, so a fulfilled function appears with score 0 rather
        // than being left out.
        scores[function->get_name()] = score;
    }
    return scores;
}

cBitmap cProduct::make_bitmap(int, int, int) const { return cBitmap(16, 16); }

}  // namespace Ivra::Vessik
