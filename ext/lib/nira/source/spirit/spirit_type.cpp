// cnSpiritType: reading a type's flags and radius, making its spirits' behaviours and views.
#include "spirit/spirit_type.h"

#include "dov_value.h"
#include "spirit/spirit_ai.h"
#include "util/strings.h"
#include "view/spirit_view.h"

namespace Ivra::Nira {

// Turns a type's Dov definition into flag bits, custom flag hashes and a radius, and holds the
// behaviour and view prototypes. The constructor reads only the keys that are present, so a
// missing one leaves no flags or a zero radius. Spirits get their own clones of the prototypes,
// while the draw methods use the view prototype itself, without a spirit.
cnSpiritType::cnSpiritType(std::string name, const cDovValue& definition, std::shared_ptr<iSpiritViewNira> view,
                           std::shared_ptr<cnSpiritAi> behaviour)
    : _name(std::move(name)), _behaviourPrototype(std::move(behaviour)), _viewPrototype(std::move(view)) {
    if (definition.has_key("flags"))
        _read_flags(definition.at("flags"));
    if (definition.has_key("radius"))
        _read_radius(definition.at("radius"));
}

cnSpiritType::~cnSpiritType() = default;

void cnSpiritType::_read_flags(const cDovValue& flags) {
    // Built-in words match in any case and end as a bit only: "nocollide" is word 1, so it sets
    // the value 2. Other words are kept as the hash of their exact spelling.
    const auto add = [this](const std::string& word) {
        const std::string lower = to_lower(word);
        for (int bit = 0; bit < 2; ++bit)
            if (lower == to_lower(SPIRIT_TYPE_FLAG_NAMES[bit])) {
                _flags |= std::uint64_t{1} << bit;
                return;
            }
        _customFlags[hash64(word)] = true;
    };
    // A single word needs no list around it.
    if (!flags.is_type(cDovValue::LIST)) {
        add(flags.to_string());
        return;
    }
    for (const cDovValue& word : flags.values())
        add(word.to_string());
}

void cnSpiritType::_read_radius(const cDovValue& radius) {
    if (radius.is_type(cDovValue::LIST)) {
        const std::vector<cDovValue> pair = radius.values();
        // A list of any other length than two leaves the radius as it was, at zero.
        if (pair.size() == 2)
            _radius = {pair[0].to_double(), pair[1].to_double()};
        return;
    }
    if (radius.is_type(cDovValue::OBJECT))
        return;
    const double r = radius.to_double();
    // One number serves both axes: 0.5 gives {0.5, 0.5}.
    _radius = {r, r};
}

bool cnSpiritType::has_custom_flag(const std::string& word) const { return _customFlags.count(hash64(word)) != 0; }

std::shared_ptr<cnSpiritAi> cnSpiritType::create_behaviour() const {
    // Null without a prototype, so callers must check the result.
    return _behaviourPrototype ? _behaviourPrototype->clone() : nullptr;
}

std::shared_ptr<iSpiritViewNira> cnSpiritType::create_view() const {
    return _viewPrototype ? _viewPrototype->clone() : nullptr;
}

void cnSpiritType::draw_view(const cVector2D<long long>& position, const cColor& color) const {
    if (_viewPrototype)
        _viewPrototype->draw(position, color);
}

void cnSpiritType::draw_view_sized(const cVector2D<long long>& position, const cVector2D<long long>& size,
                                   const cColor& color) const {
    if (_viewPrototype)
        _viewPrototype->draw_sized(position, size, color);
}

void cnSpiritType::draw_view_sized_neutral(const cVector2D<long long>& position, const cVector2D<long long>& size,
                                           const cColor& color) const {
    if (_viewPrototype)
        _viewPrototype->draw_sized_neutral(position, size, color);
}

}  // namespace Ivra::Nira
