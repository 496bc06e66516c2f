// Layout constraints: cInterfaceConstraint (one pinned edge or a size), AxisDefinition (two
// constraints of one axis) and cInterfaceLayout (x and y, each the other's companion), which
// turn a parent's zone into a widget's zone.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "classes/zone.h"
#include "util/binary_stream.h"

namespace Ivra {

class cDovValue;

// Names by code: the mode and precision words of a definition.
extern const std::array<std::string, 2> UI_CONSTRAINT_MODE_NAMES;
extern const std::array<std::string, 3> UI_CONSTRAINT_PRECISION_NAMES;

class cInterfaceConstraint : public iSerializeable {
public:
    enum eMode : std::int32_t { EDGE = 0, SIZE = 1 };
    enum ePrecision : std::int32_t { EXACT = 0, PERCENT = 1, ASPECT = 2 };

    cInterfaceConstraint() = default;
    cInterfaceConstraint(float amount, float anchor, float origin, std::int32_t mode, std::int32_t precision)
        : amount(amount), anchor(anchor), origin(origin), mode(mode), precision(precision) {}
    // An object with "amount", "anchor", "origin" (reals, 0) and "mode", "precision" (words,
    // EDGE and EXACT; an unknown word is code 0). Nil reads all defaults.
    explicit cInterfaceConstraint(const cDovValue& definition);

    static cInterfaceConstraint make_edge(float anchor, float origin, float amount, bool percent);
    static cInterfaceConstraint make_size(float anchor, float amount, bool percent);

    // amount, anchor, origin as 4-byte floats, then mode and precision as one byte each.
    void serialize(std::ostream& out) const override;
    void deserialize(std::istream& in) override;

    bool operator==(const cInterfaceConstraint& other) const {
        return amount == other.amount && anchor == other.anchor && origin == other.origin && mode == other.mode &&
               precision == other.precision;
    }

    float amount = 0;
    float anchor = 0;
    float origin = 0;
    std::int32_t mode = EDGE;
    std::int32_t precision = EXACT;
};

class AxisDefinition {
public:
    // The near edge to the far edge: the parent's whole span.
    AxisDefinition();
    // Either order; the one that is not a SIZE is the primary. Two sizes throw.
    AxisDefinition(const cInterfaceConstraint& a, const cInterfaceConstraint& b);
    // An edge at position and a size, both with the anchor; PERCENT when percent is set.
    AxisDefinition(float position, float size, float anchor, float origin, bool percent);
    // A list of two constraint objects, taken as they stand (primary first).
    explicit AxisDefinition(const cDovValue& definition);
    // From the fraction start to the fraction end of the parent.
    static AxisDefinition from_fractions(float start, float end);

    // The coordinate of the widget's point at fraction t (0 start, 1 end) on axis (0 x, 1 y)
    // of the parent's zone; saturated to 32 bits, NaN gives 0.
    std::int32_t compute(float t, const cVector2D<long long>& parent_top_left,
                         const cVector2D<long long>& parent_bottom_right, int axis) const;
    // Refuses a link when both axes depend on their companion.
    void set_companion(AxisDefinition* other);
    const AxisDefinition* get_companion() const { return _companion; }
    bool depends_on_companion() const;

    // Moves by pixels: the primary, and the secondary when it is an edge (a size keeps its length).
    void move_by(float delta, float span);
    // The primary at position; an edge secondary follows, so the extent stays.
    void set_position(float position, float span);

    cInterfaceConstraint primary;
    cInterfaceConstraint secondary;

private:
    AxisDefinition* _companion = nullptr;
};

class cInterfaceLayout {
public:
    // Fills the parent.
    cInterfaceLayout();
    cInterfaceLayout(const cVector2D<long long>& position, const cVector2D<long long>& size,
                     const cVector2D<double>& anchor, const cVector2D<double>& origin, bool percent_x,
                     bool percent_y);
    // "Zone" < x y w h > with "Anchor" and "Origin" pairs, else "X" and "Y" lists, else fill.
    explicit cInterfaceLayout(const cDovValue& definition);
    // Copies and moves link their own two axes.
    cInterfaceLayout(const cInterfaceLayout& other);
    cInterfaceLayout& operator=(const cInterfaceLayout& other);

    // first holds the x start and end fractions, second the y ones.
    static cInterfaceLayout from_fractions(const cZone2D<double>& fractions);
    // The layout that fills its parent, built once.
    static const cInterfaceLayout& fill_parent();

    void set_axes(const AxisDefinition& x, const AxisDefinition& y);
    void set(const cVector2D<long long>& position, const cVector2D<long long>& size, const cVector2D<double>& anchor,
             const cVector2D<double>& origin, bool percent_x, bool percent_y);

    cZone2D<long long> resolve(const cZone2D<long long>& parent) const;
    void move_by(const cVector2D<long long>& delta, const cVector2D<long long>& parent_size);
    void set_position(const cVector2D<long long>& position, const cVector2D<long long>& parent_size);

    const AxisDefinition& get_x() const { return _x; }
    const AxisDefinition& get_y() const { return _y; }

private:
    void _link();

    AxisDefinition _x;
    AxisDefinition _y;
};

}  // namespace Ivra
