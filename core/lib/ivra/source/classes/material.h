// cMaterial: the surface colours and shininess of the 3D renderers, with named presets.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "classes/color.h"

namespace Ivra {

class cMaterial : public iSerializeable {
public:
    cMaterial();
    cMaterial(const cColor& ambient, const cColor& diffuse, const cColor& specular, const cColor& emission,
              float shininess);
    cMaterial(const cMaterial& other) = default;
    virtual ~cMaterial() = default;

    cMaterial& operator=(const cMaterial& other) = default;

    void serialize(std::ostream& out) const override;
    void deserialize(std::istream& in) override;

    const cColor& get_ambient() const { return _ambient; }
    const cColor& get_diffuse() const { return _diffuse; }
    const cColor& get_specular() const { return _specular; }
    const cColor& get_emission() const { return _emission; }
    float get_shininess() const { return _shininess; }
    void set_ambient(const cColor& color) { _ambient = color; }
    void set_diffuse(const cColor& color) { _diffuse = color; }
    void set_specular(const cColor& color) { _specular = color; }
    void set_emission(const cColor& color) { _emission = color; }
    void set_shininess(float shininess) { _shininess = shininess; }

    void set_alpha(float alpha);
    void multiply_alpha(float factor);
    cMaterial& operator*=(float factor);
    void premultiply_alpha();

    bool operator==(const cMaterial& other) const;
    bool operator!=(const cMaterial& other) const { return !(*this == other); }

    static bool is_named(const std::string& name);
    // The shared preset, or null when the name is not a preset.
    static const cMaterial* get_named(const std::string& name);
    // The preset names, upper case, in the order of the preset table.
    static const std::vector<std::string>& get_preset_names();

private:
    cColor _ambient;
    cColor _diffuse;
    cColor _specular;
    cColor _emission;
    float _shininess;
};

std::ostream& operator<<(std::ostream& out, const cMaterial& material);

}  // namespace Ivra
