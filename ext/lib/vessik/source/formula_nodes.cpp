// Evaluating the formula and condition nodes: 32-bit arithmetic, right operand first.
#include "formula_nodes.h"

#include <cmath>

#include "product.h"
#include "substance.h"
#include "util/strings.h"
#include "vessik_report.h"

namespace Ivra::Vessik::Formulae {

namespace {

// The substance chosen for the first ingredient of that name that has one.
const cSubstance* ingredient_substance(const Context& context, const std::string& name) {
    const auto& ingredients = context.product->get_ingredients();
    const auto& chosen = context.ingredientSubstances;
    // The second bound covers a chosen list shorter than the ingredient list. The pointer returned
    // is borrowed from the context's shared pointer, so it must not outlive the context's list.
    for (std::size_t i = 0; i < ingredients.size() && i < chosen.size(); ++i)
        if (chosen[i] && ingredients[i]->get_name() == name) return chosen[i].get();
    return nullptr;
}

// A value of the substance's property list of that category; 0 when the list lacks the key.
float listed_property(const cSubstance& substance, const std::string& category, const std::string& key,
                      const std::string& ingredient) {
    const auto list = substance.get_property_list(category);
    if (!list) {
        // An empty ingredient marks a call for the context's own substance; it changes only the
        // wording of the report.
        if (ingredient.empty())
            VESSIK_ASSERT(false, "Bad property list ", category, " requested on substance inside formula eval");
        else
            VESSIK_ASSERT(false, "Bad property list ", category, " requested on substance for ingredient ",
                          ingredient, " inside formula eval");
        return 0;
    }
    return list->properties.get(hash64(key), 0);
}

// Text comparisons are exact, case included. The code must be the fourcc of the same text, taken
// beforehand so that repeated evaluations need not convert it again.
bool names_entry(const cIndustryEntry& entry, const std::string& text, std::uint32_t code) {
    if (entry.has_tag(text) || text == entry.get_scientific_name() || entry.get_key() == code ||
        text == fourcc_to_string(entry.get_key()) || text == entry.get_universe() || text == entry.get_group())
        return true;
    for (const std::string& name : entry.get_names())
        if (name == text) return true;
    return false;
}

}  // namespace

// The cast is unchecked: source must be the map whose address the table constructor of Values
// stored together with this function. The result points into that map and lasts only as long as
// its entry.
const float* Values::find_in_table(const void* source, const std::string& name) {
    const auto& table = *static_cast<const std::map<std::string, float>*>(source);
    const auto found = table.find(name);
    return found == table.end() ? nullptr : &found->second;
}

// The number of parts and what the context holds decide the reading, first match first. "a" is a
// named value, else a property of the substance. "a.b" is property b of ingredient a, else key b
// in the substance's list a. "a.b.c" is key c in list b of ingredient a. Anything else is 0.
float SolverVariable::evaluate(const Context& context) const {
    const std::size_t n = _parts.size();
    if (n == 1) {
        if (const float* found = context.values.find(_parts[0])) return *found;
    }
    // An ingredient that is unknown or has no substance chosen does not end the search: a two-part
    // name then falls through to the substance's lists, a three-part one to 0.
    if (context.product && (n == 2 || n == 3)) {
        if (const cSubstance* chosen = ingredient_substance(context, _parts[0])) {
            if (n == 2) return chosen->get_property(_parts[1]);
            return listed_property(*chosen, _parts[1], _parts[2], _parts[0]);
        }
    }
    if (context.substance && n == 1) return context.substance->get_property(_parts[0]);
    if (context.substance && n == 2) return listed_property(*context.substance, _parts[0], _parts[1], "");
    return 0;
}

float SolverOperator::evaluate(const Context& context) const {
    const float right = _right->evaluate(context);
    // Division by 0 gives 0 without evaluating the dividend.
    if (_operator == 9) return right == 0 ? 0 : _left->evaluate(context) / right;
    const float left = _left->evaluate(context);
    // The cases are positions in FORMULA_OPERATORS, from 3 for '~' to 11 for '-', so reordering
    // that table changes what parsed formulas compute.
    switch (_operator) {
        case 3: return (left + right) / 2;
        // A comparison with NaN is false, so here and in the next case a NaN on the left yields
        // the right operand, while one on the right is returned itself.
        case 4: return left > right ? left : right;
        case 5: return left < right ? left : right;
        case 6: return static_cast<float>(std::pow(static_cast<double>(left), static_cast<double>(right)));
        case 7: {
            // The logarithm of left to base right: 8 % 2 is about 2.079 / 0.693, or 3. Each
            // logarithm is rounded to 32 bits before the division, so dividing the doubles instead
            // could change the last digits.
            const float logLeft = static_cast<float>(std::log(static_cast<double>(left)));
            const float logRight = static_cast<float>(std::log(static_cast<double>(right)));
            return logLeft / logRight;
        }
        case 8: return left * right;
        case 10: return left + right;
        case 11: return left - right;
        default: return 0;
    }
}

float SolverConditional::evaluate(const Context& context) const {
    // Only the chosen branch is evaluated, so a bad property list named in the other one is not
    // reported.
    return _condition->evaluate(context) ? _whenTrue->evaluate(context) : _whenFalse->evaluate(context);
}

// _text is declared before _code and so is initialised first; with the declarations swapped, the
// code would be taken from a string not yet constructed.
ConditionalString::ConditionalString(std::string text) : _text(std::move(text)), _code(string_to_fourcc(_text)) {}

bool ConditionalString::evaluate(const Context& context) const {
    if (context.substance && names_entry(*context.substance, _text, _code)) return true;
    if (!context.product) return false;
    if (names_entry(*context.product, _text, _code)) return true;
    return ingredient_substance(context, _text) != nullptr;
}

bool ConditionalCompare::evaluate(const Context& context) const {
    const float right = _right->evaluate(context);
    const float left = _left->evaluate(context);
    // NaN also fails "not equal", so operator 8 is not the negation of operator 7: a
    // ConditionalNot around an equality with NaN gives true.
    if (std::isnan(left) || std::isnan(right)) return false;
    switch (_operator) {
        case 3: return left < right;
        case 4: return left > right;
        case 5: return left <= right;
        case 6: return left >= right;
        // The tolerance is absolute: 1 and 1.000001 are equal, but above 128 neighbouring floats
        // lie at least 1.5e-5 apart, so only identical values are. The ordering cases have no
        // tolerance, so 1 < 1.000001 holds as well.
        case 7: return std::fabs(left - right) < 1e-5;
        case 8: return std::fabs(left - right) >= 1e-5;
        default: return false;
    }
}

}  // namespace Ivra::Vessik::Formulae
