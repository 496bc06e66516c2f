// The mathematics library's entry: the value types, the families of bound
// functions in their fixed order, the named constants and the time queries.
#include "mathematics/quen_math_library.h"

#include "app/application.h"
#include "context/quen_context.h"
#include "engine/quen_engine_types.h"
#include "mathematics/quen_math_registrar.h"
#include "mathematics/quen_math_rules.h"
#include "values/quen_var_scalar.h"
#include "engine/quen_var_quaternion.h"
#include "engine/quen_var_transform.h"
#include "engine/quen_var_vector.h"

namespace Ivra {

// Dereferences _log without a test, because note returns early when there is no log. The span is
// copied into a vector, so the entry owns its type ids.
void cQuenMathRegistrar::record(cQuenMathRegistration::eKind kind, const std::string& name, int code,
                                std::span<const uint32_t> parameter_types, uint32_t result_type) {
  _log->push_back({kind, name, code, {parameter_types.begin(), parameter_types.end()}, result_type});
}

// The entry is appended even when a value already stood at the path, and its type id comes from
// the value passed in. With a log, value must therefore not be null.
void cQuenMathRegistrar::constant(const std::string& name, const tQuenVarPtr& value) {
  _context.fetch_variable(name, value);
  if (_log) _log->push_back({cQuenMathRegistration::constant, name, -1, {}, value->get_type_id()});
}

// Like the lists below, this one is built on the first call and lives until the program ends, so
// callers may keep the returned reference.
const tQuenDescriptors& quen_math_params_x() {
  static const tQuenDescriptors list = {{"X"}};
  return list;
}
const tQuenDescriptors& quen_math_params_ab() {
  static const tQuenDescriptors list = {{"A"}, {"B"}};
  return list;
}
// A carries the mutable mode because the assigning rows write their result back through the call's
// lvalue; B is only read.
const tQuenDescriptors& quen_math_params_assign() {
  static const tQuenDescriptors list = {{"A", QUEN_MODE_MUTABLE}, {"B"}};
  return list;
}
const tQuenDescriptors& quen_math_params_source() {
  static const tQuenDescriptors list = {{"Source"}};
  return list;
}
const tQuenDescriptors& quen_math_params_angle() {
  static const tQuenDescriptors list = {{"Angle"}};
  return list;
}
// Descriptors pair with the callable's parameters by position, so this order has to match the (v,
// l, h) of the clamp lambdas.
const tQuenDescriptors& quen_math_params_clamp() {
  static const tQuenDescriptors list = {{"X"}, {"Minimum"}, {"Maximum"}};
  return list;
}
// The order matches the (pitch, yaw, roll) parameters of the three-number math.euler rows.
const tQuenDescriptors& quen_math_params_euler() {
  static const tQuenDescriptors list = {{"Pitch"}, {"Yaw"}, {"Roll"}};
  return list;
}
const tQuenDescriptors& quen_math_params_none() {
  static const tQuenDescriptors list;
  return list;
}

void register_math_time(cQuenMathRegistrar& r) {
  // The lambdas capture this pointer by value and not r, because the registrar is a local of
  // register_math_library and is gone by the time a script calls them.
  cApplication* application = &r.application();
  const auto& none = quen_math_params_none();
  // The explicit double return type makes the script result a Real whatever arithmetic type the
  // application returns. The value is read at each call, not at registration.
  r.function("get_time", none, [application]() -> double { return application->get_time(); });
  r.function("get_delta_time", none, [application]() -> double { return application->get_elapsed(); });
  r.function("get_fps", none, [application]() -> double { return application->get_fps(); });
}

namespace {

// A constant: a new immutable value at the context's scope depth.
template <class V>
void add_constant(cQuenMathRegistrar& r, const std::string& name, const typename V::tValue& value) {
  // V has to be named by the caller, but typename V::tValue is then fixed, which lets the calls
  // below pass plain brace lists such as {0, -1}.
  cQuenContextStated& context = r.context();
  r.constant(name, quen_init_from_value<V>(context, value, static_cast<int32_t>(context.get_scope_depth())));
}

}  // namespace

// Adds thirteen constants: one rotation, five 2D vectors and seven 3D ones. They have no row
// numbers but do enter the log, so a later row's log position runs ahead of its row number.
void register_math_direction_constants(cQuenMathRegistrar& r) {
  using V2 = cQuenVarVector2D;
  using V3 = cQuenVarVector3D;
  add_constant<cQuenVarQuaternion>(r, "math.identity", {0, 0, 0, 1});
  // In 2D up is negative y; in 3D up is positive y and forward positive z.
  add_constant<V2>(r, "math.v2zero", {0, 0});
  add_constant<V2>(r, "math.v2left", {-1, 0});
  add_constant<V2>(r, "math.v2right", {1, 0});
  add_constant<V2>(r, "math.v2up", {0, -1});
  add_constant<V2>(r, "math.v2down", {0, 1});
  add_constant<V3>(r, "math.v3zero", {0, 0, 0});
  add_constant<V3>(r, "math.v3left", {-1, 0, 0});
  add_constant<V3>(r, "math.v3right", {1, 0, 0});
  add_constant<V3>(r, "math.v3up", {0, 1, 0});
  add_constant<V3>(r, "math.v3down", {0, -1, 0});
  add_constant<V3>(r, "math.v3forward", {0, 0, 1});
  add_constant<V3>(r, "math.v3backward", {0, 0, -1});
}

// The float literal widens to 1.4142135381698608, about 2.4e-8 below the true root, so squaring
// math.root2 gives roughly 1.99999993 and not 2.
void register_math_closing_constants(cQuenMathRegistrar& r) {
  // Both carry single-precision values, widened.
  add_constant<cQuenVarReal>(r, "math.root2", static_cast<double>(1.41421356237f));
  add_constant<cQuenVarReal>(r, "math.pi", quen_math_pi);
  // The 2D origin has scale zero, the 3D one scale one.
  add_constant<cQuenVarTransform2D>(r, "math.origin2d", cTransform2DScaled({0, 0}, 0.0, {0, 0}));
  // The middle group is the same {0, 0, 0, 1} as math.identity, so the 3D origin has no rotation.
  add_constant<cQuenVarTransform3D>(r, "math.origin3d", cTransform3DScaled({0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}));
}

void register_math_library(cQuenContextStated& context, cApplication& application, tQuenMathLog* log) {
  // Has to come first, since the rows and constants below use the engine value classes as
  // parameter, result and constant types.
  register_engine_value_types(context);
  // Lives only for this call, so no bound callable may keep a reference to it.
  cQuenMathRegistrar r(context, application, log);
  register_math_scalars(r);
  register_math_texts(r);
  register_math_state_property(r);
  register_math_integer_vectors2d(r);
  register_math_vectors2d(r);
  register_math_integer_vectors3d(r);
  register_math_vectors3d(r);
  register_math_zones_splines(r);
  register_math_quaternions(r);
  // Sits between quaternion row 224 and matrix row 225. Moving it changes the order of the log but
  // not the row numbers.
  register_math_direction_constants(r);
  register_math_matrices(r);
  register_math_cameras(r);
  register_math_colors(r);
  register_math_appearance(r);
  register_math_transforms(r);
  register_math_time(r);
  register_math_closing_constants(r);
}

}  // namespace Ivra
