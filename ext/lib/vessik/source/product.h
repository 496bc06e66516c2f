// cProduct as far as formulas and conditions read it: its identity as an entry and its
// ingredients in file order, each with its name, usage and tag condition.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "industry_record.h"

namespace Ivra::Vessik {

class cSubstance;

namespace Formulae {
class Conditional;
}

class cProduct : public cIndustryEntry {
public:
    class Ingredient {
    public:
        // The usage indexes USAGE_NAMES; the condition is the parsed tag condition, empty when
        // the text did not parse.
        Ingredient(std::string name, std::int32_t usage, std::string tagCondition,
                   std::shared_ptr<const Formulae::Conditional> condition);
        // A member of the "ingredients" object: "usage" (default "Integral") and
        // "tagCondition" (default "TRUE").
        Ingredient(const std::string& name, const cDovValue& data);

        // False when the tag condition did not parse.
        bool matches(const std::shared_ptr<const cSubstance>& substance) const;

        const std::string& get_name() const { return _name; }
        std::int32_t get_usage() const { return _usage; }
        const std::string& get_tag_condition() const { return _tagCondition; }
        const std::shared_ptr<const Formulae::Conditional>& get_condition() const { return _condition; }

    private:
        std::string _name;
        std::int32_t _usage;
        std::string _tagCondition;
        std::shared_ptr<const Formulae::Conditional> _condition;
    };

    using IngredientList = std::vector<std::shared_ptr<const Ingredient>>;

    // product_component.h
    class Action;
    class Component;
    struct ComponentSize;
    struct ActionPerformance;
    struct EvaluationParams;
    // The assembly's placement of a component.
    class AssemblyElement;

    cProduct(const std::string& key, const cDovValue& definition, const std::string& group,
             IngredientList ingredients);

    // In the file order of the "ingredients" object: a position here is the index of the
    // substance chosen for that ingredient.
    const IngredientList& get_ingredients() const { return _ingredients; }

private:
    IngredientList _ingredients;
};

}  // namespace Ivra::Vessik
