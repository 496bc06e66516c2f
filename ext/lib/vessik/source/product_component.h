// A product's components and their actions, read from the product's text, and the choice a
// product is evaluated for: the substances, sizes, shell thicknesses and action performances.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "classes/vector.h"
#include "classes/zone.h"
#include "product.h"

namespace Ivra::Vessik {

struct InternalShape;

// Named single-precision values; every evaluation returns a new one.
using PropertyTable = std::map<std::string, float>;

// A member of a component's "actions": a list of weight, count, blend and aesthetic factor.
class cProduct::Action {
public:
    Action(const std::string& name, const cDovValue& data);

    const std::string& get_name() const { return _name; }
    float get_weight() const { return _weight; }
    std::int32_t get_count() const { return _count; }
    float get_blend() const { return _blend; }
    float get_aesthetic_factor() const { return _aestheticFactor; }

private:
    std::string _name;
    float _weight;
    std::int32_t _count;
    float _blend;
    float _aestheticFactor;
};

// The chosen dimensions d0, d1, d2 of one component.
struct cProduct::ComponentSize {
    std::vector<float> dimensions;
};

struct cProduct::ActionPerformance {
    float Value0;
    float Value1;
    float Value2;
};

// All owned by the caller for the evaluation's length; Sizes and ShellThicknesses are indexed
// by component id, Substances by ingredient position (empty: not filled).
struct cProduct::EvaluationParams {
    const std::vector<std::shared_ptr<const cSubstance>>& Substances;
    const std::vector<std::shared_ptr<const ComponentSize>>& Sizes;
    const std::vector<float>& ShellThicknesses;
    const std::map<std::string, const ActionPerformance>& ActionPerformances;
};

class cProduct::Component {
public:
    // The ingredient list is the product's, complete before its first component.
    Component(std::int32_t id, const std::string& name, const cDovValue& data, const IngredientList& ingredients);

    const std::string& get_name() const { return _name; }
    std::int32_t get_shape_id() const { return _shapeId; }
    // Null for a shape outside the table.
    const InternalShape* get_shape() const { return _shape; }
    std::uint32_t get_types() const { return _types; }
    const cZone3D& get_dimension_range() const { return _dimensionRange; }
    const cVector2D<double>& get_shell_thickness_range() const { return _shellThicknessRange; }
    std::uint32_t get_variable_mask() const { return _variableMask; }
    // In ascending text order.
    std::vector<std::string> get_action_names() const;

    // Every weighted ingredient filled; never for a shape outside the table.
    bool can_build(const EvaluationParams& params) const;
    // Needs an entry of Sizes and ShellThicknesses at the id and a valid shape; unfilled
    // ingredients are skipped.
    PropertyTable evaluate(const EvaluationParams& params) const;
    // The same entries in key order, their keys naming static texts: at most MAX_ENTRIES.
    static constexpr std::size_t MAX_ENTRIES = 18;
    using Entries = std::vector<std::pair<std::string_view, float>>;
    void evaluate_entries(const EvaluationParams& params, Entries& entries) const;

    std::int32_t _id;
    std::map<std::uint64_t, float> _ingredientWeights;
    std::map<std::string, std::shared_ptr<const Action>> _actions;

private:
    struct Materials {
        float density, bling, worth, strength;
    };
    struct Workings {
        float work, aesthetic, quality, detail;
    };
    // `found` is the "dimensions" member, null where there is none.
    void read_dimensions(const cDovValue& data, const cDovValue* found, const std::string& shapeText);
    // The surface and volume give the strength ratio; the strength feeds the action pass.
    Materials weigh_materials(const EvaluationParams& params, float ratio) const;
    Workings work_actions(const EvaluationParams& params, float strength) const;

    std::string _name;
    std::int32_t _shapeId = -1;
    const InternalShape* _shape = nullptr;
    std::uint32_t _types = 0;
    cZone3D _dimensionRange;
    cVector2D<double> _shellThicknessRange;
    std::uint32_t _variableMask = 0;
};

}  // namespace Ivra::Vessik
