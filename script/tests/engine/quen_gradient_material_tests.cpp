// The Gradient and Material script types: presets by name, evaluation, the
// members that change a material, text forms and the value stream.
#include <sstream>

#include "quen_engine_test_support.h"
#include "values/quen_var_function.h"
#include "engine/quen_var_gradient.h"
#include "engine/quen_var_material.h"

namespace Ivra::test {
namespace {

// Drives both types the way a script would: values come from construct or make, members run
// through call, and results are unwrapped into plain cColor or cMaterial values for comparison.
// The Gradient tests look at names, interpolation and the refusal to stream. The Material tests
// also change values in place, so they separate mutable hosts from immutable ones and read the
// held material again after a change. Comparing two variable pointers tests identity, while equals
// tests content.
class GradientType : public cEngineTypes {
 protected:
  tQuenVarPtr preset(const std::string& name) { return construct<cQuenVarGradient>({s(name)}); }
  // The magnitude is passed as a script variable, so the same helper reaches eval with an Integer
  // or a Real.
  cColor eval(const tQuenVarPtr& gradient, const tQuenVarPtr& magnitude) {
    return value_of<cQuenVarColor>(call(gradient, "eval", {magnitude}));
  }
};

TEST_F(GradientType, PresetsByNameInAnyCase) {
  const auto health = preset("hEaLtH");
  // The text form shows the preset's own spelling, Health, and not the spelling passed in.
  EXPECT_EQ(health->to_string(), "[Gradient:Health]");
  EXPECT_EQ(health->to_dov().as_string(), "[Gradient:Health]");
  EXPECT_TRUE(health->equals(preset("HEALTH")));
  EXPECT_TRUE(preset("Fade")->equals(preset("fade")));
  EXPECT_FALSE(preset("Fade")->equals(preset("Mana")));
  const auto copy = construct<cQuenVarGradient>({health});
  EXPECT_TRUE(copy->equals(health));
  EXPECT_EQ(copy->to_string(), "[Gradient:Health]");
  // A gradient that was never given a preset still prints, with nothing after the colon.
  EXPECT_EQ(std::make_shared<cQuenVarGradient>(context, -1, VF_NONE, tQuenConstraints())->to_string(), "[Gradient:]");
}

TEST_F(GradientType, UnknownNamesKeepTheirText) {
  // Case is ignored but blanks are not: a leading or trailing space makes even Health an unknown
  // name.
  for (const char* name : {"Health ", " Health", "", "Rainbow"}) {
    try {
      preset(name);
      // Reached only when nothing was thrown. It records a failure without leaving the loop, so
      // the remaining names are still tried.
      ADD_FAILURE() << name;
    } catch (const exQuenBadInitialization& error) {
      EXPECT_EQ(error.get_message(), std::string("Could not create gradient from string ") + name);
    }
  }
}

TEST_F(GradientType, EvaluatesWithoutClamping) {
  const auto health = preset("Health");
  EXPECT_EQ(eval(health, r(0)), cColor(1, 0, 0, 1));
  // Health runs from red at 0 through yellow at 0.5 to green at 1. So 0.25 is halfway from red to
  // yellow (green 0.5), and 0.75 is halfway from yellow to green (red 0.5).
  EXPECT_EQ(eval(health, r(0.25)), cColor(1, 0.5, 0, 1));
  EXPECT_EQ(eval(health, r(0.5)), cColor(1, 1, 0, 1));
  EXPECT_EQ(eval(health, r(0.75)), cColor(0.5, 1, 0, 1));
  EXPECT_EQ(eval(health, i(1)), cColor(0, 1, 0, 1));
  // Beyond the 0 to 1 range the colour is extrapolated: -1 gives a red channel of -1, and Fade at
  // 2 gives an alpha of 2.
  const cColor low = eval(preset("Monochrome"), i(-1));
  EXPECT_EQ(low.r, -1.0f);
  EXPECT_EQ(eval(preset("Fade"), r(2)).a, 2.0f);
  // Channels are floats, so 0.1 becomes the nearest float; widening it to double exposes the exact
  // stored value.
  EXPECT_EQ(double(eval(preset("Monochrome"), r(0.1)).g), 0.10000000149011612);
}

TEST_F(GradientType, DefaultHasNoColourAndNoStreamForm) {
  const auto empty = std::make_shared<cQuenVarGradient>(context, -1, VF_NONE, tQuenConstraints());
  EXPECT_THROW(call(empty, "eval", {r(0.5)}), exQuenNullReference);
  std::ostringstream out;
  try {
    context.serialize_variable(out, preset("Health"));
    ADD_FAILURE();
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("Gradients are not serializeable"), std::string::npos);
  }
  std::istringstream in("");
  EXPECT_THROW(preset("Health")->deserialize(context, in), std::runtime_error);
}

class MaterialType : public cEngineTypes {
 protected:
  // Zero flags select the plain make, whose result refuses changes; any other flags are handed on
  // to the longer form. The default is mutable because the member calls need it.
  tQuenVarPtr material(const cMaterial& value, uint32_t flags = VF_MUTABLE) {
    return flags ? make<cQuenVarMaterial>(value, flags, 1) : make<cQuenVarMaterial>(value);
  }
  // Returns a copy, so a material read before a member call does not show what that call changed.
  cMaterial material_of(const tQuenVarPtr& value) { return value_of<cQuenVarMaterial>(value); }
  tQuenVarPtr color(float r, float g, float b, float a = 1) { return make<cQuenVarColor>(cColor(r, g, b, a)); }
};

TEST_F(MaterialType, PresetsByName) {
  const cMaterial gold = *cMaterial::get_named("GOLD");
  for (const char* name : {"gold", "GOLD", "Gold"}) EXPECT_EQ(material_of(construct<cQuenVarMaterial>({s(name)})), gold);
  for (const char* name : {"wood", " gold", "gold ", ""}) {
    try {
      construct<cQuenVarMaterial>({s(name)});
      ADD_FAILURE() << name;
    } catch (const exQuenBadInitialization& error) {
      EXPECT_EQ(error.get_message(), std::string("Could not create material from string ") + name);
    }
  }
}

TEST_F(MaterialType, ShininessIsAFloatAndNeedsAMutableHost) {
  const auto built = construct<cQuenVarMaterial>({color(1, 1, 1), color(1, 1, 1), color(1, 1, 1), color(0, 0, 0), r(12.3)});
  EXPECT_EQ(built->to_string(), "[Material]");
  // Even reading the shininess is refused on the constructed value, so the test moves its material
  // into a mutable host first.
  EXPECT_THROW(call(built, "shininess"), exQuenImmutableWrite);
  const auto held = material(material_of(built));
  // 12.3 has no exact float, so the widened result differs from the literal; 2.5 below is exact
  // and comes back unchanged.
  EXPECT_EQ(real_of(call(held, "shininess")), 12.300000190734863);
  EXPECT_EQ(call(held, "set_shininess", {r(2.5)}), held);
  EXPECT_EQ(real_of(call(held, "shininess")), 2.5);
}

TEST_F(MaterialType, ColourMembersChainOnTheHost) {
  const auto value = material(cMaterial(cColor(1, 0.5, 0, 0.5), cColor(1, 1, 1, 1), cColor(0.2f, 0.4f, 0.6f, 0),
                                        cColor(1, 0.5, 0, 0.75f), 1));
  EXPECT_EQ(call(value, "opaquify"), value);
  auto m = material_of(value);
  // Each colour's channels are multiplied by its alpha, and the alpha then becomes 1: (1, 0.5, 0)
  // at alpha 0.5 gives (0.5, 0.25, 0). Specular had alpha 0 and so turns black.
  EXPECT_EQ(m.get_ambient(), cColor(0.5, 0.25, 0, 1));
  EXPECT_EQ(m.get_diffuse(), cColor(1, 1, 1, 1));
  EXPECT_EQ(m.get_specular(), cColor(0, 0, 0, 1));
  EXPECT_EQ(m.get_emission(), cColor(0.75f, 0.375f, 0, 1));

  // Both members return the host, which is what lets the calls chain. The alphas go to 0.75 and
  // then to 1.5, with no clamp at 1.
  const auto chained = call(call(value, "set_alphas", {r(0.75)}), "multiply_alphas", {r(2)});
  EXPECT_EQ(chained, value);
  m = material_of(value);
  EXPECT_EQ(m.get_diffuse(), cColor(1, 1, 1, 1.5f));
  call(value, "multiply_rgb", {r(-1)});
  m = material_of(value);
  EXPECT_EQ(m.get_diffuse(), cColor(-1, -1, -1, 1.5f));
  std::ostringstream out;
  value->serialize(context, out);
  const std::string bytes = out.str();
  // Four colours of four bytes and a four-byte shininess make 20.
  ASSERT_EQ(bytes.size(), 20u);
  // Clamping happens only on writing: the second colour, (-1, -1, -1, 1.5), becomes 0, 0, 0, 255.
  // The explicit length 4 is needed because the literal starts with a NUL.
  EXPECT_EQ(bytes.substr(4, 4), std::string("\0\0\0\xff", 4));

  call(value, "set", {color(0, 0, 0), color(0, 0, 1), color(0, 1, 0), color(1, 0, 0), r(7)});
  EXPECT_EQ(material_of(value), cMaterial(cColor(0, 0, 0, 1), cColor(0, 0, 1, 1), cColor(0, 1, 0, 1),
                                          cColor(1, 0, 0, 1), 7));
  const auto fixed = material(cMaterial(), VF_NONE);
  EXPECT_THROW(call(fixed, "opaquify"), exQuenImmutableWrite);
  EXPECT_THROW(call(fixed, "set_alphas", {i(1)}), std::runtime_error);  // no Integer form
}

TEST_F(MaterialType, CopiesAndStreamRoundTrip) {
  const auto source = material(*cMaterial::get_named("RUBY"));
  const auto copy = construct<cQuenVarMaterial>({source});
  EXPECT_NE(copy, source);
  EXPECT_TRUE(copy->equals(source));
  std::stringstream stream;
  context.serialize_variable(stream, source);
  const auto read = context.deserialize_variable(stream, eQuenStreamTrust::untrusted);
  EXPECT_EQ(read->get_type_id(), quen_type_material);
  // Colours are stored as one byte per channel, so only the shininess, which keeps its full float,
  // is compared exactly.
  EXPECT_EQ(material_of(read).get_shininess(), cMaterial::get_named("RUBY")->get_shininess());
  EXPECT_EQ(std::make_shared<cQuenVarMaterial>(context, -1, VF_NONE, tQuenConstraints())->get_value(context)->get_shininess(),
            0.0f);
}

TEST_F(MaterialType, MembersAreTheTenBindingsAndRefuseTheValueStream) {
  const auto& methods = context.get_type_entry(quen_type_material)->methods;
  EXPECT_EQ(methods.size(), 10u);
  const std::vector<uint32_t> five = {quen_type_color, quen_type_color, quen_type_color, quen_type_color, quen_type_real};
  for (const char* name : {"_Ctor", "set"}) {
    // The assertion must stop the test here, since the function is dereferenced next.
    const auto function = methods.find(context, name, five);
    ASSERT_TRUE(function) << name;
    std::vector<std::string> names;
    for (const auto& parameter : function->get_parameters()) names.push_back(parameter.descriptor.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Ambient", "Diffuse", "Specular", "Emission", "Shininess"}));
  }
  for (const auto& [id, function] : methods) {
    std::ostringstream out;
    try {
      context.serialize_variable(out, cQuenVarFunction::init_from_value(context, function));
      ADD_FAILURE() << function->get_name();
    } catch (const exQuenInvalidType& error) {
      EXPECT_EQ(error.get_message(), "Attempt to call serialize targeting a Function type variable with a bound functor");
    }
  }
}

}  // namespace
}  // namespace Ivra::test
