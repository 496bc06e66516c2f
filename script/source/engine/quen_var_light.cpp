// The light script type: kind tests, properties, its twelve members and the copy
// constructor, the argument readers and the named-parameter constructor body.
#include "engine/quen_var_light.h"

#include "dov_value.h"
#include "binding/quen_binding.h"
#include "values/quen_exception.h"
#include "engine/quen_var_color.h"
#include "engine/quen_var_vector.h"

namespace Ivra {

// Exposes lights to scripts, sorts them into kinds and builds them from loosely typed arguments. A
// light stores no kind here: the tests derive it from cutoff and direction, so a later change to
// either can change the answer. Named-parameter constructors pass a shape and their arguments to
// make_light_from_arguments, where build_light reads them through the compatible readers and fills
// the values that the shape lacks. Properties reach colours and vectors by address, while numbers
// are read through getters and changed through the two setters.
const std::string cQuenVarLight::TypeName = "Light";

bool quen_light_is_spot(const cLight& light) {
  const float cutoff = light.get_spot_cutoff();
  // For example, a cutoff of 45 is a spot, while 180 and 0 are not.
  return !(cutoff == 180.0f) && !(cutoff == 0.0f);
}

bool quen_light_is_point(const cLight& light) {
  // The spot test must come first: a light with cutoff 45 and a zero direction would otherwise
  // count as a point light.
  if (quen_light_is_spot(light)) return false;
  const auto& d = light.get_direction();
  // The comparison is exact, so 0.000001 in one component already makes the light directional;
  // negative zero still counts as zero.
  return d.x == 0.0 && d.y == 0.0 && d.z == 0.0;
}

bool quen_light_is_directional(const cLight& light) {
  // Defined as what the other two tests leave over, so exactly one of the three kinds holds for a
  // given light.
  return !quen_light_is_spot(light) && !quen_light_is_point(light);
}

cColor get_light_color_compatible(cQuenContextStated& context, size_t index, const tQuenVarPtr& argument) {
  const auto position = static_cast<int32_t>(index);
  if (argument->get_type_id() == quen_type_color) {
    return *static_cast<cQuenVarColor&>(*argument).get_value(context);
  }
  if (argument->get_type_id() != quen_type_string) {
    throw exDovScriptFunctionInvalidParamTypeInternal(position, "color compatible", argument->get_type_name());
  }
  const std::string text = *static_cast<cQuenVarString&>(*argument).get_value(context);
  // Names are tried before codes, in the same order as quen_color_from_text; the difference lies
  // in how a bad code is reported.
  if (cColor::is_named(text)) return cColor::get_named(text);
  try {
    return cColor(text);
  } catch (const std::exception& error) {
    // The colour's own error is turned into a parameter error, so the script learns which argument
    // failed, with the original message kept inside "(String: ...)".
    throw exDovScriptFunctionInvalidParamTypeInternal(position, "color compatible",
                                                      std::string("(String: ") + error.what() + ")");
  }
}

float get_light_real_compatible(cQuenContextStated& context, size_t index, const tQuenVarPtr& argument) {
  double value = 0;
  if (argument->get_type_id() == quen_type_integer) {
    value = static_cast<double>(*static_cast<cQuenVarInteger&>(*argument).get_value(context));
  } else if (argument->get_type_id() == quen_type_real) {
    value = *static_cast<cQuenVarReal&>(*argument).get_value(context);
  } else {
    // Strings are refused even when they hold digits; the index is passed on as given, counting
    // from 0.
    throw exDovScriptFunctionInvalidParamTypeInternal(static_cast<int32_t>(index), "Real_compatible",
                                                      argument->get_type_name());
  }
  return static_cast<float>(value);
}

namespace {

using tContext = cQuenContextStated;
using tLightThis = cQuenThis<cQuenVarLight>;
using tVector = cVector3D<double>;

// A function-local static is built on first use, so it does not depend on the order in which
// globals are initialised, and the returned reference stays usable after the call.
const cColor& black() {
  static const cColor color(0, 0, 0, 1);
  return color;
}
const tVector& zero_vector() {
  static const tVector vector(0, 0, 0);
  return vector;
}
const tVector& one_vector() {
  static const tVector vector(1, 1, 1);
  return vector;
}

// Unlike the colour and number readers, this tests no type: the argument must already be a
// Vector3D. The reference points at the argument's value, so it must not outlive that argument.
const tVector& vector_of(tContext& context, const tQuenVarPtr& argument) {
  return *static_cast<cQuenVarVector3D&>(*argument).get_value(context);
}

// Reals read in parameter order from `first`.
template <size_t N>
std::array<float, N> reals_from(tContext& context, std::span<const tQuenVarPtr* const> arguments, size_t first) {
  std::array<float, N> values{};
  // The parameter index travels with the read, so an error names the right argument: with first =
  // 4, a bad third real is reported at index 6.
  for (size_t i = 0; i < N; ++i) values[i] = get_light_real_compatible(context, first + i, *arguments[first + i]);
  return values;
}

cLight build_light(tContext& c, eLightShape shape, std::span<const tQuenVarPtr* const> a) {
  // Handled before the common reads because an ambient light has one argument, and a[1] would lie
  // past the end.
  if (shape == eLightShape::ambient) {
    const cColor ambient = get_light_color_compatible(c, 0, *a[0]);
    // The direction is (1, 1, 1) and not zero, so with cutoff 180 the point test fails and such a
    // light answers true to is_directional.
    return cLight(ambient, black(), black(), 1, zero_vector(), one_vector(), 180, 0, 1, 0, 0, true);
  }
  const cColor diffuse = get_light_color_compatible(c, 0, *a[0]);
  const cColor specular = get_light_color_compatible(c, 1, *a[1]);
  switch (shape) {
    case eLightShape::directional:
      // The direction comes from the script; if it is zero, the finished light is classed as a
      // point light.
      return cLight(black(), diffuse, specular, 1, zero_vector(), vector_of(c, *a[2]), 180, 0, 1, 0, 0, true);
    case eLightShape::point: {
      const float intensity = get_light_real_compatible(c, 3, *a[3]);
      // Cutoff 180 together with a zero direction is what quen_light_is_point looks for.
      return cLight(black(), diffuse, specular, intensity, vector_of(c, *a[2]), zero_vector(), 180, 0, 1, 0, 0, true);
    }
    case eLightShape::attenuated_point: {
      const auto r = reals_from<4>(c, a, 3);
      // r[0] is a[3], the intensity; r[1] to r[3] are a[4] to a[6], the constant, linear and
      // quadratic attenuation.
      return cLight(black(), diffuse, specular, r[0], vector_of(c, *a[2]), zero_vector(), 180, 0, r[1], r[2], r[3],
                    true);
    }
    default: {  // spot: the reals, then Direction before Position
      const auto r = reals_from<6>(c, a, 4);
      const tVector& direction = vector_of(c, *a[3]);
      const tVector& position = vector_of(c, *a[2]);
      // The constructor order differs from the parameter order: cutoff and exponent are the last
      // arguments, a[8] and a[9], and so r[4] and r[5], yet they go in before the attenuations
      // r[1] to r[3].
      return cLight(black(), diffuse, specular, r[0], position, direction, r[4], r[5], r[1], r[2], r[3], true);
    }
  }
}

// These return the address of the light's own member as an untyped pointer, so the type ids in
// register_properties must match: colour for the first three, Vector3D for the last two.
void* light_ambient_of(cLight& light) { return const_cast<cColor*>(&light.get_ambient()); }
void* light_diffuse_of(cLight& light) { return const_cast<cColor*>(&light.get_diffuse()); }
void* light_specular_of(cLight& light) { return const_cast<cColor*>(&light.get_specular()); }
void* light_position_of(cLight& light) { return const_cast<tVector*>(&light.get_position()); }
void* light_direction_of(cLight& light) { return const_cast<tVector*>(&light.get_direction()); }

// The getter is a template argument, which lets the lambda stay free of captures and still differ
// per member.
template <float (cLight::*Reader)() const>
void bind_reader(tContext& c, cQuenFunctionTable& t, const char* name) {
  quen_bind_member(c, t, name, [](tContext& c, tLightThis self) { return double((quen_host_value(c, self).*Reader)()); },
                   {});
}

template <bool (*Test)(const cLight&)>
void bind_test(tContext& c, cQuenFunctionTable& t, const char* name) {
  quen_bind_member(c, t, name, [](tContext& c, tLightThis self) { return Test(quen_host_value(c, self)); }, {});
}

// Wraps the getter as a free function, the form that bind_test takes.
bool enabled_of(const cLight& light) { return light.get_enabled(); }

using tRealRef = cQuenVarRef<cQuenVarReal>;
using tColorRef = cQuenVarRef<cQuenVarColor>;

// Setters read their arguments from the last to the first, after the host check.
void bind_setters(tContext& c, cQuenFunctionTable& t) {
  quen_bind_member(c, t, "set_color", [](tContext& c, cQuenMutableThis<cQuenVarLight> self, tColorRef ambient,
                                         tColorRef diffuse, tColorRef specular, tRealRef intensity) {
    // All four values are copied before the light is touched, so a read that throws leaves it
    // unchanged, and arguments taken from this same light are read before they are overwritten.
    const auto i = static_cast<float>(*intensity->get_value(c));
    const cColor s = *specular->get_value(c);
    const cColor d = *diffuse->get_value(c);
    const cColor a = *ambient->get_value(c);
    quen_host_value(c, self).set_colors(a, d, s, i);
  }, {{"Ambient"}, {"Diffuse"}, {"Specular"}, {"Intensity"}});
  quen_bind_member(c, t, "set_properties", [](tContext& c, cQuenMutableThis<cQuenVarLight> self, tRealRef cutoff,
                                              tRealRef exponent, tRealRef constant, tRealRef linear,
                                              tRealRef quadratic, cQuenVarRef<cQuenVarBoolean> enabled) {
    const bool e = *enabled->get_value(c);
    const auto q = static_cast<float>(*quadratic->get_value(c));
    const auto l = static_cast<float>(*linear->get_value(c));
    const auto k = static_cast<float>(*constant->get_value(c));
    const auto x = static_cast<float>(*exponent->get_value(c));
    const auto s = static_cast<float>(*cutoff->get_value(c));
    // Here s is the cutoff and x the exponent; k, l and q are the constant, linear and quadratic
    // attenuation.
    quen_host_value(c, self).set_properties(s, x, k, l, q, e);
  }, {{"SpotlightCutoff"}, {"SpotlightExponent"}, {"ConstantAttenuation"}, {"LinearAttennuation"},
      {"QuadraticAttenuation"}, {"Enabled"}});
}

}  // namespace

std::shared_ptr<cQuenVarLight> make_light_from_arguments(cQuenContextStated& context, eLightShape shape,
                                                         std::span<const tQuenVarPtr* const> arguments) {
  // build_light finishes or throws before a variable is made, so a bad argument leaves no
  // half-built Light.
  return cQuenVarLight::init_from_value(context, build_light(context, shape, arguments));
}

cDovValue cQuenVarLight::to_dov() const { return cDovValue("[Light]"); }
std::string cQuenVarLight::to_string() const { return "[Light]"; }

tQuenProperties cQuenVarLight::register_properties(tContext&) {
  return {{"ambient", quen_property_at<cLight, &light_ambient_of>(quen_type_color)},
          {"diffuse", quen_property_at<cLight, &light_diffuse_of>(quen_type_color)},
          {"specular", quen_property_at<cLight, &light_specular_of>(quen_type_color)},
          {"position", quen_property_at<cLight, &light_position_of>(quen_type_vector3d)},
          {"direction", quen_property_at<cLight, &light_direction_of>(quen_type_vector3d)}};
}

cQuenFunctionTable cQuenVarLight::register_members(tContext& c) {
  cQuenFunctionTable t;
  quen_bind_member(c, t, "_Ctor", [](tContext& c, cQuenVarRef<cQuenVarLight> source) {
    return quen_make_variable_copy<cQuenVarLight>(c, source.get_var());
  }, {{"Source"}});
  _add_light_constructors_small(c, t);
  _add_light_constructors_attenuated(c, t);
  _add_light_constructors_spot_low(c, t);
  _add_light_constructors_spot_high(c, t);
  bind_setters(c, t);
  bind_reader<&cLight::get_spot_cutoff>(c, t, "spot_cutoff");
  bind_reader<&cLight::get_spot_exponent>(c, t, "spot_exponent");
  bind_reader<&cLight::get_const_attenuation>(c, t, "const_attenuation");
  bind_reader<&cLight::get_linear_attenuation>(c, t, "linear_attenuation");
  bind_reader<&cLight::get_quadratic_attenuation>(c, t, "quadratic_attenuation");
  bind_reader<&cLight::get_intensity>(c, t, "intensity");
  bind_test<&enabled_of>(c, t, "is_enabled");
  bind_test<&quen_light_is_spot>(c, t, "is_spot");
  bind_test<&quen_light_is_point>(c, t, "is_point");
  bind_test<&quen_light_is_directional>(c, t, "is_directional");
  return t;
}

}  // namespace Ivra
