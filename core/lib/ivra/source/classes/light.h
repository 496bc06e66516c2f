// cLight: one light source for 3D rendering, with its kind tests and binary form.
#pragma once

#include <iosfwd>
#include <memory>
#include <vector>

#include "classes/color.h"
#include "classes/vector.h"

namespace Ivra {

// Stores the colours, placement, cone and attenuation of one light. Its kind is not a field: the
// three kind tests work it out from the spot cutoff and the direction, so a setter can change the
// kind. Values are held directly, which lets the defaulted copies be independent of their source.
class cLight : public iSerializeable {
public:
    cLight();
    cLight(const cColor& ambient, const cColor& diffuse, const cColor& specular, float intensity,
           const cVector3D<double>& position, const cVector3D<double>& direction, float spot_cutoff,
           float spot_exponent, float const_attenuation, float linear_attenuation,
           float quadratic_attenuation, bool enabled);
    cLight(const cLight& other) = default;
    cLight& operator=(const cLight& other) = default;
    virtual ~cLight() = default;

    void serialize(std::ostream& out) const override;
    void deserialize(std::istream& in) override;

    void set_colors(const cColor& ambient, const cColor& diffuse, const cColor& specular, float intensity);
    void set_position(const cVector3D<double>& position) { _position = position; }
    // Stored normalised; the zero vector stays zero.
    void set_direction(const cVector3D<double>& direction) { _direction = direction.normalized(); }
    void set_properties(float spot_cutoff, float spot_exponent, float const_attenuation,
                        float linear_attenuation, float quadratic_attenuation, bool enabled);

    // Both 180 and 0 mean no cone, compared exactly: 45 makes a spotlight, and so does 179.5.
    bool is_spotlight() const { return _spot_cutoff != 180 && _spot_cutoff != 0; }
    bool is_directional() const;
    // Defined as what the other two tests leave over, and is_directional excludes spotlights, so
    // exactly one of the three is true.
    bool is_point() const { return !is_spotlight() && !is_directional(); }

    bool operator==(const cLight& other) const;
    bool operator!=(const cLight& other) const { return !(*this == other); }

    // This and the other reference getters point into the light: they stay valid only while it
    // lives and show later changes by the setters.
    const cColor& get_diffuse() const { return _diffuse; }
    const cColor& get_specular() const { return _specular; }
    const cColor& get_ambient() const { return _ambient; }
    const cVector3D<double>& get_position() const { return _position; }
    const cVector3D<double>& get_direction() const { return _direction; }
    float get_spot_cutoff() const { return _spot_cutoff; }
    float get_spot_exponent() const { return _spot_exponent; }
    float get_const_attenuation() const { return _const_attenuation; }
    float get_linear_attenuation() const { return _linear_attenuation; }
    float get_quadratic_attenuation() const { return _quadratic_attenuation; }
    float get_intensity() const { return _intensity; }
    bool get_enabled() const { return _enabled; }

private:
    cColor _diffuse;
    cColor _specular;
    cColor _ambient;
    cVector3D<double> _position;
    // Unit length or zero when it comes from set_direction; deserialize stores what it reads.
    cVector3D<double> _direction;
    // The default 180 keeps a new light from being a spotlight.
    float _spot_cutoff = 180;
    float _spot_exponent = 0;
    // With the usual divisor c + l * d + q * d * d, the defaults 1, 0 and 0 give 1 at any
    // distance, so the light does not fade.
    float _const_attenuation = 1;
    float _linear_attenuation = 0;
    float _quadratic_attenuation = 0;
    float _intensity = 1;
    bool _enabled = true;
};

std::ostream& operator<<(std::ostream& out, const cLight& light);

using cLightList = std::shared_ptr<std::vector<std::shared_ptr<cLight>>>;
// A new list holding one default light; scenes and mesh assets start from it.
cLightList make_default_lights();

}  // namespace Ivra
