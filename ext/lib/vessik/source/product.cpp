// cProduct's identity and ingredient list.
#include "product.h"

#include <utility>

#include "formulae.h"

namespace Ivra::Vessik {

cProduct::Ingredient::Ingredient(std::string name, std::int32_t usage, std::string tagCondition,
                                 std::shared_ptr<const Formulae::Conditional> condition)
    : _name(std::move(name)), _usage(usage), _tagCondition(std::move(tagCondition)), _condition(std::move(condition)) {}

cProduct::cProduct(const std::string& key, const cDovValue& definition, const std::string& group,
                   IngredientList ingredients)
    : cIndustryEntry(key, definition, group), _ingredients(std::move(ingredients)) {}

}  // namespace Ivra::Vessik
