// The Spline3D script type: text and data forms, the checked stream read and its
// 18 members, in their registration order.
#include "engine/quen_var_spline.h"

#include <stdexcept>

#include "dov_value.h"
#include "binding/quen_binding.h"
#include "engine/quen_engine_value_forms.h"
#include "values/quen_exception.h"
#include "engine/quen_var_vector.h"
#include "util/strings.h"

namespace Ivra {

const std::string cQuenVarSpline3D::TypeName = "Spline3D";

// The label is "[Spline]", which is shorter than the type name "Spline3D"; code that compares the
// two must not assume they match.
cDovValue cQuenVarSpline3D::to_dov() const { return cDovValue("[Spline]"); }
std::string cQuenVarSpline3D::to_string() const { return quen_stream_text(*this); }

// Lets the base class do the reading and only translates its failures. Other standard exceptions,
// such as std::bad_alloc, aren't std::runtime_error and pass through untouched.
void cQuenVarSpline3D::deserialize(cQuenContextStated& context, std::istream& stream) {
  try {
    _cQuenVarEngineValue::deserialize(context, stream);
  } catch (const exQuen&) {
    // Handlers are tried in order, so this one has to stay ahead of the runtime_error handler to
    // keep script exceptions from being wrapped. The bare throw passes on the original object with
    // its full type.
    throw;
  } catch (const std::runtime_error& error) {
    throw exQuenDeserializeParse(context, build_string("Bad Spline3D in the value stream: ", error.what()));
  }
}

namespace {

using tContext = cQuenContextStated;
using tV3 = cVector3D<double>;
using tSplineThis = cQuenThis<cQuenVarSpline3D>;
using tSplineMutable = cQuenMutableThis<cQuenVarSpline3D>;

// Used by the two closest-point overloads that take no AcceptableDelta.
constexpr double default_delta = 0.0001;
// Applies to all four closest-point members; scripts can set the delta but not this limit.
constexpr int search_budget = 20;

// The host's spline, refused when it has no point to sample.
const cSpline3D& sampled(tContext& c, const tSplineThis& self) {
  // The count is tested at each call because clear can empty a spline that was sampled earlier.
  // The result is a reference to the host's spline, so callers use it at once and don't store it.
  const cSpline3D& spline = quen_host_value(c, self);
  if (spline.get_point_count() == 0) throw exQuenOutOfBounds(c, "Attempt to sample a Spline3D with no control points");
  return spline;
}

// The parameter range of the 0..1 scale; 0 for a single open point, whose only
// percent is 0.
double percent_of(const cSpline3D& spline, double value) {
  // A closed spline has one more segment, from the last point back to the first. With 5 points,
  // the value 2 gives 2 / 4 = 0.5 when open and 2 / 5 = 0.4 when closed.
  const double range = spline.is_closed() ? spline.get_point_count() : spline.get_point_count() - 1;
  return range > 0 ? value / range : 0.0;
}

template <class X>
void bind_samplers(tContext& c, cQuenFunctionTable& t) {
  // Both samplers go through sampled first, so an empty spline raises the script error before any
  // point is computed. An Integer x is widened to double, so 2 and 2.0 sample the same place.
  quen_bind_member(c, t, "hard_value", [](tContext& c, tSplineThis self, X x) {
    return sampled(c, self).get_linear_point(double(x));
  }, {{"X"}});
  quen_bind_member(c, t, "smooth_value", [](tContext& c, tSplineThis self, X x) {
    return sampled(c, self).get_cubic_point(double(x));
  }, {{"X"}});
}

template <class T>
void bind_percent_samplers(tContext& c, cQuenFunctionTable& t) {
  // Same as the value samplers but on the 0..1 scale; the spline does the scaling itself, and
  // percent_of serves only the opposite direction.
  quen_bind_member(c, t, "hard_percent", [](tContext& c, tSplineThis self, T u) {
    return sampled(c, self).get_linear_point_normalized(double(u));
  }, {{"T"}});
  quen_bind_member(c, t, "smooth_percent", [](tContext& c, tSplineThis self, T u) {
    return sampled(c, self).get_cubic_point_normalized(double(u));
  }, {{"T"}});
}

// Shared by every closest-point member, so the refusal of an empty spline lives in one place.
double closest_value(tContext& c, const tSplineThis& self, const tV3& sample, double delta) {
  return sampled(c, self).find_closest_parameter(sample, delta, search_budget);
}

// closest_value is an argument, so it finishes, or throws for an empty spline, before percent_of
// begins to divide.
double closest_percent(tContext& c, const tSplineThis& self, const tV3& sample, double delta) {
  return percent_of(quen_host_value(c, self), closest_value(c, self, sample, delta));
}

}  // namespace

// The 18 entries are 2 constructors, size, point, add, clear, 8 samplers and 4 closest-point
// members.
cQuenFunctionTable cQuenVarSpline3D::register_members(tContext& c) {
  cQuenFunctionTable t;
  quen_bind_member(c, t, "_Ctor", [](tContext& c, cQuenVarRef<cQuenVarSpline3D> other) {
    return quen_make_variable_copy<cQuenVarSpline3D>(c, other.get_var());
  }, {{"Other"}});
  quen_bind_member(c, t, "_Ctor", [](bool continuous) { return cSpline3D(continuous); }, {{"Continuous"}});
  quen_bind_member(c, t, "size", [](tContext& c, tSplineThis self) {
    return static_cast<long long>(quen_host_value(c, self).get_point_count());
  }, {});
  quen_bind_member(c, t, "point", [](tContext& c, tSplineThis self, long long index) {
    const cSpline3D& spline = quen_host_value(c, self);
    // The low 32 bits, read as a signed number.
    const auto i = static_cast<int32_t>(static_cast<uint32_t>(index));
    // The test runs on the reduced index: 4294967297 becomes 1 and is checked as 1, while
    // 4294967295 becomes -1 and is refused. The message shows the reduced number too.
    if (i < 0 || i >= spline.get_point_count()) {
      throw exQuenOutOfBounds(c, build_string("Bad index ", i, " specified on Spline3D of ",
                                              spline.get_point_count(), " control points"));
    }
    return spline.get_point(i);
  }, {{"Index"}});
  quen_bind_member(c, t, "add", [](tContext& c, tSplineMutable self, const tV3& point) {
    quen_host_value(c, self).add_point(point);
    return self.get_shared();
  }, {{"ControlPoint"}});
  // Once this has run, samplers and closest-point members throw until add supplies a point, while
  // size keeps working.
  quen_bind_member(c, t, "clear", [](tContext& c, tSplineMutable self) {
    quen_host_value(c, self).clear();
    return self.get_shared();
  }, {});
  // The Real overloads go in before the Integer ones here, the reverse of Matrix and Quaternion.
  bind_samplers<double>(c, t);
  bind_samplers<long long>(c, t);
  bind_percent_samplers<double>(c, t);
  bind_percent_samplers<long long>(c, t);
  quen_bind_member(c, t, "value_closest_to", [](tContext& c, tSplineThis self, const tV3& sample) {
    return closest_value(c, self, sample, default_delta);
  }, {{"Sample"}});
  quen_bind_member(c, t, "percent_closest_to", [](tContext& c, tSplineThis self, const tV3& sample) {
    return closest_percent(c, self, sample, default_delta);
  }, {{"Sample"}});
  // Differs from the earlier overload only by the extra argument, which takes the place of
  // default_delta.
  quen_bind_member(c, t, "value_closest_to", [](tContext& c, tSplineThis self, const tV3& sample, double delta) {
    return closest_value(c, self, sample, delta);
  }, {{"Sample"}, {"AcceptableDelta"}});
  quen_bind_member(c, t, "percent_closest_to", [](tContext& c, tSplineThis self, const tV3& sample, double delta) {
    return closest_percent(c, self, sample, delta);
  }, {{"Sample"}, {"AcceptableDelta"}});
  return t;
}

}  // namespace Ivra
