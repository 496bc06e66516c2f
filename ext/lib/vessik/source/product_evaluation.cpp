// cProduct::evaluate: every buildable component, the assembly's placements combined into the
// product-wide figures, and the export formulas over that table.
#include <cmath>
#include <limits>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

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

// A buildable component's figures in the table, kept as its entries go in: map nodes stay where
// they are.
struct Figures {
    float *mass, *volume, *work, *density, *worth, *quality, *aesthetic, *surface, *bling, *strength, *detail;
};

void keep_figure(Figures& f, std::string_view property, float* value) {
    static const std::pair<std::string_view, float* Figures::*> FIGURES[] = {
        {"mass", &Figures::mass},         {"volume", &Figures::volume},   {"work", &Figures::work},
        {"density", &Figures::density},   {"worth", &Figures::worth},     {"quality", &Figures::quality},
        {"aesthetic", &Figures::aesthetic}, {"surface", &Figures::surface}, {"bling", &Figures::bling},
        {"strength", &Figures::strength}, {"detail", &Figures::detail}};
    for (const auto& [name, member] : FIGURES)
        if (name == property) f.*member = value;
}

// Copies the component's entries into the table under its prefix. A key already there (two
// components of one name) keeps its first value, and its figures point at that.
void add_component(const cProduct::Component& c, const cProduct::EvaluationParams& params,
                   cProduct::Component::Entries& entries, std::string& key, Table& table, Figures& f) {
    c.evaluate_entries(params, entries);
    key.assign(c.get_name()).push_back('_');
    const std::size_t prefix = key.size();
    // A component's keys come in order and share its prefix: each goes in after the last.
    auto hint = table.end();
    for (const auto& [property, value] : entries) {
        key.resize(prefix);
        key.append(property);
        const auto placed = table.emplace_hint(hint, key, value);
        keep_figure(f, property, &placed->second);
        hint = std::next(placed);
    }
}

void place(const cProduct::AssemblyElement& e, const cProduct::EvaluationParams& params, float& count,
           const Figures& f, Totals& sum) {
    const cProduct::Component& c = *e._component;
    sum.zone.expand_to_contain(e.get_bounds(params));
    count = static_cast<float>(static_cast<std::int64_t>(count) + 1);
    const float m = *f.mass, w = *f.work, d = *f.density;
    sum.mass += m;
    sum.volume += *f.volume;
    sum.work += w;
    sum.worth += *f.worth;
    sum.centreSum += e.get_world_position(params) * static_cast<double>(m);
    sum.moment += e.get_inertia(params) * static_cast<double>(m);
    const float q = *f.quality, a = *f.aesthetic;
    const std::uint32_t types = c.get_types();
    if (types & EXPOSED) {
        sum.surface += *f.surface;
        sum.bling += a * *f.bling * sum.surface;
        sum.elegance = a * q * sum.elegance;
        sum.shape = sum.shape == UNUSED ? c.get_shape_id() : 6;
    }
    if (types & FUNCTIONAL) sum.function = q * w * sum.function;
    if (types & STRUCTURAL) sum.durabilityNumerator = (q * d) * *f.strength * sum.durabilityNumerator;
    if (types & DELICATE) sum.durabilityDenominator = (*f.detail * 10000) / (q * d * w) * sum.durabilityDenominator;
    if (types & MICROSCOPIC) sum.complexity = *f.detail * d / 1000 * sum.complexity;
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
    static const char* const MOMENT_KEYS[] = {"moi_11", "moi_12", "moi_13", "moi_21", "moi_22",
                                               "moi_23", "moi_31", "moi_32", "moi_33"};
    for (int i = 0; i < 9; ++i) table[MOMENT_KEYS[i]] = static_cast<float>(sum.moment.get_element(i));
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
    std::vector<bool> buildable;
    std::vector<Figures> figures(_components.size());
    cProduct::Component::Entries entries;
    std::string key;
    for (const auto& component : _components) {
        buildable.push_back(component->can_build(params));
        if (buildable.back())
            add_component(*component, params, entries, key, table, figures[static_cast<std::size_t>(component->_id)]);
    }
    std::vector<float*> counts(_components.size(), nullptr);
    Totals sum;
    for (const auto& element : _assembly) {
        if (!element->_component) continue;
        const auto id = static_cast<std::size_t>(element->_component->_id);
        if (!counts[id]) counts[id] = &table.try_emplace(component_key(*element->_component, "count"), 0.0f).first->second;
        if (!buildable[id]) continue;
        place(*element, params, *counts[id], figures[id], sum);
    }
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
