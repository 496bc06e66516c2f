// cLight: construction, comparison, text and binary forms.
#include "classes/light.h"

#include <istream>
#include <ostream>

namespace Ivra {

// Builds, compares, prints and streams lights. The default constructor gives white diffuse and
// specular colours and a black ambient one, and the full constructor starts from it and then goes
// through the setters. The two stream methods must handle the same fields in the same order,
// because nothing in the data labels them.
cLight::cLight() : _diffuse(1, 1, 1, 1), _specular(1, 1, 1, 1), _ambient(0, 0, 0, 1) {}

cLight::cLight(const cColor& ambient, const cColor& diffuse, const cColor& specular, float intensity,
               const cVector3D<double>& position, const cVector3D<double>& direction, float spot_cutoff,
               float spot_exponent, float const_attenuation, float linear_attenuation,
               float quadratic_attenuation, bool enabled)
    : cLight() {
    set_colors(ambient, diffuse, specular, intensity);
    set_position(position);
    // Through the setter the direction is normalised here too: (0, 0, 2) is stored as (0, 0, 1).
    set_direction(direction);
    set_properties(spot_cutoff, spot_exponent, const_attenuation, linear_attenuation, quadratic_attenuation,
                   enabled);
}

void cLight::set_colors(const cColor& ambient, const cColor& diffuse, const cColor& specular,
                        float intensity) {
    _ambient = ambient;
    _diffuse = diffuse;
    _specular = specular;
    _intensity = intensity;
}

void cLight::set_properties(float spot_cutoff, float spot_exponent, float const_attenuation,
                            float linear_attenuation, float quadratic_attenuation, bool enabled) {
    _spot_cutoff = spot_cutoff;
    _spot_exponent = spot_exponent;
    _const_attenuation = const_attenuation;
    _linear_attenuation = linear_attenuation;
    _quadratic_attenuation = quadratic_attenuation;
    _enabled = enabled;
}

bool cLight::is_directional() const {
    return !is_spotlight() && _direction.x == 0 && _direction.y == 0 && _direction.z == 0;
}

bool cLight::operator==(const cLight& other) const {
    // The float properties are compared exactly, without a tolerance, so a light with a NaN
    // property is unequal even to itself.
    return _diffuse == other._diffuse && _specular == other._specular && _ambient == other._ambient &&
           _position == other._position && _direction == other._direction &&
           _spot_cutoff == other._spot_cutoff && _spot_exponent == other._spot_exponent &&
           _const_attenuation == other._const_attenuation &&
           _linear_attenuation == other._linear_attenuation &&
           _quadratic_attenuation == other._quadratic_attenuation && _intensity == other._intensity &&
           _enabled == other._enabled;
}

void cLight::serialize(std::ostream& out) const {
    // This order is the binary format: moving a line here without the same move in deserialize
    // would load one field into another. Intensity comes after the attenuations.
    _diffuse.serialize(out);
    _specular.serialize(out);
    _ambient.serialize(out);
    _position.serialize(out);
    _direction.serialize(out);
    for (float value : {_spot_cutoff, _spot_exponent, _const_attenuation, _linear_attenuation,
                        _quadratic_attenuation, _intensity})
        write_pod(out, value);
    // The flag is written as one byte, 1 or 0.
    write_binary<unsigned char>(out, _enabled ? 1 : 0);
}

void cLight::deserialize(std::istream& in) {
    _diffuse.deserialize(in);
    _specular.deserialize(in);
    _ambient.deserialize(in);
    _position.deserialize(in);
    // Read straight into the field and not through set_direction, so the stored value comes back
    // without being normalised again.
    _direction.deserialize(in);
    // Pointers are listed so that the loop fills the members; a list of floats would only fill
    // copies.
    for (float* value : {&_spot_cutoff, &_spot_exponent, &_const_attenuation, &_linear_attenuation,
                         &_quadratic_attenuation, &_intensity})
        read_pod(in, *value);
    // Starts from the present flag, so a read that stores nothing leaves it as it was.
    unsigned char enabled = _enabled ? 1 : 0;
    read_binary<unsigned char>(in, enabled);
    // Any non-zero byte counts as enabled.
    _enabled = enabled != 0;
}

std::ostream& operator<<(std::ostream& out, const cLight& light) {
    // Only the colours and the intensity are printed, so lights that differ elsewhere can look the
    // same.
    return out << " <Ambient:" << light.get_ambient() << ", Diffuse:" << light.get_diffuse()
               << ", Specular:" << light.get_specular() << ", Intensity: " << light.get_intensity() << ">";
}

cLightList make_default_lights() {
    // The list and its light are new on each call, so editing one caller's default light leaves
    // the others alone.
    auto lights = std::make_shared<std::vector<std::shared_ptr<cLight>>>();
    lights->push_back(std::make_shared<cLight>());
    return lights;
}

}  // namespace Ivra
