// cProduct::evaluate: every buildable component, the assembly's placements combined into the
// product-wide figures, and the export formulas over that table.
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "component_shape.h"
#include "formulae.h"
#include "product_assembly.h"
#include "util/strings.h"

namespace Ivra::Vessik {

namespace {

// One entry of the evaluation's table: a component's "<name>_<property>", kept as its two
// parts so that no key text is made, or a product-wide figure under its own name.
struct evEntry {
    // False for a product-wide figure, whose prefix stays empty. Both texts are views, so the
    // component names and key literals they point at must outlive the table.
    bool component;
    std::string_view prefix;
    std::string_view property;
    float value;
};

bool ev_matches(const evEntry& entry, std::string_view key) {
    if (!entry.component) return key == entry.property;
    const std::size_t prefix = entry.prefix.size();
    // The length is compared first, which keeps key[prefix] within the text. For "blade_mass" the
    // parts are 5 and 4 long, so the key must be 10 long with its underscore at index 5.
    return key.size() == prefix + 1 + entry.property.size() && key[prefix] == '_' && key.starts_with(entry.prefix) &&
           key.ends_with(entry.property);
}

// The product-wide figures add_totals sets, "shape" included.
constexpr std::size_t ev_total_count = 28;

// The table the export formulas read. Component entries and counts keep the first value under
// a key, as a map's emplace does; a product-wide figure replaces any (its names are distinct).
class evTable {
public:
    // The reserved room only avoids reallocation. Entries are referred to by position, so they can
    // still be found if the list has to grow.
    explicit evTable(std::size_t capacity) {
        _parts.reserve(capacity);
        _totals.reserve(ev_total_count);
    }
    // The position of the entry under the key: a new one, unless `search` finds one there.
    std::size_t add_part(std::string_view prefix, std::string_view property, float value, bool search) {
        if (search) {
            // The key is compared as joined text because different parts can make the same key:
            // "a_b" with "c" and "a" with "b_c" both read "a_b_c". The member string keeps its
            // buffer between searches.
            _joined.assign(prefix).append(1, '_').append(property);
            for (std::size_t i = 0; i < _parts.size(); ++i)
                if (ev_matches(_parts[i], _joined)) return i;
        }
        _parts.push_back({true, prefix, property, value});
        return _parts.size() - 1;
    }
    // Nothing is searched here, so each name should be set just once per table.
    void set_total(std::string_view name, float value) { _totals.push_back({false, {}, name, value}); }
    // Takes a position that add_part returned, not one among the totals. The reference lasts only
    // until the next add_part, which may move the entries.
    float& at(std::size_t position) { return _parts[position].value; }
    std::size_t size() const { return _parts.size(); }

