// The gradient script type: presets by name and evaluation to colours.
#include "engine/quen_var_gradient.h"

#include "dov_value.h"
#include "binding/quen_binding.h"
#include "values/quen_exception.h"
#include "engine/quen_var_color.h"

namespace Ivra {

const std::string cQuenVarGradient::TypeName = "Gradient";

namespace {

using tContext = cQuenContextStated;
using tGradientThis = cQuenThis<cQuenVarGradient>;

// The magnitude is narrowed to a float and nothing is clamped. A gradient
// without a colour function (a declared, never assigned one) has no colour.
cColor eval_at(tContext& c, const tGradientThis& self, double magnitude) {
  const cGradient& gradient = quen_host_value(c, self);
  if (!gradient.get_function()) {
    throw exQuenNullReference(c, "Attempt to evaluate a Gradient that holds no colour function");
  }
  return gradient.get_color(static_cast<float>(magnitude));
}

}  // namespace

std::string cQuenVarGradient::to_string() const {
  const cGradient* value = get_value_or_null();
  return "[Gradient:" + (value ? value->get_name() : std::string()) + "]";
}

cDovValue cQuenVarGradient::to_dov() const { return cDovValue(to_string()); }

cQuenFunctionTable cQuenVarGradient::register_members(tContext& c) {
  cQuenFunctionTable t;
  quen_bind_member(c, t, "_Ctor", [](tContext& c, cQuenVarRef<cQuenVarGradient> source) {
    return quen_make_variable_copy<cQuenVarGradient>(c, source.get_var());
  }, {{"Source"}});
  quen_bind_member(c, t, "_Ctor", [](tContext& c, const std::string& text) {
    auto preset = cGradient::get_named(text);
    if (!preset) throw exQuenBadInitialization(c, "Could not create gradient from string " + text);
    return cGradient(*preset);
  }, {{"GradientID"}});
  quen_bind_member(c, t, "eval", [](tContext& c, tGradientThis self, double magnitude) {
    return eval_at(c, self, magnitude);
  }, {{"Magnitude"}});
  quen_bind_member(c, t, "eval", [](tContext& c, tGradientThis self, long long magnitude) {
    return eval_at(c, self, static_cast<double>(magnitude));
  }, {{"Magnitude"}});
  return t;
}

}  // namespace Ivra
