// cProduct::evaluate: every buildable component, the assembly's placements combined into the
// product-wide figures, and the export formulas over that table.
#include <cmath>
#include <limits>
#include <stdexcept>

#include "component_shape.h"
#include "formulae.h"
#include "product_assembly.h"
#include "util/strings.h"

namespace Ivra::Vessik {

namespace {

using Table = std::map<std::string, float>;

std::string component_key(const cProduct::Component& component, const std::string& property) {
    return component.get_name() + "_" + property;
}

// What the assembly pass gathers; the products start at 1.
struct Totals {
    float mass = 0, volume = 0, work = 0, worth = 0, surface = 0, bling = 0;
    float elegance = 1, function = 1, durabilityNumerator = 1, durabilityDenominator = 1, complexity = 1;
    std::int32_t shape = UNUSED;
    cZone3D zone;
    cVector3D<double> centreSum{0, 0, 0};
    cMatrix3D moment;
};

enum : std::uint32_t { FUNCTIONAL = 1, MICROSCOPIC = 2, STRUCTURAL = 4, EXPOSED = 8, DELICATE = 16 };

void place(const cProduct::AssemblyElement& e, const cProduct::EvaluationParams& params, Table& table, Totals& sum) {
    const cProduct::Component& c = *e._component;
    const std::string count = component_key(c, "count");
    table.try_emplace(count, 0.0f);
    if (!c.can_build(params)) return;
    sum.zone.expand_to_contain(e.get_bounds(params));
    table[count] = static_cast<float>(static_cast<std::int64_t>(table[count]) + 1);
    const auto get = [&](const char* property) { return table.at(component_key(c, property)); };
    const float m = get("mass"), w = get("work"), d = get("density");
    sum.mass += m;
    sum.volume += get("volume");
    sum.work += w;
    sum.worth += get("worth");
    sum.centreSum += e.get_world_position(params) * static_cast<double>(m);
    sum.moment += e.get_inertia(params) * static_cast<double>(m);
    const float q = get("quality"), a = get("aesthetic");
    const std::uint32_t types = c.get_types();
    if (types & EXPOSED) {
        sum.surface += get("surface");
        sum.bling += a * get("bling") * sum.surface;
        sum.elegance = a * q * sum.elegance;
        sum.shape = sum.shape == UNUSED ? c.get_shape_id() : 6;
    }
    if (types & FUNCTIONAL) sum.function = q * w * sum.function;
    if (types & STRUCTURAL) sum.durabilityNumerator = (q * d) * get("strength") * sum.durabilityNumerator;
    if (types & DELICATE)
        sum.durabilityDenominator = (get("detail") * 10000) / (q * d * w) * sum.durabilityDenominator;
    if (types & MICROSCOPIC) sum.complexity = get("detail") * d / 1000 * sum.complexity;
}

void add_totals(const Totals& sum, Table& table) {
    const cVector3D<double> size = sum.zone.size();
    table["size_x"] = static_cast<float>(size.x);
    table["size_y"] = static_cast<float>(size.y);
    table["size_z"] = static_cast<float>(size.z);
    table["mass"] = sum.mass;
    table["volume"] = sum.volume;
    table["density"] = sum.mass / sum.volume;
    table["surface"] = sum.surface;
    table["work"] = sum.work;
    table["worth"] = sum.worth;
    const cVector3D<double> centre = sum.centreSum / static_cast<double>(sum.mass);
    table["com_x"] = static_cast<float>(centre.x);
    table["com_y"] = static_cast<float>(centre.y);
    table["com_z"] = static_cast<float>(centre.z);
    table["imbalance"] = static_cast<float>(centre.magnitude());
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            table[build_string("moi_", row + 1, column + 1)] = static_cast<float>(sum.moment.get_element(row * 3 + column));
    table["bling"] = sum.bling;
    table["elegance"] = sum.elegance;
    table["durability"] = sum.durabilityNumerator / sum.durabilityDenominator;
    table["function"] = sum.function;
    table["complexity"] = sum.complexity;
    if (sum.shape != UNUSED) table["shape"] = static_cast<float>(sum.shape);
}

}  // namespace

void cProduct::check_params(const EvaluationParams& params) const {
    if (params.Sizes.size() < _components.size() || params.ShellThicknesses.size() < _components.size())
        throw std::invalid_argument(build_string("Product ", get_key_text(), " evaluated with ", params.Sizes.size(),
                                                 " sizes and ", params.ShellThicknesses.size(),
                                                 " shell thicknesses for ", _components.size(), " components"));
    for (const auto& component : _components) {
        const auto& size = params.Sizes[static_cast<std::size_t>(component->_id)];
        const std::size_t needed = shape_dimensions_read(component->get_shape_id());
        if (!size || size->dimensions.size() < needed)
            throw std::invalid_argument(build_string("Product ", get_key_text(), " evaluated without ", needed,
                                                     " dimensions for component ", component->get_name()));
    }
}

std::map<std::string, float> cProduct::evaluate(const EvaluationParams& params) const {
    check_params(params);
    Table table;
    for (const auto& component : _components) {
        if (!component->can_build(params)) continue;
        for (const auto& [key, value] : component->evaluate(params)) table[component_key(*component, key)] = value;
    }
    Totals sum;
    for (const auto& element : _assembly)
        if (element->_component) place(*element, params, table, sum);
    add_totals(sum, table);
    const Formulae::Context context{nullptr, this, table, params.Substances};
    std::map<std::string, float> result;
    for (const std::string& name : _exportProperties) {
        const auto& formula = _exportPropertyFormulas.at(name);
        result[name] = formula ? formula->evaluate(context) : std::numeric_limits<float>::quiet_NaN();
    }
    return result;
}

}  // namespace Ivra::Vessik
