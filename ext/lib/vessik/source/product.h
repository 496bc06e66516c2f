// cProduct: a manufactured item of the repository, with its ingredients (name, usage, tag
// condition) in file order, components, assembly, export formulas and fulfilled functions.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "industry_record.h"

namespace Ivra {
class cBitmap;
}

namespace Ivra::Vessik {

class cSubstance;

namespace Formulae {
class Conditional;
class Solver;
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
    // product_function.h
    class FunctionEntry;

    using FunctionList = std::vector<std::shared_ptr<const FunctionEntry>>;
    using ComponentList = std::vector<std::shared_ptr<const Component>>;
    using AssemblyList = std::vector<std::shared_ptr<const AssemblyElement>>;

    // The entry and the given ingredients only, as formulas read a product.
    cProduct(const std::string& key, const cDovValue& definition, const std::string& group,
             IngredientList ingredients);
    // A member of a "Products" section; the functions are the repository's, and those the
    // product fulfils are kept.
    cProduct(const std::string& key, const cDovValue& definition, const std::string& group,
             const FunctionList& functions);
    ~cProduct();

    // In the file order of the "ingredients" object: a position here is the index of the
    // substance chosen for that ingredient.
    const IngredientList& get_ingredients() const { return _ingredients; }
    const ComponentList& get_components() const { return _components; }
    const AssemblyList& get_assembly() const { return _assembly; }
    const std::string& get_icon() const { return _icon; }

    std::size_t get_export_property_count() const { return _exportPropertyNames.size(); }
    std::string get_export_property_name(std::size_t index) const { return _exportPropertyNames.at(index); }
    const std::vector<std::string>& get_export_property_names() const { return _exportPropertyNames; }
    const std::map<std::string, std::string>& get_export_property_texts() const { return _exportPropertyTexts; }
    std::size_t get_function_count() const { return _functionNames.size(); }
    std::string get_function_name(std::size_t index) const { return _functionNames.at(index); }
    const std::vector<std::string>& get_function_names() const { return _functionNames; }

    // Every component's action names once, ascending.
    std::vector<std::string> get_action_names() const;
    // Function name to the sum of the table's required properties times their fitness.
    std::map<std::string, float> get_function_scores(const std::map<std::string, float>& table) const;
    cBitmap make_bitmap(int, int, int) const;

    // The export properties for one choice (product_evaluation.cpp). Throws
    // std::invalid_argument before any work when a buildable component has no size or thickness
    // or a size too short for its shape; a formula that did not parse gives NaN.
    std::map<std::string, float> evaluate(const EvaluationParams& params) const;

private:
    void read_parts(const cDovValue& definition);
    void read_export_properties(const cDovValue& definition);
    void check_params(const EvaluationParams& params) const;

    std::string _icon;
    std::map<std::uint64_t, std::shared_ptr<const FunctionEntry>> _functions;
    std::map<std::string, std::string> _exportPropertyTexts;
    IngredientList _ingredients;
    ComponentList _components;
    AssemblyList _assembly;
    std::map<std::string, std::shared_ptr<const Formulae::Solver>> _exportPropertyFormulas;
    std::set<std::string> _exportProperties;
    std::vector<std::string> _exportPropertyNames;
    std::vector<std::string> _functionNames;
    // Two component names equal, or one the other's name, '_' and more: their table keys may
    // then coincide, and the evaluation looks each one up.
    bool _componentKeysMayRepeat = false;
};

}  // namespace Ivra::Vessik
