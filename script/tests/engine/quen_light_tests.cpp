// The Light script type: its registered functions against the catalogue, every
// constructor overload called with its own argument types, the constructor
// shapes' lights, the readers' errors, kinds, members and the binary form.
#include <cmath>
#include <sstream>

#include "quen_engine_test_support.h"
#include "values/quen_var_function.h"
#include "engine/quen_var_light.h"
#include "util/strings.h"

namespace Ivra::test {
namespace {

// Exercises the Light type through its live method table and through real calls. One test matches
// the table against the catalogue, and another builds a light from every overload and reads the
// colours back. The others follow a light through its life: defaults, kind, setters, property
// writes, copying and the binary form. The kind is not an argument but follows from the cutoff and
// the direction, so several tests change those two and ask again. Lights are immutable here unless
// a test asks for VF_MUTABLE.
class LightType : public cEngineTypes {
 protected:
  const cQuenFunctionTable& methods() { return context.get_type_entry(quen_type_light)->methods; }

  tQuenVarPtr color(float r, float g, float b, float a = 1) { return make<cQuenVarColor>(cColor(r, g, b, a)); }
  tQuenVarPtr light(const cLight& value, uint32_t flags = VF_NONE) {
    return flags ? make<cQuenVarLight>(value, flags, 1) : make<cQuenVarLight>(value);
  }
  cLight light_of(const tQuenVarPtr& value) { return value_of<cQuenVarLight>(value); }

  // An argument of each class: colours as white or as the text "red", numbers 2 or 2.0.
  tQuenVarPtr argument_for(eLightArg arg) {
    // Integer and Real arguments carry the same number, so the expected intensity does not depend
    // on the overload. White and red differ, so a swapped colour pair is noticed.
    switch (arg) {
      case eLightArg::color: return color(1, 1, 1);
      case eLightArg::string: return s("red");
      case eLightArg::vector3d: return v3(0, 0, 5);
      case eLightArg::integer: return i(2);
      case eLightArg::real: break;
    }
    return r(2.0);
  }

