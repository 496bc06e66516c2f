// cnSpiritType: the shared definition of a kind of spirit: name, flags, radius and prototypes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "classes/color.h"
#include "classes/vector.h"

namespace Ivra {
class cDovValue;
}

namespace Ivra::Nira {

class cnSpiritAi;
class iSpiritViewNira;

// The built-in flag words; a word's index is its bit number.
const char* const SPIRIT_TYPE_FLAG_NAMES[2] = {"Unplaceable", "NoCollide"};

class cnSpiritType {
public:
    enum eFlag : int { UNPLACEABLE = 0, NO_COLLIDE = 1 };

    // Reads "flags" (a word or a list of words) and "radius" (a number or a pair).
    cnSpiritType(std::string name, const cDovValue& definition, std::shared_ptr<iSpiritViewNira> view,
                 std::shared_ptr<cnSpiritAi> behaviour);
    virtual ~cnSpiritType();

    const std::string& get_name() const { return _name; }
    std::uint64_t get_flags() const { return _flags; }
    bool has_flag(int bit) const { return bit >= 0 && bit < 64 && ((_flags >> bit) & 1u) != 0; }
    // Custom flags are matched exactly as written; built-in words are bits only.
    bool has_custom_flag(const std::string& word) const;
    const cVector2D<double>& get_radius() const { return _radius; }
    const std::shared_ptr<cnSpiritAi>& get_behaviour_prototype() const { return _behaviourPrototype; }
    const std::shared_ptr<iSpiritViewNira>& get_view_prototype() const { return _viewPrototype; }

    // A new clone of the prototype for each call; empty without one.
    std::shared_ptr<cnSpiritAi> create_behaviour() const;
    std::shared_ptr<iSpiritViewNira> create_view() const;

    // The type's look through its view prototype; nothing without one.
    void draw_view(const cVector2D<long long>& position, const cColor& color) const;
    void draw_view_sized(const cVector2D<long long>& position, const cVector2D<long long>& size,
                         const cColor& color) const;
    void draw_view_sized_neutral(const cVector2D<long long>& position, const cVector2D<long long>& size,
                                 const cColor& color) const;

private:
    void _read_flags(const cDovValue& flags);
    void _read_radius(const cDovValue& radius);

    std::string _name;
    std::uint64_t _flags = 0;
    cVector2D<double> _radius{0, 0};
    std::shared_ptr<cnSpiritAi> _behaviourPrototype;
    std::shared_ptr<iSpiritViewNira> _viewPrototype;
    std::unordered_map<std::uint64_t, bool> _customFlags;
};

}  // namespace Ivra::Nira
