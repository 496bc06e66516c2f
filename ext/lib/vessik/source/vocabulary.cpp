// The simulation vocabulary tables. "Aquafier", "Vien" and "Biproduct" are the accepted words.
#include "vocabulary.h"

namespace Ivra::Vessik {

// Supplies the fixed word tables of the simulation, where a word's position is its numeric value.
// Each accessor returns a reference to a function-local static, which is built once on the first
// call and is therefore ready even for code that runs during static initialisation. Reordering or
// inserting words changes the values of those after them.
const std::array<std::string, 9>& FORMULA_CONDITION_OPERATORS() {
    static const std::array<std::string, 9> table = {"!", "|", "&", "[", "]", "[=", "]=", "==", "!="};
    return table;
}

const std::array<std::string, 7>& PRODUCT_SHAPE_NAMES() {
    static const std::array<std::string, 7> table = {"Sphere", "Dome", "Capsule", "Cylinder", "Cone", "Cube", "Complex"};
    return table;
}

const std::array<std::string, 5>& PRODUCT_COMPONENT_TYPE_NAMES() {
    static const std::array<std::string, 5> table = {"Functional", "Microscopic", "Structural", "Exposed", "Delicate"};
    return table;
}

const std::array<std::string, 3>& INGREDIENT_USAGE_NAMES() {
    static const std::array<std::string, 3> table = {"Integral", "Optional", "Fuel"};
    return table;
}

const std::array<std::string, 3>& SUBSTANCE_SOURCE_NAMES() {
    static const std::array<std::string, 3> table = {"Natural", "Synthetic", "Biproduct"};
    return table;
}

// Values follow the order here: Plasma is 0 and Solid is 3.
const std::array<std::string, 4>& SUBSTANCE_PHASE_NAMES() {
    static const std::array<std::string, 4> table = {"Plasma", "Gas", "Liquid", "Solid"};
    return table;
}

// Positions run from 0, Space, to 19, Lattice; a new word at the end keeps the present values.
const std::array<std::string, 20>& SUBSTANCE_ENVIRONMENT_NAMES() {
    static const std::array<std::string, 20> table = {
        "Space",   "Star",   "Nebula", "Ionosphere", "Atmosphere",  "Ocean",       "Deepsea", "Coast",
        "Freshwater", "Aquafier", "Geyser", "Surface", "Cave", "Trace", "Vien", "Igneous",
        "Sedimentary", "Metamorphic", "Core", "Lattice"};
    return table;
}

// The size comes from the header's constant: an extra name does not compile, but a missing one
// silently leaves an empty string at the end.
const std::array<std::string, NUM_SSG_COL>& SHIP_SPRITE_COLOR_NAMES() {
    static const std::array<std::string, NUM_SSG_COL> table = {"BASE", "MAIN", "TRIM", "WHITE", "CYAN"};
    return table;
}

const std::array<std::string, NUM_SSG_PT>& SHIP_SPRITE_TABLE_NAMES() {
    static const std::array<std::string, NUM_SSG_PT> table = {"BASE", "TRIM", "DETAIL"};
    return table;
}

}  // namespace Ivra::Vessik
