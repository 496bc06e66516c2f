// The registration steps of the mathematics library's families: each row is one
// call of a registrar method, which binds it and notes it in the optional log.
#pragma once

#include <span>
#include <string>

#include "binding/quen_binding.h"
#include "binding/quen_binding_pure.h"
#include "mathematics/quen_math_library.h"

namespace Ivra {

class cApplication;

class cQuenMathRegistrar {
 public:
  cQuenMathRegistrar(cQuenContextStated& context, cApplication& application, tQuenMathLog* log)
      : _context(context), _application(application), _log(log) {}

  cQuenContextStated& context() { return _context; }
  cApplication& application() { return _application; }

  template <class tCallable>
  void function(const std::string& name, const tQuenDescriptors& descriptors, tCallable callable) {
    bind_function(_context, name, callable, descriptors);
    note<tCallable>(cQuenMathRegistration::function, name, -1);
  }

  // A row whose body reads nothing of the context and changes nothing before it
  // throws (see bind_pure_function).
  template <class tCallable>
  void pure(const std::string& name, const tQuenDescriptors& descriptors, tCallable callable) {
    bind_pure_function(_context, name, callable, descriptors);
    note<tCallable>(cQuenMathRegistration::function, name, -1);
  }

  template <class tCallable>
  void binary(DOV_BINARY_OPERATION op, const std::string& name, const tQuenDescriptors& descriptors,
              tCallable callable) {
    bind_binary_operator(_context, op, name, descriptors, callable);
    note<tCallable>(cQuenMathRegistration::binary_operator, name, op);
  }

  template <class tCallable>
  void unary(DOV_UNARY_OPERATION op, const std::string& name, const tQuenDescriptors& descriptors,
             tCallable callable) {
    bind_unary_operator(_context, op, name, descriptors, callable);
    note<tCallable>(cQuenMathRegistration::unary_operator, name, op);
  }

  // Places an immutable constant at a dotted path; a same-typed value already
  // there stays.
  void constant(const std::string& name, const tQuenVarPtr& value);

 private:
  template <class tCallable>
  void note(cQuenMathRegistration::eKind kind, const std::string& name, int code) {
    if (!_log) return;
    using tFunctor = _cQuenFunctionInternalFunctorBindingExplicit<tCallable>;
    record(kind, name, code, tFunctor::parameter_types(), tFunctor::result_type);
  }
  void record(cQuenMathRegistration::eKind kind, const std::string& name, int code,
              std::span<const uint32_t> parameter_types, uint32_t result_type);

  cQuenContextStated& _context;
  cApplication& _application;
  tQuenMathLog* _log;
};

// The parameter lists of the library; "A" of an assigning operator is mutable.
const tQuenDescriptors& quen_math_params_x();
const tQuenDescriptors& quen_math_params_ab();
const tQuenDescriptors& quen_math_params_assign();
const tQuenDescriptors& quen_math_params_source();
const tQuenDescriptors& quen_math_params_angle();
const tQuenDescriptors& quen_math_params_clamp();
const tQuenDescriptors& quen_math_params_euler();
const tQuenDescriptors& quen_math_params_none();

// The families, in registration order.
void register_math_scalars(cQuenMathRegistrar& registrar);
void register_math_texts(cQuenMathRegistrar& registrar);
void register_math_state_property(cQuenMathRegistrar& registrar);
void register_math_integer_vectors2d(cQuenMathRegistrar& registrar);
void register_math_vectors2d(cQuenMathRegistrar& registrar);
void register_math_integer_vectors3d(cQuenMathRegistrar& registrar);
void register_math_vectors3d(cQuenMathRegistrar& registrar);
// The rotations of a Vector3D by a Matrix or a Quaternion, and their assigning
// forms, inside the Vector3D family.
void register_math_vector3d_rotations(cQuenMathRegistrar& registrar);
void register_math_vector3d_rotation_assigns(cQuenMathRegistrar& registrar);
void register_math_zones_splines(cQuenMathRegistrar& registrar);
void register_math_splines(cQuenMathRegistrar& registrar);
void register_math_quaternions(cQuenMathRegistrar& registrar);
void register_math_matrices(cQuenMathRegistrar& registrar);
void register_math_cameras(cQuenMathRegistrar& registrar);
void register_math_colors(cQuenMathRegistrar& registrar);
void register_math_appearance(cQuenMathRegistrar& registrar);
void register_math_transforms(cQuenMathRegistrar& registrar);
void register_math_time(cQuenMathRegistrar& registrar);
// The constants: the rotation and direction ones after the quaternion rows, the
// rest after the time queries.
void register_math_direction_constants(cQuenMathRegistrar& registrar);
void register_math_closing_constants(cQuenMathRegistrar& registrar);

}  // namespace Ivra
