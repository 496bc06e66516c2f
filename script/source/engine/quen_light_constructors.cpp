// The Light type's binding catalogue: names, parameter names and classes of its
// 155 bound functions in their order of creation.
#include "engine/quen_light_constructors.h"

#include "engine/quen_engine_value.h"
#include "values/quen_types.h"

namespace Ivra {

namespace {

// Builds a plain description of each function bound on the Light type: its name, parameter names,
// parameter type ids and result type id. The copy constructor goes in first, then the constructors
// computed place by place from the header's overload rule, then a table of members. Shapes supply
// the parameter names, and argument classes are turned into type ids that the prototype text later
// spells as fixed names. The list is built on first request and shared from then on.
const char* const ambient_names[] = {"AmbientColor"};
const char* const directional_names[] = {"DiffuseColor", "SpecularColor", "Direction"};
const char* const point_names[] = {"DiffuseColor", "SpecularColor", "Position", "Intensity"};
const char* const attenuated_names[] = {"DiffuseColor",        "SpecularColor",      "Position",
                                        "Intensity",           "ConstantAttenuation", "LinearAttennuation",
                                        "QuadraticAttenuation"};
const char* const spot_names[] = {"DiffuseColor",        "SpecularColor",      "Position",
                                  "Direction",           "Intensity",          "ConstantAttenuation",
                                  "LinearAttennuation",  "QuadraticAttenuation", "SpotCutoff",
                                  "SpotExponent"};

struct cMemberRow {
  const char* name;
  std::vector<std::string> parameters;
  std::vector<uint32_t> types;
  uint32_t result;
};

std::vector<cLightBindingDescription> build_catalogue() {
  std::vector<cLightBindingDescription> catalogue;
  catalogue.push_back({"_Ctor", {"Source"}, {quen_type_light}, quen_type_light});
  // The copy constructor already fills index 0, so the overload of a place sits at index place + 1
  // and the members start at index 143. Place 20 is offset 6 of the attenuated shape: colours 6 %
  // 4 = 2 and numbers 6 / 4 = 1, giving String, Color, Vector3D, Real and three Integers.
  for (size_t place = 0; place < light_constructor_count; ++place) {
    const cLightConstructorOverload overload = light_constructor_overload(place);
    const auto names = light_shape_parameter_names(overload.shape);
    cLightBindingDescription binding{"_Ctor", {names.begin(), names.end()}, {}, quen_type_light};
    // The classes array has ten slots whatever the shape, and unused ones read as color, so the
    // loop must stop at the overload's count. That count equals the length of the shape's name
    // array, which keeps names and types paired by index.
    for (size_t i = 0; i < overload.count; ++i) binding.parameter_types.push_back(light_arg_type_id(overload.classes[i]));
    catalogue.push_back(std::move(binding));
  }
  const uint32_t real = quen_type_real;
  const cMemberRow members[] = {
      {"set_color", {"Ambient", "Diffuse", "Specular", "Intensity"},
       {quen_type_color, quen_type_color, quen_type_color, real}, quen_type_nil},
      {"set_properties",
       {"SpotlightCutoff", "SpotlightExponent", "ConstantAttenuation", "LinearAttennuation", "QuadraticAttenuation",
        "Enabled"},
       {real, real, real, real, real, quen_type_boolean},
       quen_type_nil},
      {"spot_cutoff", {}, {}, real},
      {"spot_exponent", {}, {}, real},
      {"const_attenuation", {}, {}, real},
      {"linear_attenuation", {}, {}, real},
      {"quadratic_attenuation", {}, {}, real},
      {"intensity", {}, {}, real},
      {"is_enabled", {}, {}, quen_type_boolean},
      {"is_spot", {}, {}, quen_type_boolean},
      {"is_point", {}, {}, quen_type_boolean},
      {"is_directional", {}, {}, quen_type_boolean},
  };
  for (const auto& row : members) catalogue.push_back({row.name, row.parameters, row.types, row.result});
  return catalogue;
}

const char* fixed_type_name(uint32_t type_id) {
  switch (type_id) {
    case quen_type_color: return "Color";
    case quen_type_string: return "String";
    case quen_type_vector3d: return "Vector3D";
    case quen_type_integer: return "Integer";
    case quen_type_real: return "Real";
    case quen_type_boolean: return "Boolean";
    case quen_type_light: return "Light";
    // An id outside the list, such as the nil result of set_color, yields a question mark; the
    // parameter types in the catalogue are all listed above.
    default: return "?";
  }
}

}  // namespace

std::span<const char* const> light_shape_parameter_names(eLightShape shape) {
  switch (shape) {
    case eLightShape::ambient: return ambient_names;
    case eLightShape::directional: return directional_names;
    case eLightShape::point: return point_names;
    case eLightShape::attenuated_point: return attenuated_names;
    case eLightShape::spot: break;
  }
  // Spot leaves the switch and is answered here, so every path returns a value. The spans view
  // arrays of static lifetime and stay valid after the call.
  return spot_names;
}

uint32_t light_arg_type_id(eLightArg arg) {
  switch (arg) {
    case eLightArg::color: return quen_type_color;
    case eLightArg::string: return quen_type_string;
    case eLightArg::vector3d: return quen_type_vector3d;
    case eLightArg::integer: return quen_type_integer;
    case eLightArg::real: break;
  }
  return quen_type_real;
}

const char* light_arg_type_name(eLightArg arg) { return fixed_type_name(light_arg_type_id(arg)); }

const std::vector<cLightBindingDescription>& light_binding_catalogue() {
  // The local static is built once, on the first call, and callers may keep the reference until
  // static destruction at program exit.
  static const std::vector<cLightBindingDescription> catalogue = build_catalogue();
  return catalogue;
}

// Joins the name with each parameter's index and type name; parameter names and the result type
// leave no trace in the text. Place 20 gives
// "_Ctor0String1Color2Vector3D3Real4Integer5Integer6Integer".
std::string light_prototype_text(const cLightBindingDescription& binding) {
  std::string text = binding.name;
  for (size_t i = 0; i < binding.parameter_types.size(); ++i) {
    text += std::to_string(i);
    text += fixed_type_name(binding.parameter_types[i]);
  }
  return text;
}

}  // namespace Ivra
