// The Color and camera script types: names and hex codes, channel measures,
// colour codes, binary forms, zoom and the camera properties.
#include <stdexcept>

#include "quen_engine_test_support.h"
#include "values/quen_exception.h"

namespace Ivra {
namespace {

using namespace test;
using cEngineColor = cEngineTypes;
using cEngineCamera = cEngineTypes;

TEST_F(cEngineColor, FromNamesAndHexCodes) {
  struct cCase {
    const char* text;
    cColor expected;
  };
  // Names match in any letter case. Three or four hex digits give one digit per channel, divided
  // by 15, so the 8 in "F80" becomes 8/15. Six or eight give two per channel, divided by 255, so
  // the final 80 in "ff000080" is an alpha of 128/255. Without alpha digits the colour is opaque.
  for (const auto& [text, expected] : {cCase{"red", {1, 0, 0, 1}}, cCase{"Red", {1, 0, 0, 1}},
                                       cCase{"RED", {1, 0, 0, 1}}, cCase{"INVISIBLE", {1, 1, 1, 0}},
                                       cCase{"F80", {1, 8.0f / 15, 0, 1}}, cCase{"ff000080", {1, 0, 0, 128.0f / 255}},
                                       cCase{"00FF00", {0, 1, 0, 1}}, cCase{"f0f8", {1, 0, 1, 8.0f / 15}}}) {
    const cColor color = value_of<cQuenVarColor>(construct<cQuenVarColor>({s(text)}));
    EXPECT_EQ(color, expected) << text << ":" << color;
  }
  struct cRefusal {
    const char* text;
    const char* message;
  };
  // The length is judged before the digits: "#FF0000" fails as seven characters because the hash
  // sign counts, and the empty text fails the same way. "red " is not trimmed to the name; with
  // four characters it passes as a length and then fails on its letters.
  for (const auto& [text, message] : {cRefusal{"#FF0000", "invalid hexcode length for hexcode: #FF0000"},
                                      cRefusal{"", "invalid hexcode length for hexcode: "},
                                      cRefusal{"red ", "Invalid color hex code: red "},
                                      cRefusal{"GGGGGG", "Invalid color hex code: GGGGGG"}}) {
    EXPECT_EQ(message_of<std::runtime_error>([&] { construct<cQuenVarColor>({s(text)}); }), message);
  }
}

TEST_F(cEngineColor, FromChannelsAndHsv) {
  const auto color = construct<cQuenVarColor>({r(0.1), r(0.2), r(0.3), r(1)});
  // Channels are kept as floats, so 0.1 reads back as the nearest float widened to double, while
  // the text form prints it short.
  EXPECT_EQ(real_of(call(color, "red")), 0.10000000149011612);
  EXPECT_EQ(color->to_string(), " <0.1, 0.2, 0.3, 1>");
  struct cCase {
    double h, s, v;
    float r, g, b;
  };
  // Hue counts in turns, so 1/3 is green. It is not wrapped and the result is not clamped: 1.5
  // gives a blue near -3 instead of the cyan of hue 0.5, and a full turn leaves a tiny rest in
  // blue.
  for (const auto& c : {cCase{0, 1, 1, 1, 0, 0}, cCase{1.0 / 3, 1, 1, 0, 1, 0}, cCase{0, 0, 0.5, 0.5, 0.5, 0.5},
                        cCase{1, 1, 1, 1, 0, 2.384185791015625e-07f}, cCase{1.5, 1, 1, 1, 0, -2.999999761581421f}}) {
    // Three reals are read as hue, saturation and value, with alpha set to 1; four, as above, are
    // the channels themselves.
    const cColor hsv = value_of<cQuenVarColor>(construct<cQuenVarColor>({r(c.h), r(c.s), r(c.v)}));
    EXPECT_EQ(hsv.r, c.r) << c.h;
    EXPECT_EQ(hsv.g, c.g) << c.h;
    EXPECT_EQ(hsv.b, c.b) << c.h;
    EXPECT_EQ(hsv.a, 1);
  }
  // Created without arguments, a colour is opaque white.
  const tQuenVarPtr fresh = context.get_type_entry(quen_type_color)->create(context, 1, VF_NONE, {});
  EXPECT_EQ(fresh->to_string(), " <1, 1, 1, 1>");
}

TEST_F(cEngineColor, Measures) {
  auto color = [&](float r, float g, float b, float a) { return make<cQuenVarColor>(cColor(r, g, b, a)); };
  struct cCase {
    tQuenVarPtr color;
    const char* member;
    double expected;
  };
  // Hue ignores alpha, and a grey has hue 0. Chroma and the brightness measures are scaled by
  // alpha: the largest channel 0.8 at alpha 0.5 gives 0.4, and a spread of 1 at alpha 0.5 gives a
  // chroma of 0.5.
  const std::vector<cCase> cases = {
      {color(1, 0.5f, 0, 1), "hue", 0.08333337306976318},
      {color(0, 0, 1, 1), "hue", 0.6666666865348816},
      {color(0.5f, 0.5f, 0.5f, 1), "hue", 0},
      {color(1, 0.5f, 0, 0.5f), "hue", 0.08333337306976318},
      {color(1, 0.5f, 0, 0.5f), "chroma", 0.5},
      {color(1, 1, 1, 1), "luminosity", 1},
      {color(1, 1, 1, 1), "hsl_saturation", 0},
      {color(1, 0, 0, 1), "hsv_saturation", 1},
      {color(1, 1, 1, 0.5f), "average_brightness", 0.5},
      {color(0.2f, 0.8f, 0.4f, 0.5f), "max_channel_brightness", 0.4000000059604645},
      {color(0.25f, 0.75f, 0.5f, 1), "min_channel_brightness", 0.25},
      {color(0.25f, 0.75f, 0.5f, 0.5f), "alpha", 0.5},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(real_of(call(entry.color, entry.member)), entry.expected) << entry.member << entry.color->to_string();
  }
  // Each digit is a channel times 8, cut to a whole number and held within 0 to 8, alpha last:
  // 0.99 gives 7.92 and so 7, -1 gives 0, 2 gives 8, and 0.124 gives 0.
  for (const auto& [c, code] : {std::pair{cColor(0.5f, 0.25f, 0.99f, 1), "#C4278"},
                                std::pair{cColor(-1, 2, 0.124f, 1), "#C0808"}, std::pair{cColor(0, 0, 0, 1), "#C0008"}}) {
    EXPECT_EQ(text_of(call(make<cQuenVarColor>(c), "code")), code);
  }
}

TEST_F(cEngineColor, SetAndEquality) {
  const auto color = mutable_value<cQuenVarColor>(cColor(1, 1, 1, 1));
  // The call hands back the host variable itself, not a new colour.
  EXPECT_EQ(call(color, "set", {r(0), r(0), r(0), r(1)}), color);
  EXPECT_EQ(value_of<cQuenVarColor>(color), cColor(0, 0, 0, 1));
  const auto fixed = make<cQuenVarColor>(cColor(1, 1, 1, 1), VF_NONE, 2);
  EXPECT_EQ(message_of<exQuenImmutableWrite>([&] { call(fixed, "set", {r(0), r(0), r(0), r(1)}); }),
            "Function requires mutable host variable");
  // The refusal comes before any channel is written.
  EXPECT_EQ(value_of<cQuenVarColor>(fixed), cColor(1, 1, 1, 1));
  // Colours compare with a tolerance that lies between these two cases: 0.000009 apart is equal,
  // 0.00002 is not.
  EXPECT_TRUE(make<cQuenVarColor>(cColor(0.5f, 0, 0, 1))->equals(make<cQuenVarColor>(cColor(0.500009f, 0, 0, 1))));
  EXPECT_FALSE(make<cQuenVarColor>(cColor(0.5f, 0, 0, 1))->equals(make<cQuenVarColor>(cColor(0.50002f, 0, 0, 1))));
  const cDovValue data = make<cQuenVarColor>(cColor(0.5f, 0.25f, 0, 1))->to_dov();
  ASSERT_EQ(data.size(), 4u);
  EXPECT_EQ(data.values()[1].as_float(), 0.25);
}

TEST_F(cEngineCamera, ZoomAndForms) {
  const tQuenVarPtr camera = context.get_type_entry(quen_type_camera2d)->create(context, 1, VF_MUTABLE, {});
  EXPECT_EQ(real_of(call(camera, "zoom")), 1);
  EXPECT_EQ(camera->to_string(), "[Camera2D]");
  // The data form is the same text, which carries neither position nor zoom.
  EXPECT_EQ(camera->to_dov().as_string(), "[Camera2D]");
  EXPECT_EQ(call(camera, "set_zoom", {r(0.1)}), get_shared_nil());
  EXPECT_EQ(real_of(call(camera, "zoom")), 0.10000000149011612);
  // A negative zoom is stored as given, with no clamping.
  call(camera, "set_zoom", {r(-2)});
  EXPECT_EQ(real_of(call(camera, "zoom")), -2);
  const tQuenVarPtr fixed = make<cQuenVarCamera2D>(cCamera2D(), VF_NONE, 1);
  EXPECT_EQ(message_of<exQuenImmutableWrite>([&] { call(fixed, "set_zoom", {r(3)}); }),
            "Function requires mutable host variable");
  EXPECT_EQ(real_of(call(fixed, "zoom")), 1);
  const tQuenVarPtr camera3 = context.get_type_entry(quen_type_camera3d)->create(context, 1, VF_NONE, {});
  EXPECT_EQ(camera3->to_string(), "[Camera3D]");
  EXPECT_EQ(value_of<cQuenVarCamera3D>(camera3).orientation(), cMatrix3D());
  // The second zoom is the next float above 1. Cameras differ even at that distance, where the
  // tolerance for colours would let it pass.
  EXPECT_FALSE(make<cQuenVarCamera2D>(cCamera2D({0, 0}, 1))->equals(make<cQuenVarCamera2D>(cCamera2D({0, 0}, 1.0000001f))));
}

TEST_F(cEngineCamera, SceneCamerasAreChangedThroughTheirValues) {
  cCamera2D scene_camera({1, 2}, 1);
  // The variable points at the local camera, which is declared first and so outlives it. Setting
  // the zoom through the script value must therefore show in the C++ object.
  const auto handed_out = quen_make_external_var<cQuenVarCamera2D>(
      context, &scene_camera, -1, VF_MUTABLE | VF_REFERENCE | VF_EXTERNAL);
  call(handed_out, "set_zoom", {r(4)});
  EXPECT_EQ(scene_camera.zoom(), 4);
  // The property value stays tied to the camera's own field, so assigning to it moves the scene's
  // camera.
  const tQuenVarPtr position = quen_make_property_value(
      context, handed_out, context.get_type_entry(quen_type_camera2d)->properties.at("position"));
  EXPECT_TRUE(position->is_external());
  EXPECT_TRUE(position->is_mutable());
  position->set_from_variable(context, v2(5, 6));
  EXPECT_EQ(scene_camera.position(), cVector2D<double>(5, 6));
  // A copy of the scene's camera is a camera of its own.
  const auto copy = construct<cQuenVarCamera2D>({handed_out});
  EXPECT_FALSE(copy->is_reference());
  // Changed after the copy was made: the copy keeps the 4 it took over and does not follow to 9.
  scene_camera.set_zoom(9);
  EXPECT_EQ(real_of(call(copy, "zoom")), 4);
}

}  // namespace
}  // namespace Ivra
