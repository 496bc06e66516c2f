// The Light type's named-parameter constructors as data: five shapes, the classes
// each parameter accepts, and every combination in its place of creation.
//
// Overload q (0 to 141) is computed from its place alone, so the registration
// (a template instance per place) and the tests read one rule:
//   ambient            2  places  0-1    AmbientColor
//   directional        4  places  2-5    DiffuseColor SpecularColor Direction
//   point              8  places  6-13   ... Position Intensity
//   attenuated point  64  places 14-77   ... Intensity and the three attenuations
//   spot              64  places 78-141  ... Direction, attenuations, SpotCutoff, SpotExponent
// Inside a shape the colour pair changes fastest (Color before String, specular
// fastest), then the numeric parameters count as a four-bit number with
// Intensity the lowest bit (Integer 0, Real 1).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Ivra {

class cQuenContextStated;

// The script class of one constructor parameter.
enum class eLightArg : uint8_t { color, string, vector3d, integer, real };

enum class eLightShape : uint8_t { ambient, directional, point, attenuated_point, spot };

inline constexpr size_t light_constructor_count = 142;
inline constexpr size_t light_max_parameters = 10;

struct cLightConstructorOverload {
  eLightShape shape;
  uint8_t count;     // parameters
  uint8_t colours;   // k: 2 * (DiffuseColor is String) + (SpecularColor is String); ambient: AmbientColor is String
  uint8_t numbers;   // n: bit 0 Intensity .. bit 3 QuadraticAttenuation, set for Real
  std::array<eLightArg, light_max_parameters> classes;
};

namespace quen_light_detail {

struct cShapeRange {
  eLightShape shape;
  size_t first;
  size_t size;
  uint8_t count;
  uint8_t numeric_bits;  // how many numeric parameters vary
};

inline constexpr cShapeRange shape_ranges[] = {
    {eLightShape::ambient, 0, 2, 1, 0},
    {eLightShape::directional, 2, 4, 3, 0},
    {eLightShape::point, 6, 8, 4, 1},
    {eLightShape::attenuated_point, 14, 64, 7, 4},
    {eLightShape::spot, 78, 64, 10, 4},
};

constexpr eLightArg colour_class(bool is_string) { return is_string ? eLightArg::string : eLightArg::color; }
constexpr eLightArg number_class(uint8_t numbers, int bit) {
  return (numbers >> bit) & 1 ? eLightArg::real : eLightArg::integer;
}

}  // namespace quen_light_detail

// The overload at a place of creation (0-based among the 142).
constexpr cLightConstructorOverload light_constructor_overload(size_t place) {
  using namespace quen_light_detail;
  cShapeRange range = shape_ranges[0];
  for (const auto& candidate : shape_ranges) {
    if (place >= candidate.first) range = candidate;
  }
  const size_t offset = place - range.first;
  cLightConstructorOverload o{range.shape, range.count, 0, 0, {}};
  if (range.shape == eLightShape::ambient) {
    o.colours = static_cast<uint8_t>(offset);
    o.classes[0] = colour_class(offset == 1);
    return o;
  }
  o.colours = static_cast<uint8_t>(offset % 4);
  o.numbers = static_cast<uint8_t>(offset / 4);
  o.classes[0] = colour_class(o.colours >> 1);
  o.classes[1] = colour_class(o.colours & 1);
  switch (range.shape) {
    case eLightShape::directional:
      o.classes[2] = eLightArg::vector3d;
      break;
    case eLightShape::point:
      o.classes[2] = eLightArg::vector3d;
      o.classes[3] = number_class(o.numbers, 0);
      break;
    case eLightShape::attenuated_point:
      o.classes[2] = eLightArg::vector3d;
      for (int bit = 0; bit < 4; ++bit) o.classes[3 + bit] = number_class(o.numbers, bit);
      break;
    default:  // spot
      o.classes[2] = eLightArg::vector3d;
      o.classes[3] = eLightArg::vector3d;
      for (int bit = 0; bit < 4; ++bit) o.classes[4 + bit] = number_class(o.numbers, bit);
      o.classes[8] = eLightArg::real;
      o.classes[9] = eLightArg::real;
      break;
  }
  return o;
}

// The parameter names of a shape, in argument order ("LinearAttennuation" is
// the name scripts and saved descriptions know).
std::span<const char* const> light_shape_parameter_names(eLightShape shape);
uint32_t light_arg_type_id(eLightArg arg);
const char* light_arg_type_name(eLightArg arg);

// One bound function of the Light type as scripts see it.
struct cLightBindingDescription {
  std::string name;
  std::vector<std::string> parameter_names;
  std::vector<uint32_t> parameter_types;
  uint32_t result_type;
};

// The 155 bound functions of the Light type in their order of creation: the copy
// constructor, the 142 named-parameter constructors, then the twelve members.
const std::vector<cLightBindingDescription>& light_binding_catalogue();

// The prototype text of a binding ("_Ctor0Color1String2Vector3D"), from the
// fixed type names.
std::string light_prototype_text(const cLightBindingDescription& binding);

}  // namespace Ivra
