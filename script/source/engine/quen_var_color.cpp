// The colour script type: text and data forms and its eighteen members.
#include "engine/quen_var_color.h"

#include "dov_value.h"
#include "binding/quen_binding.h"
#include "engine/quen_engine_value_forms.h"

namespace Ivra {

// Gives scripts an RGBA colour that can be built from another colour, from text, from four
// channels or from hue, saturation and brightness. Text goes through quen_color_from_text, and
// both the four-channel constructor and set go through from_channels, so those two narrow their
// numbers alike. The reading members fetch the host colour at the time of the call and return
// doubles, while set replaces the host colour in place. to_dov needs no context and copes with a
// variable that has no value.
const std::string cQuenVarColor::TypeName = "Color";

cColor quen_color_from_text(const std::string& text) {
  // The name test comes first because the constructor expects a code; text that is both a known
  // name and a readable code is taken as the name.
  return cColor::is_named(text) ? cColor::get_named(text) : cColor(text);
}

namespace {

using tContext = cQuenContextStated;
using tColorThis = cQuenThis<cQuenVarColor>;

// A reading member: the 32-bit measure widened to a Real.
template <float (cColor::*Measure)() const>
void bind_measure(tContext& c, cQuenFunctionTable& t, const char* name) {
  quen_bind_member(c, t, name, [](tContext& c, tColorThis self) { return double((quen_host_value(c, self).*Measure)()); },
                   {});
}

template <float cColor::*Channel>
void bind_channel(tContext& c, cQuenFunctionTable& t, const char* name) {
  // Widening is exact, so the 32-bit rounding shows: a channel set to 0.1 reads back as about
  // 0.100000001.
  quen_bind_member(c, t, name, [](tContext& c, tColorThis self) { return double(quen_host_value(c, self).*Channel); }, {});
}

cColor from_channels(double r, double g, double b, double a) {
  return cColor(static_cast<float>(r), static_cast<float>(g), static_cast<float>(b), static_cast<float>(a));
}

}  // namespace

cDovValue cQuenVarColor::to_dov() const {
  const cColor* v = get_value_or_null();
  // An absent value becomes a default cDovValue and not four zeros, which keeps it apart from
  // transparent black (0, 0, 0, 0).
  return v ? cDovValue{double(v->r), double(v->g), double(v->b), double(v->a)} : cDovValue();
}

std::string cQuenVarColor::to_string() const { return quen_stream_text(*this); }

cQuenFunctionTable cQuenVarColor::register_members(tContext& c) {
  cQuenFunctionTable t;
  quen_bind_member(c, t, "_Ctor", [](tContext& c, cQuenVarRef<cQuenVarColor> source) {
    return quen_make_variable_copy<cQuenVarColor>(c, source.get_var());
  }, {{"Source"}});
  quen_bind_member(c, t, "_Ctor", [](const std::string& text) { return quen_color_from_text(text); },
                   {{"ColorIDOrHexcode"}});
  quen_bind_member(c, t, "_Ctor", &from_channels, {{"Red"}, {"Green"}, {"Blue"}, {"Alpha"}});
  quen_bind_member(c, t, "_Ctor", [](double h, double s, double v) {
    return cColor::from_hsv(static_cast<float>(h), static_cast<float>(s), static_cast<float>(v));
  }, {{"Hue"}, {"Saturation"}, {"Brightness"}});
  bind_channel<&cColor::r>(c, t, "red");
  bind_channel<&cColor::g>(c, t, "green");
  bind_channel<&cColor::b>(c, t, "blue");
  bind_channel<&cColor::a>(c, t, "alpha");
  bind_measure<&cColor::get_intensity>(c, t, "average_brightness");
  bind_measure<&cColor::get_hue>(c, t, "hue");
  bind_measure<&cColor::get_chroma>(c, t, "chroma");
  bind_measure<&cColor::get_lightness>(c, t, "luminosity");
  bind_measure<&cColor::get_saturation_hsv>(c, t, "hsv_saturation");
  bind_measure<&cColor::get_saturation_hsl>(c, t, "hsl_saturation");
  bind_measure<&cColor::get_min_value>(c, t, "min_channel_brightness");
  bind_measure<&cColor::get_value>(c, t, "max_channel_brightness");
  quen_bind_member(c, t, "code", [](tContext& c, tColorThis self) { return quen_host_value(c, self).to_code(); }, {});
  quen_bind_member(c, t, "set", [](tContext& c, cQuenMutableThis<cQuenVarColor> self, double r, double g, double b,
                                   double a) {
    // All four channels are replaced together; returning the host itself lets a script chain
    // further calls.
    quen_host_value(c, self) = from_channels(r, g, b, a);
    return self.get_shared();
  }, {{"Red"}, {"Green"}, {"Blue"}, {"Alpha"}});
  return t;
}

}  // namespace Ivra
