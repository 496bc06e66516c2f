// Layout constraints: reading, linking and resolving the two axes of a widget's layout.
#include "ui/module/interface_layout.h"

#include <cmath>
#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>

#include "ui/module/ui_dov.h"
#include "ui/module/ui_exception.h"
#include "util/strings.h"

namespace Ivra {

// Resolves a widget's zone from its parent's, one axis at a time. Definitions or plain numbers
// become two constraints per axis; compute pins the first to a point of the parent, takes the
// extent from the second and returns the point at fraction t. An ASPECT size measures the other
// axis through a companion pointer, which _link sets again after axes are copied or replaced.
// Moving a layout only rewrites the amounts, so the new place shows at the next resolve.
const std::array<std::string, 2> UI_CONSTRAINT_MODE_NAMES = {"EDGE", "SIZE"};
const std::array<std::string, 3> UI_CONSTRAINT_PRECISION_NAMES = {"EXACT", "PERCENT", "ASPECT"};

namespace {

template <std::size_t N>
std::int32_t code_of(const std::array<std::string, N>& names, const std::string& word) {
    const std::string upper = to_upper(word);
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == upper) return static_cast<std::int32_t>(i);
    return 0;
}

// Element index of the list under key, as a real; 0 when either is missing.
float element(const cDovValue& definition, const char* key, int index) {
    const cDovValue list = ui_member(definition, key, cDovValue());
    return list.is_nil() ? 0.0f : static_cast<float>(list.get(index, cDovValue(0.0)).to_double());
}

// Truncation toward zero that saturates at the 32-bit limits; NaN is 0.
std::int32_t saturate(float value) {
    if (std::isnan(value)) return 0;
    // The bound is 2^31 because a float cannot hold 2147483647 exactly. A cast of a value outside
    // the 32-bit range would be undefined behaviour, so both ends are caught before it.
    if (value >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    if (value <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// The parent's point at fraction origin, moved by amount (a fraction of span when PERCENT).
float pinned(const cInterfaceConstraint& c, float lo, float hi, float span) {
    // Parent 100 to 300, origin 0.5, amount 10, EXACT: 50 + 150 + 10 = 210. With PERCENT and
    // amount 0.1 the offset is 0.1 * 200 = 20, giving 220. An ASPECT edge counts its amount in
    // pixels.
    return (1 - c.origin) * lo + hi * c.origin + c.amount * (c.precision == cInterfaceConstraint::PERCENT ? span : 1);
}

// Pixels into the constraint's own units.
float in_units(const cInterfaceConstraint& c, float pixels, float span) {
    if (c.precision != cInterfaceConstraint::PERCENT) return pixels;
    // A parent without extent has no fractions; 0 keeps an infinity or NaN out of the amounts.
    return span == 0 ? 0.0f : pixels / span;
}

}  // namespace

cInterfaceConstraint::cInterfaceConstraint(const cDovValue& definition)
    : amount(static_cast<float>(ui_member(definition, "amount", 0.0).to_double())),
      anchor(static_cast<float>(ui_member(definition, "anchor", 0.0).to_double())),
      origin(static_cast<float>(ui_member(definition, "origin", 0.0).to_double())),
      mode(code_of(UI_CONSTRAINT_MODE_NAMES, ui_member(definition, "mode", "EDGE").to_string())),
      precision(code_of(UI_CONSTRAINT_PRECISION_NAMES, ui_member(definition, "precision", "EXACT").to_string())) {}

cInterfaceConstraint cInterfaceConstraint::make_edge(float anchor, float origin, float amount, bool percent) {
    return {amount, anchor, origin, EDGE, percent ? PERCENT : EXACT};
}

cInterfaceConstraint cInterfaceConstraint::make_size(float anchor, float amount, bool percent) {
    return {amount, anchor, 0, SIZE, percent ? PERCENT : EXACT};
}

// Writes 14 bytes, the floats in the machine's own byte order; deserialize has to read them in the
// same sequence.
void cInterfaceConstraint::serialize(std::ostream& out) const {
    out.write(reinterpret_cast<const char*>(&amount), sizeof amount);
    out.write(reinterpret_cast<const char*>(&anchor), sizeof anchor);
    out.write(reinterpret_cast<const char*>(&origin), sizeof origin);
    out.put(static_cast<char>(mode));
    out.put(static_cast<char>(precision));
}

void cInterfaceConstraint::deserialize(std::istream& in) {
    in.read(reinterpret_cast<char*>(&amount), sizeof amount);
    in.read(reinterpret_cast<char*>(&anchor), sizeof anchor);
    in.read(reinterpret_cast<char*>(&origin), sizeof origin);
    char bytes[2] = {0, 0};
    in.read(bytes, 2);
    // Widened through unsigned char so that a byte above 127 does not turn negative. A byte the
    // stream could not deliver stays 0, which is EDGE or EXACT.
    mode = static_cast<unsigned char>(bytes[0]);
    precision = static_cast<unsigned char>(bytes[1]);
}

AxisDefinition::AxisDefinition()
    : primary(cInterfaceConstraint::make_edge(0, 0, 0, false)),
      secondary(cInterfaceConstraint::make_edge(1, 1, 0, false)) {}

AxisDefinition::AxisDefinition(const cInterfaceConstraint& a, const cInterfaceConstraint& b) {
    if (a.mode == cInterfaceConstraint::SIZE && b.mode == cInterfaceConstraint::SIZE)
        throw exUiException("Both constraints are size-type");
    // compute needs the EDGE first, so a leading SIZE changes places; two edges keep their order.
    const bool swap = a.mode == cInterfaceConstraint::SIZE;
    primary = swap ? b : a;
    secondary = swap ? a : b;
}

AxisDefinition::AxisDefinition(float position, float size, float anchor, float origin, bool percent)
    : primary(cInterfaceConstraint::make_edge(anchor, origin, position, percent)),
      secondary(cInterfaceConstraint::make_size(anchor, size, percent)) {}

// Nothing is reordered here, unlike in the constructor from two constraints: a SIZE in first place
// makes compute throw.
AxisDefinition::AxisDefinition(const cDovValue& definition)
    : primary(definition.get(0, cDovValue())), secondary(definition.get(1, cDovValue())) {}

AxisDefinition AxisDefinition::from_fractions(float start, float end) {
    AxisDefinition axis;
    // In a parent from 0 to 400, the fractions 0.25 and 0.75 pin the edges at 0 + 0.25 * 400 = 100
    // and 400 - 0.25 * 400 = 300.
    axis.primary = cInterfaceConstraint::make_edge(0, 0, start, true);
    // Measured back from the far edge, so the end lands at its fraction.
    axis.secondary = cInterfaceConstraint::make_edge(1, 1, end - 1, true);
    return axis;
}

bool AxisDefinition::depends_on_companion() const {
    return primary.precision == cInterfaceConstraint::ASPECT || secondary.precision == cInterfaceConstraint::ASPECT;
}

void AxisDefinition::set_companion(AxisDefinition* other) {
    // Two axes that follow each other would make compute recurse without end. The test comes
    // before the assignment, so a refusal keeps the former link; null passes and unlinks.
    if (other && depends_on_companion() && other->depends_on_companion())
        throw exUiException("Both axisDefinitions rely on their companion");
    _companion = other;
}

std::int32_t AxisDefinition::compute(float t, const cVector2D<long long>& parent_top_left,
                                     const cVector2D<long long>& parent_bottom_right, int axis) const {
    const float lo = static_cast<float>(parent_top_left[axis]);
    const float hi = static_cast<float>(parent_bottom_right[axis]);
    const float span = hi - lo;
    if (primary.mode != cInterfaceConstraint::EDGE) throw exUiException("Primary constraint must be an edge");
    const float p1 = pinned(primary, lo, hi, span);
    if (secondary.mode == cInterfaceConstraint::SIZE) {
        // Pixels per unit of amount: 1 for EXACT, the parent's span for PERCENT, the other axis's
        // extent for ASPECT. An ASPECT amount of 0.5 beside a companion 120 long gives 60.
        // set_companion refuses a companion that is ASPECT too, so the nested calls go one level
        // deep.
        long long factor = 1;
        if (secondary.precision == cInterfaceConstraint::PERCENT) {
            factor = static_cast<long long>(span);
        } else if (secondary.precision == cInterfaceConstraint::ASPECT) {
            // Without a companion there is no other extent to follow.
            factor = _companion ? static_cast<long long>(
                                      _companion->compute(1, parent_top_left, parent_bottom_right, 1 - axis)) -
                                      _companion->compute(0, parent_top_left, parent_bottom_right, 1 - axis)
                                : 0;
        } else if (secondary.precision == 3) {
            throw exUiException("invalid constraint mode");
        }
        const float length = static_cast<float>(factor) * secondary.amount;
        float start = p1;
        // The anchor is the fraction of the widget that sits at p1. Parent 100 to 300, anchor and
        // origin 0.5, amount 0, length 80: p1 = 200, start = 200 - 40 = 160, and t = 1 gives 240.
        if (primary.anchor != 0) start -= length * primary.anchor;
        return saturate(length * t + start);
    }
    if (secondary.mode == cInterfaceConstraint::EDGE) {
        const float d = secondary.anchor - primary.anchor;
        // Equal anchors pin the same point of the widget twice, which leaves its length open and
        // would divide by zero below.
        if (d == 0) throw exUiException("Two edge constraints cannot share the same anchor");
        const float p2 = pinned(secondary, lo, hi, span);
        // Length of the whole widget, from the part between the anchors. Anchors 0.25 and 0.75
        // pinned at 50 and 150 give 100 / 0.5 = 200; start is then 50 - 0.5 * 100 = 0, and t = 1
        // lands at 200.
        const float scale = (p2 - p1) / d;
        float start = p1;
        if (primary.anchor != 0) start -= primary.anchor / d * (p2 - p1);
        return saturate(scale * t + start);
    }
    return 0;
}

void AxisDefinition::move_by(float delta, float span) {
    // Each constraint converts by its own precision, so mixed edges shift by the same distance: 20
    // pixels in a span of 200 add 0.1 to a PERCENT amount and 20 to an EXACT one.
    primary.amount += in_units(primary, delta, span);
    if (secondary.mode == cInterfaceConstraint::EDGE) secondary.amount += in_units(secondary, delta, span);
}

void AxisDefinition::set_position(float position, float span) {
    const float before = primary.amount;
    primary.amount = in_units(primary, position, span);
    if (secondary.mode != cInterfaceConstraint::EDGE) return;
    // The same move in pixels, in the secondary's own units.
    const float moved = primary.precision == cInterfaceConstraint::PERCENT ? (primary.amount - before) * span
                                                                           : primary.amount - before;
    // Span 200, a PERCENT primary at 0.1, position 50: its amount becomes 0.25 and moved is 0.15 *
    // 200 = 30. An EXACT secondary gains 30, a PERCENT one 0.15.
    secondary.amount += in_units(secondary, moved, span);
}

cInterfaceLayout::cInterfaceLayout() { _link(); }

cInterfaceLayout::cInterfaceLayout(const cVector2D<long long>& position, const cVector2D<long long>& size,
                                   const cVector2D<double>& anchor, const cVector2D<double>& origin, bool percent_x,
                                   bool percent_y) {
    set(position, size, anchor, origin, percent_x, percent_y);
}

cInterfaceLayout::cInterfaceLayout(const cDovValue& definition) {
    const auto has = [&](const char* key) { return !definition.is_nil() && definition.has_key(key); };
    if (has("Zone")) {
        for (int axis = 0; axis < 2; ++axis) {
            AxisDefinition& target = axis == 0 ? _x : _y;
            // Elements axis and axis + 2 belong together: < 10 20 300 40 > gives x position 10 and
            // size 300, y position 20 and size 40, in pixels.
            target = AxisDefinition(element(definition, "Zone", axis), element(definition, "Zone", axis + 2),
                                    element(definition, "Anchor", axis), element(definition, "Origin", axis), false);
        }
    } else {
        if (has("X")) _x = AxisDefinition(definition.get("X", cDovValue()));
        if (has("Y")) _y = AxisDefinition(definition.get("Y", cDovValue()));
    }
    _link();
}

// The copied axes still point at the companions held by other until _link redirects them. Left so,
// an ASPECT size would follow the other layout, or dangle once that one is gone.
cInterfaceLayout::cInterfaceLayout(const cInterfaceLayout& other) : _x(other._x), _y(other._y) { _link(); }

cInterfaceLayout& cInterfaceLayout::operator=(const cInterfaceLayout& other) {
    if (this != &other) set_axes(other._x, other._y);
    return *this;
}

cInterfaceLayout cInterfaceLayout::from_fractions(const cZone2D<double>& fractions) {
    cInterfaceLayout layout;
    layout.set_axes(
        AxisDefinition::from_fractions(static_cast<float>(fractions.first.x), static_cast<float>(fractions.first.y)),
        AxisDefinition::from_fractions(static_cast<float>(fractions.second.x),
                                       static_cast<float>(fractions.second.y)));
    return layout;
}

const cInterfaceLayout& cInterfaceLayout::fill_parent() {
    static const cInterfaceLayout layout;
    return layout;
}

void cInterfaceLayout::set_axes(const AxisDefinition& x, const AxisDefinition& y) {
    _x = x;
    _y = y;
    _link();
}

// The percent flags cover position and size alike: with percent_x, a size of 1 is the parent's
// whole width.
void cInterfaceLayout::set(const cVector2D<long long>& position, const cVector2D<long long>& size,
                           const cVector2D<double>& anchor, const cVector2D<double>& origin, bool percent_x,
                           bool percent_y) {
    _x = AxisDefinition(static_cast<float>(position.x), static_cast<float>(size.x), static_cast<float>(anchor.x),
                        static_cast<float>(origin.x), percent_x);
    _y = AxisDefinition(static_cast<float>(position.y), static_cast<float>(size.y), static_cast<float>(anchor.y),
                        static_cast<float>(origin.y), percent_y);
    _link();
}

cZone2D<long long> cInterfaceLayout::resolve(const cZone2D<long long>& parent) const {
    const auto& tl = parent.first;
    const auto& br = parent.second;
    return cZone2D<long long>(cVector2D<long long>(_x.compute(0, tl, br, 0), _y.compute(0, tl, br, 1)),
                              cVector2D<long long>(_x.compute(1, tl, br, 0), _y.compute(1, tl, br, 1)));
}

// parent_size has to be the size of the zone given to resolve, or PERCENT amounts shift by a
// different distance than delta.
void cInterfaceLayout::move_by(const cVector2D<long long>& delta, const cVector2D<long long>& parent_size) {
    _x.move_by(static_cast<float>(delta.x), static_cast<float>(parent_size.x));
    _y.move_by(static_cast<float>(delta.y), static_cast<float>(parent_size.y));
}

void cInterfaceLayout::set_position(const cVector2D<long long>& position, const cVector2D<long long>& parent_size) {
    _x.set_position(static_cast<float>(position.x), static_cast<float>(parent_size.x));
    _y.set_position(static_cast<float>(position.y), static_cast<float>(parent_size.y));
}

void cInterfaceLayout::_link() {
    // The links of a copy point at its own axes; a refused link leaves both unlinked.
    _x.set_companion(nullptr);
    _y.set_companion(nullptr);
    _x.set_companion(&_y);
    _y.set_companion(&_x);
}

}  // namespace Ivra
