// The mathematics library's entry: the value types, the families of bound
// functions in their fixed order, the named constants and the time queries.
#include "quen_math_library.h"

#include "application.h"
#include "quen_context.h"
#include "quen_math_registrar.h"

namespace Ivra {

// Fills a script context with the math functions, the time queries and two named constants, noting
// registrations in a log. register_math_library is the entry: it creates one registrar on the
// stack and passes it through scalars, texts, time and constants in that order. The parameter
// lists are function-local statics, built on first use and shared by reference from then on.
void cQuenMathRegistrar::record(cQuenMathRegistration::eKind kind, const std::string& name, int code,
                                std::span<const uint32_t> parameter_types, uint32_t result_type) {
  _log->push_back({kind, name, code, {parameter_types.begin(), parameter_types.end()}, result_type});
}

// Creates the variable whether or not a log was given. The log entry has code -1 and no parameter
// types, as there is no function behind it.
void cQuenMathRegistrar::constant(const std::string& name, const tQuenVarPtr& value) {
  _context.fetch_variable(name, value);
  if (_log) _log->push_back({cQuenMathRegistration::constant, name, -1, {}, value->get_type_id()});
}

const tQuenDescriptors& quen_math_params_x() {
  static const tQuenDescriptors list = {{"X"}};
  return list;
}
const tQuenDescriptors& quen_math_params_ab() {
  static const tQuenDescriptors list = {{"A"}, {"B"}};
  return list;
}
const tQuenDescriptors& quen_math_params_assign() {
  // A is the target of the assignment, hence the mutable mode; B is just read.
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
const tQuenDescriptors& quen_math_params_clamp() {
  static const tQuenDescriptors list = {{"X"}, {"Minimum"}, {"Maximum"}};
  return list;
}
const tQuenDescriptors& quen_math_params_euler() {
  static const tQuenDescriptors list = {{"Pitch"}, {"Yaw"}, {"Roll"}};
  return list;
}
const tQuenDescriptors& quen_math_params_none() {
  static const tQuenDescriptors list;
  return list;
}

void register_math_time(cQuenMathRegistrar& r) {
  // The lambdas capture this pointer rather than the registrar, which is gone once registration
  // ends. The application must outlive the registered functions.
  cApplication* application = &r.application();
  const auto& none = quen_math_params_none();
  r.function("get_time", none, [application]() -> double { return application->get_time(); });
  r.function("get_delta_time", none, [application]() -> double { return application->get_elapsed(); });
  r.function("get_fps", none, [application]() -> double { return application->get_fps(); });
}

namespace {

void register_real_constants(cQuenMathRegistrar& r) {
  cQuenContextStated& context = r.context();
  const auto depth = static_cast<int32_t>(context.get_scope_depth());
  // Both carry single-precision values, widened.
  r.constant("math.root2", cQuenVarReal::init_from_value(context, static_cast<double>(1.41421356237f), depth));
  // The float nearest to pi widens to about 3.14159274, against 3.14159265 in double precision, so
  // scripts see a difference from the seventh decimal on.
  r.constant("math.pi", cQuenVarReal::init_from_value(context, static_cast<double>(3.14159265358979f), depth));
}

}  // namespace

void register_math_library(cQuenContextStated& context, cApplication& application, tQuenMathLog* log) {
  cQuenMathRegistrar registrar(context, application, log);
  register_math_scalars(registrar);
  register_math_texts(registrar);
  register_math_time(registrar);
  register_real_constants(registrar);
}

}  // namespace Ivra
