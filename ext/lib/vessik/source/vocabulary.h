// The simulation vocabulary: the name tables whose index is the value a word stands for.
#pragma once

#include <array>
#include <string>

namespace Ivra::Vessik {

// The index that stands for none.
inline constexpr int UNUSED = -1;

inline constexpr int NUM_SSG_COL = 5;
inline constexpr int NUM_SSG_PT = 3;

// Each table is built on first use and never changed.
const std::array<std::string, 9>& FORMULA_CONDITION_OPERATORS();
const std::array<std::string, 7>& PRODUCT_SHAPE_NAMES();
const std::array<std::string, 5>& PRODUCT_COMPONENT_TYPE_NAMES();
const std::array<std::string, 3>& INGREDIENT_USAGE_NAMES();
const std::array<std::string, 3>& SUBSTANCE_SOURCE_NAMES();
const std::array<std::string, 4>& SUBSTANCE_PHASE_NAMES();
const std::array<std::string, 20>& SUBSTANCE_ENVIRONMENT_NAMES();
const std::array<std::string, NUM_SSG_COL>& SHIP_SPRITE_COLOR_NAMES();
const std::array<std::string, NUM_SSG_PT>& SHIP_SPRITE_TABLE_NAMES();

// The names the condition parser and the product readers know the tables by.
namespace Formulae {
inline constexpr auto& CONDITION_OPERATORS = FORMULA_CONDITION_OPERATORS;
}
inline constexpr auto& SHAPE_NAMES = PRODUCT_SHAPE_NAMES;
inline constexpr auto& TYPE_NAMES = PRODUCT_COMPONENT_TYPE_NAMES;
inline constexpr auto& USAGE_NAMES = INGREDIENT_USAGE_NAMES;

}  // namespace Ivra::Vessik
