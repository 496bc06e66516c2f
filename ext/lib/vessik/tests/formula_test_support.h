// What the formula tests share: two substances, a product with two ingredients and the
// context that evaluates against them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formulae.h"
#include "product.h"
#include "substance.h"
#include "vessik_test_support.h"

namespace Ivra::Vessik::test {

inline std::shared_ptr<const cProduct::Ingredient> ingredient(const std::string& name) {
    return std::make_shared<cProduct::Ingredient>(name, 0, "TRUE", Formulae::parse_condition("TRUE"));
}

struct Fixture {
    // Iron: density 7.5, tags metal and ore, the property list "metal"; Dense: density 5, tag gem.
    cSubstance iron{"IRONORE",
                    definition("name < Iron Ferrite > scientificName Ferrum tags < Synthetic Solid metal ore >"
                               " generalProperties { density 7.5 heat 2 } metalProperties { hardness 4 }"),
                    "minerals"};
    cSubstance dense{"DENS", definition("name Dense universe Mirror tags < Synthetic Solid gem >"
                                        " generalProperties { density 5 }"),
                     "gems"};
    // Ingredients "frame" and "fuel"; only "frame" has a substance chosen unless a test sets one.
    cProduct product{"WIDGET", definition("name Widget tags < tool >"), "tools",
                     {ingredient("frame"), ingredient("fuel")}};
    std::map<std::string, float> values;
    std::vector<std::shared_ptr<const cSubstance>> chosen{std::make_shared<cSubstance>(iron), nullptr};
    const cSubstance* substance = nullptr;
    const cProduct* onProduct = nullptr;

    Formulae::Context context() const { return {substance, onProduct, values, chosen}; }
};

}  // namespace Ivra::Vessik::test
