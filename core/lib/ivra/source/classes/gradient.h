// cGradient: a named colour function of t, with the preset gradients.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "classes/color.h"
#include "util/named_object.h"

namespace Ivra {

class cGradient : public cNamedObject {
public:
    // Writes the colour at t into the output and returns it.
    using color_function = cColor& (*)(cColor& out, float t);

    cGradient();
    cGradient(const std::string& name, color_function function);
    cGradient(const cGradient& other) = default;
    virtual ~cGradient() = default;

    cGradient& operator=(const cGradient& other);

    // Gradients have no binary form; both throw.
    void serialize(std::ostream& out) const override;
    void deserialize(std::istream& in) override;

    // Throws std::runtime_error for a gradient without a function.
    cColor get_color(float t) const;
    color_function get_function() const { return _function; }

    bool operator==(const cGradient& other) const { return _function == other._function; }
    bool operator!=(const cGradient& other) const { return !(*this == other); }

    // The shared preset, or null when the name is not a preset.
    static std::shared_ptr<cGradient> get_named(const std::string& name);
    static bool is_named(const std::string& name);
    // The presets' names in their table's order.
    static std::vector<std::string> get_preset_names();

private:
    color_function _function;
};

std::ostream& operator<<(std::ostream& out, const cGradient& gradient);

}  // namespace Ivra
