// Reading a reaction: name, enthalpy, ranges and the three reactant lists.
#include "reaction.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "dov_member.h"
#include "vessik_report.h"

namespace Ivra::Vessik {

namespace {

// Turns a reaction definition into a record of name, enthalpy, two ranges and three reactant
// lists, and tests conditions against the ranges. The constructor leaves ranges and lists to small
// readers; inputs and outputs share the plain amount conversion, while catalysts go through the
// strict one. Missing ranges are filled with defaults, so is_in_range needs no special case for
// them.
constexpr float INFINITE = std::numeric_limits<float>::infinity();

// Entries 0 and 1 of a range list, each defaulting by itself.
void read_range(const cDovValue& definition, const char* member, float minimum, float (&range)[2]) {
    const cDovValue* list = find_dov_member(definition, member);
    if (!list || list->is_nil()) {
        range[0] = minimum;
        range[1] = INFINITE;
        return;
    }
    // A list holding just 300 gives the range 300 to infinity.
    range[0] = list->get(0, cDovValue(static_cast<double>(minimum))).to_float();
    range[1] = list->get(1, cDovValue(static_cast<double>(INFINITE))).to_float();
}

float read_amount(const cDovValue& value) { return value.to_float(); }

// One reactant per member of the list, in file order; nil gives none.
cReaction::tReactants read_reactants(const cDovValue& list, float (*amount_of)(const cDovValue&)) {
    cReaction::tReactants reactants;
    if (list.is_nil()) return reactants;
    reactants.reserve(list.size());
    for (const auto& [key, amount] : list)
        reactants.push_back(std::make_shared<cReaction::Reactant>(
            cReaction::Reactant{string_to_fourcc(key.to_string()), amount_of(amount)}));
    return reactants;
}

}  // namespace

float read_strict_amount(const cDovValue& value) {
    if (!value.is_type(cDovValue::FLOAT) && !value.is_type(cDovValue::INTEGER))
        throw std::invalid_argument("value is not a float or integer");
    const bool real = value.is_type(cDovValue::FLOAT);
    const float r = real ? static_cast<float>(value.as_float()) : static_cast<float>(value.as_integer());
    // An INTEGER's real part is 0.
    const double written = real ? value.as_float() : 0.0;
    // A FLOAT 0.7 becomes about 0.69999999, below the written number, and moves up to about
    // 0.70000005; 0.1 already rounds upwards and is returned as it is. An INTEGER is compared with
    // 0 instead: 2 stays 2, while 0 becomes the smallest positive float.
    if (static_cast<double>(r) > written) return r;
    return std::nextafter(r, INFINITE);
}

cReaction::cReaction(const std::string& key, const cDovValue& definition, const std::string& group)
    : cIndustryRecord(key, definition, group),
      _name(definition.at("name").to_string()),
      _enthalpy(definition.at("enthalpy").to_float()) {
    read_range(definition, "temperatureRange", -273.16f, _temperatureRange);
    read_range(definition, "pressureRange", 0, _pressureRange);
    VESSIK_ASSERT(definition.has_key("inputs") && definition.at("inputs").size() >= 1,
                  "A reaction is defined with no inputs: ", _name);
    // Absent inputs throw as an absent "name" does.
    _inputs = read_reactants(definition.at("inputs"), read_amount);
    // An absent list defaults to nil, which read_reactants turns into no reactants.
    _outputs = read_reactants(definition.get("outputs", cDovValue()), read_amount);
    _catalysts = read_reactants(definition.get("catalysts", cDovValue()), read_strict_amount);
}

bool cReaction::is_in_range(float temperature, float pressure) const {
    // A NaN temperature or pressure fails its comparisons and so gives false.
    return _temperatureRange[0] <= temperature && temperature <= _temperatureRange[1] &&
           _pressureRange[0] <= pressure && pressure <= _pressureRange[1];
}

}  // namespace Ivra::Vessik
