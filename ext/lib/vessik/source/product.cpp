// cProduct's identity and ingredient list.
#include "product.h"

#include <utility>

#include "formulae.h"
#include "util/strings.h"
#include "vocabulary.h"

namespace Ivra::Vessik {

cProduct::Ingredient::Ingredient(std::string name, std::int32_t usage, std::string tagCondition,
                                 std::shared_ptr<const Formulae::Conditional> condition)
    : _name(std::move(name)), _usage(usage), _tagCondition(std::move(tagCondition)), _condition(std::move(condition)) {}

cProduct::Ingredient::Ingredient(const std::string& name, const cDovValue& data)
    : _name(name),
      _usage(index_of(data.get("usage", "Integral").to_string(), USAGE_NAMES().data(),
                      static_cast<unsigned>(USAGE_NAMES().size()), 0)),
      _tagCondition(data.get("tagCondition", "TRUE").to_string()),
      _condition(Formulae::parse_condition(_tagCondition)) {}

bool cProduct::Ingredient::matches(const std::shared_ptr<const cSubstance>& substance) const {
    // One shared empty table and list: a tag condition reads neither.
    static const std::map<std::string, float> noValues;
    static const std::vector<std::shared_ptr<const cSubstance>> noSubstances;
    if (!_condition) return false;
    const Formulae::Context context{substance.get(), nullptr, noValues, noSubstances};
    return _condition->evaluate(context);
}

cProduct::cProduct(const std::string& key, const cDovValue& definition, const std::string& group,
                   IngredientList ingredients)
    : cIndustryEntry(key, definition, group), _ingredients(std::move(ingredients)) {}

}  // namespace Ivra::Vessik