    // Static and taking an untyped pointer so that it can be handed to Formulae::Values as a plain
    // function; the source must be an evTable.
    static const float* find(const void* source, const std::string& key) {
        const evTable& table = *static_cast<const evTable*>(source);
        // Searching the totals first is what lets a product-wide figure replace a component entry
        // with the same key.
        for (const evEntry& entry : table._totals)
            if (entry.property == key) return &entry.value;
        for (const evEntry& entry : table._parts)
            if (ev_matches(entry, key)) return &entry.value;
        return nullptr;
    }

private:
    std::vector<evEntry> _parts;
    std::vector<evEntry> _totals;
    // The key text of a search.
    std::string _joined;
};

// What the assembly pass gathers; the products start at 1.
struct Totals {
    float mass = 0, volume = 0, work = 0, worth = 0, surface = 0, bling = 0;
    // With no placement of the matching type, a product stays at 1, and durability then comes out
    // as 1 / 1 = 1.
    float elegance = 1, function = 1, durabilityNumerator = 1, durabilityDenominator = 1, complexity = 1;
    std::int32_t shape = UNUSED;
    cZone3D zone;
    cVector3D<double> centreSum{0, 0, 0};
    cMatrix3D moment;
};

// Bits of a component's types, set from positions in TYPE_NAMES: the name at position 2 sets bit
// 4, tested here as STRUCTURAL.
enum : std::uint32_t { FUNCTIONAL = 1, MICROSCOPIC = 2, STRUCTURAL = 4, EXPOSED = 8, DELICATE = 16 };

// A buildable component's figures: their positions in the table.
struct Figures {
    // Positions rather than values, so every placement of a component reads the same table
    // entries. They are meaningful only for a component that add_component has entered.
    std::size_t mass, volume, work, density, worth, quality, aesthetic, surface, bling, strength, detail;
};

void keep_figure(Figures& f, std::string_view property, std::size_t position) {
    static const std::pair<std::string_view, std::size_t Figures::*> FIGURES[] = {
        {"mass", &Figures::mass},         {"volume", &Figures::volume},   {"work", &Figures::work},
        {"density", &Figures::density},   {"worth", &Figures::worth},     {"quality", &Figures::quality},
        {"aesthetic", &Figures::aesthetic}, {"surface", &Figures::surface}, {"bling", &Figures::bling},
        {"strength", &Figures::strength}, {"detail", &Figures::detail}};
    // Properties without a member here, such as "size_x" or "thickness", pass through unrecorded;
    // they are still in the table for the formulas.
    for (const auto& [name, member] : FIGURES)
        if (name == property) f.*member = position;
}

// Enters the component's entries under its name. When component names may repeat a key, a key
// already there keeps its first value, and the figures point at that.
void add_component(const cProduct::Component& c, const cProduct::EvaluationParams& params,
                   cProduct::Component::Entries& entries, bool keysMayRepeat, evTable& table, Figures& f) {
    c.evaluate_entries(params, entries);
    for (const auto& [property, value] : entries)
        keep_figure(f, property, table.add_part(c.get_name(), property, value, keysMayRepeat));
}

void place(const cProduct::AssemblyElement& e, const cProduct::EvaluationParams& params, std::size_t count,
           const Figures& f, evTable& table, Totals& sum) {
    // The element must have a component, and that component must be buildable, since its shape and
    // its figures are used without a check. The loop in evaluate sees to both.
    const cProduct::Component& c = *e._component;
    sum.zone.expand_to_contain(e.get_bounds(params));
    table.at(count) = static_cast<float>(static_cast<std::int64_t>(table.at(count)) + 1);
    // The figures belong to the component and are added once per placement: a component of mass 2
    // placed three times adds 6 to the product's mass.
    const auto figure = [&](std::size_t Figures::*member) { return table.at(f.*member); };
    const float m = figure(&Figures::mass), w = figure(&Figures::work), d = figure(&Figures::density);
    sum.mass += m;
    sum.volume += figure(&Figures::volume);
    sum.work += w;
    sum.worth += figure(&Figures::worth);
    // Positions are summed weighted by mass, and add_totals divides by the total mass. Mass 1 at x
    // = 0 and mass 3 at x = 4 sum to 12, which puts the centre at x = 3.
    sum.centreSum += e.get_world_position(params) * static_cast<double>(m);
    sum.moment += e.get_inertia(params) * static_cast<double>(m);
    const float q = figure(&Figures::quality), a = figure(&Figures::aesthetic);
    const std::uint32_t types = c.get_types();
    if (types & EXPOSED) {
        sum.surface += figure(&Figures::surface);
        sum.bling += a * figure(&Figures::bling) * sum.surface;
        sum.elegance = a * q * sum.elegance;
        // The first exposed placement gives its shape id; any further one turns it into 6, even
        // when it has the same shape.
        sum.shape = sum.shape == UNUSED ? c.get_shape_id() : 6;
    }
    // Each placement multiplies: quality 0.5 and work 4 give a factor of 2, so two such placements
    // give 4.
    if (types & FUNCTIONAL) sum.function = q * w * sum.function;
    if (types & STRUCTURAL) sum.durabilityNumerator = (q * d) * figure(&Figures::strength) * sum.durabilityNumerator;
    // Detail 2, quality 1, density 1000 and work 10 give 20000 / 10000 = 2, which halves the
    // durability.
    if (types & DELICATE) sum.durabilityDenominator = (figure(&Figures::detail) * 10000) / (q * d * w) * sum.durabilityDenominator;
    // Detail 4 at density 500 gives 4 · 500 / 1000 = 2, doubling the complexity.
    if (types & MICROSCOPIC) sum.complexity = figure(&Figures::detail) * d / 1000 * sum.complexity;
}

void add_totals(const Totals& sum, evTable& table) {
    const cVector3D<double> size = sum.zone.size();
    table.set_total("size_x", static_cast<float>(size.x));
    table.set_total("size_y", static_cast<float>(size.y));
    table.set_total("size_z", static_cast<float>(size.z));
    table.set_total("mass", sum.mass);
    table.set_total("volume", sum.volume);
    // This is the mean over everything placed, not an average of the component densities: masses 6
    // and 2 in volumes 1 and 3 give 8 / 4 = 2.
    table.set_total("density", sum.mass / sum.volume);
    table.set_total("surface", sum.surface);
    table.set_total("work", sum.work);
    table.set_total("worth", sum.worth);
    const cVector3D<double> centre = sum.centreSum / static_cast<double>(sum.mass);
    table.set_total("com_x", static_cast<float>(centre.x));
    table.set_total("com_y", static_cast<float>(centre.y));
    table.set_total("com_z", static_cast<float>(centre.z));
    // The distance of the centre of mass from the origin: a centre at (3, 4, 0) gives 5.
    table.set_total("imbalance", static_cast<float>(centre.magnitude()));
    static const char* const MOMENT_KEYS[] = {"moi_11", "moi_12", "moi_13", "moi_21", "moi_22",
                                               "moi_23", "moi_31", "moi_32", "moi_33"};
    // The keys are paired with the matrix elements by index alone, so their order must follow that
    // of get_element.
    for (int i = 0; i < 9; ++i) table.set_total(MOMENT_KEYS[i], static_cast<float>(sum.moment.get_element(i)));
    table.set_total("bling", sum.bling);
    table.set_total("elegance", sum.elegance);
    table.set_total("durability", sum.durabilityNumerator / sum.durabilityDenominator);
    table.set_total("function", sum.function);
    table.set_total("complexity", sum.complexity);
    // Without an exposed placement there is no "shape" total at all, rather than one holding the
    // UNUSED marker.
    if (sum.shape != UNUSED) table.set_total("shape", static_cast<float>(sum.shape));
}

}  // namespace

void cProduct::check_params(const EvaluationParams& params) const {
    // Later code indexes both lists by component id without a check, so short lists are refused
    // here with an exception. Longer lists are accepted.
    if (params.Sizes.size() < _components.size() || params.ShellThicknesses.size() < _components.size())
        throw std::invalid_argument(build_string("Product ", get_key_text(), " evaluated with ", params.Sizes.size(),
                                                 " sizes and ", params.ShellThicknesses.size(),
                                                 " shell thicknesses for ", _components.size(), " components"));
    for (const auto& component : _components) {
        const auto& size = params.Sizes[static_cast<std::size_t>(component->_id)];
        // The dimensions are required for every component, including those that turn out not to be
        // buildable or are never placed.
        const std::size_t needed = shape_dimensions_read(component->get_shape_id());
        if (!size || size->dimensions.size() < needed)
            throw std::invalid_argument(build_string("Product ", get_key_text(), " evaluated without ", needed,
                                                     " dimensions for component ", component->get_name()));
    }
}

std::map<std::string, float> cProduct::evaluate(const EvaluationParams& params) const {
    // Must come first, as all the steps below index into the params.
    check_params(params);
    // Room for each component's entries plus one for its "count".
    evTable table(_components.size() * (cProduct::Component::MAX_ENTRIES + 1));
    std::vector<bool> buildable;
    std::vector<Figures> figures(_components.size());
    cProduct::Component::Entries entries;
    for (const auto& component : _components) {
        // Added in list order but looked up by id further down, so a component's id has to equal
        // its position in _components.
        buildable.push_back(component->can_build(params));
        if (buildable.back())
            add_component(*component, params, entries, _componentKeysMayRepeat, table,
                          figures[static_cast<std::size_t>(component->_id)]);
    }
    // Marks a component that no element has placed yet; such a component gets no "count" entry.
    constexpr std::size_t NO_COUNT = static_cast<std::size_t>(-1);
    std::vector<std::size_t> counts(_components.size(), NO_COUNT);
    Totals sum;
    for (const auto& element : _assembly) {
        if (!element->_component) continue;
        const auto id = static_cast<std::size_t>(element->_component->_id);
        // The entry is made before the buildable test, so a component that is placed but can't be
        // built reports a count of 0 instead of having none.
        if (counts[id] == NO_COUNT) counts[id] = table.add_part(element->_component->get_name(), "count", 0, _componentKeysMayRepeat);
        if (!buildable[id]) continue;
        place(*element, params, counts[id], figures[id], table, sum);
    }
    // Runs after the last placement because the density, centre and durability are quotients of
    // finished sums.
    add_totals(sum, table);
    // The context points into the local table, so it mustn't be kept beyond this call.
    const Formulae::Context context{nullptr, this, Formulae::Values(&table, &evTable::find), params.Substances};
    std::map<std::string, float> result;
    // The formulas' map holds the export names in the result's order.
    for (const auto& [name, formula] : _exportPropertyFormulas)
        result.emplace_hint(result.end(), name,
                            formula ? formula->evaluate(context) : std::numeric_limits<float>::quiet_NaN());
    return result;
}

}  // namespace Ivra::Vessik
