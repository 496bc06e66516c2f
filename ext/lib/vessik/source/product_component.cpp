// Reading a product's components and actions, and evaluating one component for a choice of
// substances, size, shell thickness and action performances (single precision throughout).
#include "product_component.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <utility>

#include "component_shape.h"
#include "dov_member.h"
#include "substance.h"
#include "util/strings.h"
#include "vessik_report.h"
#include "vocabulary.h"

namespace Ivra::Vessik {

namespace {

// The dimension keys each shape reports, in key order, each with its index in d0, d1, d2.
const std::vector<std::vector<std::pair<std::string_view, std::size_t>>>& sorted_dimension_names() {
    // Rows are indexed by shape id. The names in a row must stay in alphabetical order for the
    // merge in evaluate_entries, whatever their index: "bottomDiameter" comes first though it is
    // d1, and "topDiameter" last though it is d0.
    static const std::vector<std::vector<std::pair<std::string_view, std::size_t>>> names = {
        {{"diameter", 0}},
        {{"diameter", 0}},
        {{"diameter", 0}, {"height", 1}},
        {{"diameter", 0}, {"height", 1}},
        {{"bottomDiameter", 1}, {"height", 2}, {"topDiameter", 0}},
        {{"depth", 1}, {"height", 2}, {"width", 0}},
        {}};
    return names;
}

// The members a component may have besides its shape, found in one walk over its members.
enum pcMember : std::size_t {
    // These values index both PC_MEMBER_NAMES and the constructor's array of found members, so a
    // new member needs its name at the same position.
    PC_SHELL_THICKNESS,
    PC_TYPES,
    PC_INGREDIENT_WEIGHTS,
    PC_ACTIONS,
    PC_DIMENSIONS,
    PC_MEMBER_COUNT
};
constexpr std::string_view PC_MEMBER_NAMES[PC_MEMBER_COUNT] = {"shellThickness", "types", "ingredientWeights",
                                                               "actions", "dimensions"};

// The member, or an empty list where it is absent.
const cDovValue& list_or_empty(const cDovValue* member) {
    // Static, so the returned reference stays valid after the call. A loop over the empty list
    // simply doesn't run.
    static const cDovValue empty(std::initializer_list<cDovValue>{});
    return member ? *member : empty;
}

// Element position of a list as a number, or the fallback when the list is shorter.
template <class T>
T number_at(const cDovValue& list, std::size_t position, T fallback) {
    // Only a missing element gives the fallback; one that is present is converted, whatever its
    // value.
    const cDovValue* found = find_dov_element(list, position);
    if (!found) return fallback;
    if constexpr (std::is_same_v<T, float>)
        return found->to_float();
    else
        return found->to_int();
}

// The hashes of the substance properties a component weighs, made once.
struct pcWeighedHashes {
    // Hashing the names once spares weigh_materials from doing it again for each ingredient of
    // every evaluation.
    std::uint64_t bling = hash64("bling"), worth = hash64("worth"), tensile = hash64("tensileStrength"),
                  hardness = hash64("vickerHardness"), toughness = hash64("fractureToughness");
};

const pcWeighedHashes& weighed_hashes() {
    static const pcWeighedHashes hashes;
    return hashes;
}

}  // namespace

// Trailing elements may be left out: a list holding only 2 gives weight 2, count 1, blend 1 and
// aesthetic factor 0. The type of each fallback selects the conversion, so the count is read as an
// integer and the rest as floats.
cProduct::Action::Action(const std::string& name, const cDovValue& data)
    : _name(name),
      _weight(number_at(data, 0, 0.0f)),
      _count(number_at(data, 1, std::int32_t{1})),
      _blend(number_at(data, 2, 1.0f)),
      _aestheticFactor(number_at(data, 3, 0.0f)) {}

cProduct::Component::Component(std::int32_t id, const std::string& name, const cDovValue& data,
                                const IngredientList& ingredients)
    : _id(id), _name(name), _shellThicknessRange(0, 0) {
    const std::string shapeText = data.at("shape").to_string();
    // The position found here also indexes SHAPE_DIMENSION_COUNTS and sorted_dimension_names, so
    // those tables must keep the order of SHAPE_NAMES.
    _shapeId = index_of(shapeText, SHAPE_NAMES().data(), static_cast<unsigned>(SHAPE_NAMES().size()), UNUSED);
    VESSIK_ASSERT(_shapeId != UNUSED, "Bad shape specified ", shapeText, " on component ", _name);
    _shape = shared_shape(_shapeId);
    const cDovValue* members[PC_MEMBER_COUNT];
    // Members that are absent come back null, which list_or_empty turns into an empty list. The
    // shape is read apart through at(), as no component can do without it.
    find_dov_members(data, PC_MEMBER_NAMES, members);
    const cDovValue& thickness = list_or_empty(members[PC_SHELL_THICKNESS]);
    const float thinnest = number_at(thickness, 0, 0.0f);
    // A list of one number gives a fixed thickness, since the upper end falls back to the lower;
    // an empty list gives 0 to 0.
    const float thickest = number_at(thickness, 1, thinnest);
    _shellThicknessRange = cVector2D<double>(thinnest, thickest);
    // A shape outside the table has no dimension count: the component keeps a zero range.
    if (_shapeId != UNUSED) read_dimensions(data, members[PC_DIMENSIONS], shapeText);
    const cVector3D<double>& low = _dimensionRange.first;
    const cVector3D<double>& high = _dimensionRange.second;
    // Bits 1, 2 and 4 mark d0, d1 and d2 as free to vary, and bit 8 the shell thickness. Lows (1,
    // 2, 0) and highs (3, 2, 0) with a thickness of 0.1 to 0.2 give 1 | 8 = 9. This must follow
    // read_dimensions, which fills the range that low and high refer to.
    _variableMask = (low.x != high.x ? 1u : 0u) | (low.y != high.y ? 2u : 0u) | (low.z != high.z ? 4u : 0u) |
                    (thinnest != thickest ? 8u : 0u);
    for (const auto& [position, type] : list_or_empty(members[PC_TYPES])) {
        // A type's bit is its position in TYPE_NAMES, so that order has to agree with the masks
        // that product evaluation tests. An unknown type name is dropped without a report.
        const int bit = index_of(type.to_string(), TYPE_NAMES().data(), static_cast<unsigned>(TYPE_NAMES().size()), UNUSED);
        if (bit != UNUSED) _types |= 1u << bit;
    }
    for (const auto& [key, weight] : list_or_empty(members[PC_INGREDIENT_WEIGHTS])) {
        const std::string ingredientName = key.to_string();
        int match = UNUSED;
        // Weights are stored under the ingredient's position, which is also its index in
        // Substances. With a repeated ingredient name the last one is taken.
        for (std::size_t i = 0; i < ingredients.size(); ++i)
            if (ingredients[i]->get_name() == ingredientName) match = static_cast<int>(i);
        // A weight for an unknown ingredient is dropped, so it can't hold up can_build.
        if (match != UNUSED) _ingredientWeights[static_cast<std::uint64_t>(match)] = weight.to_float();
    }
    for (const auto& [key, action] : list_or_empty(members[PC_ACTIONS])) {
        std::string actionName = key.to_string();
        // The action copies the name, so it has to be made before the name is moved into the map's
        // key on the next line. A repeated key replaces the earlier action.
        auto made = std::make_shared<const Action>(actionName, action);
        _actions[std::move(actionName)] = std::move(made);
    }
}

void cProduct::Component::read_dimensions(const cDovValue& data, const cDovValue* found, const std::string& shapeText) {
    // The id is used as an index unchecked, so the constructor calls this only for a shape found
    // in the table.
    const std::int32_t count = SHAPE_DIMENSION_COUNTS[_shapeId];
    VESSIK_ASSERT(found, "Could not find dimensions data on Component ", _name);
    // An absent member throws as at() does.
    const cDovValue& dimensions = found ? *found : data.at("dimensions");
    // The list holds all the lows and then all the highs. For a shape with two dimensions, 1, 2,
    // 3, 4 means d0 from 1 to 3 and d1 from 2 to 4.
    VESSIK_ASSERT(dimensions.size() == static_cast<std::size_t>(count) * 2, "Bad dimension count ",
                  dimensions.size(), " specified for shape ", shapeText, ", expecting: ", count * 2);
    double* lows[] = {&_dimensionRange.first.x, &_dimensionRange.first.y, &_dimensionRange.first.z};
    double* highs[] = {&_dimensionRange.second.x, &_dimensionRange.second.y, &_dimensionRange.second.z};
    // A missing element throws as at() does.
    const auto dimension = [&](std::int32_t position) {
        const cDovValue* found = find_dov_element(dimensions, static_cast<std::size_t>(position));
        return found ? found->to_double() : dimensions.at(position).to_double();
    };
    for (std::int32_t i = 0; i < count; ++i) *lows[i] = dimension(i);
    for (std::int32_t i = 0; i < count; ++i) *highs[i] = dimension(count + i);
}

std::vector<std::string> cProduct::Component::get_action_names() const {
    std::vector<std::string> names;
    for (const auto& [name, action] : _actions) names.push_back(name);
    return names;
}

bool cProduct::Component::can_build(const EvaluationParams& params) const {
    if (_shapeId == UNUSED) return false;
    // The weight itself isn't looked at, so an ingredient of weight 0 must be filled too. A
    // component with no weighted ingredients passes on its shape alone.
    for (const auto& [position, weight] : _ingredientWeights)
        if (position >= params.Substances.size() || !params.Substances[position]) return false;
    return true;
}

PropertyTable cProduct::Component::evaluate(const EvaluationParams& params) const {
    Entries entries;
    evaluate_entries(params, entries);
    PropertyTable table;
    // The entries arrive sorted and without repeats, so each belongs at the end of the map and the
    // hint makes the insertion cheap.
    for (const auto& [key, value] : entries) table.emplace_hint(table.end(), key, value);
    return table;
}

void cProduct::Component::evaluate_entries(const EvaluationParams& params, Entries& entries) const {
    // The steps depend on each other: surface and volume give the ratio, the ratio gives the
    // strength, and the strength goes into the work of the actions. None of the indexing or the
    // shape pointer is checked here; cProduct::evaluate calls check_params and can_build first.
    const std::vector<float>& d = params.Sizes[static_cast<std::size_t>(_id)]->dimensions;
    const InternalShape* shape = _shape;
    const float t = params.ShellThicknesses[static_cast<std::size_t>(_id)];
    const float surface = shape->get_surface(d, t);
    const float volume = shape->get_volume(d, t);
    const Materials materials = weigh_materials(params, surface / volume);
    const Workings workings = work_actions(params, materials.strength);
    const cVector3D<double> size = shape->get_bounds(d).size();
    // Density is per volume, worth per mass and bling per surface, so each is scaled by its own
    // measure to give the component's figure.
    const float mass = volume * materials.density;
    // The fixed keys are written in key order, and each shape's dimension keys are kept sorted:
    // one merge then gives the whole list in order.
    const std::pair<std::string_view, float> fixed[] = {{"aesthetic", workings.aesthetic}, {"bling", materials.bling * surface},
                           {"density", materials.density},     {"detail", workings.detail},
                           {"mass", mass},                     {"quality", workings.quality},
                           {"size_x", static_cast<float>(size.x)}, {"size_y", static_cast<float>(size.y)},
                           {"size_z", static_cast<float>(size.z)}, {"strength", materials.strength},
                           {"surface", surface},               {"thickness", t},
                           {"volume", volume},                 {"work", workings.work},
                           {"worth", materials.worth * mass}};
    std::pair<std::string_view, float> dimensions[3];
    std::size_t count = 0;
    for (const auto& [name, index] : sorted_dimension_names()[static_cast<std::size_t>(_shapeId)])
        dimensions[count++] = {name, d[index]};
    // The caller may hand in the same list for one component after another, so what the last call
    // left is dropped first.
    entries.clear();
    const auto by_key = [](const auto& a, const auto& b) { return a.first < b.first; };
    // With a diameter and a height, the result runs "density", "detail", "diameter", "height",
    // "mass" and so on.
    std::merge(std::begin(fixed), std::end(fixed), dimensions, dimensions + count, std::back_inserter(entries), by_key);
    // A shell thickness of 0 or less is no entry.
    if (!(t > 0)) std::erase_if(entries, [](const auto& entry) { return entry.first == "thickness"; });
}

// Density, bling, worth and strength, averaged over the filled weighted ingredients.
cProduct::Component::Materials cProduct::Component::weigh_materials(const EvaluationParams& params, float ratio) const {
    const pcWeighedHashes& hashes = weighed_hashes();
    float density = 0, bling = 0, worth = 0, strength = 0, weightSum = 0;
    for (const auto& [position, weight] : _ingredientWeights) {
        // An unfilled ingredient adds neither its values nor its weight, so the averages are taken
        // over the filled ones alone.
        if (position >= params.Substances.size() || !params.Substances[position]) continue;
        const cSubstance& s = *params.Substances[position];
        const cHashDictionary& properties = s.get_all_properties();
        // Densities 2 and 6 with weights 3 and 1 sum to 12 over a weight of 4, which gives a
        // density of 3.
        weightSum += weight;
        density += s.get_density() * weight;
        bling += properties.get(hashes.bling, 0) * weight;
        worth += properties.get(hashes.worth, 0) * weight;
        const float tensile = properties.get(hashes.tensile, 0);
        const float hardness = properties.get(hashes.hardness, 0);
        const float toughness = properties.get(hashes.toughness, 0);
        strength += (tensile * ratio + hardness / ratio) * std::sqrt(toughness + 1);
    }
    // With nothing filled, or weights that sum to 0, there is no division and the sums stand as
    // they are.
    if (weightSum > 0) {
        density /= weightSum;
        bling /= weightSum;
        worth /= weightSum;
        strength /= weightSum;
    }
    return {density, bling, worth, strength};
}

cProduct::Component::Workings cProduct::Component::work_actions(const EvaluationParams& params, float strength) const {
    float work = 0, aesthetic = 0, quality = 0, detail = 0, actionWeight = 0;
    for (const auto& [name, action] : _actions) {
        const auto found = params.ActionPerformances.find(name);
        VESSIK_ASSERT(found != params.ActionPerformances.end(), "Could not find actionPerformance for key ", name);
        // An action with no performance is passed over whole, its weight included, so it doesn't
        // pull the quality average down.
        if (found == params.ActionPerformances.end()) continue;
        const ActionPerformance& p = found->second;
        const float w = action->get_weight();
        const float n = static_cast<float>(action->get_count());
        const float b = action->get_blend();
        // Higher performance values mean less work: strength 2, weight 3 and count 4 with Value0 =
        // 2 and Value1 = 0.5 give 24 / 1 = 24.
        work += (strength * w * n) / (p.Value1 * p.Value0);
        aesthetic += p.Value2 * action->get_aesthetic_factor();
        actionWeight += w;
        // The blend sets how far Value1 counts: at 1 in full, at 0 not at all. Value0 = 0.8,
        // Value1 = 0.5 and blend 0.5 give 0.8 · 0.75 = 0.6; a weight of 1 and a count of 4 then
        // make it 1.2.
        quality += p.Value0 * (p.Value1 * b + (1 - b)) * w * std::sqrt(n);
        detail += n * p.Value0 * b * std::sqrt(p.Value2);
    }
    // Only quality is a weighted average; work, aesthetic and detail stay sums over the actions.
    if (actionWeight > 0) quality /= actionWeight;
    return {work, aesthetic, quality, detail};
}

}  // namespace Ivra::Vessik