  // Gives one line such as "spot_cutoff() -> Real", using the context's type names so that rows
  // can be compared as text.
  std::string describe(const cQuenFunction& function) {
    std::string text = function.get_name() + "(";
    for (size_t p = 0; p < function.get_parameter_count(); ++p) {
      const auto& parameter = function.get_parameters()[p];
      text += (p ? ", " : "") + parameter.descriptor.name + ": " + context.get_type_name(parameter.type_id);
    }
    return text + ") -> " + context.get_type_name(function.get_return_type());
  }
};

// The method map holds exactly the catalogue: 155 functions, each with its
// parameter names, classes and result; the dump follows the order of creation.
TEST_F(LightType, MethodMapIsTheCatalogue) {
  const auto& catalogue = light_binding_catalogue();
  // All 155 stay in the table although some constructors share a prototype id, so entries with
  // equal ids must not replace each other.
  EXPECT_EQ(methods().size(), 155u);
  std::string dump;
  for (const auto& binding : catalogue) {
    // The lookup uses the name and the full list of argument types, which is unique per binding,
    // and not the prototype id, which is not.
    auto function = methods().find(context, binding.name, binding.parameter_types);
    // A missing function has to end the test, because the lines below dereference it.
    ASSERT_TRUE(function) << light_prototype_text(binding);
    ASSERT_EQ(function->get_parameter_count(), binding.parameter_names.size());
    for (size_t p = 0; p < binding.parameter_names.size(); ++p) {
      const auto& parameter = function->get_parameters()[p];
      EXPECT_EQ(parameter.descriptor.name, binding.parameter_names[p]);
      EXPECT_EQ(parameter.descriptor.mode, 0);
      EXPECT_EQ(parameter.descriptor.reserved, 0u);
      EXPECT_EQ(parameter.descriptor.description, "");
    }
    EXPECT_EQ(function->get_return_type(), binding.result_type);
    EXPECT_EQ(function->get_prototype_id(), hash64(light_prototype_text(binding)));
    dump += describe(*function) + "\n";
  }
  // The dump is split back into rows, and row n describes catalogue entry n. A line break inside a
  // name would change the row count asserted next.
  std::istringstream lines(dump);
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  ASSERT_EQ(rows.size(), 155u);
  EXPECT_EQ(rows[0], "_Ctor(Source: Light) -> Light");
  EXPECT_EQ(rows[1], "_Ctor(AmbientColor: Color) -> Light");
  EXPECT_EQ(rows[2], "_Ctor(AmbientColor: String) -> Light");
  // Row 0 is the copy constructor, so a row number equals the overload's 1-based place: CSV is
  // place 3 + 1 = 4.
  EXPECT_EQ(rows[4], "_Ctor(DiffuseColor: Color, SpecularColor: String, Direction: Vector3D) -> Light");
  // Place 7 + 4 * 1 + 0 = 11, the first point form with a Real intensity.
  EXPECT_EQ(rows[11], "_Ctor(DiffuseColor: Color, SpecularColor: Color, Position: Vector3D, Intensity: Real) -> Light");
  EXPECT_EQ(rows[15],
            "_Ctor(DiffuseColor: Color, SpecularColor: Color, Position: Vector3D, Intensity: Integer, "
            "ConstantAttenuation: Integer, LinearAttennuation: Integer, QuadraticAttenuation: Integer) -> Light");
  EXPECT_EQ(rows[142],
            "_Ctor(DiffuseColor: String, SpecularColor: String, Position: Vector3D, Direction: Vector3D, "
            "Intensity: Real, ConstantAttenuation: Real, LinearAttennuation: Real, QuadraticAttenuation: Real, "
            "SpotCutoff: Real, SpotExponent: Real) -> Light");
  EXPECT_EQ(rows[143], "set_color(Ambient: Color, Diffuse: Color, Specular: Color, Intensity: Real) -> Nil");
  EXPECT_EQ(rows[144],
            "set_properties(SpotlightCutoff: Real, SpotlightExponent: Real, ConstantAttenuation: Real, "
            "LinearAttennuation: Real, QuadraticAttenuation: Real, Enabled: Boolean) -> Nil");
  EXPECT_EQ(rows[145], "spot_cutoff() -> Real");
  EXPECT_EQ(rows[154], "is_directional() -> Boolean");
}

// Every overload answers a call with its own argument classes, the sixteen
// pairs with colliding prototype ids included: each runs its own body, so the
// colours come out as its classes say.
TEST_F(LightType, EveryConstructorOverloadIsCallable) {
  const cColor white(1, 1, 1, 1);
  const cColor red(1, 0, 0, 1);
  for (size_t place = 0; place < light_constructor_count; ++place) {
    const auto overload = light_constructor_overload(place);
    tQuenVarList arguments;
    for (size_t a = 0; a < overload.count; ++a) arguments.push_back(argument_for(overload.classes[a]));
    // Declared outside the assertion so that the light is still available after the macro's own
    // block.
    tQuenVarPtr value;
    ASSERT_NO_THROW(value = construct<cQuenVarLight>(arguments)) << "place " << place;
    const cLight built = light_of(value);
    // Gives the colour that argument a stands for. For a (Color, String) overload, diffuse must be
    // white and specular red; if its colliding twin ran instead, the two could not both come out
    // right.
    const auto colour = [&](size_t a) { return overload.classes[a] == eLightArg::string ? red : white; };
    // An ambient light has a single colour argument, so the loop must move on before the second
    // one is looked up.
    if (overload.shape == eLightShape::ambient) {
      EXPECT_EQ(built.get_ambient(), colour(0)) << place;
      continue;
    }
    EXPECT_EQ(built.get_diffuse(), colour(0)) << place;
    EXPECT_EQ(built.get_specular(), colour(1)) << place;
    // Directional lights take no intensity argument, so there is no 2 to find in them.
    if (overload.shape != eLightShape::directional) {
      EXPECT_EQ(built.get_intensity(), 2.0f) << place;
    }
  }
}

TEST_F(LightType, ShapesFillTheirDefaults) {
  const auto ambient = light_of(construct<cQuenVarLight>({s("WHITE")}));
  EXPECT_EQ(ambient, light_of(construct<cQuenVarLight>({color(1, 1, 1)})));
  EXPECT_EQ(ambient.get_diffuse(), cColor(0, 0, 0, 1));
  EXPECT_EQ(ambient.get_specular(), cColor(0, 0, 0, 1));
  // The default direction is (1, 1, 1) scaled to unit length, and each component is 1 / sqrt(3).
  for (double component : {ambient.get_direction().x, ambient.get_direction().y, ambient.get_direction().z}) {
    EXPECT_EQ(component, 0.5773502691896258);
  }
  // An ambient light counts as directional because that default direction is not zero.
  EXPECT_TRUE(quen_light_is_directional(ambient));

  // Hex text is accepted in lower case and without a leading #. The Integer 2 ends up as the same
  // float as the Real 2.0 in the comparison at the end of this block.
  const auto point = light_of(construct<cQuenVarLight>({color(1, 1, 1), s("ff0000"), v3(1, 2, 3), i(2)}));
  EXPECT_EQ(point.get_intensity(), 2.0f);
  EXPECT_EQ(point.get_position(), cVector3D<double>(1, 2, 3));
  // A zero direction together with a cutoff of 180 is what makes this a point light.
  EXPECT_EQ(point.get_direction(), cVector3D<double>(0, 0, 0));
  EXPECT_EQ(point.get_ambient(), cColor(0, 0, 0, 1));
  EXPECT_EQ(point.get_spot_cutoff(), 180.0f);
  EXPECT_EQ(point.get_const_attenuation(), 1.0f);
  EXPECT_TRUE(point.get_enabled());
  EXPECT_TRUE(quen_light_is_point(point));
  EXPECT_EQ(point, light_of(construct<cQuenVarLight>({color(1, 1, 1), color(1, 0, 0), v3(1, 2, 3), r(2.0)})));

  const auto directional = light_of(construct<cQuenVarLight>({color(1, 1, 1), color(1, 1, 1), v3(0, 0, 5)}));
  // The constructor normalises the direction, so (0, 0, 5) becomes (0, 0, 1).
  EXPECT_EQ(directional.get_direction(), cVector3D<double>(0, 0, 1));
  EXPECT_TRUE(quen_light_is_directional(directional));
  // A zero vector has no direction to normalise, and the light then counts as a point light
  // although the directional constructor was used.
  EXPECT_TRUE(quen_light_is_point(light_of(construct<cQuenVarLight>({color(1, 1, 1), color(1, 1, 1), v3(0, 0, 0)}))));

  const auto attenuated = construct<cQuenVarLight>({s("navy"), s("NAVY"), v3(0, 0, 5), i(2), i(1), i(0), i(0)});
  // Colour names ignore case, and Integer and Real numbers of equal value build equal lights.
  EXPECT_EQ(light_of(attenuated),
            light_of(construct<cQuenVarLight>({s("navy"), s("navy"), v3(0, 0, 5), r(2), r(1), r(0), r(0)})));
  EXPECT_EQ(light_of(attenuated).get_position(), cVector3D<double>(0, 0, 5));
  EXPECT_TRUE(quen_light_is_point(light_of(attenuated)));

  // Mixes Integer and Real in the first four numbers on purpose. The cutoff and the exponent have
  // to be Real, as no overload takes them as Integer.
  const auto spot = [&](double cutoff, const tQuenVarPtr& direction) {
    return light_of(construct<cQuenVarLight>({color(1, 1, 1), color(1, 1, 1), v3(1, 2, 3), direction, i(1), r(0.5),
                                              i(0), r(0.25), r(cutoff), r(3)}));
  };
  const auto cone = spot(45, v3(0, 0, 5));
  EXPECT_TRUE(quen_light_is_spot(cone));
  EXPECT_EQ(cone.get_spot_exponent(), 3.0f);
  EXPECT_EQ(cone.get_const_attenuation(), 0.5f);
  EXPECT_EQ(cone.get_quadratic_attenuation(), 0.25f);
  EXPECT_EQ(cone.get_direction(), cVector3D<double>(0, 0, 1));
  EXPECT_EQ(cone.get_position(), cVector3D<double>(1, 2, 3));
  // The spot constructor does not guarantee a spot light. With a cutoff of 180 the direction
  // decides: zero gives a point light, and (1, 0, 0) below gives a directional one.
  EXPECT_TRUE(quen_light_is_point(spot(180, v3(0, 0, 0))));
  EXPECT_TRUE(quen_light_is_point(spot(0, v3(0, 0, 0))));
  EXPECT_TRUE(quen_light_is_directional(spot(180, v3(1, 0, 0))));
  // Floats near 180 are about 0.000015 apart, so 180.000001 is stored as exactly 180 and the light
  // is not a spot.
  EXPECT_FALSE(quen_light_is_spot(spot(180.000001, v3(1, 0, 0))));
}

TEST_F(LightType, NumbersPassThroughFloats) {
  const auto built = construct<cQuenVarLight>({color(1, 1, 1), color(1, 1, 1), v3(0, 0, 0), r(0.1)});
  // Unlike a Material's shininess, a Light's intensity can be read from an immutable host.
  EXPECT_EQ(real_of(call(built, "intensity")), 0.10000000149011612);
  // 2^24 + 1 is the first whole number a float cannot hold; it rounds to 16777216, so the Integer
  // loses its last unit.
  const auto big = construct<cQuenVarLight>({color(1, 1, 1), color(1, 1, 1), v3(0, 0, 0), i((1 << 24) + 1)});
  EXPECT_EQ(real_of(call(big, "intensity")), 16777216.0);
}

TEST_F(LightType, UnmatchedArgumentClassesHaveNoConstructor) {
  // Each list misses an overload for its own reason: an Integer cutoff, a number in place of the
  // direction, two arguments where no such arity exists, a lone number, and a Boolean as
  // intensity.
  const std::vector<tQuenVarList> unmatched = {
      {color(1, 1, 1), color(1, 1, 1), v3(0, 0, 0), v3(0, 0, 1), i(1), i(1), i(0), i(0), i(45), r(0)},
      {color(1, 1, 1), color(1, 1, 1), i(3)},
      {color(1, 1, 1), v3(0, 0, 0)},
      {i(1)},
      {color(1, 1, 1), color(1, 1, 1), v3(0, 0, 0), make<cQuenVarBoolean>(true)},
  };
  for (const auto& arguments : unmatched) EXPECT_THROW(construct<cQuenVarLight>(arguments), std::runtime_error);
}

// A bad colour text is reported by the function call with the parameter's index,
// the reader's kind and the parser's message.
TEST_F(LightType, BadColourTextNamesItsParameter) {
  // Compares only the beginning of the message, up to the length of the expected text, so anything
  // that follows is left open.
  const auto expect_refusal = [&](const tQuenVarList& arguments, const std::string& expected) {
    try {
      construct<cQuenVarLight>(arguments);
      ADD_FAILURE() << "no refusal";
    } catch (const exQuenFunctionInvalidParamType& error) {
      EXPECT_EQ(error.get_name(), "ExceptionInvalidFunctionParamType");
      EXPECT_EQ(error.get_message().substr(0, expected.size()), expected);
    }
  };
  // The leading # is counted as part of the code, so #FF0000 fails on its length. Parameter
  // indexes start at 0, so the second argument is reported as 1.
  expect_refusal({color(1, 1, 1), s("#FF0000"), v3(0, 0, 0), i(2)},
                 "Recieved cQuenVar type (String: invalid hexcode length for hexcode: #FF0000) when type color "
                 "compatible was expected as parameter 1 in function call to _Ctor");
  // Both texts are bad here, and the report names parameter 0. The eight-character nocolour gets a
  // different message from the seven-character code above.
  expect_refusal({s("nocolour"), s("#12"), v3(0, 0, 0)},
                 "Recieved cQuenVar type (String: Invalid color hex code: nocolour) when type color "
                 "compatible was expected as parameter 0 in function call to _Ctor");
}

TEST_F(LightType, ReadersTakeOnlyTheirClasses) {
  // The readers are called directly here, without a function call around them, so their own
  // internal exception is visible.
  EXPECT_EQ(get_light_real_compatible(context, 0, i(2)), 2.0f);
  EXPECT_EQ(get_light_real_compatible(context, 0, r(0.1)), 0.1f);
  EXPECT_EQ(get_light_color_compatible(context, 0, s("FF0000")), cColor(1, 0, 0, 1));
  try {
    get_light_real_compatible(context, 4, s("x"));
    ADD_FAILURE();
  } catch (const exDovScriptFunctionInvalidParamTypeInternal& error) {
    // The index is only passed through into the error: 4 is reported although no argument list
    // exists.
    EXPECT_EQ(error.get_index(), 4);
    EXPECT_EQ(error.get_expected(), "Real_compatible");
    EXPECT_EQ(error.get_received(), "String");
  }
  try {
    get_light_color_compatible(context, 0, i(3));
    ADD_FAILURE();
  } catch (const exDovScriptFunctionInvalidParamTypeInternal& error) {
    EXPECT_EQ(error.get_expected(), "color compatible");
    EXPECT_EQ(error.get_received(), "Integer");
  }
}

TEST_F(LightType, DefaultsKindsAndMembers) {
  // The cast to the concrete type is needed for get_value below, which gives direct access to the
  // held light.
  auto value = std::static_pointer_cast<cQuenVarLight>(light(cLight(), VF_MUTABLE));
  EXPECT_EQ(value->to_string(), "[Light]");
  EXPECT_EQ(real_of(call(value, "intensity")), 1.0);
  EXPECT_EQ(real_of(call(value, "spot_cutoff")), 180.0);
  EXPECT_EQ(real_of(call(value, "const_attenuation")), 1.0);
  EXPECT_EQ(real_of(call(value, "linear_attenuation")), 0.0);
  EXPECT_EQ(real_of(call(value, "quadratic_attenuation")), 0.0);
  // Calls a Boolean getter by name and returns a plain bool, so nothing refers to the temporary
  // result afterwards.
  const auto flag = [&](const char* name) { return *static_cast<cQuenVarBoolean&>(*call(value, name)).get_value(context); };
  EXPECT_TRUE(flag("is_enabled"));
  // The defaults are a cutoff of 180 and no direction, which makes a new light a point light.
  EXPECT_TRUE(flag("is_point"));
  EXPECT_FALSE(flag("is_spot"));
  EXPECT_FALSE(flag("is_directional"));

  // Refers to the light inside the variable and not to a copy, so it shows what later script calls
  // write and must not outlive value.
  auto& held = *value->get_value(context);
  // A cutoff of 45 turns the point light into a spot. The setter returns Nil, so unlike the
  // Material setters it cannot be chained.
  EXPECT_EQ(call(value, "set_properties", {r(45), r(2), r(1), r(0.1), r(0), make<cQuenVarBoolean>(false)})
                ->get_type_id(),
            quen_type_nil);
  EXPECT_TRUE(flag("is_spot"));
  EXPECT_FALSE(flag("is_enabled"));
  EXPECT_EQ(real_of(call(value, "linear_attenuation")), 0.10000000149011612);
  // The intensity belongs to set_color, so set_properties must leave it alone.
  EXPECT_EQ(held.get_intensity(), 1.0f);
  // Puts the cutoff back to 180; otherwise the light would remain a spot in the direction checks
  // below.
  call(value, "set_properties", {r(180), r(0), r(1), r(0), r(0), make<cQuenVarBoolean>(true)});
  held.set_position(cVector3D<double>(4, 5, 6));
  call(value, "set_color", {color(0.5, 0.5, 0.5), color(1, 0, 0), color(0, 1, 0), r(3)});
  EXPECT_EQ(held.get_ambient(), cColor(0.5, 0.5, 0.5, 1));
  EXPECT_EQ(held.get_intensity(), 3.0f);
  // The position was written directly into the held light, and set_color must preserve it along
  // with the cutoff.
  EXPECT_EQ(held.get_position(), cVector3D<double>(4, 5, 6));
  EXPECT_EQ(held.get_spot_cutoff(), 180.0f);

  // The direction property is written as given, not normalised.
  auto direction = std::static_pointer_cast<cQuenVarVector3D>(
      quen_make_property_value(context, value, context.get_type_entry(quen_type_light)->properties.at("direction")));
  direction->set_from_variable(context, v3(0, 0, 5));
  // The same vector passed to a constructor would come out as (0, 0, 1). With the cutoff at 180,
  // any direction other than zero is enough to make the light directional.
  EXPECT_EQ(held.get_direction(), cVector3D<double>(0, 0, 5));
  EXPECT_TRUE(flag("is_directional"));
  // Assigns into the held light instead of replacing the variable, so the property value made
  // above still writes to the same place.
  held = cLight(cColor(0, 0, 0, 1), cColor(0, 0, 0, 1), cColor(0, 0, 0, 1), 1, {}, {}, 180, 0, 1, 0, 0, true);
  // Negative zero compares equal to zero, so this is still no direction and the light stays a
  // point light.
  direction->set_from_variable(context, v3(-0.0, 0, 0));
  EXPECT_TRUE(flag("is_point"));
  // NaN is unequal to 180 and fails every ordered comparison, yet the light must count as a spot.
  // Rewriting the kind test as a range check such as cutoff < 180 would change this answer.
  held.set_properties(NAN, 0, 1, 0, 0, true);
  EXPECT_TRUE(flag("is_spot"));
}

TEST_F(LightType, SettersNeedAMutableHost) {
  const auto value = light(cLight());
  EXPECT_THROW(call(value, "set_color", {color(0, 0, 0), color(0, 0, 0), color(0, 0, 0), r(3)}), exQuenImmutableWrite);
  // The refused call must leave nothing half written: the light still equals a default one, and
  // its intensity is 1 and not 3.
  EXPECT_EQ(light_of(value), cLight());
  EXPECT_EQ(real_of(call(value, "intensity")), 1.0);
}

TEST_F(LightType, CopiesAndBinaryForm) {
  // The colour channels are 0 or 1 and the fractions 0.5 and 0.25 are exact floats, so the round
  // trip can be compared for full equality.
  const cLight source(cColor(1, 0, 0, 1), cColor(0, 1, 0, 1), cColor(0, 0, 1, 1), 2, {1, 2, 3}, {0, 0, 1}, 45, 2, 1,
                      0.5f, 0.25f, false);
  EXPECT_EQ(light_of(construct<cQuenVarLight>({light(source)})), source);
  std::ostringstream out;
  light(source)->serialize(context, out);
  // Three colours at 4 bytes, two vectors of three doubles at 24, six floats at 4 and one byte for
  // the enabled flag: 12 + 48 + 24 + 1 = 85.
  EXPECT_EQ(out.str().size(), 3u * 4 + 2 * 24 + 6 * 4 + 1);
  // The value's own serialize is used without the context's variable wrapper, so the reader has to
  // start from a variable that is already a Light.
  auto read = std::make_shared<cQuenVarLight>(context, -1, VF_NONE, tQuenConstraints());
  std::istringstream in(out.str());
  read->deserialize(context, in);
  EXPECT_EQ(light_of(read), source);
}

TEST_F(LightType, BoundFunctionsRefuseTheValueStream) {
  for (const auto& [id, function] : methods()) {
    std::ostringstream out;
    try {
      // Wrapping the function gives a variable with a bound functor, and the context must refuse
      // to write it for constructors and members alike.
      context.serialize_variable(out, cQuenVarFunction::init_from_value(context, function));
      ADD_FAILURE() << function->get_name();
    } catch (const exQuenInvalidType& error) {
      EXPECT_EQ(error.get_message(), "Attempt to call serialize targeting a Function type variable with a bound functor");
    }
  }
}

}  // namespace
}  // namespace Ivra::test
